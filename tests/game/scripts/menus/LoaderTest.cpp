// The loader: the saved progress restored, the four music layers started
// together and swelling, the logo's fades and the hand-over to the title.
#include <gtest/gtest.h>

#include "MenusFixture.h"
#include "trelvox/engine/SoundChannel.h"

namespace {

using menus_test::MenusGame;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::base::ValueMap;
using trelvox::behavior::Script;
using trelvox::testing::ScriptSounds;

// MedalsPerLevel defaults to three entries, fewer than the 37 the loader is expected to leave, so
// the case without a save shows the list being grown rather than a default read back.
constexpr const char* kAttributes = R"({
  "LevelNumber": {"type": "number", "default": 0}, "Langage": {"type": "number", "default": 0},
  "GamePlay": {"type": "boolean", "default": false}, "phase": {"type": "number", "default": 0},
  "MedalsPerLevel": {"type": "list", "default": [0, 0, 0]}, "ScorePerLevel": {"type": "list", "default": []}})";

// The loader (4) and its logo, the title (3) it leads to, and the logo in
// the about screen (9) and in a scene of another name (8).
struct Loader {
    // All of the game's data is written here, before begin() starts the engine. The logo is placed
    // at x 0, so a centre of 32 in these 64-wide scenes can come from its script alone.
    Loader() {
        g.game(kAttributes);
        g.type(112, "ActorEvents_112");
        const std::string logo = R"("actors": [{"id": 1, "type": "Type112", "x": 0, "y": 10}])";
        g.scene(4, "Loader", R"("eventBehavior": "SceneEvents_4", "behaviors": [{"behavior": "EarA"}], )" + logo);
        g.scene(3, "Title");
        // The same actor JSON serves scenes 4, 9 and 8, so what differs in the logo's behaviour
        // comes from the scene it is in.
        g.scene(9, "About", logo);
        g.scene(8, "Credits", logo);
    }
    // The engine running, with the music's sounds (but `missing`).
    void begin(int missing = 0) {
        g.start();
        // The default `missing` of 0 matches none of the ids 325 to 328, so all four sounds are
        // added. They must be in place before the loader scene is entered, since its layers start
        // there.
        for (int id = 325; id <= 328; ++id)
            if (id != missing) g.sounds.add(id, 60000);
    }
    // Then the scene, loaded in a frame that also runs its first step: the
    // scene's clock reads 10 ms after it.
    void enter(int scene, int missing = 0) {
        begin(missing);
        Script::switchScene(scene);
        g.frame();
        // A failed ASSERT leaves this function but not the test that called it. `logo` is then
        // still null, because it is looked up after the check, once the scene's actors exist.
        ASSERT_EQ(Script::getCurrentScene(), scene);
        logo = g.engine->getActor(1);
    }
    MenusGame g;
    trelvox::engine::ActorPtr logo;
};

TEST(Loader, TheSaveComesBackWithEveryTypeAndPhaseStartsAtZero) {
    Loader l;
    l.begin();
    // Values of 2 with a single 3 at index 4 differ from the default zeros and from each other, so
    // a list that came back reset or reordered would show.
    auto medals = std::make_shared<ValueList>(37, Value(2));
    (*medals)[4] = Value(3);
    auto table = std::make_shared<trelvox::base::ValueMap>();
    table->set("a", Value(1.5));
    table->set("b", Value("x"));
    // One value or more of each kind a save has to carry: whole number, fraction, text, boolean,
    // list and map. Some names, such as Etat and Extra, are absent from kAttributes, so they
    // return without a declared default to lean on.
    const std::vector<std::pair<std::string, Value>> saved = {
        {"LevelNumber", Value(5)}, {"Langage", Value(1)},           {"InfectionRatio", Value(0.25)},
        {"Etat", Value("Won")},    {"animationScore", Value(true)}, {"MedalsPerLevel", Value(medals)},
        {"Extra", Value(table)},   {"GamePlay", Value(true)},       {"phase", Value(3)},
    };
    for (const auto& [name, v] : saved) Script::setGameAttribute(name, v);
    ASSERT_TRUE(l.g.saveProgress());

    // The next run: the data's defaults, a new store over the same folder.
    for (const auto& [name, v] : saved) Script::setGameAttribute(name, Value());
    // With each attribute nulled first, a value found after the load cannot be a leftover of the
    // earlier run.
    l.g.useSaveStore();
    // The switch is made by hand because enter() would call begin() and start the engine a second
    // time.
    Script::switchScene(4);
    l.g.frame();
    for (const auto& [name, v] : saved) {
        SCOPED_TRACE(name);
        Value now = Script::getGameAttribute(name);
        if (name == "phase") {
            EXPECT_EQ(now, Value(0)) << "a saved phase never survives";
            continue;
        }
        // Lists and maps come back as new objects, so contents are compared as text. The kind is
        // checked beside it, since a number and a string can print alike.
        EXPECT_EQ(now.kind(), v.kind());
        EXPECT_EQ(now.toString(), v.toString());
    }
    EXPECT_EQ(MenusGame::heard("SoundClick"), std::vector<std::string>{"EarA _customEvent_SoundClick"})
        << "the click once, from the load's callback";
    EXPECT_EQ(l.g.failures(), std::vector<std::string>{});
}

