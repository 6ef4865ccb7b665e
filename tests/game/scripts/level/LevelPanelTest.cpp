// The level panel: the speech bubble that builds it, the next-level, help
// and retry buttons under the pointer, the time bar and the flickering
// decoration.
#include "game/scripts/level/LevelPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelFlowFixture.h"
#include "game/scripts/level/LevelManager.h"
#include "game/scripts/level/RetryButton.h"

namespace {

using game::scripts::LevelManager;
using game::scripts::NextLevelButton;
using game::scripts::RetryButton;
using game::scripts::SpeechBubble;
using game::testing::LevelFlowEngine;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// A board with its manager (infection type 2 unless told) and the recording
// of what is shouted to the scene.
struct Panel {
    // The manager argument is a piece of a JSON array and has to end with a comma, or be empty for
    // a board without a manager. The progress is loaded before the board is built, the play
    // attributes are set after the start. "defaite" is the state the tests of normal play run in;
    // a victory is made by changing Etat.
    explicit Panel(
        const std::string& manager = R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 2}}, )",
        const std::string& progress = "") {
        if (!progress.empty()) e.game(progress);
        e.board("[" + manager + R"({"behavior": "Board_CardSelection"}, {"behavior": "Board_CardsPlacement"},
                                    {"behavior": "Outcome"}])");
        e.start();
        Script::setGameAttribute("GamePlay", Value(true));
        Script::setGameAttribute("Etat", Value("defaite"));
    }
    std::vector<std::string> shouted() {
        std::vector<std::string> out;
        for (const auto& c : game::testing::StubState::log())
            if (c.className == "TestOutcome") out.push_back(c.member);
        return out;
    }
    // One step with the pointer at a stage point.
    void hover(double x, double y) { e.pointAt(x, y); }
    // A frame runs after each change, so the scripts see the button go down and come up as two
    // separate states.
    void press() {
        e.button(true);
        e.frame();
        e.button(false);
        e.frame();
    }
    void frames(int n) { e.tick(n); }

    LevelFlowEngine e;
};

// ---- the speech bubble ----

TEST(SpeechBubble, OkBuildsThePanelOnceInItsOrderAndPlaces) {
    Panel p;
    ActorPtr bubble = p.e.createOn(103, 10, 10, "text");
    auto script = p.e.actorScript<SpeechBubble>(*bubble, "ActorEvents_103");
    // Answers the name for type 2 alone. Any other type passed on by the bubble would show up as
    // "?" in the icon's animation and in the text row.
    p.e.stubAnswer(
        "TestHelpTools", "_customBlock_GetVirusNameFromInfectionType",
        Value::function([](const ValueList& args) { return Value(args.at(0).asNumber() == 2 ? "Widespread" : "?"); }));
    bubble->shout("_customEvent_ButtonOk");
    EXPECT_TRUE(script->_Done);
    // One step before the end of the fade: 490 of 500 ms leave 1 - 490/500 = 0.02 of the opacity,
    // and no button may exist yet.
    p.e.after(490);
    EXPECT_TRUE(p.e.live(163).empty());
    EXPECT_NEAR(bubble->alpha(), 0.02, 1e-9) << "fading away over half a second";
    p.e.after(10);

    struct Placed {
        int type;
        double x, y;
        const char* layer;
    };
    // Listed in the order of creation, which the loop checks as well as the places and layers.
    const Placed panel[] = {
        {163, 497, 252, "bulle"}, {161, 568, 252, "bulle"}, {688, 532, 325, "grille"}, {453, 501, 36, "TILES"}};
    int lastID = -1;
    for (const Placed& w : panel) {
        SCOPED_TRACE(w.type);
        auto made = p.e.live(w.type);
        ASSERT_EQ(made.size(), 1u);
        if (w.type == 688) {
            EXPECT_EQ(made[0]->getXCenter(), w.x) << "the counter centres itself on its point";
            EXPECT_EQ(made[0]->getYCenter(), w.y);
        } else {
            EXPECT_EQ(made[0]->getX(), w.x);
            EXPECT_EQ(made[0]->getY(), w.y);
        }
        EXPECT_EQ(made[0]->getLayerName(), w.layer);
        // IDs grow as actors are made, so a rising ID from one row to the next proves the order.
        EXPECT_GT(made[0]->getID(), lastID) << "made in this order";
        lastID = made[0]->getID();
    }
    p.e.after(480);
    EXPECT_TRUE(p.e.live(586).empty());
    p.e.after(10);  // 500 ms after the buttons, counted from their own step
    auto icons = p.e.live(586);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->getXCenter(), 498);
    EXPECT_EQ(icons[0]->getYCenter(), 366);
    EXPECT_EQ(icons[0]->getAnimation(), "Widespread");
    // The last row written belongs to the virus and carries the stubbed name, so the infection
    // type has travelled from the manager through the name lookup into the text.
    auto rows = p.e.callsOf("TestTextHelp", "_customBlock_SetTypeAndText");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), (ValueList{Value(6), Value(" : Widespread")}));
    EXPECT_FALSE(bubble->isAlive()) << "the bubble goes when the panel is built";

    // The pointer still holds the bubble after it has left the scene, so it can be shouted at
    // again. The wait of 1200 ms exceeds both delays of 500 ms, so a second panel would have
    // appeared.
    const std::size_t counters = p.e.live(688).size();
    bubble->shout("_customEvent_ButtonOk");
    p.e.after(1200);
    EXPECT_EQ(p.e.live(688).size(), counters) << "built once";
}

