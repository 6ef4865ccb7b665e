/*
 * Checks how a JSON text becomes the static fields of Config, and what a second load reports as
 * changed. A load merges the config- sections whose flag is in Config::defines into one flat
 * object, kept in Config::data, and reads the typed fields from it. A load with checking on also
 * compares the old object with the new one, returns the differences as ConfigChanges and keeps
 * them pending until takePendingChanges. The flags must therefore be set before a load, and a
 * first text must be in place before a reload can find any change.
 */
#include "trelvox/engine/Config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/TraceCapture.h"

namespace {

using namespace trelvox::engine;
using trelvox::testing::TraceCapture;

// Config's state is static and outlives a test, so the fixture resets it on both sides and puts
// back the defines it found.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDefines_ = Config::defines;
        Config::reset();
    }
    void TearDown() override {
        Config::defines = savedDefines_;
        Config::reset();
    }
    // Replaces the whole set of flags, so none from the surrounding build stays on beside those
    // given.
    static void setFlags(std::initializer_list<const char*> flags) {
        Config::defines.clear();
        for (const char* f : flags) Config::defines[f] = "1";
    }
    std::map<std::string, std::string> savedDefines_;
};

// If the file can't be opened, the result is an empty string, which loadFromString refuses with a
// ConfigError.
std::string readShipped() {
    std::ifstream in(std::string(TRELVOX_SOURCE_DIR) + "/game/config/game-config.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ConfigTest, DesktopBuildFlags) {
    Config::defines = Config::buildDefines();
    EXPECT_TRUE(Config::defines.count("desktop"));
    EXPECT_TRUE(Config::defines.count("linux"));
    EXPECT_TRUE(Config::defines.count("cpp"));
    for (const char* f : {"mobile", "android", "ios", "web", "flash", "html5", "mac"})
        EXPECT_FALSE(Config::defines.count(f)) << f;
}

// Uses the real build flags instead of a hand-picked set, so the values expected here are those of
// the top level with the desktop and Linux sections merged in. An edit to the shipped
// configuration that alters one of them must be matched here.
TEST_F(ConfigTest, ShippedFileOnTheDesktopBuild) {
    Config::defines = Config::buildDefines();
    Config::loadFromString(readShipped());
    EXPECT_EQ(Config::stageWidth, 640);
    EXPECT_EQ(Config::stageHeight, 480);
    EXPECT_EQ(Config::initSceneID, 4);
    EXPECT_EQ(Config::gameScale, 1.0);
    // A window larger than the game shows the whole game, centred, its proportions kept.
    EXPECT_EQ(Config::scaleMode, ScaleMode::SCALE_TO_FIT_LETTERBOX);
    EXPECT_EQ(Config::physicsMode, PhysicsMode::NORMAL_PHYSICS);
    ASSERT_EQ(Config::scales.size(), 2u);
    EXPECT_EQ(Config::scales[0].toString(), "1x");
    EXPECT_EQ(Config::scales[1].toString(), "2x");
    EXPECT_FALSE(Config::startInFullScreen);
    EXPECT_TRUE(Config::forceHiResAssets);
    EXPECT_TRUE(Config::antialias);
    EXPECT_TRUE(Config::releaseMode);
    EXPECT_EQ(Config::toolsetInterfacePort, 18525);
    EXPECT_EQ(Config::toolsetInterfaceHost, std::optional<std::string>("localhost"));
    EXPECT_EQ(Config::buildConfig["platform"], "linux");
    // The mobile sections are skipped.
    EXPECT_FALSE(Config::landscape);
    EXPECT_FALSE(Config::autorotate);
    EXPECT_FALSE(Config::adPositionBottom);
    EXPECT_FALSE(Config::testAds);
    EXPECT_FALSE(Config::disableBackButton);
    KeyMap expected = {{"up", {"UP"}},     {"down", {"DOWN"}}, {"left", {"LEFT"}},  {"right", {"RIGHT"}},
                       {"action1", {"Z"}}, {"action2", {"X"}}, {"enter", {"ENTER"}}};
    EXPECT_EQ(Config::keys, expected);
    // A merged section leaves only its contents in the data, not its own key.
    EXPECT_FALSE(Config::data->contains("config-desktop"));
}

// One text, the flags set while it loads, and the fields expected afterwards. A field the text
// doesn't set is expected as 0, false or an empty list, and scaleMode is compared as its number.
struct MergeCase {
    const char* name;
    const char* json;
    std::vector<const char*> flags;
    int stageWidth;
    double gameScale;
    int scaleMode;
    bool landscape;
    std::vector<std::string> scales;
};

// A section counts only if its own flag and those of all the sections around it are set: with
// "desktop" alone, config-desktop inside config-web is never reached, so stageWidth stays 0 and
// not 77. A value met later replaces an earlier one, so 1 at the top and 2 in the section give 2.
// An unknown scale name keeps its place in the list as 1x, so 2x, huge, 1.5x reads as 2x, 1x,
// 1.5x.
TEST_F(ConfigTest, SectionsMergeOnlyForTheFlagsOfTheBuild) {
    const std::vector<MergeCase> cases = {
        {"top level only",
         R"({"stageWidth":320,"gameScale":2,"scales":["2x"]})",
         {"desktop"},
         320,
         2.0,
         0,
         false,
         {"2x"}},
        {"matching section",
         R"({"stageWidth":320,"config-desktop":{"gameScale":1.5,"scaleMode":"STRETCH_TO_FIT"}})",
         {"desktop"},
         320,
         1.5,
         2,
         false,
         {}},
        {"other flag skipped",
         R"({"config-mobile":{"landscape":true,"stageWidth":9}})",
         {"desktop"},
         0,
         0.0,
         0,
         false,
         {}},
        {"other flag applies",
         R"({"config-mobile":{"landscape":true,"stageWidth":9}})",
         {"mobile"},
         9,
         0.0,
         0,
         true,
         {}},
        {"nested skipped under a set parent",
         R"({"config-desktop":{"gameScale":3,"config-mobile":{"landscape":true}}})",
         {"desktop"},
         0,
         3.0,
         0,
         false,
         {}},
        {"set child under a skipped parent",
         R"({"config-web":{"config-desktop":{"stageWidth":77}}})",
         {"desktop"},
         0,
         0.0,
         0,
         false,
         {}},
        {"three levels deep",
         R"({"config-desktop":{"config-linux":{"config-cpp":{"stageWidth":12}}}})",
         {"desktop", "linux", "cpp"},
         12,
         0.0,
         0,
         false,
         {}},
        {"later field replaces",
         R"({"stageWidth":1,"config-desktop":{"stageWidth":2}})",
         {"desktop"},
         2,
         0.0,
         0,
         false,
         {}},
        {"unknown scale names read as 1x",
         R"({"scales":["2x","huge","1.5x"]})",
         {},
         0,
         0.0,
         0,
         false,
         {"2x", "1x", "1.5x"}},
        {"unknown scale mode reads as 0", R"({"scaleMode":"ZOOMY"})", {}, 0, 0.0, 0, false, {}},
        {"integral float is an integer", R"({"stageWidth":640.0})", {}, 640, 0.0, 0, false, {}},
        {"null reads as absent", R"({"stageWidth":null,"gameScale":null})", {}, 0, 0.0, 0, false, {}},
        {"skipped section may hold anything", R"({"config-web":5})", {"desktop"}, 0, 0.0, 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config::reset();
        // Flags left from the case before would change the result: "mobile" from "other flag
        // applies" would let the next case's nested config-mobile set landscape.
        Config::defines.clear();
        for (const char* f : c.flags) Config::defines[f] = "1";
        Config::loadFromString(c.json);
        EXPECT_EQ(Config::stageWidth, c.stageWidth);
        EXPECT_EQ(Config::gameScale, c.gameScale);
        EXPECT_EQ(Config::scaleMode, c.scaleMode);
        EXPECT_EQ(Config::landscape, c.landscape);
        std::vector<std::string> scales;
        for (const auto& s : Config::scales) scales.push_back(s.toString());
        EXPECT_EQ(scales, c.scales);
    }
}

// A load replaces the configuration and doesn't add to it: after "{}" nothing of the first text is
// left, down to the optional host, which has no value rather than an empty string.
TEST_F(ConfigTest, MissingKeysReadAsZeroFalseOrNone) {
    Config::loadFromString(R"({"stageWidth":5,"releaseMode":true,"toolsetInterfaceHost":"h","keys":{"a":["A"]}})");
    Config::loadFromString("{}");
    EXPECT_EQ(Config::stageWidth, 0);
    EXPECT_FALSE(Config::releaseMode);
    EXPECT_FALSE(Config::toolsetInterfaceHost.has_value());
    EXPECT_TRUE(Config::keys.empty());
    EXPECT_TRUE(Config::buildConfig.is_null());
    EXPECT_EQ(Config::physicsMode, 0);
}

// A configuration of many keys loads whole, every key kept in its order.
TEST_F(ConfigTest, AConfigurationOfManyKeysLoadsWhole) {
    // The text stays open while the keys are added, and the last piece closes it. This test sets
    // no flags itself, so "desktop" must already be among the defines for stageHeight to be read.
    std::string text = R"({"stageWidth": 320)";
    for (int i = 0; i < 100000; ++i) text += ", \"key" + std::to_string(i) + "\": " + std::to_string(i);
    Config::loadFromString(text + R"(, "config-desktop": {"stageHeight": 240}})");
    EXPECT_EQ(Config::stageWidth, 320);
    EXPECT_EQ(Config::stageHeight, 240);
    ASSERT_TRUE(Config::data);
    // The 100000 numbered keys, stageWidth, and stageHeight merged up from the section;
    // config-desktop itself isn't counted.
    EXPECT_EQ(Config::data->size(), 100002u);
    EXPECT_EQ((*Config::data)["key99999"], 99999);
    // Tells insertion order from sorted order: here stageWidth comes first and key0 second, while
    // sorting would put key0 first and key1 second.
    EXPECT_EQ(std::next(Config::data->begin()).key(), "key0");
}

TEST_F(ConfigTest, PhysicsModeNames) {
    // Names are matched by case. The lower-case name reads as 0 right after a load that gave 2, so
    // an unknown name falls back to 0 and doesn't keep the previous mode.
    for (auto [text, mode] : std::vector<std::pair<const char*, int>>{
             {"NORMAL_PHYSICS", 0}, {"SIMPLE_PHYSICS", 1}, {"MINIMAL_PHYSICS", 2}, {"simple_physics", 0}}) {
        Config::loadFromString(std::string(R"({"physicsMode":")") + text + "\"}");
        EXPECT_EQ(Config::physicsMode, mode) << text;
    }
}

struct BadCase {
    const char* json;
    const char* key;  // empty: the error is about the whole text
};

// The cases cover text that doesn't parse, a top level that isn't an object, and values of the
// wrong type. 640.0 passes elsewhere as an integer but 1.5 doesn't, and 4294967296 is 2^32, too
// large for a 32-bit int. A bad value inside a section is reported under its own key, debugDraw,
// while a section that isn't an object is reported under the section's key. That last case needs
// the desktop flag, since a skipped section may hold anything.
TEST_F(ConfigTest, BadInputNamesTheFileAndTheKeyAndChangesNothing) {
    setFlags({"desktop"});
    Config::loadFromString(R"({"stageWidth":640})");
    const std::vector<BadCase> cases = {
        {R"({"stageWidth":640,)", ""},
        {"", ""},
        {"[1,2]", ""},
        {R"({"stageWidth":"wide"})", "stageWidth"},
        {R"({"stageWidth":1.5})", "stageWidth"},
        {R"({"stageWidth":4294967296})", "stageWidth"},
        {R"({"gameScale":"1"})", "gameScale"},
        {R"({"releaseMode":1})", "releaseMode"},
        {R"({"scaleMode":3})", "scaleMode"},
        {R"({"scales":"1x"})", "scales"},
        {R"({"scales":[1]})", "scales"},
        {R"({"keys":{"up":"UP"}})", "keys"},
        {R"({"keys":[["UP"]]})", "keys"},
        {R"({"toolsetInterfaceHost":5})", "toolsetInterfaceHost"},
        {R"({"config-desktop":{"debugDraw":"yes"}})", "debugDraw"},
        {R"({"config-desktop":[1]})", "config-desktop"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            Config::loadFromString(c.json, true, "my/game-config.json");
            ADD_FAILURE() << "no error";
        } catch (const ConfigError& e) {
            EXPECT_EQ(e.file(), "my/game-config.json");
            EXPECT_EQ(e.key(), c.key);
            EXPECT_NE(std::string(e.what()).find("my/game-config.json"), std::string::npos) << e.what();
            // An empty key marks an error about the whole text, which has no key to look for in
            // the message.
            if (*c.key) {
                EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
            }
        }
        // Both the typed field and the merged data must still be those of the good text, so a load
        // has to validate everything before it replaces either.
        EXPECT_EQ(Config::stageWidth, 640);
        EXPECT_EQ((*Config::data)["stageWidth"], 640);
    }
    EXPECT_FALSE(Config::hasPendingChanges());
}

TEST_F(ConfigTest, LoadReadsThroughTheTextSourceAndFailsClearlyWithout) {
    // The fixture doesn't save textSource, so the test restores it itself; otherwise later tests
    // would load through a lambda that finds no file.
    auto saved = Config::textSource;
    std::string asked;
    Config::textSource = [&](const std::string& path) -> std::optional<std::string> {
        asked = path;
        return std::string(R"({"stageHeight":240})");
    };
    Config::load();
    EXPECT_EQ(asked, "config/game-config.json");
    EXPECT_EQ(Config::stageHeight, 240);
    Config::textSource = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_THROW(Config::load(), ConfigError);
    Config::textSource = saved;
}

// Expected outcome of loading before and then after. changed lists the keys in the order they are
// reported; reload is the single action chosen for all of them, and the four flags mark changes
// that are handled without a reload.
struct ChangeCase {
    const char* name;
    const char* before;
    const char* after;
    std::vector<std::string> changed;
    ReloadAction reload;
    bool inputKeys, tracing, debugDraw, showConsole;
};

// The comparison walks the keys of the old merged data, so a removed key counts as changed and an
// added one goes unnoticed. Values are compared by their text form, which makes 1 and 1.0 equal.
// When several keys change, the stronger action wins: gameScale alone asks for Screen, but
// together with physicsMode the result is one Game reload. Since sections are merged first, a
// change inside config-desktop is reported as gameScale.
TEST_F(ConfigTest, ChangeDetectionDecidesOneAction) {
    const char* base =
        R"({"stageWidth":640,"gameScale":1.0,"physicsMode":"NORMAL_PHYSICS","keys":{"up":["UP"]},"releaseMode":false,
            "debugDraw":false,"showConsole":false,"landscape":false,"disposeImages":false,"scales":["1x"]})";
    const std::vector<ChangeCase> cases = {
        {"nothing changed", base, base, {}, ReloadAction::None, false, false, false, false},
        {"only keys",
         R"({"keys":{"up":["UP"]}})",
         R"({"keys":{"up":["W"]}})",
         {"keys"},
         ReloadAction::None,
         true,
         false,
         false,
         false},
        {"scale and physics: one game reload",
         R"({"gameScale":1.0,"physicsMode":"NORMAL_PHYSICS"})",
         R"({"gameScale":2.0,"physicsMode":"SIMPLE_PHYSICS"})",
         {"gameScale", "physicsMode"},
         ReloadAction::Game,
         false,
         false,
         false,
         false},
        {"screen keys",
         R"({"stageWidth":640,"scales":["1x"]})",
         R"({"stageWidth":320,"scales":["1x","2x"]})",
         {"stageWidth", "scales"},
         ReloadAction::Screen,
         false,
         false,
         false,
         false},
        {"dispose images",
         R"({"disposeImages":false})",
         R"({"disposeImages":true})",
         {"disposeImages"},
         ReloadAction::Game,
         false,
         false,
         false,
         false},
        {"tracing",
         R"({"releaseMode":false,"useGciLogging":false})",
         R"({"releaseMode":true,"useGciLogging":true})",
         {"releaseMode", "useGciLogging"},
         ReloadAction::None,
         false,
         true,
         false,
         false},
        {"debug draw and console",
         R"({"debugDraw":false,"showConsole":false})",
         R"({"debugDraw":true,"showConsole":true})",
         {"debugDraw", "showConsole"},
         ReloadAction::None,
         false,
         false,
         true,
         true},
        {"a removed key is a change to null",
         R"({"antialias":true})",
         R"({})",
         {"antialias"},
         ReloadAction::Screen,
         false,
         false,
         false,
         false},
        {"an added key is not visited",
         R"({})",
         R"({"stageWidth":1,"physicsMode":"SIMPLE_PHYSICS"})",
         {},
         ReloadAction::None,
         false,
         false,
         false,
         false},
        {"a key nothing reads",
         R"({"landscape":false})",
         R"({"landscape":true})",
         {"landscape"},
         ReloadAction::None,
         false,
         false,
         false,
         false},
        {"same text form is no change",
         R"({"gameScale":1})",
         R"({"gameScale":1.0})",
         {},
         ReloadAction::None,
         false,
         false,
         false,
         false},
        {"a changed section value counts",
         R"({"config-desktop":{"gameScale":1}})",
         R"({"config-desktop":{"gameScale":2}})",
         {"gameScale"},
         ReloadAction::Screen,
         false,
         false,
         false,
         false},
    };
    setFlags({"desktop"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config::reset();
        Config::loadFromString(c.before);
        // Created after the first load, so it holds only what the reload traces: one message for
        // each changed key.
        TraceCapture traces;
        ConfigChanges got = Config::loadFromString(c.after, true);
        EXPECT_EQ(got.changedKeys, c.changed);
        EXPECT_EQ(got.reload, c.reload);
        EXPECT_EQ(got.inputKeys, c.inputKeys);
        EXPECT_EQ(got.tracing, c.tracing);
        EXPECT_EQ(got.debugDraw, c.debugDraw);
        EXPECT_EQ(got.showConsole, c.showConsole);
        EXPECT_EQ(traces.messages().size(), c.changed.size());
        EXPECT_EQ(Config::hasPendingChanges(), !got.empty());
        // The pending changes carry the same action the load returned, and taking them leaves
        // nothing pending, so a change is acted on once.
        ConfigChanges pending = Config::takePendingChanges();
        EXPECT_EQ(pending.reload, got.reload);
        EXPECT_FALSE(Config::hasPendingChanges());
    }
}

// The trace shows old and new values in text form, maps and lists included. The typed fields are
// already new when the load returns, without waiting for the pending changes to be taken.
TEST_F(ConfigTest, ChangeTraceAndNewValuesAreInPlaceAtOnce) {
    Config::loadFromString(R"({"keys":{"up":["UP"]},"scaleMode":"NO_SCALING"})");
    TraceCapture traces;
    Config::loadFromString(R"({"keys":{"up":["UP","W"]},"scaleMode":"STRETCH_TO_FIT"})", true);
    EXPECT_EQ(traces.messages(),
              (std::vector<std::string>{"value of keys changed: {up => [UP]} -> {up => [UP,W]}",
                                        "value of scaleMode changed: NO_SCALING -> STRETCH_TO_FIT"}));
    EXPECT_EQ(Config::scaleMode, ScaleMode::STRETCH_TO_FIT);
    EXPECT_EQ(Config::keys, (KeyMap{{"up", {"UP", "W"}}}));
}

TEST_F(ConfigTest, UncheckedReloadAndFirstLoadApplyNothing) {
    TraceCapture traces;
    // Checking is on, but after the reset there is no old data to compare with. The next load does
    // change physicsMode, yet with checking off it reports nothing and only sets the new value.
    Config::loadFromString(R"({"physicsMode":"NORMAL_PHYSICS"})", true);  // nothing loaded yet
    Config::loadFromString(R"({"physicsMode":"SIMPLE_PHYSICS"})", false);
    EXPECT_EQ(Config::physicsMode, 1);
    EXPECT_TRUE(traces.messages().empty());
    EXPECT_FALSE(Config::hasPendingChanges());
}

// The first reload asks for Screen because of stageWidth, the second for Game because of
// physicsMode. Folded together they keep the stronger action, the inputKeys flag and the changed
// keys in the order they came. The empty "keys" object in the earlier texts is needed, because a
// key that is merely added isn't reported.
TEST_F(ConfigTest, TwoReloadsBeforeAFrameFoldIntoOnePendingChange) {
    TraceCapture traces;
    Config::loadFromString(R"({"stageWidth":640,"keys":{},"physicsMode":"NORMAL_PHYSICS"})");
    Config::loadFromString(R"({"stageWidth":320,"keys":{},"physicsMode":"NORMAL_PHYSICS"})", true);
    Config::loadFromString(R"({"stageWidth":320,"keys":{"a":["A"]},"physicsMode":"SIMPLE_PHYSICS"})", true);
    ConfigChanges c = Config::takePendingChanges();
    EXPECT_EQ(c.reload, ReloadAction::Game);
    EXPECT_TRUE(c.inputKeys);
    EXPECT_EQ(c.changedKeys, (std::vector<std::string>{"stageWidth", "keys", "physicsMode"}));
}

}  // namespace
