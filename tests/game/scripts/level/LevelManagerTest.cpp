// The level manager of a board: its start, OK and the help, the scoring of
// a match and its tokens, the lost chain, the medal targets, the texts and
// the end of the board.
#include "game/scripts/level/LevelManager.h"

#include "game/scripts/level/LevelNumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LevelFlowFixture.h"
#include "trelvox/engine/SoundChannel.h"

namespace {

using game::scripts::LevelManager;
using game::testing::LevelFlowEngine;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// A piece of a JSON array without brackets or outer commas, so that each test can put its own
// behaviours before and after it.
constexpr const char* kNeighbours = R"({"behavior": "Board_CardSelection"}, {"behavior": "Board_CardsPlacement"},
  {"behavior": "Board_CardsShow"}, {"behavior": "Board_Infection"})";

// Holds one engine and its manager per test. start() is not run by the framework, because most
// tests need their own values; until a test calls it, manager is null.
class LevelManagerTest : public ::testing::Test {
protected:
    // A board whose manager has these values, with the sound desk and cards.
    void start(const std::string& values = "{}", const std::string& actors = "[]", const std::string& more = "") {
        // The text in more follows the neighbours directly and must therefore begin with a comma,
        // while values has to be a whole JSON object.
        g.board(std::string(R"([{"behavior": "Sound_Manager"}, {"behavior": "Board_LevelManager", "values": )") +
                    values + "}, " + kNeighbours + more + "]",
                actors);
        g.start();
        for (int id : {203, 204, 452, 434}) g.sounds.add(id, 100000);
        manager = g.script<LevelManager>("Board_LevelManager");
        // Guards the tests that use manager straight away, but it only leaves this helper; the
        // failure is recorded and the test itself goes on.
        ASSERT_TRUE(manager);
    }
    // Calls go through the scene by behaviour and member name, as other scripts make them, and not
    // through the C++ object. A member missing from the manager's table would be noticed here.
    Value say(const std::string& member, const ValueList& args = {}) {
        return Script::sayToScene("Board_LevelManager", member, args);
    }
    LevelFlowEngine g;
    std::shared_ptr<LevelManager> manager;
};

TEST(LevelManager, TheStartMarksPlayPreparesTheBoardAndShowsTheIntroInTheLanguage) {
    struct Case {
        const char* language;  // the data's "Langage", or none
        const char* shown;     // the intro text set, or none
    };
    // A missing language counts as English, the same as 0. A language without a text, such as 2,
    // sets none at all, so the intro keeps what it had.
    const Case cases[] = {
        {nullptr, "Get Ready !"}, {"0", "Get Ready !"}, {"1", "Pr~x00e9parez-vous !"}, {"2", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "missing");
        LevelFlowEngine e;
        // Both flags begin with the opposite of what the start should leave, so the checks can't
        // pass on defaults. Replacing all attributes is also what makes the missing "Langage"
        // possible.
        e.game(std::string(R"({"GamePlay": {"type": "boolean", "default": false},
                               "Cinematic": {"type": "boolean", "default": true})") +
               (c.language ? std::string(R"(, "Langage": {"type": "number", "default": )") + c.language + "}" : "") +
               "}");
        e.board(
            std::string(R"([{"behavior": "Board_LevelManager", "values": {"InfectionType": 3, "CardsSet": 5}}, )") +
                kNeighbours + "]",
            R"([{"id": 1, "type": "IntroText", "layer": "TILES", "x": 10, "y": 10}, {"id": 2, "type": "IntroText", "layer": "TILES", "x": 20, "y": 10}])");
        e.start();
        EXPECT_EQ(Script::getGameAttribute("GamePlay"), Value(true));
        EXPECT_EQ(Script::getGameAttribute("Cinematic"), Value(false));
        // 90 ms and then 10 ms more enclose the 100 ms mark: nothing may have been called before
        // it, and everything must have been called on it.
        e.after(90);
        EXPECT_EQ(e.stubCalls(), std::vector<std::string>{}) << "the board is prepared 100 ms after the start";
        e.after(10);
        auto m = e.script<LevelManager>("Board_LevelManager");
        // Two intro texts are on the board on purpose. The manager keeps the last one, and only
        // that one receives the text, hence the single call expected below.
        EXPECT_EQ(m->_TextActor, e.engine->getActor(2)) << "the last of the intro texts";
        auto texts = e.callsOf("TestTextCode", "_customBlock_SetText");
        if (c.shown) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0][0].toString(), c.shown);
        } else {
            EXPECT_TRUE(texts.empty());
        }
        // The manager's InfectionType of 3 and CardsSet of 5 are passed on unchanged. The values
        // differ so that a mix-up of the two would be seen.
        EXPECT_EQ(e.callsOf("TestBoardInfection", "_customBlock_PrepareInfection"),
                  std::vector<ValueList>{{Value(3.0)}});
        EXPECT_EQ(e.callsOf("TestCardsPlacement", "_customBlock_intializesCharactersSet"),
                  std::vector<ValueList>{{Value(5.0)}});
        EXPECT_EQ(e.countOf("TestCardsPlacement", "_customBlock_SetCards"), 1);
    }
}

