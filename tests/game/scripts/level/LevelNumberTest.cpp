// The level number of a board: the medal that follows the score, the
// recording of the result into the progress, the one save of a board and
// the way out to the next scene.
#include "game/scripts/level/LevelNumber.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LevelFlowFixture.h"
#include "game/scripts/level/LevelManager.h"
#include "game/scripts/level/Syringe.h"

namespace {

using game::scripts::LevelManager;
using game::scripts::LevelNumber;
using game::testing::LevelFlowEngine;
using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;

// Builds a progress list of LEVELS zeros and then overwrites the given indices, so levels({{3,
// 15}}) is zero everywhere except for 15 at index 3. The index is not checked here, so callers
// must keep it below LEVELS.
ListRef levels(std::initializer_list<std::pair<int, double>> entries) {
    auto list = std::make_shared<ValueList>(game::scripts::LEVELS, Value(0));
    for (auto [i, v] : entries) (*list)[i] = Value(v);
    return list;
}

// Answers -1 when the attribute is not a list or the index lies past its end. That keeps "nothing
// was recorded" apart from a recorded 0, which several tests below rely on.
double entry(const char* name, int i) {
    const Value v = Script::getGameAttribute(name);
    return v.isList() && std::size_t(i) < v.listRef()->size() ? (*v.listRef())[i].asNumber() : -1;
}

// A board of level `level` with its manager (6 pairs: bronze 7, silver 12,
// gold 21), the recording of the stars' notes, and a syringe.
struct Board {
    // The order matters: the progress has to be loaded before the board is built and started,
    // because the start already reads it. The pairs count is stubbed after the start, and the
    // syringe comes last, once the manager runs. Passing syringe = false leaves the manager
    // without one.
    explicit Board(double level, bool syringe = true, const std::string& progress = "") {
        if (!progress.empty()) e.game(progress);
        e.board(std::string(R"([{"behavior": "Board_LevelManager"}, {"behavior": "Board_CardsPlacement"},
                                {"behavior": "Outcome"}, {"behavior": "Board_Victory"},
                                {"behavior": "Level_Number", "values": {"Level to unlock": )") +
                std::to_string(level) + R"(, "NEXTscene": "Next"}}])");
        e.start();
        e.stubAnswer("TestCardsPlacement", "_customBlock_GetPairsCount", Value(6));
        manager = e.script<LevelManager>("Board_LevelManager");
        number = e.script<LevelNumber>("Level_Number");
        if (syringe) e.createOn(453, 400, 36, "TILES");
    }
    // Picks the star messages out of the stub log in call order. The rfind with position 0 is a
    // prefix test, so other messages to the same stub are left out.
    std::vector<std::string> notes() {
        std::vector<std::string> out;
        for (const auto& c : game::testing::StubState::log())
            if (c.className == "TestOutcome" && c.member.rfind("_customEvent_Star", 0) == 0) out.push_back(c.member);
        return out;
    }

    // Declared first, so it is destroyed last: the two script pointers below are released while
    // the engine still exists.
    LevelFlowEngine e;
    std::shared_ptr<LevelManager> manager;
    std::shared_ptr<LevelNumber> number;
};

TEST(LevelNumber, TheMedalRisesWithTheScoreAndNeverFalls) {
    Board b(4);
    // Pairs of a score and the medal expected after it, walked on a single board. They sit on both
    // sides of each threshold (6 and 7, 11 and 12, 20 and 21), and the closing drop to 5 must
    // leave the medal at 3.
    const std::vector<std::pair<double, double>> path = {{6, 0},  {7, 1},  {11, 1}, {12, 2},
                                                         {20, 2}, {21, 3}, {30, 3}, {5, 3}};
    for (auto [score, medal] : path) {
        SCOPED_TRACE(score);
        Script::sayToScene("Level_Number", "_customBlock_CheckMedalFromScore", {Value(score)});
        EXPECT_EQ(b.number->_Medal, medal);
    }
    // Eight checks give just three notes: 6 is below bronze, and 11, 20, 30 and 5 leave the medal
    // where it was.
    EXPECT_EQ(b.notes(),
              (std::vector<std::string>{"_customEvent_StarDo", "_customEvent_StarRe", "_customEvent_StarMi"}))
        << "one star message per new medal";
    // The stars reach the syringe with a delay, so time has to pass before they are counted.
    b.e.after(1000);
    auto gauge = b.e.actorScript<game::scripts::Syringe>(*b.manager->_Syringe, "Syringe_Code");
    ASSERT_TRUE(gauge && gauge->_Stars);
    EXPECT_EQ(gauge->_Stars->size(), 3u);
    EXPECT_EQ(entry("MedalsPerLevel", 4), -1) << "a board not won records nothing";
}

TEST(LevelNumber, AScoreAtGoldGivesGoldAtOnceEvenWithoutASyringe) {
    for (bool syringe : {true, false}) {
        SCOPED_TRACE(syringe);
        Board b(4, syringe);
        // From no medal, 25 passes all three thresholds in one check. The medal goes straight to 3
        // and only the gold note is sent, not the two before it. Without a syringe the medal still
        // counts, but no note is sent.
        Script::sayToScene("Level_Number", "_customBlock_CheckMedalFromScore", {Value(25)});
        EXPECT_EQ(b.number->_Medal, 3);
        EXPECT_EQ(b.notes(), syringe ? std::vector<std::string>{"_customEvent_StarMi"} : std::vector<std::string>{});
    }
}

TEST(LevelNumber, TheStartRaisesTheUnlockedLevelToTheBoard) {
    struct Case {
        double unlocked, level, after;
    };
    // The unlocked level becomes the larger of the two numbers: 1 on board 3 rises to 3, while 5
    // on board 3 stays at 5, so replaying an early level takes nothing away.
    for (Case c : {Case{1, 3, 3}, Case{3, 3, 3}, Case{5, 3, 5}}) {
        SCOPED_TRACE(c.unlocked);
        // The unlocked level goes in through the game data because the raise happens during the
        // start. An attribute set after the Board is built would come too late to be compared.
        Board b(
            c.level, true,
            R"({"LevelNumber": {"type": "number", "default": )" + std::to_string(c.unlocked) +
                R"(}, "MedalsPerLevel": {"type": "list", "default": []}, "ScorePerLevel": {"type": "list", "default": []},
                       "TempList": {"type": "list", "default": []}})");
        EXPECT_EQ(Script::getGameAttribute("LevelNumber").asNumber(), c.after);
    }
}

TEST(LevelNumber, TheRecordingKeepsTheBestAndUnlocksTheNextLevel) {
    struct Case {
        const char* name;
        // What the progress holds before the recording; the medal and score below are the result
        // being recorded.
        double storedMedal, storedScore, unlocked;
        int level;
        double medal, score;
        // what follows
        double medalEntry, scoreEntry, unlockedAfter;
        // A first win means the stored medal was 0. The other two flags are for replays, so a gold
        // on a first win reports firstWin and not newGold.
        bool firstWin, newHighScore, newGold;
    };
    // Winning level n unlocks n + 1 unless more is already open: level 3 turns 1 or 3 into 4 but
    // leaves 5 alone. A tied score, 20 against 20, is no new high score, though the better medal
    // is still stored.
    const Case cases[] = {
        {"first win", 0, 0, 3, 3, 2, 15, 2, 15, 4, true, false, false},
        {"first win beyond the unlocked", 0, 0, 1, 3, 1, 9, 1, 9, 4, true, false, false},
        {"better score on a replay", 2, 10, 5, 3, 2, 12, 2, 12, 5, false, true, false},
        {"new gold on a replay, score tied", 2, 20, 5, 3, 3, 20, 3, 20, 5, false, false, true},
        {"worse medal and score", 3, 30, 5, 2, 1, 25, 3, 30, 5, false, false, false},
        {"gold on the introduction", 0, 0, 0, 0, 3, 5, 3, 5, 1, true, false, false},
        {"the last level", 0, 0, 36, 36, 1, 8, 1, 8, 37, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board b(c.level);
        // Written after the Board is built, since its start would raise a lower unlocked level to
        // the board's own and spoil the second case, which needs 1 on board 3.
        Script::setGameAttribute("LevelNumber", Value(c.unlocked));
        Script::setGameAttribute("MedalsPerLevel", Value(levels({{c.level, c.storedMedal}})));
        Script::setGameAttribute("ScorePerLevel", Value(levels({{c.level, c.storedScore}})));
        // Medal and score are set directly, not earned, so the recording is tested apart from the
        // thresholds. Gold with a score of 5, for instance, could not come from a check.
        b.number->_Medal = c.medal;
        b.manager->_ScoreReal = c.score;
        Script::sayToScene("Level_Number", "_customBlock_SetMedalLevelToGlobal");
        EXPECT_EQ(entry("MedalsPerLevel", c.level), c.medalEntry);
        EXPECT_EQ(entry("ScorePerLevel", c.level), c.scoreEntry);
        EXPECT_EQ(Script::getGameAttribute("LevelNumber").asNumber(), c.unlockedAfter);
        EXPECT_EQ(b.number->_FirstWin, c.firstWin);
        EXPECT_EQ(Script::sayToScene("Level_Number", "_customBlock_GetNewHighScore"), Value(c.newHighScore));
        EXPECT_EQ(Script::sayToScene("Level_Number", "_customBlock_GetUnlockedGoldMedal"), Value(c.newGold));
    }
}

TEST(LevelNumber, ProgressThatIsNotAListStartsAgainAsZerosAndIsStillRecorded) {
    // A text, a number and an empty value. None of them may stop the recording or lose the result
    // of this board.
    for (const Value& broken : {Value("lost"), Value(12), Value()}) {
        SCOPED_TRACE(broken.toString());
        Board b(3);
        Script::setGameAttribute("MedalsPerLevel", broken);
        Script::setGameAttribute("ScorePerLevel", broken);
        b.number->_Medal = 2;
        b.manager->_ScoreReal = 14;
        Script::sayToScene("Level_Number", "_customBlock_SetMedalLevelToGlobal");
        for (const char* name : {"MedalsPerLevel", "ScorePerLevel"}) {
            SCOPED_TRACE(name);
            const Value list = Script::getGameAttribute(name);
            ASSERT_TRUE(list.isList());
            // 37 entries cover the indices 0 to 36, so the last level used above still has a
            // place.
            EXPECT_EQ(list.listRef()->size(), 37u);
            EXPECT_EQ(entry(name, 0), 0);
            EXPECT_TRUE(
                b.e.traced("Game attribute " + std::string(name) + " is not a list; it starts again as 37 zeros"));
        }
        EXPECT_EQ(entry("MedalsPerLevel", 3), 2);
        EXPECT_EQ(entry("ScorePerLevel", 3), 14);
    }
}

TEST(LevelNumber, AMedalReachedAfterTheVictoryIsRecordedToo) {
    // Starting from a list of zeros, the entry for level 4 would read 0 if the check did not
    // record.
    Board b(4);
    Script::setGameAttribute("MedalsPerLevel", Value(levels({})));
    Script::setGameAttribute("Etat", Value("victoire"));
    Script::sayToScene("Level_Number", "_customBlock_CheckMedalFromScore", {Value(12)});
    EXPECT_EQ(entry("MedalsPerLevel", 4), 2);
    // After a defeat the score of 21 is enough for gold, yet the stored medal has to stay at the 2
    // recorded during the victory.
    Script::setGameAttribute("Etat", Value("defaite"));
    Script::sayToScene("Level_Number", "_customBlock_CheckMedalFromScore", {Value(21)});
    EXPECT_EQ(entry("MedalsPerLevel", 4), 2) << "a lost board keeps its medal to itself";
}

// ---- saving and leaving ----

TEST(LevelNumber, ABoardSavesOnceAfterItsFirstRecordingWithAnEmptyScratchList) {
    Board b(4);
    // Filled on purpose: the save must contain an empty list, which would prove nothing if it had
    // been empty from the start.
    Script::setGameAttribute("TempList", Value::list({Value(1), Value(2)}));
    b.manager->_ScoreReal = 9;
    b.number->_Medal = 1;
    Script::sayToScene("Level_Number", "_customBlock_SetMedalLevelToGlobal");
    b.e.after(990);
    EXPECT_FALSE(b.e.saved().has("ScorePerLevel")) << "saved 1000 ms after the recording";
    b.e.after(10);
    auto saved = b.e.saved();
    ASSERT_TRUE(saved.has("ScorePerLevel"));
    EXPECT_EQ((*saved.get("ScorePerLevel").listRef())[4], Value(9.0));
    ASSERT_TRUE(saved.get("TempList").isList());
    EXPECT_TRUE(saved.get("TempList").listRef()->empty());
    EXPECT_TRUE(b.number->_Saved);

    // Later recordings (the score still counting) and the way out save nothing more.
    Script::setGameAttribute("Marker", Value(1));
    // The Marker set just above is the probe. It did not exist at the first save, so finding it in
    // the saved data would reveal a second one.
    b.number->_Medal = 2;
    Script::sayToScene("Level_Number", "_customBlock_SetMedalLevelToGlobal");
    // Longer than the 1000 ms delay, so a save scheduled by the second recording would have
    // happened by now.
    b.e.after(1100);
    Script::shoutToScene("_customEvent_NextScene");
    EXPECT_FALSE(b.e.saved().has("Marker"));
    ASSERT_TRUE(b.e.engine->leave);
    EXPECT_EQ(b.e.engine->sceneToEnter, 1);
    EXPECT_EQ(b.e.engine->leave->getDuration(), 1);
    EXPECT_EQ(b.e.engine->enter->getDuration(), 1);
}

// However a board goes before its delayed save, the result it recorded is
// written first; a board left unwon, or after its save, writes nothing more.
TEST(LevelNumber, ABoardLeftBeforeItsSaveWritesItsRecordedResultFirst) {
    struct Case {
        const char* how;
        std::function<void(Board&)> leave;
    };
    const Case cases[] = {
        {"a retry", [](Board&) { Script::reloadCurrentScene(); }},
        {"a switch", [](Board&) { Script::switchScene(1); }},
        {"the end of the run", [](Board& b) { b.e.engine->announceSceneEnd(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Board b(4);
        b.manager->_ScoreReal = 9;
        b.number->_Medal = 2;
        Script::sayToScene("Level_Number", "_customBlock_SetMedalLevelToGlobal");
        // Well inside the 1000 ms delay, so the delayed save has not run and leaving has to do the
        // writing.
        b.e.after(300);
        ASSERT_FALSE(b.e.saved().has("ScorePerLevel"));
        c.leave(b);
        // A few frames let the requested scene change take effect; the save is looked at only
        // afterwards.
        for (int i = 0; i < 3; ++i) b.e.frame();
        auto saved = b.e.saved();
        ASSERT_TRUE(saved.has("ScorePerLevel"));
        EXPECT_EQ((*saved.get("ScorePerLevel").listRef())[4].asNumber(), 9);
        EXPECT_EQ((*saved.get("MedalsPerLevel").listRef())[4].asNumber(), 2);
        // Winning level 4 opened level 5, and that has to reach the save along with the medal and
        // the score.
        EXPECT_EQ(saved.get("LevelNumber").asNumber(), 5);
    }

    // A negative time means no recording is made at all; 1000 waits until the delayed save is
    // done. In both cases nothing is pending when the board reloads.
    const std::pair<const char*, int> quiet[] = {{"unwon", -1}, {"after its save", 1000}};
    for (const auto& [what, savedAfter] : quiet) {
        SCOPED_TRACE(what);
        Board b(4);
        if (savedAfter >= 0) {
            Script::sayToScene("Level_Number", "_customBlock_SetMedalLevelToGlobal");
            b.e.after(savedAfter);
            ASSERT_TRUE(b.e.saved().has("LevelNumber"));
        }
        Script::setGameAttribute("Marker", Value(1));
        Script::reloadCurrentScene();
        for (int i = 0; i < 3; ++i) b.e.frame();
        EXPECT_FALSE(b.e.saved().has("Marker"));
    }
}

TEST(LevelNumber, TheRightKeySavesTheBoardAsItStandsAndLeaves) {
    // No win is recorded here, yet the key saves, unlike the reload of an unwon board above, which
    // writes nothing. The Marker shows that the save took place.
    Board b(4);
    trelvox::engine::input::Input::define("right", {39});
    Script::setGameAttribute("TempList", Value::list({Value(1)}));
    Script::setGameAttribute("Marker", Value(1));
    trelvox::engine::input::Input::simulateKeyPress("right");
    b.e.step();
    auto saved = b.e.saved();
    EXPECT_EQ(saved.get("Marker"), Value(1));
    EXPECT_TRUE(saved.get("TempList").listRef()->empty());
    EXPECT_EQ(entry("MedalsPerLevel", 4), -1) << "nothing is recorded";
    ASSERT_TRUE(b.e.engine->leave);
    EXPECT_EQ(b.e.engine->sceneToEnter, 1);
}

TEST(LevelNumber, WithoutANextSceneTheBoardSavesAndStays) {
    // Built without the Board helper, whose Level_Number is given a next scene. Asking to leave
    // still saves first, then leaves a trace in place of a scene change.
    LevelFlowEngine e;
    e.board(R"([{"behavior": "Level_Number", "values": {"Level to unlock": 2}}])");
    e.start();
    Script::setGameAttribute("Marker", Value(3));
    Script::shoutToScene("_customEvent_NextScene");
    EXPECT_EQ(e.saved().get("Marker"), Value(3));
    EXPECT_FALSE(e.engine->leave);
    EXPECT_TRUE(e.traced("Level_Number: no next scene to switch to"));
}

}  // namespace
