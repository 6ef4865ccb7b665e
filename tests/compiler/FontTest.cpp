// Bitmap fonts made from a TrueType font, loaded through the engine's font
// resource: every requested character has a glyph on the page.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>

#include "CompilerFixture.h"
#include "compiler/Fonts.h"
#include "trelvox/io/data/GameModel.h"

namespace compiler::testing {
namespace {

namespace m = trelvox::models;

// What the font resource handed to the bitmap-font maker.
struct Loaded {
    std::shared_ptr<platform::display::BitmapData> page;
    std::set<unsigned> codes;
    int lineHeight = 0;
    std::vector<std::string> outside;  // glyphs whose rectangle leaves the page
    bool isDefault = false;
};

class Glyphs final : public m::BitmapFontPort {
public:
    int32_t getFontHeight() const override { return 1; }
    int32_t getTextWidth(const std::string&, int32_t, double) const override { return 0; }
};

// Installs a maker that records the descriptor's glyphs instead of building a font.
void record(Loaded& out) {
    m::Font::makeBitmapFont = [&out](std::shared_ptr<platform::display::BitmapData> page,
                                     const pugi::xml_document& descriptor, bool isDefault) {
        out.page = page;
        out.isDefault = isDefault;
        auto font = descriptor.child("font");
        out.lineHeight = font.child("common").attribute("lineHeight").as_int();
        for (auto c : font.child("chars").children("char")) {
            out.codes.insert(c.attribute("id").as_uint());
            int x = c.attribute("x").as_int(), y = c.attribute("y").as_int();
            int w = c.attribute("width").as_int(), h = c.attribute("height").as_int();
            if (x < 0 || y < 0 || x + w > page->width() || y + h > page->height())
                out.outside.push_back(c.attribute("id").as_string());
        }
        return std::make_shared<Glyphs>();
    };
}

TEST(Fonts, AGeneratedFontLoadsWithAGlyphForEveryRequestedCharacter) {
    SourceFolder src;
    src.write("config/game-config.json", R"({"stageWidth": 64, "stageHeight": 48, "scales": ["1x", "2x"]})");
    src.copyFont("fonts/sans.ttf");
    src.write(
        "resources/fonts.json",
        R"({"fonts": [{"id": 7, "name": "Body", "file": "../fonts/sans.ttf", "size": 14, "characters": "ŒœŠ€"}]})");
    GameFiles files = src.compile();

    std::set<unsigned> wanted;
    for (char32_t c : baseCharacters()) wanted.insert(unsigned(c));
    for (unsigned c : {0x152u, 0x153u, 0x160u, 0x20ACu}) wanted.insert(c);
    EXPECT_TRUE(wanted.count(0x2019) && wanted.count(0xA0) && wanted.count(0xFF));

    int lineHeights[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const char* scale = i == 0 ? "1x" : "2x";
        SCOPED_TRACE(scale);
        Installed installed(files, scale, i == 0 ? 1 : 2);
        Loaded loaded;
        record(loaded);
        trelvox::io::data::GameModel::get();  // atlas 0 is active: the font loads when it is read
        auto font = std::dynamic_pointer_cast<m::Font>(trelvox::io::data::Data::get().resources.get(7));
        ASSERT_TRUE(font);
        EXPECT_TRUE(font->graphicsLoaded);
        EXPECT_TRUE(font->isBitmapFont());
        ASSERT_TRUE(loaded.page);
        EXPECT_EQ(loaded.codes, wanted);
        EXPECT_TRUE(loaded.outside.empty()) << loaded.outside.front();
        // The engine widens empty glyphs to the page's corner pixel: it must be clear.
        EXPECT_EQ(loaded.page->getPixel32(0, 0) >> 24, 0u);
        lineHeights[i] = loaded.lineHeight;
    }
    EXPECT_GT(lineHeights[0], 14);
    EXPECT_NEAR(lineHeights[1], 2 * lineHeights[0], 1);
}

TEST(Fonts, TheDefaultFontHasOneSizeOutsideTheScaleFolders) {
    SourceFolder src;
    src.write("config/game-config.json", R"({"stageWidth": 64, "stageHeight": 48, "scales": ["2x"]})");
    src.copyFont("fonts/sans.ttf");
    src.write("game.json", R"({"initialScene": 0, "defaultFont": {"file": "fonts/sans.ttf", "size": 10}})");
    GameFiles files = src.compile();
    EXPECT_TRUE(files.count("assets/graphics/default-font.fnt"));
    EXPECT_FALSE(files.count("assets/graphics/2x/default-font.fnt"));

    Installed installed(files, "2x", 2);
    Loaded loaded;
    record(loaded);
    trelvox::io::data::GameModel::get();
    m::Font font(-1, 0, "", true);
    EXPECT_TRUE(font.graphicsLoaded);
    EXPECT_TRUE(loaded.isDefault);
    EXPECT_EQ(loaded.codes.size(), baseCharacters().size());
}

}  // namespace
}  // namespace compiler::testing
