// The title: the language chosen with the flags, the pictures that follow
// it, the version text, Play's way by the progress, the restart on "enter",
// the drifting layers and the title text's spring.
#include <gtest/gtest.h>

#include <algorithm>

#include "MenusFixture.h"
#include "game/scripts/menus/Language.h"
#include "game/scripts/menus/TitleScreen.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/models/scene/Layers.h"

namespace {

using menus_test::MenusGame;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// The title (3): French flag (actor 1), English flag (2), two pictures of
// group 7 (3, 4), a version text (5), Play (6), the title text (7), and the
// three drifting layers; the story's start (78) and the new-game question (7).
struct Title {
    // Registers the types and scenes, so a test can still add a type of its own before enter
    // starts the game. The two flag types get the same behavior and no values, which leaves the
    // type to tell French from English. Only the title takes the width; the flags are placed from
    // it.
    explicit Title(int width = 64) {
        g.game();
        g.type(437, "", {"Flag_Code"});
        g.type(440, "", {"Flag_Code"});
        g.type(60, "", {"Switch_LangageAnimation"}, "Pictures");
        g.type(537, "", {"TextHelp_Code"});
        g.type(108, "ActorEvents_108");
        g.type(110, "ActorEvents_110");
        g.scene(3, "Title",
                R"("layers": [{"id": 0, "name": "Main"}, {"id": 1, "name": "backCity2"}, {"id": 2, "name": "Bleu"},
                              {"id": 3, "name": "backShadow"}],
                   "actors": [{"id": 1, "layer": "Main", "type": "Type437", "x": 0, "y": 30}, {"id": 2, "layer": "Main", "type": "Type440", "x": 0, "y": 30},
                              {"id": 3, "layer": "Main", "type": "Type60", "x": 0, "y": 0}, {"id": 4, "layer": "Main", "type": "Type60", "x": 10, "y": 0},
                              {"id": 5, "layer": "Main", "type": "Type537", "x": 2, "y": 40}, {"id": 6, "layer": "Main", "type": "Type108", "x": 0, "y": 18},
                              {"id": 7, "layer": "Main", "type": "Type110", "x": 0, "y": 2}],
                   "behaviors": [{"behavior": "EarA"}],
                   "eventBehavior": "SceneEvents_3")",
                width);
        g.scene(78, "Story");
        g.scene(7, "newgame");
    }
    // The title entered with the language given (null: no attribute).
    void enter(const Value& language = Value()) {
        // The attribute has to be set before scene 3 is entered, because the pictures take their
        // language from it on creation. The flags are looked up last, since entering creates them;
        // a test that enters the title again must fetch them by id, as french and english still
        // point to the earlier actors.
        g.start();
        Script::setGameAttribute("Langage", language);
        g.enter(3);
        french = g.engine->getActor(1);
        english = g.engine->getActor(2);
    }
    std::vector<std::string> pictures() const {
        return {g.engine->getActor(3)->getAnimation(), g.engine->getActor(4)->getAnimation()};
    }
    trelvox::models::scene::RegularLayer& layer(const char* name) { return *g.engine->getLayerByName(name); }

    MenusGame g;
    ActorPtr french, english;
};

