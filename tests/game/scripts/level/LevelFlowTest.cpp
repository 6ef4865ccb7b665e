// A board from its intro to the next level, as the player goes through it:
// OK, the panel, the matches, the end, the one save and the press on the
// next-level button, in 10 ms steps with the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelFlowFixture.h"
#include "game/scripts/level/LevelManager.h"
#include "game/scripts/level/LevelNumber.h"

namespace {

using game::scripts::LevelManager;
using game::scripts::LevelNumber;
using game::testing::LevelFlowEngine;
using game::testing::TestCardInfection;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// The target of 3 is exactly what two matches bring, a chain of 1 and then one of 2, while a
// single match stays below it. One board can therefore serve both the victory and the defeat.
constexpr const char* kBoard = R"([
  {"behavior": "Sound_Manager"},
  {"behavior": "Board_LevelManager", "values": {"TargetScore": 3, "Titre_EN": "Harbour"}},
  {"behavior": "Board_CardSelection"}, {"behavior": "Board_CardsPlacement"}, {"behavior": "Board_CardsShow"},
  {"behavior": "Board_Infection"}, {"behavior": "Outcome"}, {"behavior": "Board_Victory"},
  {"behavior": "Layer_Manager", "values": {"sceneFade": "infection"}},
  {"behavior": "Level_Number", "values": {"Level to unlock": 2, "NEXTscene": "Next"}}])";

// The ids are fixed because the tests fetch actors by them: 2 is the bubble that must hear OK, 3
// and 4 are the cards whose health is changed later.
constexpr const char* kActors = R"([
  {"id": 1, "type": "IntroText", "layer": "text", "x": 200, "y": 200},
  {"id": 2, "type": "Bubble", "layer": "text", "x": 200, "y": 100},
  {"id": 3, "type": "Card", "layer": "TILES", "x": 100, "y": 300},
  {"id": 4, "type": "Card", "layer": "TILES", "x": 140, "y": 300}])";

// One continuous run, in which each stage leaves the state the next one needs: play must be opened
// before matches count, and the result must be there before the save. Steps can't be reordered or
// removed without changing the later times.
TEST(LevelFlow, ABoardFromItsIntroToTheNextLevel) {
    LevelFlowEngine e;
    e.board(kBoard, kActors);
    e.start();
    for (int id : {203, 204, 452, 615}) e.sounds.add(id, 100000);
    // The medal targets are worked out from this number of pairs, so it has to be answered before
    // the first match is scored.
    e.stubAnswer("TestCardsPlacement", "_customBlock_GetPairsCount", Value(2));  // gold 3
    auto manager = e.script<LevelManager>("Board_LevelManager");
    auto level = e.script<LevelNumber>("Level_Number");
    // The default lists are empty. With 37 entries, index 2 exists for the result of level 2, and
    // the zeros make any recorded medal or score an improvement.
    Script::setGameAttribute("MedalsPerLevel", Value(std::make_shared<ValueList>(37, Value(0))));
    Script::setGameAttribute("ScorePerLevel", Value(std::make_shared<ValueList>(37, Value(0))));
    Script::setGameAttribute("LevelNumber", Value(2));
    // The board is prepared 100 ms after the start, so 200 ms leaves that task finished.
    e.after(200);
    EXPECT_EQ(Script::getGameAttribute("Etat"), Value("defaite"));
    EXPECT_EQ(e.callsOf("TestTextCode", "_customBlock_SetText"), std::vector<ValueList>{{Value("Get Ready !")}});

    // OK: the scene hears it, and the bubble with the actors of the OK button's group.
    Script::shoutToScene("_customEvent_ButtonOk");
    e.engine->getActor(2)->shout("_customEvent_ButtonOk");
    EXPECT_EQ(e.countOf("TestCardsShow", "_customBlock_ShowCards"), 1);
    EXPECT_TRUE(manager->_customBlock_CanPlayLevelManager());
    e.after(1100);
    // These are assertions because the pointers are used further down; going on with a null button
    // would crash the run.
    ASSERT_TRUE(manager->_Syringe) << "the panel is built and its syringe registered";
    ASSERT_TRUE(manager->_NextLevelButton);
    ASSERT_TRUE(manager->_RedZelkovCount);

    // Two matches: a chain of 1, then of 2; three points, gold.
    e.stubAnswer("TestCardSelection", "_customBlock_CountCardsOnBoard", Value(2));
    // The chain grows by one per match, so the score is 1 + 2 = 3. The second token's point comes
    // 740 ms after its match, so waiting 1000 ms lets the visible score catch up with the real one
    // before the next step.
    for (int match = 0; match < 2; ++match) {
        Script::sayToScene("Board_LevelManager", "_customBlock_AddZelkov", {Value(e.engine->getActor(3))});
        e.after(1000);
    }
    EXPECT_EQ(manager->_ScoreReal, 3);
    EXPECT_EQ(manager->_ScoreVisual, 3);
    EXPECT_EQ(level->_Medal, 3);
    EXPECT_EQ(e.countOf("TestOutcome", "_customEvent_StarMi"), 1);

    // The last pair leaves the board empty: the end check finds no healthy card.
    e.stubAnswer("TestCardSelection", "_customBlock_CountCardsOnBoard", Value(0));
    // Both cards must be unhealthy before the check is sent, since one healthy card would let the
    // board go on.
    for (int id : {3, 4}) e.actorScript<TestCardInfection>(*e.engine->getActor(id), "Card_Infection")->_Healthy = false;
    Script::sayToScene("Board_LevelManager", "_customEvent_CheckEndGame");
    // The outcome is announced exactly 600 ms after the check, so a shorter wait would find
    // nothing.
    e.after(600);
    EXPECT_EQ(e.countOf("TestOutcome", "_customEvent_Victory"), 1);
    EXPECT_EQ(Script::getGameAttribute("Etat"), Value("victoire"));
    // The medal is stored under the level that was played, 2, although the level number has
    // already moved on to 3.
    EXPECT_EQ((*Script::getGameAttribute("MedalsPerLevel").listRef())[2], Value(3.0));
    EXPECT_EQ(Script::getGameAttribute("LevelNumber").asNumber(), 3);
    // The result is in the attributes but not yet saved; this check and the one after another
    // second enclose the moment of saving.
    EXPECT_FALSE(e.saved().has("LevelNumber"));
    e.after(1000);
    auto saved = e.saved();
    ASSERT_TRUE(saved.has("LevelNumber")) << "saved a second after the result";
    EXPECT_EQ(saved.get("LevelNumber").asNumber(), 3);
    EXPECT_EQ((*saved.get("ScorePerLevel").listRef())[2].asNumber(), 3);
    EXPECT_TRUE(saved.get("TempList").listRef()->empty());

    // The next-level button, brought under the test's small screen, leaves on a press.
    Script::setGameAttribute("Marker", Value(1));
    ActorPtr next = manager->_NextLevelButton;
    // The button is moved to a known place so that the pointer at (14, 14) lies on it. Move, press
    // and release each get a frame of their own, so the scripts see them one after another.
    next->setXY(10, 10);
    e.pointer(14, 14);
    e.frame();
    e.button(true);
    e.frame();
    e.button(false);
    e.frame();
    EXPECT_EQ(e.countOf("TestOutcome", "_customEvent_NextScene"), 1);
    ASSERT_TRUE(e.engine->leave);
    EXPECT_EQ(e.engine->sceneToEnter, 1);
    EXPECT_FALSE(e.saved().has("Marker")) << "one save per board";
}