TEST(SpeechBubble, TheHelpButtonAndTheVirusRowDependOnTheProgressAndTheBoard) {
    struct Case {
        const char* name;
        const char* progress;  // the help attributes of the data
        const char* manager;   // the level manager's attachment, or none
        bool helpButton, virusRow;
    };
    // The help button is missing only when both help attributes are -1; one of them at 0 is enough
    // to bring it, and so is their absence. The virus row is dropped for infection type 3, but
    // stays when there is no manager to ask.
    const Case cases[] = {
        {"no help unlocked",
         R"("MaxHelpV": {"type": "number", "default": -1}, "MaxHelpR": {"type": "number", "default": -1})",
         R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 2}}, )", false, true},
        {"a rule unlocked",
         R"("MaxHelpV": {"type": "number", "default": -1}, "MaxHelpR": {"type": "number", "default": 0})",
         R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 2}}, )", true, true},
        {"help attributes missing", "", R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 2}}, )", true,
         true},
        {"a board without infection", R"("MaxHelpV": {"type": "number", "default": 4})",
         R"({"behavior": "Board_LevelManager", "values": {"InfectionType": 3}}, )", true, false},
        {"no level manager", R"("MaxHelpV": {"type": "number", "default": 4})", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The braces are added here, so an empty progress becomes "{}", which is not an empty
        // string: the game data is still loaded, just without the help attributes.
        Panel p(c.manager, std::string("{") + c.progress + "}");
        ActorPtr bubble = p.e.createOn(103, 10, 10, "text");
        bubble->shout("_customEvent_ButtonOk");
        // Covers the fade of 500 ms and the 500 ms from the buttons to the virus row, so a missing
        // actor is truly left out and not merely late.
        p.e.after(1000);
        EXPECT_EQ(p.e.live(582).size(), c.helpButton ? 1u : 0u);
        if (c.helpButton) {
            EXPECT_EQ(p.e.live(582)[0]->getX(), 529);
            EXPECT_EQ(p.e.live(582)[0]->getY(), 394);
        }
        EXPECT_EQ(p.e.live(586).size(), c.virusRow ? 1u : 0u);
        EXPECT_FALSE(bubble->isAlive());
    }
}

