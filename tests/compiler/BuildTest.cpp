// A build as a whole: what it checks against the engine (its classes, its
// largest asset), the files it shares, the folders it leaves, and the
// messages of the qel command.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <set>

#include "../platform/audio/OggFixture.h"
#include "CompilerFixture.h"

namespace compiler::testing {
namespace {

// The classes of an engine in a table: class name to the attributes it takes.
class FakeClasses : public ScriptClasses {
public:
    std::map<std::string, std::set<std::string>> classes;
    mutable std::vector<std::string> asked;
    bool outOfMemory = false;

    bool has(const std::string& c) const override {
        if (outOfMemory) throw std::bad_alloc();
        return classes.count(c) > 0;
    }
    bool takes(const std::string& c, const std::string& attribute, const std::string& type) const override {
        asked.push_back(attribute + ":" + type);
        return classes.at(c).count(attribute) > 0;
    }
};

const char* kBehaviors = R"({"behaviors": [
  {"id": 1, "name": "Mover", "class": "scripts.Mover", "type": "actor",
   "attributes": [{"id": 1, "name": "Speed", "type": "number"},
                  {"id": 2, "name": "Secret", "type": "text", "hidden": true}]},
  {"id": 2, "name": "MoverEvents", "class": "scripts.ActorEvents_1", "type": "actor", "event": true,
   "attributes": [{"id": 1, "name": "anything", "type": "list"}]}
]})";

std::string errorWith(const SourceFolder& src, const ScriptClasses& classes) {
    try {
        compileGame(src.path(), &classes);
    } catch (const CompileError& e) {
        return e.what();
    }
    return "(built)";
}

