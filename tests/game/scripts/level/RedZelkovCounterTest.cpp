// The red token counter: hidden until its first token, "x n", the losses of
// a wrong pair (whole square root of the count, 200 ms apart, never below
// 0), the lost chain when it is empty, and the tokens it sends to the gauge.
#include "game/scripts/level/RedZelkovCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelFlowFixture.h"
#include "game/scripts/level/LevelManager.h"

namespace {

using game::scripts::LevelManager;
using game::scripts::RedZelkovCounter;
using game::testing::LevelFlowEngine;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// Each test builds its own engine with a level manager, an Outcome behavior and one actor of type
// 688 that carries the counter script. A test acts by saying blocks to that actor, moves time with
// e.step() (counted as 10 ms in the loops below) or e.after(ms), then reads the script's fields,
// the manager and the calls the engine recorded.
struct Counter {
    // managerValues is pasted unchanged into the board's JSON, so it must be a complete object;
    // "{}" leaves the manager's defaults.
    explicit Counter(const std::string& managerValues = "{}") {
        e.board(R"([{"behavior": "Board_LevelManager", "values": )" + managerValues + R"(}, {"behavior": "Outcome"}])");
        e.start();
        manager = e.script<LevelManager>("Board_LevelManager");
        actor = e.createOn(688, 532, 325, "grille");
        counter = e.actorScript<RedZelkovCounter>(*actor, "ActorEvents_688");
        // The times in the tests count from the end of these 200 ms, not from the creation of the
        // actor.
        e.after(200);
    }
    void add(int n) {
        // All n messages go out with no step between them, so the tokens arrive at the same
        // instant.
        for (int i = 0; i < n; ++i) actor->say("ActorEvents_688", "_customBlock_AddOneRedZelkov");
    }
    void decrease() { actor->say("ActorEvents_688", "_customBlock_DecreaseRedZelkov"); }
    // Gives the first argument of the latest SetText call, or "" when there was none. The starting
    // "x 0" is set through SetTypeAndText and so never shows up here.
    std::string text() {
        auto calls = e.callsOf("TestTextHelp", "_customBlock_SetText");
        return calls.empty() ? "" : calls.back().at(0).toString();
    }