TEST(LevelManager, ALongMemorisingTimeGetsATimeBar) {
    // The limit is exclusive: 3.0 gets no bar, 3.5 gets one.
    for (double duration : {3.0, 3.5}) {
        SCOPED_TRACE(duration);
        LevelFlowEngine e;
        e.board(R"([{"behavior": "Board_LevelManager", "values": {"CardsDuration": )" + std::to_string(duration) +
                "}}]");
        e.start();
        auto m = e.script<LevelManager>("Board_LevelManager");
        auto bars = e.live(379);
        if (duration > 3) {
            ASSERT_EQ(bars.size(), 1u);
            EXPECT_EQ(m->_TimeBar, bars[0]);
            EXPECT_EQ(bars[0]->getX(), 65);
            EXPECT_EQ(bars[0]->getY(), 40);
            // The argument is in seconds, so the bar given 2 must be gone after 2000 ms.
            m->_customBlock_StartTimeBar(2);
            e.after(2000);
            EXPECT_TRUE(e.live(379).empty()) << "the bar goes when its time is over";
        } else {
            EXPECT_TRUE(bars.empty());
            EXPECT_FALSE(m->_TimeBar);
            // With a short memorising time there is no bar, and the call must cope with the null
            // actor, since callers don't check for it first.
            m->_customBlock_StartTimeBar(2);  // nothing to run down
        }
    }
}