// Follows the same board to a defeat. A single match brings 1 point of the 3 needed, and cards are
// left over as well. The medal list keeps its empty default, so its size at the end shows that
// nothing was written.
TEST(LevelFlow, ALostBoardDrainsItsSyringeAndReloadsFromItsRetryButton) {
    LevelFlowEngine e;
    e.board(kBoard, kActors);
    e.start();
    for (int id : {203, 204, 434}) e.sounds.add(id, 100000);
    e.stubAnswer("TestCardsPlacement", "_customBlock_GetPairsCount", Value(2));
    auto manager = e.script<LevelManager>("Board_LevelManager");
    e.after(200);
    Script::shoutToScene("_customEvent_ButtonOk");
    e.engine->getActor(2)->shout("_customEvent_ButtonOk");
    e.after(1100);
    Script::sayToScene("Board_LevelManager", "_customBlock_AddZelkov", {Value(e.engine->getActor(3))});
    e.after(1000);
    // The gauge must hold something at this point, or finding it drained later would prove
    // nothing.
    ASSERT_GT(manager->_Syringe->say("Syringe_Code", "_customBlock_GetJaugeCenterY").asNumber(), 0);

    e.stubAnswer("TestCardSelection", "_customBlock_CountCardsOnBoard", Value(2));
    for (int id : {3, 4}) e.actorScript<TestCardInfection>(*e.engine->getActor(id), "Card_Infection")->_Healthy = false;
    Script::sayToScene("Board_LevelManager", "_customEvent_CheckEndGame");
    e.after(600);
    EXPECT_EQ(e.countOf("TestOutcome", "_customEvent_Looser"), 1);
    EXPECT_EQ(trelvox::testing::ScriptSounds::channel(16).currentClip->ID, 434) << "the sound desk heard it";
    // Leaves time for the syringe to run empty after the outcome, which came at the 600 ms mark.
    e.after(3000);
    EXPECT_LE(manager->_Syringe->getValue("Syringe_Code", "JaugeHeight").asNumber(), 0) << "drained";
    EXPECT_EQ(e.layer("infection")->alpha(), 0);
    EXPECT_EQ(Script::getGameAttribute("MedalsPerLevel").listRef()->size(), 0u) << "a lost board records nothing";

    // Throws if there is no live retry button, which fails the test instead of pressing on
    // nothing.
    ActorPtr retry = e.live(161).at(0);
    retry->setXY(10, 10);
    e.pointer(14, 14);
    e.frame();
    e.button(true);
    e.frame();
    // The press alone is enough here: no release has been sent when the scene is already leaving.
    ASSERT_TRUE(e.engine->leave);
    EXPECT_EQ(e.engine->sceneToEnter, 0) << "the same board again";
}

}  // namespace
