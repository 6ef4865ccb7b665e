// Shader files and shader names: what a ".glslx" file may hold, and which
// names reach the data folder.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/engine/graphics/shaders/BasicShader.h"
#include "trelvox/engine/graphics/shaders/PostProcess.h"
#include "trelvox/engine/graphics/shaders/ShaderFile.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::engine::graphics::shaders {
namespace {

// Checks which texts readShaderFile accepts, which errors it throws and which shader names may
// reach the asset source. thrownBy() and the fixture's thrown() turn a ScriptText exception into
// its text, and an empty string means nothing was thrown, so the tables can compare plain strings.
// The tests of external shaders put their files into a MemoryAssetSource that GameAssets uses for
// the length of one test.
std::string thrownBy(const std::string& text) {
    try {
        readShaderFile(text, "assets/data/x.glslx");
    } catch (const base::ScriptText& e) {
        return e.text();
    }
    return "";
}

TEST(ShaderFileTest, PartsAreOneTextOrOneSectionWithBlankTextAround) {
    struct Case {
        std::string name, text, fragment;
        // Unset when the file has no vertex part, which is allowed; a file without a fragment is
        // an error.
        std::optional<std::string> vertex;
    };
    const std::vector<Case> cases = {
        {"sections in any root", "<shader><vertex><![CDATA[V]]></vertex><fragment><![CDATA[F]]></fragment></shader>",
         "F", "V"},
        {"only a fragment", "<s><fragment>void main() {}</fragment></s>", "void main() {}", std::nullopt},
        {"blank text around the section", "<s><fragment>\n  <![CDATA[a < b]]>\n</fragment></s>", "a < b", std::nullopt},
        {"the first of each part", "<s><fragment>A</fragment><fragment>B</fragment><other/></s>", "A", std::nullopt},
        {"other elements ignored", "<?xml version=\"1.0\"?><s x=\"1\"><note>n</note><fragment>F</fragment></s>", "F",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShaderFileParts parts = readShaderFile(c.text, "x.glslx");
        EXPECT_EQ(parts.fragment, c.fragment);
        // Compares the optionals themselves, so an empty vertex text would not pass for a missing
        // one.
        EXPECT_EQ(parts.vertex, c.vertex);
    }
}

TEST(ShaderFileTest, MalformedFilesThrowTheirErrors) {
    struct Case {
        std::string text, error;
    };
    // Blank text aside, a part must hold exactly one text or one CDATA section. Nothing in it
    // gives "does not have data"; a second piece or a child element gives "does not only have
    // data". The first error starts with the root's own name, here s.
    const std::vector<Case> cases = {
        {"<s><vertex>V</vertex></s>", "s is missing element fragment"},
        {"<s><fragment></fragment></s>", "fragment does not have data"},
        {"<s><fragment>F</fragment><vertex/></s>", "vertex does not have data"},
        {"<s><fragment><![CDATA[A]]><![CDATA[B]]></fragment></s>", "fragment does not only have data"},
        {"<s><fragment>text<![CDATA[B]]></fragment></s>", "fragment does not only have data"},
        {"<s><fragment><b>F</b></fragment></s>", "fragment does not only have data"},
    };
    for (const Case& c : cases) EXPECT_EQ(thrownBy(c.text), c.error) << c.text;
    // Not XML: the reader's error, with the file and the offset.
    for (const std::string text : {"<s><fragment>F</s>", "just text", ""}) {
        // The rest of the wording belongs to the XML reader, so only the path in front and the
        // mention of an offset are checked.
        const std::string broken = thrownBy(text);
        EXPECT_EQ(broken.rfind("assets/data/x.glslx: ", 0), 0u) << broken;
        EXPECT_NE(broken.find("offset"), std::string::npos) << broken;
    }
}

class ExternalShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets = std::make_shared<platform::assets::MemoryAssetSource>();
        models::GameAssets::setSource(assets);
    }
    // GameAssets holds the source statically; taking it out keeps these files from showing up in
    // later tests.
    void TearDown() override { models::GameAssets::setSource(nullptr); }
    std::string thrown(const std::string& name) {
        try {
            // Constructing is enough to resolve the name and read the file, so the object is
            // dropped at once.
            ExternalShader s(name);
        } catch (const base::ScriptText& e) {
            return e.text();
        }
        return "";
    }
    std::shared_ptr<platform::assets::MemoryAssetSource> assets;
};

TEST_F(ExternalShaderTest, NamesStayInsideTheDataFolder) {
    // This file really exists one level above the data folder, so a name that climbed out would
    // find it. The refusal has to come from the name, not from a missing file.
    assets->put("assets/secret.glsl", "void main() {}");
    // The second name goes down one folder and up two, which also ends at assets/secret.glsl. The
    // empty name is refused with the same message.
    for (const std::string name : {"../secret.glsl", "a/../../secret.glsl", "/etc/passwd", ""})
        EXPECT_EQ(thrown(name), "Shader file is outside the game's data folder: " + name) << name;
    // A name inside the folder passes the first check and fails only at the lookup, with the full
    // path in the message.
    EXPECT_EQ(thrown("missing.glslx"), "Shader file not found: assets/data/missing.glslx");
}

TEST_F(ExternalShaderTest, OnlyAPathLongerThanItsEndingIsReadAsAShaderFile) {
    assets->put("assets/data/fx.glslx", "<s><fragment></fragment></s>");
    // An error about the fragment element proves that the text was read as a shader file.
    EXPECT_EQ(thrown("fx.glslx"), "fragment does not have data");
    assets->put("assets/data/plain.frag", "<not a shader file>");
    // The content would fail as XML, so an empty result shows it was never parsed. That it is no
    // valid GLSL either does not throw.
    EXPECT_EQ(thrown("plain.frag"), "");
    // The path ".glslx" alone is six characters: a plain fragment source.
    assets->put(".glslx", "<not a shader file>");
    // PostProcess takes the path as it stands, without assets/data/ in front, which is why these
    // two files are stored under bare names.
    EXPECT_NO_THROW(PostProcess(nullptr, ".glslx"));
    assets->put("a.glslx", "<not a shader file>");
    // Seven characters, one more than the ending alone, so the same text is now parsed as a shader
    // file and throws.
    EXPECT_THROW(PostProcess(nullptr, "a.glslx"), base::ScriptText);
}

}  // namespace
}  // namespace trelvox::engine::graphics::shaders