TEST(Loader, ProgressThatASaveBringsBackOutOfRangeIsPutRight) {
    struct Case {
        const char* what;
        ValueMap save;  // empty: no save yet
        Value level;
        Value secondMedal;  // the others are 0
    };
    ValueMap bad;
    // The level is held at the top of its range, so 1e9 becomes 37.
    bad.set("LevelNumber", Value(1e9));
    // Two entries stand in for a list of the wrong length: "abc" is no number and gives 0, 7 is
    // held at 3, and the 35 entries absent from the save are filled with 0.
    bad.set("MedalsPerLevel", Value(std::make_shared<ValueList>(ValueList{Value("abc"), Value(7)})));
    // A number beyond its range is held at its end; what is no number takes its default.
    const Case cases[] = {{"no save yet", {}, Value(0), Value(0)}, {"a damaged save", bad, Value(37), Value(3)}};
    // A new Loader for each case gives it its own engine and saves. Its MenusGame also empties the
    // log of heard messages, which keeps the count of clicks at one per case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loader l;
        // The save has to be on disk before the scene is entered, because the loader reads it as
        // it starts.
        if (!c.save.empty()) l.g.writeSave(c.save);
        l.enter(4);
        EXPECT_EQ(Script::getGameAttribute("LevelNumber"), c.level);
        Value medals = Script::getGameAttribute("MedalsPerLevel");
        ASSERT_TRUE(medals.isList());
        // Fatal on purpose: the loop below indexes 37 entries and must not run on a shorter list.
        ASSERT_EQ(medals.listRef()->size(), 37u);
        for (std::size_t i = 0; i < 37; ++i) EXPECT_EQ((*medals.listRef())[i], i == 1 ? c.secondMedal : Value(0)) << i;
        EXPECT_EQ(MenusGame::heard("SoundClick").size(), 1u) << "the click sounds without a save too";
    }
}

TEST(Loader, TheFourMusicLayersStartOnOneSampleSilentAndReachHalfVolumeAtSixSeconds) {
    Loader l;
    l.enter(4);
    for (int c = 9; c <= 12; ++c) {
        SCOPED_TRACE(c);
        auto& channel = ScriptSounds::channel(c);
        ASSERT_TRUE(channel.currentClip);
        // Channels and sounds run in parallel, so channel 9 holds 325 and channel 12 holds 328.
        EXPECT_EQ(channel.currentClip->ID, 325 + c - 9);
        EXPECT_TRUE(channel.looping);
        // The swell to 0.5 takes 6000 ms, or 600 steps of 10 ms. enter() has already run one of
        // them, hence 0.5 / 600 rather than 0.
        EXPECT_NEAR(channel.volume, 0.5 / 600, 1e-12) << "silent at the start, one step in";
    }
    // The sound is moved on before positions are compared; otherwise four layers all standing at 0
    // would pass as being in step.
    l.g.sounds.play(250);
    const double start = ScriptSounds::channel(9).currentSound->positionMs();
    EXPECT_GT(start, 0);
    // Exact equality is meant here: layers begun even one sample apart would differ, and no
    // tolerance should hide that.
    for (int c = 10; c <= 12; ++c) EXPECT_EQ(ScriptSounds::channel(c).currentSound->positionMs(), start) << c;

    // ms since the start -> volume of each of the four
    int at = 10;
    // Time is counted from the 10 ms enter() has used, so the first entry runs (3000 - 10) / 10 =
    // 299 steps. That makes 300 of 600 steps, half of the 0.5. The 9000 entry shows the volume
    // holding once the swell has ended.
    for (const auto& [ms, volume] : {std::pair{3000, 0.25}, std::pair{6000, 0.5}, std::pair{9000, 0.5}}) {
        l.g.step((ms - at) / 10);
        at = ms;
        for (int c = 9; c <= 12; ++c) EXPECT_NEAR(ScriptSounds::channel(c).volume, volume, 1e-9) << c << " at " << ms;
    }
}