TEST(SpeechBubble, OutsideABoardOkDoesNothing) {
    Panel p;
    // The bubble must check this before it starts anything: after more than both delays it is
    // alive and still fully opaque, so not even the fade has begun.
    Script::setGameAttribute("GamePlay", Value(false));
    ActorPtr bubble = p.e.createOn(103, 10, 10, "text");
    bubble->shout("_customEvent_ButtonOk");
    p.e.after(1200);
    EXPECT_TRUE(p.e.live(163).empty());
    EXPECT_TRUE(bubble->isAlive());
    EXPECT_EQ(bubble->alpha(), 1);
}

TEST(SpeechBubble, ItTakesBackTheTokensMarkAndCanStandAlone) {
    Panel p;
    ActorPtr bubble = p.e.createOn(103, 10, 10, "text");
    // The bubble lowers the mark by itself within one step, without being told to.
    Script::setGameAttribute("animationScore", Value(true));
    p.e.step();
    EXPECT_EQ(Script::getGameAttribute("animationScore"), Value(false));
    bubble->say("ActorEvents_103", "_customBlock_SetAlone");
    EXPECT_EQ(bubble->getAnimation(), "deux");
    EXPECT_TRUE(p.e.actorScript<SpeechBubble>(*bubble, "ActorEvents_103")->_Alone);
}

// ---- the next-level button ----

TEST(NextLevelButton, DuringPlayItRefusesWithASoundAndAShake) {
    Panel p;
    ActorPtr button = p.e.createOn(163, 10, 10, "bulle");
    // Lets the entrance animation settle into the resting look, opacity 0.7 and scale 0.8, which
    // the later checks compare with.
    p.frames(60);
    EXPECT_NEAR(button->alpha(), 0.7, 1e-9);
    EXPECT_NEAR(button->realScaleX, 0.8, 1e-9);
    EXPECT_EQ(p.e.script<LevelManager>("Board_LevelManager")->_NextLevelButton, button) << "it registers itself";

    // The button was made at 10, 10, so this point lies on it, while 60, 40 further down lies
    // beside it.
    p.hover(14, 14);
    p.frames(30);
    EXPECT_NEAR(button->realScaleX, 0.9, 1e-9);
    EXPECT_NEAR(button->alpha(), 0.9, 1e-9);
    // A refused press sends the "false" sound alone, without the exit or next-scene messages, and
    // shakes the screen. The button then grows from 0.9 to 1 and returns to 0.8 once the pointer
    // leaves.
    p.press();
    EXPECT_EQ(p.shouted(), std::vector<std::string>{"_customEvent_SoundClickFalse"});
    EXPECT_EQ(p.e.engine->shakeIntensity, 0.005);
    p.frames(20);
    EXPECT_NEAR(button->realScaleX, 1, 1e-9);
    p.hover(60, 40);
    p.frames(30);
    EXPECT_NEAR(button->realScaleX, 0.8, 1e-9);

    // Set while the pointer is away, so the next hover is a fresh entry that would normally
    // highlight the button.
    Script::setGameAttribute("HelpShown", Value(true));
    p.hover(14, 14);
    p.frames(30);
    EXPECT_NEAR(button->realScaleX, 0.8, 1e-9) << "no highlight while a help is open";
}