// Behaviours that would do nothing in the engine are refused where they are
// defined; what the engine does not set (hidden, event) is not asked about.
TEST(Build, BehavioursNameClassesAndFieldsTheEngineHas) {
    SourceFolder src;
    src.write("behaviors/all.json", kBehaviors);
    struct Case {
        const char* name;
        std::map<std::string, std::set<std::string>> classes;
        std::string error;
    } cases[] = {
        {"all there", {{"scripts.Mover", {"Speed"}}, {"scripts.ActorEvents_1", {}}}, "(built)"},
        {"an unknown class",
         {{"scripts.ActorEvents_1", {}}},
         "behaviors/all.json:2: behaviors[0].class: no behavior class \"scripts.Mover\" is registered in the engine"},
        {"an unknown event class",
         {{"scripts.Mover", {"Speed"}}},
         "behaviors/all.json:5: behaviors[1].class: no behavior class \"scripts.ActorEvents_1\" is registered in the "
         "engine"},
        {"an attribute without a field",
         {{"scripts.Mover", {"speed"}}, {"scripts.ActorEvents_1", {}}},
         "behaviors/all.json:3: behaviors[0].attributes[0].name: the class \"scripts.Mover\" has no field for the "
         "attribute \"Speed\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClasses classes;
        classes.classes = c.classes;
        EXPECT_EQ(errorWith(src, classes), c.error);
        if (c.error == "(built)") {
            EXPECT_EQ(classes.asked, std::vector<std::string>{"Speed:number"});
        }
    }
    EXPECT_EQ(src.error(), "(built)") << "without the engine's classes nothing is checked";
}

// Sounds that name one file are one file: read once, shared in memory, and
// links of one file on disk.
TEST(Build, SoundsOfOneFileShareItsBytes) {
    SourceFolder src;
    namespace pa = platform::audio::testing;
    src.writeBytes("sounds/beep.ogg", pa::encodeOgg(pa::sine(440, 0.5, 50, 1, 22050), 1, 22050));
    std::string sounds;
    for (int id = 1; id <= 3; ++id)
        sounds += std::string(id > 1 ? ", " : "") + "{\"id\": " + std::to_string(id) + ", \"name\": \"S" +
                  std::to_string(id) + "\", \"file\": \"../sounds/beep.ogg\"}";
    src.write("resources/sounds.json", "{\"sounds\": [" + sounds +
                                           "], \"music\": [{\"id\": 4, \"name\": \"M\", "
                                           "\"file\": \"../sounds/beep.ogg\"}]}");
    GameFiles files = src.compile();
    const FileBytes& first = files.at("assets/sfx/sound-1.ogg");
    for (const char* other : {"assets/sfx/sound-2.ogg", "assets/sfx/sound-3.ogg", "assets/music/sound-4.ogg"})
        EXPECT_EQ(files.at(other).identity(), first.identity()) << other;

    trelvox::testing::TempFolder out;
    buildGame(src.path(), out.path() / "game");
    struct stat st {};
    ASSERT_EQ(::stat((out.path() / "game/assets/sfx/sound-2.ogg").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 4u);
    EXPECT_EQ(st.st_size, off_t(first.size()));
}

// Texts are written in the sources as they read; the game gets them in the
// escaped form its texts take, the same bytes as sources that write the
// escapes themselves. A font's alphabet lists its characters as they are.
TEST(Build, TextsAsTheyReadAreWrittenEscaped) {
    auto game = [](const std::string& e, const std::string& apostrophe, const std::string& space) {
        auto src = std::make_unique<SourceFolder>();
        src->write("behaviors/all.json", R"({"behaviors": [{"id": 1, "name": "Sign", "class": "scripts.Sign",
          "type": "actor", "attributes": [{"id": 1, "name": "Text", "type": "text", "default": "Caf)" +
                                             e + R"("},
          {"id": 2, "name": "Lines", "type": "list", "default": ["d)" +
                                             apostrophe + R"(un", "pr)" + e + R"(t)" + space + R"(!"]},
          {"id": 3, "name": "Menu", "type": "map"}]}]})");
        src->write("resources/actors.json", R"({"actorTypes": [{"id": 2, "name": "Entr)" + e + R"(e",
          "description": "l)" + apostrophe + R"(entr)" +
                                                e + R"(e"}]})");
        src->write("scenes/start.json", R"({"id": 0, "name": "D)" + e + R"(but", "size": [64, 48],
          "layers": [{"name": "Main"}], "actors": [{"type": 2, "layer": "Main", "behaviors": [{"behavior": "Sign",
          "values": {"Text": "March)" + e + space +
                                            R"(:", "Menu": {"caf)" + e + R"(": "th)" + e + R"("}}}]}]})");
        src->copyFont("fonts/body.ttf");
        src->write("resources/fonts.json", R"({"fonts": [{"id": 3, "name": "Body", "file": "../fonts/body.ttf",
          "size": 10, "characters": "…Œ"}]})");
        return src;
    };
    auto plain = game("é", "’", " "), escaped = game("~x00e9", "~x2019", "~x00a0");
    const GameFiles files = plain->compile();
    EXPECT_EQ(files, escaped->compile());
    for (const char* qel : {"assets/data/behaviors.qel", "assets/data/scene-0.qel", "assets/data/scenes.qel"}) {
        const std::string bytes = text(files, qel);
        EXPECT_NE(bytes.find("~x00e9"), std::string::npos) << qel;
        EXPECT_EQ(bytes.find("é"), std::string::npos) << qel;
    }
    EXPECT_NE(text(files, "assets/data/scene-0.qel").find("March~x00e9~x00a0:"), std::string::npos);
    const std::string resources = text(files, "assets/data/resources.qel");
    EXPECT_NE(resources.find("l~x2019entr~x00e9e"), std::string::npos);
    EXPECT_NE(resources.find("…"), std::string::npos) << "the alphabet";
}

// The engine reads no asset over 256 MB: a larger sound is refused before a
// byte of it is read (the file is sparse).
TEST(Build, ASoundLargerThanTheEngineReadsIsRefused) {
    SourceFolder src;
    src.write("sounds/huge.ogg", "");
    ASSERT_EQ(::truncate((src.path() / "sounds/huge.ogg").c_str(), (off_t(256) << 20) + 1), 0);
    src.write("resources/sounds.json", R"({"sounds": [
        {"id": 1, "name": "Huge", "file": "../sounds/huge.ogg"}]})");
    EXPECT_EQ(src.error(),
              "resources/sounds.json:2: sounds[0].file: File sounds/huge.ogg is too large (268435457 bytes, at most "
              "268435456)");
}