TEST(Loader, AMissingLayerLeavesItsChannelSilentAndTheOthersPlay) {
    Loader l;
    // Sound 327 belongs to channel 11, by 327 - 325 + 9.
    l.enter(4, 327);
    EXPECT_FALSE(ScriptSounds::channel(11).currentSound);
    for (int c : {9, 10, 12}) EXPECT_TRUE(ScriptSounds::channel(c).currentSound) << c;
}

TEST(Logo, InTheLoaderItFadesInAndOutAndTheTitleFollowsAtSixSeconds) {
    Loader l;
    l.enter(4);
    EXPECT_EQ(l.logo->getXCenter(), 32) << "centred on the scene";
    EXPECT_EQ(l.logo->getY(), 10);
    // ms -> alpha
    const std::pair<int, double> timeline[] = {{10, 0.005}, {1000, 0.5},   {2000, 1}, {4000, 1},
                                               {5000, 0.5}, {5990, 0.005}, {6000, 0}};
    int at = 10;
    for (const auto& [ms, alpha] : timeline) {
        l.g.step((ms - at) / 10);
        at = ms;
        EXPECT_NEAR(l.logo->alpha(), alpha, 1e-9) << ms << " ms";
        // Checking at each earlier point, up to the last step before six seconds, pins down that
        // the switch is not asked for early.
        if (ms < 6000) {
            EXPECT_EQ(l.g.requested(), MenusGame::Switch{}) << ms << " ms";
        }
    }
    // Scene 3, with one second to fade out and half a second to fade in.
    EXPECT_EQ(l.g.requested(), (MenusGame::Switch{3, 1, 0.5}));
    EXPECT_EQ(l.g.enterRequested(), 3);
}

TEST(Logo, ElsewhereItOnlyGrowsOrStaysAndNeverLeaves) {
    struct Case {
        int scene;
        double scale;
    };
    for (const Case& c : {Case{9, 0.75}, Case{8, 1}}) {
        SCOPED_TRACE(c.scene);
        Loader l;
        l.enter(c.scene);
        EXPECT_DOUBLE_EQ(l.logo->realScaleX, c.scale) << "from the first frame";
        // 700 steps are seven seconds, well past the six at which the loader would have asked for
        // the title.
        l.g.step(700);
        EXPECT_DOUBLE_EQ(l.logo->alpha(), 1) << "it fades from where it is";
        EXPECT_EQ(l.g.requested(), MenusGame::Switch{});
        EXPECT_EQ(l.logo->getXCenter(), 32);
    }
}

TEST(Logo, DisabledBeforeSixSecondsTheLoaderStays) {
    Loader l;
    l.enter(4);
    l.g.step(300);
    // Disabled at 3.01 s, while the logo is fully opaque and before its dimming begins at 4 s. The
    // switch depends on the behaviour staying enabled, but the fade-out does not, so the logo
    // still ends at 0.
    l.logo->disableBehavior("ActorEvents_112");
    l.g.step(400);
    EXPECT_EQ(l.g.requested(), MenusGame::Switch{});
    EXPECT_NEAR(l.logo->alpha(), 0, 1e-9) << "the fade already running goes on";
}

}  // namespace