TEST(LevelManager, OkOpensTheUnseenHelpOrStartsTheMemorisingPhase) {
    struct Case {
        const char* name;
        bool showHelp;
        bool helpType;    // the level names its help panel
        double maxHelpV;  // -1: its virus help not unlocked yet
        bool helpShown;   // another help is open
        bool opensHelp;
    };
    // The first case meets all conditions for opening the help. Each of the others changes just
    // one of them, so a failing case points at the condition that was ignored.
    const Case cases[] = {
        {"unseen help", true, true, -1, false, true},       {"seen help", true, true, 0, false, false},
        {"help already open", true, true, -1, true, false}, {"no help for the level", false, true, -1, false, false},
        {"no panel type", true, false, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFlowEngine e;
        e.board(std::string(R"([{"behavior": "Board_LevelManager", "values": {"ShowHelp": )") +
                    (c.showHelp ? "true" : "false") + (c.helpType ? R"(, "HelpDisplay": 566)" : "") +
                    R"(, "CardsSuccession": 0.25, "CardsDuration": 2, "ShowStyle": 4, "InfectionType": 2}}, )" +
                    kNeighbours + "]",
                R"([{"type": "IntroText", "layer": "TILES", "x": 10, "y": 10}])");
        e.start();
        // Set after the start but before OK, because the decision about the help is made when OK
        // is heard.
        Script::setGameAttribute("MaxHelpV", Value(c.maxHelpV));
        Script::setGameAttribute("HelpShown", Value(c.helpShown));
        e.after(100);
        auto m = e.script<LevelManager>("Board_LevelManager");
        Script::shoutToScene("_customEvent_ButtonOk");
        EXPECT_EQ(e.countOf("TestTextCode", "_customBlock_Die"), 1);
        // Reads the log anew on each call, so the same name can be used before and after an event.
        const auto shows = [&] { return e.callsOf("TestCardsShow", "_customBlock_ShowCards"); };
        if (c.opensHelp) {
            EXPECT_TRUE(shows().empty());
            e.after(490);
            EXPECT_TRUE(e.live(566).empty());
            e.after(10);
            auto panels = e.live(566);
            ASSERT_EQ(panels.size(), 1u) << "the panel comes 500 ms after OK";
            EXPECT_EQ(panels[0]->getX(), 50);
            EXPECT_EQ(panels[0]->getY(), 530);
            EXPECT_EQ(e.callsOf("TestHelpPanel", "_customBlock_InitializeNewHelpDisplay"),
                      std::vector<ValueList>{{Value(2.0)}});
            // While its own help is open the manager remembers that it opened it and keeps play
            // closed. Closing the help then clears the mark and starts the showing of the cards
            // that OK would have started.
            EXPECT_TRUE(m->_JustLaunchedHelp);
            EXPECT_FALSE(m->_CanPlayLevelManager);
            Script::shoutToScene("_customEvent_RemoveHelp");
            EXPECT_FALSE(m->_JustLaunchedHelp);
        }
        // Both paths meet here: with help the cards were shown by its removal, without it by OK
        // directly. Either way there is exactly one call.
        ASSERT_EQ(shows().size(), 1u);
        // The order of the arguments is succession, duration, style. The three values differ, so
        // swapped arguments would fail.
        EXPECT_EQ(shows()[0], (ValueList{Value(0.25), Value(2.0), Value(4.0)}));
        EXPECT_TRUE(m->_CanPlayLevelManager);
        EXPECT_TRUE(m->_ShowScore);
        // The mark is not set any more, or never was, so this event must be ignored. Otherwise
        // closing a help opened elsewhere would show the cards a second time.
        Script::shoutToScene("_customEvent_RemoveHelp");
        EXPECT_EQ(shows().size(), 1u) << "a help this level did not open starts nothing";
    }
}

TEST_F(LevelManagerTest, TheEndOfTheMemorisingPhaseIsHandledOnce) {
    start(R"({"InitialInfectionNumber": 4})");
    g.stubAnswer("TestCardSelection", "_customBlock_CountCardsOnBoard", Value(8));
    g.stubAnswer("TestBoardInfection", "_customBlock_CountInfectedOrSickCards", Value(2));
    // The event is sent twice on purpose. A second pass would infect 4 more cards and display the
    // hints again, so the counts below allow one call each.
    for (int i = 0; i < 2; ++i) Script::shoutToScene("_customEvent_BoardPlacementDone");
    EXPECT_EQ(g.callsOf("TestBoardInfection", "_customBlock_InfectRandomCardsAtStart"),
              std::vector<ValueList>{{Value(4.0)}});
    EXPECT_EQ(g.countOf("TestCardSelection", "_customBlock_DsiplayHints"), 1);
    // 2 sick cards out of 8 give 0.25, which shows that the ratio is already worked out when the
    // phase ends.
    EXPECT_EQ(Script::getGameAttribute("InfectionRatio"), Value(0.25));
}

TEST_F(LevelManagerTest, TheInfectionRatioIsTheShareOfSickCardsOnTheBoard) {
    start();
    struct Case {
        Value cards, sick;
        double ratio;
    };
    // A missing or zero card count gives 0 and is not divided by, and a missing sick count is
    // taken as 0. The case with 0.25 comes first, so the next one also proves that an old ratio is
    // overwritten.
    for (const Case& c : {Case{Value(8), Value(2), 0.25}, Case{Value(), Value(2), 0}, Case{Value(0), Value(2), 0},
                          Case{Value(4), Value(), 0}}) {
        SCOPED_TRACE(c.cards.toString());
        g.stubAnswer("TestCardSelection", "_customBlock_CountCardsOnBoard", c.cards);
        g.stubAnswer("TestBoardInfection", "_customBlock_CountInfectedOrSickCards", c.sick);
        say("_customBlock_CalculateInfectionRatio");
        EXPECT_DOUBLE_EQ(Script::getGameAttribute("InfectionRatio").asNumber(), c.ratio);
    }
}

TEST(LevelManager, TheInfectionTypeSaysWhetherTheBoardIsInfectedAtAll) {
    struct Case {
        double type, initial;
        bool flaggedCard;
        double answer;
    };
    // The answer -1 stands for a board without infection. Type 3 gives it when no card is to be
    // infected, and keeps its own number once the initial number is 1. Type 4 is kept because of a
    // flagged card alone, and type 2 is kept even with neither.
    for (const Case& c : {Case{2, 0, false, 2}, Case{3, 0, false, -1}, Case{3, 1, false, 3}, Case{4, 0, true, 4}}) {
        SCOPED_TRACE(c.type);
        LevelFlowEngine e;
        // Only the second card carries the flag, so looking at the first card alone would not find
        // it.
        e.board(
            R"([{"behavior": "Board_LevelManager", "values": {"InfectionType": )" + std::to_string(c.type) +
                R"(, "InitialInfectionNumber": )" + std::to_string(c.initial) + "}}]",
            std::string(
                R"([{"type": "Card", "layer": "TILES", "x": 10, "y": 10}, {"type": "Card", "layer": "TILES", "x": 30, "y": 10, "values": {"Card_Infection": {"InfectedAtStart": )") +
                (c.flaggedCard ? "true" : "false") + "}}}]");
        e.start();
        EXPECT_EQ(Script::sayToScene("Board_LevelManager", "_customBlock_GetInfectionType"), Value(c.answer));
    }
}

// ---- scoring ----

struct Chain {
    const char* name;
    int chain;   // the chain after the match
    int yellow;  // the first tokens that are yellow
    int tokens;  // tokens shown
    // The time at which play opens again, measured from the match: 500 ms plus 50 ms for each link
    // of the chain.
    int playAgainMs;
};

TEST(LevelManager, AMatchScoresItsChainAtOnceAndOneVisiblePointPerTokenLater) {
    // A chain of 4 blocks play for 500 + 4 x 50 = 700 ms. The chain of 12 goes past the number of
    // tokens shown, 11, yet still has to bring all of its 12 points.
    const Chain cases[] = {
        {"chain 1", 1, 0, 1, 550}, {"chain 4, 2 yellow", 4, 2, 4, 700}, {"chain 12", 12, 0, 11, 1100}};
    for (const Chain& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFlowEngine e;
        e.board(
            std::string(R"([{"behavior": "Sound_Manager"}, {"behavior": "Board_LevelManager"}, )") + kNeighbours + "]",
            R"([{"id": 1, "type": "Card", "layer": "TILES", "x": 100, "y": 60}])");
        e.start();
        e.sounds.add(452, 100000);
        auto m = e.script<LevelManager>("Board_LevelManager");
        e.after(200);  // the start's own tasks are over
        // The match itself adds one to the chain, so it starts one lower. The score of 5 shows
        // that points are added to what is there, and play is opened so that its blocking can be
        // seen.
        m->_ZelkovNumber = c.chain - 1;
        m->_YellowZelkovNumber = c.yellow;
        m->_ScoreReal = 5;
        m->_CanPlayLevelManager = true;
        ActorPtr card = e.engine->getActor(1);

        const Value blocked = Script::sayToScene("Board_LevelManager", "_customBlock_AddZelkov", {Value(card)});
        // The block returns how long play stays closed, in seconds, so that the caller can wait
        // for it: 0.55 for a chain of 1.
        EXPECT_DOUBLE_EQ(blocked.asNumber(), 0.5 + 0.05 * c.chain);
        EXPECT_EQ(m->_ScoreReal, 5 + c.chain) << "the whole chain at once";
        EXPECT_FALSE(m->_CanPlayLevelManager);

        std::vector<int> points;  // ms of each displayed point
        int playAgain = -1, matchSound = -1;
        std::vector<ActorPtr> tokens;
        std::vector<std::string> looks, layers;  // as each token is first seen
        // Moves one 10 ms step at a time and notes when each thing first happens. The window of
        // 1400 ms goes past the last point of the longest chain, which comes at 550 + 690 = 1240
        // ms.
        for (int ms = 10; ms <= 1400; ms += 10) {
            const double before = m->_ScoreVisual;
            e.step();
            if (m->_ScoreVisual > before) points.push_back(ms);
            if (playAgain < 0 && m->_CanPlayLevelManager) playAgain = ms;
            auto& ch2 = trelvox::testing::ScriptSounds::channel(2);
            if (matchSound < 0 && ch2.currentClip && ch2.currentClip->ID == 452) matchSound = ms;
            // A token's look and layer are taken when it is first seen, because it moves on and is
            // recycled before the loop ends.
            for (const ActorPtr& t : e.live(201))
                if (std::find(tokens.begin(), tokens.end(), t) == tokens.end()) {
                    tokens.push_back(t);
                    looks.push_back(t->getAnimation());
                    layers.push_back(t->getLayerName());
                }
        }
        // Token step i at i x 50 ms (the first at the next step); its point
        // 700 ms later, counted from the step's own pass, which the new task
        // already takes part in.
        std::vector<int> expected;
        // For a chain of 4 this gives 700, 740, 790 and 840 ms. The first gap is shorter because
        // step 0 can't run before the next step, at 10 ms, while step 1 runs at 50 ms.
        for (int i = 0; i < c.chain; ++i) expected.push_back(std::max(10, 50 * i) + 690);
        EXPECT_EQ(points, expected);
        EXPECT_EQ(playAgain, c.playAgainMs);
        // The sound goes with the first visible point and doesn't depend on the length of the
        // chain.
        EXPECT_EQ(matchSound, 700);
        EXPECT_EQ(m->_ScoreRedZelkov, c.yellow) << "the yellow tokens' points";
        ASSERT_EQ(int(tokens.size()), c.tokens);
        for (int i = 0; i < c.tokens; ++i) {
            SCOPED_TRACE(i);
            // The yellow tokens come first in the chain; the others keep the animation they were
            // created with.
            EXPECT_EQ(looks[i], i < c.yellow ? "Yellow" : "idle");
            EXPECT_EQ(layers[i], "zelkov");
        }
        EXPECT_TRUE(e.live(201).empty()) << "the tokens recycle themselves";
    }
}

TEST_F(LevelManagerTest, TokensStartOnTheCardEachBelowTheOneBefore) {
    start("{}", R"([{"id": 1, "type": "Card", "layer": "TILES", "x": 100, "y": 60}])");
    g.after(200);
    // A chain of 2 becomes 3 with this match, so tokens appear at 10, 50 and 100 ms.
    manager->_ZelkovNumber = 2;
    ActorPtr card = g.engine->getActor(1);
    say("_customBlock_AddZelkov", {Value(card)});
    // The position is checked in the step that creates the first token, before it has had time to
    // fly away from the card. Centres are compared because the two actors may differ in size.
    g.after(10);
    auto first = g.live(201);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->getXCenter(), card->getXCenter());
    EXPECT_EQ(first[0]->getYCenter(), card->getYCenter());
    g.after(100);
    auto all = g.live(201);
    ASSERT_EQ(all.size(), 3u);
    // A higher index lies in front, so later tokens slide out from under earlier ones.
    EXPECT_GT(all[0]->getZIndex(), all[1]->getZIndex());
    EXPECT_GT(all[1]->getZIndex(), all[2]->getZIndex());
    ASSERT_TRUE(manager->_LaunchedZelkov);
    EXPECT_EQ(manager->_LaunchedZelkov->size(), 3u);
}