// A game's sources need not carry a configuration: the game gets one whose
// stage is its initial scene, shown whole in any window, at 1x. A
// configuration of its own is kept as it is.
TEST(Build, WithoutAConfigurationTheInitialSceneIsTheStage) {
    struct Case {
        const char* name;
        std::string game;
        std::vector<std::pair<std::string, std::string>> files;
        std::string config;
    } cases[] = {
        {"the one scene", R"({"initialScene": 0})", {}, R"({"initSceneID": 0, "stageWidth": 64, "stageHeight": 48,
            "gameScale": 1, "scales": ["1x"], "scaleMode": "SCALE_TO_FIT_LETTERBOX"})"},
        {"the initial one of two, by name, its size from a template",
         R"({"initialScene": "Wide"})",
         {{"templates/wide.json", R"({"name": "Template", "size": [800, 600]})"},
          {"scenes/wide.json", R"({"id": 3, "name": "Wide", "extends": "../templates/wide.json"})"}},
         R"({"initSceneID": 3, "stageWidth": 800, "stageHeight": 600, "gameScale": 1, "scales": ["1x"],
            "scaleMode": "SCALE_TO_FIT_LETTERBOX"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceFolder src;
        fs::remove(src.path() / "config/game-config.json");
        src.write("game.json", c.game);
        for (const auto& [file, content] : c.files) src.write(file, content);
        GameFiles files = src.compile();
        EXPECT_EQ(Json::parse(text(files, "config/game-config.json")), Json::parse(c.config));
    }
    // Given, even without a stage: as it is (the engine refuses a stage of no size).
    SourceFolder own;
    own.write("config/game-config.json", R"({"scales": ["1x"]})");
    EXPECT_EQ(Json::parse(text(own.compile(), "config/game-config.json")),
              Json::parse(R"({"scales": ["1x"], "initSceneID": 0})"));
}

// Links lead where they lead: inside the sources they are read, outside they
// are refused, folders and files alike.
TEST(Build, LinksOutOfTheSourcesAreRefused) {
    trelvox::testing::TempFolder elsewhere;
    std::ofstream(elsewhere.path() / "far.json") << R"({"id": 5, "name": "Far", "size": [64, 48]})";
    struct Case {
        const char* name;
        const char* link;
        fs::path target;
        std::string error;
    } cases[] = {
        {"a folder inside", "scenes/more", "../extra", "(built)"},
        {"a folder outside", "scenes/far", elsewhere.path(), "scenes/far: leads outside the source folder"},
        {"a file outside", "scenes/far.json", elsewhere.path() / "far.json",
         "scenes/far.json: leads outside the source folder"},
        {"a whole folder of sources", "resources", elsewhere.path(), "resources: leads outside the source folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceFolder src;
        src.write("extra/level.json", R"({"id": 1, "name": "Level", "size": [64, 48]})");
        fs::create_directories((src.path() / c.link).parent_path());
        fs::create_symlink(c.target, src.path() / c.link);
        EXPECT_EQ(src.error(), c.error);
        if (c.error == "(built)") {
            EXPECT_TRUE(src.compile().count("assets/data/scene-1.qel"));
        }
    }
}

// New and old folders beside the output that a killed build left are
// removed by the next build; nothing else beside it is touched, and the
// build leaves nothing of its own there.
TEST(Build, FoldersAKilledBuildLeftAreRemoved) {
    SourceFolder src;
    trelvox::testing::TempFolder out;
    for (const char* left : {".game.new-a1B2c3", ".game.old-Zz9Yy8"}) {
        fs::create_directories(out.path() / left / "assets/data");
        std::ofstream(out.path() / left / "assets/data/game.qel") << "half";
    }
    for (const char* kept : {".game.new-toolong", ".other.new-a1B2c3", "game.new-a1B2c3"})
        fs::create_directories(out.path() / kept);
    std::ofstream(out.path() / ".game.lock");  // a killed build's lock, held by nobody
    buildGame(src.path(), out.path() / "game");
    std::vector<std::string> beside;
    for (auto& e : fs::directory_iterator(out.path())) beside.push_back(e.path().filename().string());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{".game.new-toolong", ".other.new-a1B2c3", "game", "game.new-a1B2c3"}));
}

// The qel command says what is wrong and gives 1, whatever went wrong.
TEST(Build, TheCommandNamesEveryFault) {
    SourceFolder src;
    trelvox::testing::TempFolder out;
    FakeClasses hungry;
    hungry.outOfMemory = true;
    src.write("behaviors/all.json", kBehaviors);
    struct Case {
        std::string source, output;
        const ScriptClasses* classes;
        std::string err;
    } cases[] = {
        {src.path().string(), "", nullptr, "qel build: no output folder given (the name is empty)\n"},
        {"", (out.path() / "a").string(), nullptr, "qel build: no source folder given (the name is empty)\n"},
        {src.path().string(), (out.path() / "b").string(), &hungry,
         "qel build: out of memory while building assets/data/behaviors.qel\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int status = buildCommand(c.source, c.output, c.classes);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(status, 1);
    }
    EXPECT_TRUE(fs::is_empty(out.path())) << "a failed build leaves nothing";
}

}  // namespace
}  // namespace compiler::testing