    // Declared first and therefore destroyed last, after the pointers below have let go of the
    // manager, actor and script.
    LevelFlowEngine e;
    std::shared_ptr<LevelManager> manager;
    ActorPtr actor;
    std::shared_ptr<RedZelkovCounter> counter;
};

TEST(RedZelkovCounter, ItRegistersCentredAndHiddenWithItsText) {
    for (bool bonus : {true, false}) {
        SCOPED_TRACE(bonus);
        Counter c(bonus ? "{}" : R"({"NoRedZelkovBonus": true})");
        EXPECT_EQ(c.manager->_RedZelkovCount, c.actor);
        EXPECT_EQ(c.actor->getXCenter(), 532);
        EXPECT_EQ(c.actor->getYCenter(), 325);
        // With a bonus the scale is already 1, so the counter is kept out of sight by not drawing
        // its image; without one the scale is 0 as well.
        EXPECT_FALSE(c.actor->drawsImage());
        EXPECT_EQ(c.actor->realScaleX, bonus ? 1 : 0) << "no bonus, no counter to see";
        ActorPtr text = c.counter->_TextCount;
        ASSERT_TRUE(text);
        EXPECT_EQ(text->getLayerName(), "grille");
        EXPECT_EQ(text->getX(), 572);
        EXPECT_EQ(text->getY(), 315);
        EXPECT_EQ(text->realScaleX, 0);
        // The whole list is compared, so a second call would fail the test too.
        EXPECT_EQ(c.e.callsOf("TestTextHelp", "_customBlock_SetTypeAndText"),
                  (std::vector<ValueList>{{Value(9), Value("x 0")}}));
    }
}

TEST(RedZelkovCounter, TheFirstTokenShowsItAndTheNextOnesBumpIt) {
    Counter c;
    c.add(1);
    EXPECT_TRUE(c.actor->drawsImage());
    EXPECT_EQ(c.text(), "x 1");
    c.e.after(200);
    EXPECT_NEAR(c.actor->realScaleX, 0.95, 1e-9);
    EXPECT_NEAR(c.counter->_TextCount->realScaleX, 1, 1e-9);
    c.add(1);
    EXPECT_EQ(c.text(), "x 2");
    // At 190 ms the bump is just short of its peak, hence the wide tolerance. The next 220 ms
    // bring the total to 410 ms, when both sizes are back at rest and can be compared tightly.
    c.e.after(190);
    EXPECT_NEAR(c.actor->realScaleX, 1, 0.01);
    EXPECT_NEAR(c.counter->_TextCount->realScaleX, 1.1, 0.01);
    c.e.after(220);
    EXPECT_NEAR(c.actor->realScaleX, 0.95, 1e-9) << "back 0.4 s after the token";
    EXPECT_NEAR(c.counter->_TextCount->realScaleX, 1, 1e-9);
    EXPECT_EQ(c.actor->say("ActorEvents_688", "_customBlock_GetRedProtectionZelkovCount"), Value(2.0));
}

TEST(RedZelkovCounter, AWrongPairCostsTheSquareRootOfTheCountOneTokenEvery200Ms) {
    struct Case {
        int count;
        std::vector<int> lossesMs;
    };
    // The number of losses is the root rounded down: 3 costs 1, 8 costs 2, 9 costs 3. Times run
    // from the decrease, so the second loss falls at 200 ms, not 200 ms after the first one seen
    // at 10.
    const Case cases[] = {{1, {10}},      {3, {10}},           {4, {10, 200}},
                          {8, {10, 200}}, {9, {10, 200, 400}}, {16, {10, 200, 400, 600}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.count);
        Counter c;
        c.add(k.count);
        c.decrease();
        std::vector<int> at;
        double last = k.count;
        std::vector<ActorPtr> tokens;
        std::vector<std::string> layers;
        for (int ms = 10; ms <= 1000; ms += 10) {
            c.e.step();
            if (c.counter->_RedZelkovCount < last) {
                at.push_back(ms);
                last = c.counter->_RedZelkovCount;
                // Tokens are looked up only in a step where the count fell, which ties each one to
                // its loss. Those already listed are skipped, since an earlier token may still be
                // flying.
                for (const ActorPtr& t : c.e.live(201))
                    if (std::find(tokens.begin(), tokens.end(), t) == tokens.end()) {
                        tokens.push_back(t);
                        layers.push_back(t->getLayerName());
                    }
            }
        }
        EXPECT_EQ(at, k.lossesMs);
        EXPECT_EQ(c.counter->_RedZelkovCount, k.count - int(k.lossesMs.size()));
        EXPECT_EQ(c.text(), "x " + std::to_string(k.count - int(k.lossesMs.size())));
        ASSERT_EQ(tokens.size(), k.lossesMs.size()) << "a red token leaves with each loss";
        for (const std::string& layer : layers) EXPECT_EQ(layer, "zelkov");
        EXPECT_EQ(c.e.countOf("TestOutcome", "_customEvent_SoundClickFalse"), int(k.lossesMs.size()));
    }
}

TEST(RedZelkovCounter, AnEmptyCounterLetsTheChainGo) {
    Counter c;
    // The chain length is written straight into the manager, so no cards or real chain are needed.
    c.manager->_ZelkovNumber = 3;
    c.decrease();
    EXPECT_EQ(c.counter->_RedZelkovCount, 0);
    c.e.after(500);
    EXPECT_EQ(c.manager->_ZelkovNumber, 0) << "the level manager lost its chain";
    EXPECT_EQ(c.e.countOf("TestOutcome", "_customEvent_SoundClickFalse"), 3) << "its three tokens evaporated";
}

TEST(RedZelkovCounter, OverlappingDecreasesNeverTakeTheCountBelowZero) {
    struct Case {
        const char* name;
        int count;
        int gapMs;  // between the two decreases
        int left;
    };
    // In the first row the decrease at 4 costs 2 and the one at 3 costs 1: 4 to 3, then 2, then 1
    // at 200 ms. In the last row both decreases see 4 and cost 2 each, which leaves 0.
    const Case cases[] = {{"4, then 3 100 ms later", 4, 100, 1},
                          {"1, twice in one step", 1, 0, 0},
                          {"2, twice in one step", 2, 0, 0},
                          {"4, twice in one step", 4, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Counter c;
        c.add(k.count);
        c.decrease();
        c.e.after(k.gapMs);
        c.decrease();
        // The lowest value is followed step by step, because the final count alone would miss a
        // dip below 0 that was later made good.
        double lowest = k.count;
        for (int i = 0; i < 100; ++i) {
            c.e.step();
            lowest = std::min(lowest, c.counter->_RedZelkovCount);
        }
        EXPECT_EQ(c.counter->_RedZelkovCount, k.left);
        EXPECT_GE(lowest, 0);
        EXPECT_EQ(c.text(), "x " + std::to_string(k.left));
    }
}

TEST(RedZelkovCounter, ATokenAfterTheCountFellToZeroShowsTheCounterAgain) {
    Counter c;
    c.add(1);
    c.decrease();
    c.e.after(300);
    EXPECT_EQ(c.text(), "x 0");
    EXPECT_TRUE(c.actor->drawsImage()) << "it stays drawn";
    // The odd size makes the return to 0.95 visible. At 250 ms a bump would still be on its way
    // back from 1, while an appearance has already settled.
    c.actor->growTo(0.5, 0.5, 0);
    c.add(1);
    c.e.after(250);
    EXPECT_NEAR(c.actor->realScaleX, 0.95, 1e-9) << "the appearance again, not a bump";
    EXPECT_EQ(c.text(), "x 1");
}

TEST(RedZelkovCounter, ItsTokensCanGoToTheGaugeAndScore) {
    Counter c;
    c.add(3);
    c.manager->_ScoreReal = 10;
    c.actor->say("ActorEvents_688", "_customBlock_SendRedZelkovsToJauge");
    EXPECT_EQ(c.manager->_ScoreReal, 13) << "at once";
    std::vector<int> left, scored;
    std::vector<ActorPtr> tokens;
    double visual = c.manager->_ScoreVisual;
    for (int ms = 10; ms <= 1000; ms += 10) {
        c.e.step();
        for (const ActorPtr& t : c.e.live(201))
            if (std::find(tokens.begin(), tokens.end(), t) == tokens.end()) {
                tokens.push_back(t);
                left.push_back(ms);
                EXPECT_EQ(t->getAnimation(), "Red");
            }
        // The visual score lags behind the real one: it rises 690 ms after each token is first
        // seen, as in 10 to 700, 50 to 740 and 100 to 790.
        if (c.manager->_ScoreVisual > visual) {
            scored.push_back(ms);
            visual = c.manager->_ScoreVisual;
        }
    }
    EXPECT_EQ(left, (std::vector<int>{10, 50, 100}));
    EXPECT_EQ(scored, (std::vector<int>{700, 740, 790}));
    EXPECT_EQ(c.manager->_ScoreRedZelkov, 3);
    EXPECT_EQ(c.counter->_RedZelkovCount, 3) << "the count stays";
}

}  // namespace