TEST(LevelManager, ALostChainEvaporatesFromTheGaugeAndIsClearedAfterItsTokens) {
    struct Case {
        int chain, yellow;
        std::vector<int> tokenMs;
        int clearedMs;
    };
    // Tokens leave 100 ms apart, the first one at the next step, and the counters are cleared one
    // interval after the last: 100 x (3 + 1) = 400 ms. An empty chain creates no token but is
    // still cleared, after 100 ms.
    for (const Case& c : {Case{3, 1, {10, 100, 200}, 400}, Case{0, 0, {}, 100}}) {
        SCOPED_TRACE(c.chain);
        LevelFlowEngine e;
        e.board(R"([{"behavior": "Board_LevelManager"}])");
        e.start();
        auto m = e.script<LevelManager>("Board_LevelManager");
        // This board has no syringe of its own. It is created before the wait so that the manager
        // has it registered by the time the chain is lost.
        e.createOn(453, 200, 36, "TILES");
        e.after(200);
        m->_ZelkovNumber = c.chain;
        m->_YellowZelkovNumber = c.yellow;
        // Set to 2 even when the chain is 0. Without it the empty case would look cleared from the
        // first step, as the chain's counter is zero already.
        m->_YellowZelkovNumberTemp = 2;
        m->_ScoreVisual = 7;
        ASSERT_TRUE(m->_Syringe);
        // The gauge's centre is read before the reset, as the place where the tokens must appear.
        // The comparison allows 3 pixels because a token may have moved a little in its first
        // step.
        const double x = m->_Syringe->say("Syringe_Code", "_customBlock_GetJaugeCenterX").asNumber();
        const double y = m->_Syringe->say("Syringe_Code", "_customBlock_GetJaugeCenterY").asNumber();
        Script::sayToScene("Board_LevelManager", "_customBlock_ResetZeklov");
        std::vector<int> created;
        std::vector<ActorPtr> seen;
        int cleared = -1;
        for (int ms = 10; ms <= 600; ms += 10) {
            e.step();
            for (const ActorPtr& t : e.live(201))
                if (std::find(seen.begin(), seen.end(), t) == seen.end()) {
                    seen.push_back(t);
                    created.push_back(ms);
                    EXPECT_NEAR(t->getXCenter(), x, 3);
                    EXPECT_NEAR(t->getYCenter(), y, 3);
                }
            // Both counters have to be zero together; the first step where that holds is taken as
            // the time of clearing.
            if (cleared < 0 && m->_ZelkovNumber == 0 && m->_YellowZelkovNumberTemp == 0) cleared = ms;
        }
        EXPECT_EQ(created, c.tokenMs);
        EXPECT_EQ(cleared, c.clearedMs);
        EXPECT_EQ(m->_YellowZelkovNumber, 0);
        EXPECT_EQ(m->_ScoreVisual, 7) << "no score is lost";
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i]->getAnimation(), int(i) < c.yellow ? "Yellow" : "idle");
    }
}