TEST(NextLevelButton, AfterAVictoryItTurnsGreenPulsesAndLeaves) {
    Panel p;
    ActorPtr button = p.e.createOn(163, 10, 10, "bulle");
    p.frames(60);
    Script::setGameAttribute("Etat", Value("victoire"));
    // The script becomes active in the first step after the victory, but its look changes only 500
    // ms later; the checks at 490 and 500 ms pin that gap.
    p.e.step();
    EXPECT_TRUE(p.e.actorScript<NextLevelButton>(*button, "ActorEvents_163")->_Active);
    p.e.after(490);
    EXPECT_EQ(button->getAnimation(), "idle");
    p.e.after(10);
    EXPECT_EQ(button->getAnimation(), "vert") << "500 ms after the victory";
    double high = 0, low = 10;
    for (int i = 0; i < 300; ++i) {
        p.e.step();
        high = std::max(high, button->realScaleX);
        // The first steps are skipped for the minimum, since the growth from 0.8 would otherwise
        // satisfy the check below without any beating.
        if (i > 150) low = std::min(low, button->realScaleX);
    }
    EXPECT_NEAR(high, 1.2, 0.01);
    EXPECT_LT(low, 1.05) << "it beats";

    p.hover(14, 14);
    // This board has no Level_Number to answer the next-scene message, so the scene stays and a
    // second press is possible. It must send the same three messages again.
    p.press();
    p.press();
    const std::vector<std::string> leave = {"_customEvent_SoundClick", "_customEvent_ExitScene",
                                            "_customEvent_NextScene"};
    std::vector<std::string> twice = leave;
    twice.insert(twice.end(), leave.begin(), leave.end());
    EXPECT_EQ(p.shouted(), twice) << "each press leaves";
}

// ---- the help button ----

TEST(HelpButton, DuringPlayItOpensTheHelpOfTheLevelsVirus) {
    Panel p;
    // Gives the help type for infection 2 and an empty value for others, so a panel of type 566
    // appears only if the level's own infection type was passed on.
    p.e.stubAnswer("TestHelpTools", "_customBlock_GetHelpDiplayFromInfectionType",
                   Value::function([](const ValueList& args) {
                       return args.at(0).asNumber() == 2 ? Value(Script::getActorType(566)) : Value();
                   }));
    ActorPtr button = p.e.createOn(582, 10, 10, "grille");
    p.frames(60);
    EXPECT_NEAR(button->alpha(), 0.7, 1e-9);
    p.hover(14, 14);
    p.press();
    auto panels = p.e.live(566);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->getX(), 50);
    EXPECT_EQ(panels[0]->getY(), 530);
    // One call with type 2 shows that the new panel was also told which help to display.
    EXPECT_EQ(p.e.callsOf("TestHelpPanel", "_customBlock_InitializeNewHelpDisplay"),
              std::vector<ValueList>{{Value(2.0)}});

    // Two separate reasons to refuse. The second round clears HelpShown first, so that the victory
    // alone has to block the button.
    for (const char* block : {"HelpShown", "victoire"}) {
        SCOPED_TRACE(block);
        if (std::string(block) == "HelpShown")
            Script::setGameAttribute("HelpShown", Value(true));
        else {
            Script::setGameAttribute("HelpShown", Value(false));
            Script::setGameAttribute("Etat", Value("victoire"));
        }
        // The pointer leaves and comes back, so that a highlight would have a fresh reason to
        // start under the new state.
        p.hover(60, 40);
        p.frames(30);
        p.hover(14, 14);
        p.frames(30);
        EXPECT_NEAR(button->realScaleX, 0.8, 1e-9) << "no highlight";
        p.press();
        EXPECT_EQ(p.e.live(566).size(), 1u) << "no second panel";
    }
}

// ---- the retry button ----

TEST(RetryButton, DuringPlayItHighlightsAndReloadsTheBoard) {
    Panel p;
    ActorPtr button = p.e.createOn(161, 10, 10, "bulle");
    p.frames(60);
    EXPECT_NEAR(button->alpha(), 0.7, 1e-9);
    EXPECT_NEAR(button->realScaleX, 0.8, 1e-9);
    p.hover(14, 14);
    p.frames(30);
    EXPECT_NEAR(button->realScaleX, 0.9, 1e-9);
    EXPECT_NEAR(button->alpha(), 0.9, 1e-9);
    p.hover(60, 40);
    p.frames(30);
    EXPECT_NEAR(button->realScaleX, 0.8, 1e-9);
    EXPECT_NEAR(button->alpha(), 0.7, 1e-9);

    // The pointer stays on the button from here on. The same press is ignored while the help is
    // open and works as soon as the attribute is cleared, without a new entry.
    Script::setGameAttribute("HelpShown", Value(true));
    p.hover(14, 14);
    p.press();
    EXPECT_TRUE(p.shouted().empty()) << "no press while a help is open";
    EXPECT_FALSE(p.e.engine->leave);

    Script::setGameAttribute("HelpShown", Value(false));
    p.press();
    EXPECT_EQ(p.shouted(), std::vector<std::string>{"_customEvent_SoundClick"});
    ASSERT_TRUE(p.e.engine->leave);
    EXPECT_EQ(p.e.engine->sceneToEnter, 0) << "the board again";
    EXPECT_EQ(p.e.engine->leave->getDuration(), 0.2);
}

