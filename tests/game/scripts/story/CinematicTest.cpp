// The cinematic scenes: texts in the player's language, one per OK press,
// the two kinds of end, scenes without a text box or a next scene, and the
// phase the slides raise and follow.
#include <gtest/gtest.h>

#include <optional>

#include "StoryFixture.h"
#include "game/scripts/story/CinematicControl.h"
#include "game/scripts/story/CinematicSlides.h"
#include "game/scripts/presentation/SoundManager.h"

namespace {

using game::scripts::CinematicControl;
using story_test::ShoutLog;
using story_test::StoryGame;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// A cinematic scene: the text box and the OK button on it, "Cine_Control"
// with the values given, the sound manager, and a scene to go on to.
void cinematic(StoryGame& g, const std::string& values, bool textBox = true, const std::string& extraActors = "") {
    g.textTypes();
    g.type(101, {}, false);
    // Scene 7 is known to the script only by the name "Next"; the tests then check that the name
    // was turned into this number.
    g.sceneFile(7, "Next", "");
    std::string actors = R"({"type": "T101", "layer": "Main", "x": 50, "y": 40})";
    if (textBox) actors += R"(, {"type": "T219", "layer": "Main", "x": 2, "y": 2})";
    // The extra actors are joined to the list as they are, so the string must begin with its own
    // comma.
    actors += extraActors;
    // The values are placed unquoted in the behavior, so the caller passes a whole JSON object,
    // braces included.
    g.startScene(R"("layers": [{"id": 0, "name": "Main"}], "actors": [)" + actors +
                 R"(], "behaviors": [{"behavior": "Sound_Manager"}, {"behavior": "Shouts"},
                     {"behavior": "Cine_Control", "values": )" +
                 values + "}]");
}

std::string shown(StoryGame& g) {
    auto boxes = g.live(219);
    // A missing box and an empty one give different results, which lets a test tell "no text yet"
    // from "no box at all".
    return boxes.empty() ? "<no box>" : StoryGame::label(boxes.back());
}

TEST(Cinematic, TextsFollowTheLanguageUntilTheEnd) {
    enum class End { NEXT_SCENE, SPECIAL };
    struct Case {
        const char* name;
        const char* english;  // JSON lists
        const char* french;
        // An empty optional leaves the attribute out of the game altogether, which is a different
        // case from setting it to 0, though both give English.
        std::optional<int> language;
        double textIndex;
        std::vector<std::string> shown;  // at the start, then after each press until the end
        End end;
    };
    // Language 0 reads the English list, 1 the French, and 2 has none. The list in use alone sets
    // the length: one English text ends after one press even when the French list has three.
    const Case cases[] = {
        {"English when unset",
         R"(["One", "Two", "Three"])",
         R"(["Un", "Deux"])",
         std::nullopt,
         0,
         {"One", "Two", "Three"},
         End::NEXT_SCENE},
        {"French", R"(["One", "Two", "Three"])", R"(["Un", "Deux"])", 1, 0, {"Un", "Deux"}, End::NEXT_SCENE},
        {"a longer French list changes nothing",
         R"(["One"])",
         R"(["Un", "Deux", "Trois"])",
         0,
         0,
         {"One"},
         End::NEXT_SCENE},
        {"no language ends at the first print", R"(["One"])", R"(["Un"])", 2, 0, {}, End::NEXT_SCENE},
        {"an empty list ends at the first print", R"([])", R"(["Un"])", 0, 0, {}, End::NEXT_SCENE},
        {"the whole part of the index",
         R"(["One", "Two", "Three"])",
         R"([])",
         0,
         1.7,
         {"Two", "Three"},
         End::NEXT_SCENE},
        {"a number is shown as its text", R"([12, "Two"])", R"([])", 0, 0, {"12", "Two"}, End::NEXT_SCENE},
        {"the special ending", R"(["One", "Two"])", R"([])", 0, 0, {"One", "Two"}, End::SPECIAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoryGame g;
        g.game(c.language ? R"({"Langage": {"type": "number", "default": )" + std::to_string(*c.language) + "}}"
                          : "{}");
        // The index goes in as a decimal number, 1.7 as 1.700000, so the control receives the
        // fraction and has to drop it itself.
        cinematic(g, std::string(R"({"NextScene": "Next", "TextSequence_En": )") + c.english +
                         R"(, "TextSequence_Fr": )" + c.french + R"(, "TextIndex": )" + std::to_string(c.textIndex) +
                         R"(, "TriggerSpecialSceneEnding": )" + (c.end == End::SPECIAL ? "true" : "false") + "}");
        g.start();
        EXPECT_TRUE(Script::getGameAttribute("Cinematic").asBoolean());
        // The first text comes 100 ms after the start. The checks stand at 90 and 110 ms, on
        // either side of it.
        g.wait(90);
        EXPECT_EQ(shown(g), "") << "nothing in the first 100 ms";
        g.wait(20);
        std::vector<std::string> seen;
        // The first round only reads the text that the start has printed; later rounds press
        // first. The OK button's removal marks the end, and the limit of five presses keeps a
        // sequence that never ends from hanging the test.
        for (int press = 0; press <= 5 && !g.live(101).empty(); ++press) {
            if (press > 0) StoryGame::ok();
            // Asked again after the press, because the press that ends the sequence removes the
            // button and its leftover text must not be counted. An empty list removes it before
            // the loop, so nothing is collected.
            if (!g.live(101).empty()) seen.push_back(shown(g));
        }
        EXPECT_EQ(seen, c.shown);
        EXPECT_TRUE(g.live(101).empty()) << "the OK button goes at the end";
        // Starting at 1.7, the texts at 1 and 2 are shown and the index has moved on twice to 3.7.
        // Its whole part, 3, lies past the last of three texts, and the fraction has been kept
        // along the way.
        if (c.textIndex == 1.7) {
            auto control = g.script<CinematicControl>("Cine_Control");
            EXPECT_NEAR(control->_TextIndex, 3.7, 1e-6);
        }
        // One second covers both the text's fade and the half second between the end and the scene
        // switch.
        g.wait(1000);
        EXPECT_NEAR(g.live(219).front()->alpha(), 0, 1e-9) << "the text fades out";
        // The two ends exclude each other: the special one shouts once and leaves the scene to
        // whoever hears it, the other switches without the shout.
        if (c.end == End::SPECIAL) {
            EXPECT_EQ(ShoutLog::count("_customEvent_specialSceneEnding"), 1);
            EXPECT_FALSE(g.engine->leave);
        } else {
            EXPECT_EQ(ShoutLog::count("_customEvent_specialSceneEnding"), 0);
            // Asserted, not just expected, because the next lines read the duration through this
            // pointer.
            ASSERT_TRUE(g.engine->leave);
            EXPECT_EQ(g.engine->sceneToEnter, 7);
            EXPECT_EQ(g.engine->leave->getDuration(), 1.5);
            EXPECT_EQ(g.engine->enter->getDuration(), 1.5);
        }
    }
}

TEST(Cinematic, TheSceneSwitchComesHalfASecondAfterTheMusicExit) {
    StoryGame g;
    cinematic(g, R"({"NextScene": "Next", "TextSequence_En": []})");
    g.start();
    g.sounds.add(500);
    g.sounds.add(325);
    // Music is set looping on two channels so that there is something for the exit to fade.
    for (int channel : {9, 10}) Script::loopSoundOnChannel(Script::getSound(325), channel);
    // Set after the start but within the first 100 ms, before the control begins its loop, so that
    // the loop plays this clip.
    g.script<CinematicControl>("Cine_Control")->_CinematicSound = Script::getSound(500);
    g.wait(110);
    // The loop starts after the end that the empty list brings at once.
    ASSERT_TRUE(trelvox::testing::ScriptSounds::channel(21).currentClip);
    EXPECT_EQ(trelvox::testing::ScriptSounds::channel(21).currentClip->ID, 500);
    // The empty list ends the sequence at about 100 ms, so the switch is due near 600. This check
    // is at 580, the one below at 620.
    g.wait(470);
    EXPECT_FALSE(g.engine->leave);
    EXPECT_LT(trelvox::testing::ScriptSounds::channel(9).volume, 0.1) << "the music exit has begun";
    g.wait(40);
    EXPECT_TRUE(g.engine->leave);
}

TEST(Cinematic, WithoutATextBoxTheSequenceEndsAndTheSceneGoesOn) {
    StoryGame g;
    // Two texts are given on purpose: the end comes from the missing box, not from running out of
    // texts.
    cinematic(g, R"({"NextScene": "Next", "TextSequence_En": ["One", "Two"]})", false);
    g.start();
    g.wait(110);
    EXPECT_TRUE(g.live(101).empty()) << "no presses wait for texts no one sees";
    g.wait(500);
    ASSERT_TRUE(g.engine->leave);
    EXPECT_EQ(g.engine->sceneToEnter, 7);
    // A scene without a box is a supported case, so ending this way must not leave a script
    // failure behind.
    EXPECT_EQ(g.failures(), std::vector<std::string>{});
}

TEST(Cinematic, WithoutANextSceneTheSceneIsTracedAndStays) {
    {
        StoryGame g;
        cinematic(g, R"({"TextSequence_En": ["One"]})");
        g.start();
        g.wait(110);
        StoryGame::ok();
        // The switch would come half a second after the press, so at 700 ms its absence is a
        // decision and not a delay.
        g.wait(700);
        EXPECT_FALSE(g.engine->leave);
        EXPECT_TRUE(g.traces.contains("The cinematic names no next scene: it stays"));
        // Two more seconds rule out a late switch, for instance one that waits for a transition.
        g.wait(2000);
        EXPECT_EQ(StoryGame::sceneID(), 0);
    }
}

TEST(Cinematic, APressBeforeTheFirstTextIsAnOkLikeAnyOther) {
    // Pressed in the first 100 ms, before the start has chosen the box: the
    // texts and the slide's phase go on in step, and the story goes on.
    for (int pressAt : {0, 50, 90}) {
        SCOPED_TRACE(pressAt);
        StoryGame g;
        // The slide is needed here because it raises the phase; the control does not do so by
        // itself on a press.
        g.type(338, {}, true, "simple", 6);
        cinematic(g, R"({"NextScene": "Next", "TextSequence_En": ["Zero", "One", "Two"]})", true,
                  R"(, {"type": "T338", "layer": "Main", "x": 20, "y": 2})");
        g.start();
        g.wait(pressAt);
        StoryGame::ok();
        EXPECT_FALSE(g.live(101).empty()) << "the sequence goes on";
        // Waits to a fixed time and not for a span, so the three cases reach the same moment, just
        // past the first print, whether the press came at 0, 50 or 90 ms.
        g.until(110);
        auto control = g.script<CinematicControl>("Cine_Control");
        // The early press has used up "Zero", so the first text seen is the second one. Text index
        // and phase are both 1; had only the slide counted the press, they would stay one apart
        // for the rest of the scene.
        EXPECT_EQ(shown(g), "One");
        EXPECT_EQ(control->_phase, 1);
        StoryGame::ok();
        EXPECT_EQ(shown(g), "Two");
        // The third press in all, with three texts: it ends the sequence, just as it would had
        // none come early.
        StoryGame::ok();
        EXPECT_TRUE(g.live(101).empty());
        g.wait(600);
        ASSERT_TRUE(g.engine->leave);
        EXPECT_EQ(g.engine->sceneToEnter, 7);
    }
}

TEST(Cinematic, AnEndWhileTheSceneStillFadesInLeavesOnceTheFadeIsOver) {
    StoryGame g;
    cinematic(g, R"({"NextScene": "Next", "TextSequence_En": ["Zero"]})");
    g.start();
    // Entered as the story enters it, through black.
    Script::switchScene(0, nullptr, Script::createFadeIn(1.5, 0));
    // The tick carries out the switch. The two assertions after it make sure that only the fade-in
    // is running, so that a leave seen later belongs to the cinematic's own end.
    g.tick();
    ASSERT_FALSE(g.engine->leave);
    ASSERT_TRUE(Script::isTransitioning());
    // Times below are counted from the entry, because the game had already been running before the
    // scene was entered again.
    const int entered = g.ms;
    g.wait(110);
    StoryGame::ok();
    ASSERT_TRUE(g.live(101).empty()) << "the texts are over";
    // The switch waits for the fade-in, which the engine would not cut short.
    g.until(entered + 1400);
    EXPECT_FALSE(g.engine->leave);
    g.until(entered + 1700);
    ASSERT_TRUE(g.engine->leave);
    EXPECT_EQ(g.engine->sceneToEnter, 7);
    // Held until about 1500, the leave then takes another 1.5 seconds, so by 3400 the next scene
    // has been entered.
    g.until(entered + 3400);
    EXPECT_EQ(StoryGame::sceneID(), 7);
}

TEST(Cinematic, TextsAndTheSlidePhaseMoveInStep) {
    StoryGame g;
    g.type(338, {}, true, "simple", 6);
    cinematic(g, R"({"NextScene": "Next", "TextSequence_En": ["Zero", "One", "Two"]})", true,
              R"(, {"type": "T338", "layer": "Main", "x": 20, "y": 2})");
    g.start();
    g.wait(110);
    auto control = g.script<CinematicControl>("Cine_Control");
    // The phase is 0 before any press and is returned as a number, not as null.
    EXPECT_EQ(Script::sayToScene("Cine_Control", "_customBlock_GetPhase"), Value(0.0));
    for (int press = 1; press <= 2; ++press) {
        StoryGame::ok();
        EXPECT_EQ(shown(g), std::vector<std::string>({"Zero", "One", "Two"})[std::size_t(press)]);
        EXPECT_EQ(control->_phase, press);
    }
    // The press that ends the sequence still reaches the slide.
    StoryGame::ok();
    EXPECT_EQ(control->_phase, 3);
    // The block raises the phase for any caller, not only for a slide on an OK press, and returns
    // nothing. This takes the phase from 3 to 4 after the sequence has ended.
    EXPECT_TRUE(Script::sayToScene("Cine_Control", "_customBlock_IncrementPhase").isNull());
    EXPECT_EQ(control->_phase, 4);
}

}  // namespace