// ---- medal targets ----

TEST_F(LevelManagerTest, MedalTargetsFollowTheBoardSizeAndStayInOrder) {
    start();
    struct Case {
        Value pairs;
        double bronze, silver, gold;
    };
    // Bronze is one more than the number of pairs, so 6 pairs need 7 points. Silver and gold come
    // from lists by board size, are held at the last entry for larger boards, and are raised to
    // the medal below if they would be lower. A missing count works like zero pairs.
    const Case cases[] = {
        {Value(1), 2, 2, 2},  // the lists' 1 and 1 would give silver and gold for less than bronze
        {Value(6), 7, 12, 21},    {Value(18), 19, 74, 109},
        {Value(19), 20, 74, 109},  // past the lists: their last entries
        {Value(24), 25, 74, 109}, {Value(), 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs.toString());
        g.stubAnswer("TestCardsPlacement", "_customBlock_GetPairsCount", c.pairs);
        EXPECT_EQ(say("_customBlock_GetBronzeTargetScore"), Value(c.bronze));
        EXPECT_EQ(say("_customBlock_GetSilverTargetScore"), Value(c.silver));
        EXPECT_EQ(say("_customBlock_GetGoldTargetScore"), Value(c.gold));
    }
    // With no gold list the target falls back to the silver one, 12 for 6 pairs. A target of zero
    // would hand out gold for any score.
    manager->_ScoreStepsGold = std::make_shared<ValueList>();
    g.stubAnswer("TestCardsPlacement", "_customBlock_GetPairsCount", Value(6));
    EXPECT_EQ(say("_customBlock_GetGoldTargetScore"), Value(12.0)) << "an empty list gives no free gold";
}