TEST(RetryButton, AfterADefeatItBeatsAndIgnoresThePointer) {
    Panel p;
    ActorPtr button = p.e.createOn(161, 10, 10, "bulle");
    p.frames(60);
    // This message takes the button out of its play mode: _jeu turns false, and the beating
    // replaces the reaction to the pointer.
    button->shout("_customEvent_reloadButton");
    EXPECT_FALSE(p.e.actorScript<RetryButton>(*button, "ActorEvents_161")->_jeu);
    // During play this hover would raise the opacity to 0.9, so 0.7 at the end shows that it was
    // ignored.
    p.hover(14, 14);
    double high = 0;
    for (int i = 0; i < 100; ++i) {
        p.e.frame();
        high = std::max(high, button->realScaleX);
    }
    EXPECT_NEAR(high, 1.4, 0.02);
    EXPECT_NEAR(button->alpha(), 0.7, 1e-9) << "the pointer changes nothing";
    p.press();
    EXPECT_TRUE(p.e.engine->leave) << "a press still reloads";
}

// ---- the time bar ----

TEST(TimeBar, ItShrinksOverItsTimeAndGoes) {
    Panel p;
    ActorPtr bar = p.e.createOn(379, 10, 10, "text");
    // The argument is in seconds: after 2500 ms of 5 s the bar is at half its width, its height
    // unchanged. It is still alive at 4990 ms and gone at 5000.
    bar->say("ActorEvents_379", "_customBlock_StartTimeCounter", {Value(5)});
    p.e.after(2500);
    EXPECT_NEAR(bar->realScaleX, 0.5, 1e-9);
    EXPECT_EQ(bar->realScaleY, 1);
    p.e.after(2490);
    EXPECT_TRUE(bar->isAlive());
    p.e.after(10);
    EXPECT_FALSE(bar->isAlive());

    // A second bar that is never started. Its counter stands still until _CountTime is set, then
    // loses one every 100 ms from 0, which gives -3 after 300 ms.
    ActorPtr counting = p.e.createOn(379, 10, 10, "text");
    auto script = p.e.actorScript<game::scripts::TimeBar>(*counting, "ActorEvents_379");
    p.e.after(300);
    EXPECT_EQ(script->_RemainingTime, 0);
    script->_CountTime = true;
    p.e.after(300);
    EXPECT_EQ(script->_RemainingTime, -3) << "one every 100 ms, with no floor";
}

// ---- the flickering decoration ----

TEST(FlickeringDecoration, ItsOpacityDriftsBetweenHalfAndFull) {
    Panel p;
    ActorPtr deco = p.e.createOn(360, 10, 10, "text");
    // Time for the decoration to start up before its opacity is sampled.
    p.e.after(500);
    // Each starts at the opposite end of the range, so the first sample replaces them. The spread
    // checked at the end rules out a constant opacity, which the two bounds alone would accept.
    double low = 1, high = 0;
    for (int i = 0; i < 1000; ++i) {
        p.e.step();
        low = std::min(low, deco->alpha());
        high = std::max(high, deco->alpha());
    }
    EXPECT_GE(low, 0.5);
    EXPECT_LE(high, 1);
    EXPECT_GT(high - low, 0.2) << "it moves";
}

}  // namespace