TEST(TitleScreen, TheLanguageAtTheStartMarksOneFlagAndSetsThePictures) {
    struct Case {
        Value language;
        double englishAlpha, frenchAlpha;
        const char* pictures;
        Value after;
    };
    // Null counts as 0 and is written back as 0, while 0.5 matches neither language: both flags
    // keep alpha 1, the pictures stay on idle and the attribute is left as it was.
    const Case cases[] = {
        {Value(), 1, 0.5, "english", Value(0)},
        {Value(0), 1, 0.5, "english", Value(0)},
        {Value(1), 0.5, 1, "french", Value(1)},
        {Value(0.5), 1, 1, "idle", Value(0.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Langage " + c.language.toString());
        Title t;
        t.enter(c.language);
        EXPECT_EQ(t.english->alpha(), 1) << "no flag is marked before 100 ms";
        EXPECT_EQ(t.french->alpha(), 1);
        // A step is 10 ms, so ten of them reach the 100 ms mark at which the flags are marked.
        t.g.step(10);
        EXPECT_EQ(t.english->alpha(), c.englishAlpha);
        EXPECT_EQ(t.french->alpha(), c.frenchAlpha);
        EXPECT_EQ(t.pictures(), (std::vector<std::string>{c.pictures, c.pictures}));
        EXPECT_EQ(Script::getGameAttribute("Langage"), c.after);
        auto title = t.g.script<game::scripts::TitleScreen>("SceneEvents_3");
        EXPECT_EQ(title->_FrenchFlag, t.french);
        EXPECT_EQ(title->_EnglishFlag, t.english);
        EXPECT_EQ(t.g.failures(), std::vector<std::string>{});
    }
}

TEST(TitleScreen, APressOnTheInactiveFlagSwitchesTheLanguageAndClicks) {
    Title t;
    t.enter(Value(0));
    t.g.step(10);
    // The pointer over either flag changes nothing; a press on the active one neither.
    t.g.pointer("mouseMove", 57, 34);
    t.g.frame();
    t.g.click(7, 34);
    EXPECT_EQ(t.english->alpha(), 1);
    EXPECT_EQ(t.french->alpha(), 0.5);
    EXPECT_EQ(MenusGame::heard("SoundClick"), std::vector<std::string>{});

    // French is the inactive flag here. The single sound expected below also shows that the press
    // on English added none.
    t.g.click(57, 34);
    EXPECT_EQ(t.french->alpha(), 1);
    EXPECT_EQ(t.english->alpha(), 0.5);
    EXPECT_EQ(t.pictures(), (std::vector<std::string>{"french", "french"}));
    EXPECT_EQ(Script::getGameAttribute("Langage"), Value(1));
    EXPECT_EQ(MenusGame::heard("SoundClick"), std::vector<std::string>{"EarA _customEvent_SoundClick"});
    auto flag = t.g.actorScript<game::scripts::LanguageFlag>(*t.french, "Flag_Code");
    EXPECT_TRUE(flag->_Activated);

    // The title started again keeps French.
    t.g.enter(3);
    t.g.step(10);
    EXPECT_EQ(t.g.engine->getActor(1)->alpha(), 1);
    EXPECT_EQ(t.g.engine->getActor(2)->alpha(), 0.5);
}

TEST(LanguageFlag, TheFlagsStandAroundTheMiddleByTheirLanguage) {
    struct Case {
        int width;
        double french, english;
    };
    // The flags stand 25 pixels to each side of the middle: 64 / 2 = 32 gives 57 and 7. The odd
    // width shows that the half pixel is kept, 641 / 2 = 320.5 giving 345.5 and 295.5.
    for (const Case& c : {Case{64, 57, 7}, Case{641, 345.5, 295.5}}) {
        SCOPED_TRACE(c.width);
        Title t(c.width);
        t.enter();
        EXPECT_EQ(t.french->getXCenter(), c.french);
        EXPECT_EQ(t.english->getXCenter(), c.english);
        EXPECT_EQ(t.french->getY(), 30) << "the height is the data's";
        EXPECT_EQ(t.g.actorScript<game::scripts::LanguageFlag>(*t.french, "Flag_Code")->_Langage, 1);
        EXPECT_EQ(t.g.actorScript<game::scripts::LanguageFlag>(*t.english, "Flag_Code")->_Langage, 0);
    }
}

TEST(LanguageFlag, AFlagOfAnotherTypeStaysAndSelectsItsOwnLanguage) {
    Title t;
    // The language comes from the type's own value here, since 61 is neither of the two flag
    // types. With 0 active at entry, a flag for 1 is the inactive one, so the press on it counts.
    t.g.type(61, "", {R"({"behavior": "Flag_Code", "values": {"Langage": 1}})"});
    t.enter(Value(0));
    auto other = t.g.create(61, 20, 10);
    t.g.step(10);
    EXPECT_EQ(other->getX(), 20);
    t.g.click(24, 14);
    EXPECT_EQ(Script::getGameAttribute("Langage"), Value(1));
}

TEST(LanguageAnimation, TheLanguageBlockTakesZeroOneAndNothingElse) {
    Title t;
    t.enter(Value(1));
    auto picture = t.g.engine->getActor(3);
    EXPECT_EQ(picture->getAnimation(), "french") << "from the attribute, when created";
    // argument -> animation after it
    const std::pair<trelvox::base::ValueList, const char*> cases[] = {
        {{Value(0)}, "english"},  {{Value(2)}, "english"}, {{Value(1)}, "french"},
        {{Value(0.5)}, "french"}, {{}, "english"},
    };
    // One picture goes through the cases in order, so a result depends on the one before. After 0
    // the picture is english and 2 leaves it so; after 1 it is french and 0.5 leaves it so. The
    // empty list then turns french into english, which means a missing argument acts as 0.
    for (const auto& [args, animation] : cases) {
        picture->say("Switch_LangageAnimation", "_customBlock_SetLangage", args);
        EXPECT_EQ(picture->getAnimation(), animation) << (args.empty() ? "none" : args[0].toString());
    }
}

TEST(TitleScreen, TheVersionTextIsShownInStyleSeven) {
    Title t;
    t.enter();
    auto second = t.g.create(537, 2, 30);
    auto gone = t.g.create(537, 2, 20);
    // Recycled before the 100 ms mark, this actor must be missing from the list, which is compared
    // whole.
    Script::recycleActor(gone);
    EXPECT_EQ(menus_test::TextRecorder::shown, std::vector<std::string>{}) << "not before 100 ms";
    t.g.step(10);
    // An entry is the actor's id, then the style and the text, so "5 7:v1.04b" is actor 5 in style
    // 7.
    EXPECT_EQ(menus_test::TextRecorder::shown,
              (std::vector<std::string>{"5 7:v1.04b", std::to_string(second->ID) + " 7:v1.04b"}))
        << "every live text actor";
}

TEST(PlayButton, LeadsToTheStoryWithoutProgressElseToTheNewGameQuestion) {
    struct Case {
        Value level;
        int scene;
    };
    // The limit is 1 itself: 0.99 still leads to the story, 1 to the question, and a null level
    // counts as no progress.
    const Case cases[] = {{Value(), 78}, {Value(0), 78}, {Value(0.99), 78}, {Value(1), 7}, {Value(5), 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE("LevelNumber " + c.level.toString());
        Title t;
        t.enter();
        // Set only after the title was entered, so the button has to read the level when pressed
        // and not when created.
        Script::setGameAttribute("LevelNumber", c.level);
        auto play = t.g.engine->getActor(6);
        EXPECT_EQ(play->getXCenter(), 32);
        EXPECT_DOUBLE_EQ(play->alpha(), 0.7);
        t.g.press(32, 22);
        EXPECT_EQ(t.g.requested(), (MenusGame::Switch{c.scene, 0.5, 0.5})) << "on the press";
        EXPECT_EQ(MenusGame::heard("SoundClick").size(), 1u);
        t.g.step(50);
        EXPECT_NEAR(play->realScaleX, 1.2, 1e-9) << "grown during the fade-out";
        EXPECT_EQ(t.g.enterRequested(), c.scene);
    }
}

TEST(TitleScreen, EnterStartsTheTitleOverOncePerPressWhileEnabled) {
    Title t;
    t.enter();
    trelvox::engine::input::Input::define("enter", {13});
    Script::simulateKeyPress("enter");
    t.g.frame();
    EXPECT_EQ(t.g.requested(), (MenusGame::Switch{3, 0.5, 0.5}));
    // The title is entered anew with the key still down, so the next frame shows that a held key
    // does not count as a press in the new scene.
    EXPECT_EQ(t.g.enterRequested(), 3);
    t.g.frame();
    EXPECT_EQ(t.g.requested(), MenusGame::Switch{}) << "held: no second press";
    Script::simulateKeyRelease("enter");
    t.g.frame();
    EXPECT_EQ(t.g.requested(), MenusGame::Switch{}) << "the release does nothing";

    // The key was released above, so the press that follows is a new one and only the disabled
    // behavior can hold it back.
    Script::disableBehaviorForScene("SceneEvents_3");
    Script::simulateKeyPress("enter");
    t.g.frame();
    EXPECT_EQ(t.g.requested(), MenusGame::Switch{}) << "disabled";
}

TEST(TitleScreen, TheLayersDriftWithinTheirRangesAndBlueBreathesEveryTenSeconds) {
    Title t;
    t.enter();
    double city[2] = {1, 0}, shadow[2] = {1, 0};
    for (int ms = 10; ms <= 20000; ms += 10) {
        const double c = t.layer("backCity2").alpha(), s = t.layer("backShadow").alpha();
        city[0] = std::min(city[0], c), city[1] = std::max(city[1], c);
        shadow[0] = std::min(shadow[0], s), shadow[1] = std::max(shadow[1], s);
        // For the first four seconds the shadow keeps to 0.6 or more; the wider bound of 0.3 is
        // checked over the whole run below.
        if (ms < 4000) {
            EXPECT_GE(s, 0.6 - 1e-9) << ms;
        }
        // Within a few steps: the periodic fades start a step or two after their period.
        if (ms % 5000 == 0) {
            // Blue is at its lowest half-way through each ten seconds: 5000 and 15000 leave a
            // remainder and expect 0.75, 10000 and 20000 expect 1.
            EXPECT_NEAR(t.layer("Bleu").alpha(), ms % 10000 ? 0.75 : 1, 0.005) << ms;
        }
        t.g.step();
    }
    EXPECT_GE(city[0], 0.5 - 1e-9);
    EXPECT_LT(city[0], 0.9) << "it drifts";
    EXPECT_GE(shadow[0], 0.3 - 1e-9);
    EXPECT_LT(shadow[0], 0.9);
    EXPECT_EQ(MenusGame::heard(), std::vector<std::string>{});
}

TEST(TitleScreen, DisabledItsPeriodicFadesChangeNothingWhileTheFirstCycleEnds) {
    Title t;
    t.enter();
    // One second in, Blue's first breath is under way and its fade back to 1 is already pending,
    // so the 900 steps up to the ten second mark must finish it.
    t.g.step(100);
    Script::disableBehaviorForScene("SceneEvents_3");
    t.g.step(900);
    EXPECT_NEAR(t.layer("Bleu").alpha(), 1, 1e-9) << "the one-shot fade back to 1 still ran";
    // This reaches 15 seconds, where a running behavior would have Blue at 0.75.
    t.g.step(500);
    EXPECT_NEAR(t.layer("Bleu").alpha(), 1, 1e-9) << "no new breath";
    const double city = t.layer("backCity2").alpha();
    t.g.step(300);
    EXPECT_EQ(t.layer("backCity2").alpha(), city);
}

TEST(TitleText, ItSpringsOpenThenPulses) {
    Title t;
    t.enter();
    auto text = t.g.engine->getActor(7);
    EXPECT_EQ(text->getXCenter(), 32);
    EXPECT_EQ(text->alpha(), 0);
    EXPECT_EQ(text->realScaleX, 0);
    // ms since the start -> scale
    const std::pair<int, double> timeline[] = {{600, 1.1}, {1000, 0.95}, {1800, 1}, {2400, 0.98667}, {2800, 1}};
    // The clock runs on from one entry to the next: 600 takes 59 steps from 10, and 1000 takes 40
    // more.
    int at = 10;
    double highest = 0;
    for (const auto& [ms, scale] : timeline) {
        for (; at < ms; at += 10) {
            t.g.step();
            // Watched at each step because the peak need not fall on a listed time.
            highest = std::max(highest, text->realScaleX);
        }
        // The tolerance is well below the pulse's depth, 1 - 0.98667 = 0.0133, so a text standing
        // still at 1 would fail at 2400 ms.
        EXPECT_NEAR(text->realScaleX, scale, 0.005) << ms << " ms";
    }
    EXPECT_GT(highest, 1.1) << "the spring overshoots";
    EXPECT_EQ(text->alpha(), 1);
}

}  // namespace