// ---- texts ----

TEST_F(LevelManagerTest, EndOfLevelAndScoreTextsByLanguageLevelAndHighScore) {
    // The Level_Number behaviour has to be on the board, because the manager takes the level's
    // number and the high-score mark from it.
    start(R"({"Titre_EN": "The Market", "Titre_FR": "Le March~x00e9"})", "[]",
          R"(, {"behavior": "Level_Number", "values": {"Level to unlock": 3}})");
    manager->_ScoreVisual = 12;
    auto level = g.script<game::scripts::LevelNumber>("Level_Number");
    ASSERT_TRUE(level);
    struct Case {
        int language, level;
        bool best;
        const char *heading, *score;
    };
    // Level 0 is headed as an introduction without a number. A language other than 0 or 1 gives an
    // empty heading and an empty high-score line, but the plain score line is the same in every
    // language.
    const Case cases[] = {
        {0, 3, false, " Level 3 - The Market", "score: 12"},
        {0, 3, true, " Level 3 - The Market", "!!NEW HIGHSCORE!! - 12 pt"},
        {1, 3, false, "Niveau 3 - Le March~x00e9", "score: 12"},
        {1, 3, true, "Niveau 3 - Le March~x00e9", "!!NOUVEAU HIGHSCORE!! - 12 pt"},
        {2, 3, false, "", "score: 12"},
        {2, 3, true, "", ""},
        {0, 0, false, "Introduction - The Market", "score: 12"},
        {1, 0, true, "Introduction - Le March~x00e9", "!!NOUVEAU HIGHSCORE!! - 12 pt"},
        {2, 0, false, "", "score: 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(c.level) + (c.best ? " best" : ""));
        Script::setGameAttribute("Langage", Value(c.language));
        // These are set on the script object directly, which avoids playing a whole board for each
        // line of the table.
        level->_LevelNumero = c.level;
        level->_NewHighScore = c.best;
        EXPECT_EQ(say("_customBlock_GetEndLevelText").toString(), c.heading);
        EXPECT_EQ(say("_customBlock_GetScoreText").toString(), c.score);
    }
}

TEST_F(LevelManagerTest, BubbleTextsByLanguage) {
    start(R"({"Bubble1_EN": "one", "Bubble2_EN": "two", "Bubble1_FR": "un", "Bubble2_FR": "deux"})");
    struct Case {
        Value language;
        double n;
        const char* text;
    };
    // A missing language reads as English. A bubble number or a language without a text gives an
    // empty string and not the text of another one.
    for (const Case& c : {Case{Value(), 1, "one"}, Case{Value(0), 2, "two"}, Case{Value(1), 1, "un"},
                          Case{Value(1), 2, "deux"}, Case{Value(0), 3, ""}, Case{Value(2), 1, ""}}) {
        SCOPED_TRACE(c.language.toString() + " " + std::to_string(c.n));
        Script::setGameAttribute("Langage", c.language);
        EXPECT_EQ(say("_customBlock_GetBubbleTextNumber", {Value(c.n)}).toString(), c.text);
    }
}

// ---- the end of the board ----

class EndOfBoardTest : public LevelManagerTest {
protected:
    // Starts each of these tests with two healthy cards, a target of 10 and the recorder for the
    // outcome. The 200 ms let the start's own tasks finish, so they can't mix with the times of
    // the end.
    void SetUp() override {
        start(
            R"({"TargetScore": 10})",
            R"([{"id": 1, "type": "Card", "layer": "TILES", "x": 10, "y": 10}, {"id": 2, "type": "Card", "layer": "TILES", "x": 30, "y": 10}])",
            R"(, {"behavior": "Outcome"})");
        g.after(200);
        // The order of the ids is kept, so cards[0] belongs to actor 1. Tests change health on
        // these objects and the manager sees it on its next check.
        for (int id : {1, 2})
            cards.push_back(g.actorScript<game::testing::TestCardInfection>(*g.engine->getActor(id), "Card_Infection"));
    }
    int shown() { return g.countOf("TestCardTurnEffect", "_customBlock_ShowTheSick"); }
    // Counts both results together, so that a board announcing a victory and then a defeat would
    // be noticed too.
    int outcomes() {
        return g.countOf("TestOutcome", "_customEvent_Victory") + g.countOf("TestOutcome", "_customEvent_Looser");
    }

    std::vector<std::shared_ptr<game::testing::TestCardInfection>> cards;
};

TEST_F(EndOfBoardTest, AHealthyCardLeftMeansTheBoardGoesOn) {
    // Only one of the two cards is made unhealthy; the other is enough to keep the board open.
    cards[0]->_Healthy = false;
    say("_customEvent_CheckEndGame");
    EXPECT_TRUE(manager->_IsActiveCardLeft);
    // Well past the times at which the cards would show (320 ms) and the outcome would follow (600
    // ms), so silence here means that nothing was scheduled.
    g.after(1000);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(outcomes(), 0);
    EXPECT_FALSE(manager->levelEnded());
}

TEST(LevelManager, WithNoHealthyCardTheCardsShowAndTheOutcomeFollows) {
    struct Case {
        const char* name;
        double score;
        Value cardsLeft;
        bool victory;
    };
    // Victory needs both the target score and no cards left. Reaching the target exactly is
    // enough, a missing card count is taken as none left, and 9 points fail even on an empty
    // board.
    const Case cases[] = {{"target reached, board empty", 10, Value(0), true},
                          {"no card count", 12, Value(), true},
                          {"target reached, sick cards left", 10, Value(2), false},
                          {"below the target", 9, Value(0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFlowEngine e;
        e.board(
            std::string(R"([{"behavior": "Board_LevelManager", "values": {"TargetScore": 10}}, )") + kNeighbours +
                R"(, {"behavior": "Outcome"}, {"behavior": "Layer_Manager", "values": {"sceneFade": "infection"}}])",
            R"([{"id": 1, "type": "Card", "layer": "TILES", "x": 10, "y": 10, "values": {"Card_Infection": {"Healthy": false}}}])");
        e.start();
        auto m = e.script<LevelManager>("Board_LevelManager");
        // Only the real score is set, not the visible one, which may lag behind while tokens are
        // flying. The outcome has to follow the real one.
        m->_ScoreReal = c.score;
        e.stubAnswer("TestCardSelection", "_customBlock_CountCardsOnBoard", c.cardsLeft);
        Script::sayToScene("Board_LevelManager", "_customEvent_CheckEndGame");
        EXPECT_FALSE(m->_IsActiveCardLeft);
        // The waits add up to 310, 320, 590 and 600 ms, which places a check directly before and
        // on each of the two moments.
        e.after(310);
        EXPECT_EQ(e.countOf("TestCardTurnEffect", "_customBlock_ShowTheSick"), 0);
        e.after(10);
        EXPECT_EQ(e.countOf("TestCardTurnEffect", "_customBlock_ShowTheSick"), 1) << "at 320 ms";
        e.after(270);
        // At 590 ms the showing of the card is still the last recorded call, so no outcome has
        // been sent early.
        EXPECT_EQ(e.stubCalls().back(), "TestCardTurnEffect._customBlock_ShowTheSick");
        e.after(10);
        EXPECT_EQ(e.countOf("TestOutcome", "_customEvent_Victory"), c.victory ? 1 : 0) << "at 600 ms";
        EXPECT_EQ(e.countOf("TestOutcome", "_customEvent_Looser"), c.victory ? 0 : 1);
        e.after(200);
        // The infection layer is one of those the outcome changes: it stays fully visible after a
        // victory and is faded out after a defeat.
        EXPECT_DOUBLE_EQ(e.layer("infection")->alpha(), c.victory ? 1 : 0) << "the layer manager heard it too";
    }
}

TEST_F(EndOfBoardTest, OnlyTheFirstCheckThatFindsNoHealthyCardEndsTheLevel) {
    for (auto& c : cards) c->_Healthy = false;
    manager->_ScoreReal = 10;
    // Play is opened by hand, so that the refusal below can only come from the ended level and not
    // from a board that had not been opened yet.
    manager->_CanPlayLevelManager = true;
    g.stubAnswer("TestCardSelection", "_customBlock_CountCardsOnBoard", Value(0));
    say("_customEvent_CheckEndGame");
    EXPECT_TRUE(manager->levelEnded());
    EXPECT_FALSE(say("_customBlock_CanPlayLevelManager").asBoolean()) << "no card may turn once the level has ended";
    // Sick cards turned within the 320 ms window end more pairs: their checks replay nothing.
    g.after(100);
    // A match closes play and opens it again 550 ms later. It is added here to see whether that
    // late reopening could undo the end of the level.
    say("_customBlock_AddZelkov", {Value(g.engine->getActor(1))});
    say("_customEvent_CheckEndGame");
    g.after(100);
    say("_customEvent_CheckEndGame");
    // Long enough for the outcome and for the reopening of play after the match, so the final
    // checks see the settled state.
    g.after(1500);
    EXPECT_EQ(shown(), 2) << "each card shows its state once";
    EXPECT_EQ(g.countOf("TestOutcome", "_customEvent_Victory"), 1);
    EXPECT_EQ(outcomes(), 1);
    EXPECT_FALSE(say("_customBlock_CanPlayLevelManager").asBoolean()) << "the match's unblocking does not reopen play";
}

}  // namespace
