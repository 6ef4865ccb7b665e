// The end-of-board show: the victory (result recorded, tokens, stars,
// darkness, fireworks, texts, banner) and the defeat (retry button, shake,
// broken syringe), each played once.
#include "game/scripts/level/BoardVictory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "LevelFlowFixture.h"
#include "game/scripts/level/LevelManager.h"
#include "game/scripts/level/LevelNumber.h"
#include "game/scripts/level/RetryButton.h"
#include "game/scripts/level/StarMarker.h"
#include "game/scripts/level/Syringe.h"

namespace {

using game::scripts::LevelManager;
using game::scripts::LevelNumber;
using game::scripts::Syringe;
using game::testing::LevelFlowEngine;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// A board of level 3 (6 pairs: gold at 21) with its panel: the next-level
// and retry buttons and a syringe holding three stars.
struct EndOfBoard {
    // Builds a finished board just short of its outcome. Passing false leaves out the syringe, and
    // then gauge stays null.
    explicit EndOfBoard(bool syringe = true) {
        e.board(
            R"([{"behavior": "Board_LevelManager", "values": {"Titre_EN": "Docks", "InfectionType": 4, "InitialInfectionNumber": 2}},
                    {"behavior": "Board_CardsPlacement"}, {"behavior": "Outcome"}, {"behavior": "Board_Victory"},
                    {"behavior": "Level_Number", "values": {"Level to unlock": 3, "NEXTscene": "Next"}}])");
        e.start();
        e.sounds.add(615, 100000);
        // The placement is a stub, so the number of pairs that the level's medals are worked out
        // from has to be given by hand.
        e.stubAnswer("TestCardsPlacement", "_customBlock_GetPairsCount", Value(6));
        manager = e.script<LevelManager>("Board_LevelManager");
        number = e.script<LevelNumber>("Level_Number");
        // Fresh lists of 37 zeros, so that no earlier medal or score affects the result. The entry
        // at index 3 belongs to level 3.
        Script::setGameAttribute("MedalsPerLevel", Value(std::make_shared<ValueList>(37, Value(0))));
        Script::setGameAttribute("ScorePerLevel", Value(std::make_shared<ValueList>(37, Value(0))));
        next = e.createOn(163, 497, 252, "bulle");
        retry = e.createOn(161, 568, 252, "bulle");
        if (syringe) {
            ActorPtr s = e.createOn(453, 400, 36, "TILES");
            // Keeps the script behind the actor, so tests can read its fields directly instead of
            // asking for them by name.
            gauge = e.actorScript<Syringe>(*s, "Syringe_Code");
            s->say("Syringe_Code", "_customBlock_SetJaugeHeight", {Value(21), Value(0)});
            s->say("Syringe_Code", "_customBlock_CreateGoldStar");
        }
        // Lets everything set going above run out first. The traces and calls are cleared only
        // then, so a test counts just what its own outcome causes.
        e.after(1500);
        e.traces.clear();
        game::testing::StubState::clearLog();
    }
    // The actors behind the gauge's star values, in the gauge's order. Without a syringe the list
    // is empty.
    std::vector<ActorPtr> stars() {
        std::vector<ActorPtr> out;
        if (gauge)
            for (const Value& v : *gauge->_Stars) out.push_back(game::scripts::actorOf(v));
        return out;
    }

    LevelFlowEngine e;
    std::shared_ptr<LevelManager> manager;
    std::shared_ptr<LevelNumber> number;
    std::shared_ptr<Syringe> gauge;
    ActorPtr next, retry;
};

// Losing is the starting state, so a board that never hears of a victory counts as lost.
TEST(BoardVictory, ABoardStartsLostWithTheDarkLayerHidden) {
    EndOfBoard b;
    EXPECT_EQ(Script::getGameAttribute("Etat"), Value("defaite"));
    EXPECT_EQ(b.e.layer("black")->alpha(), 0);
}

// Walks one victory from the shout to 2500 ms in steps of 10 ms. The waits add up, so changing one
// shifts every later moment.
TEST(BoardVictory, TheVictoryTimeline) {
    EndOfBoard b;
    b.manager->_ScoreReal = 12;
    Script::shoutToScene("_customEvent_Victory");

    // At once.
    EXPECT_EQ(Script::getGameAttribute("Etat"), Value("victoire"));
    EXPECT_TRUE(b.e.traced("Victory"));
    EXPECT_TRUE(b.e.traced("12"));
    // Winning the board of level 3 moves the progress on to 4.
    EXPECT_EQ(Script::getGameAttribute("LevelNumber").asNumber(), 4) << "the result is recorded";
    auto& ch18 = trelvox::testing::ScriptSounds::channel(18);
    ASSERT_TRUE(ch18.currentClip);
    EXPECT_EQ(ch18.currentClip->ID, 615);
    auto pictures = b.e.live(450);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->getXCenter(), 255);
    EXPECT_EQ(pictures[0]->getYCenter(), 128);
    auto particles = b.e.live(447);
    EXPECT_EQ(particles.size(), 125u);
    // The set keeps each position once. With 125 particles at no more than five positions they
    // must start in bursts, and two bursts may fall on the same spot.
    std::set<std::pair<double, double>> bursts;
    for (const ActorPtr& p : particles) {
        bursts.insert({p->getX(), p->getY()});
        EXPECT_GE(p->getX(), 190);
        EXPECT_LE(p->getX(), 315);
        EXPECT_GE(p->getY(), 113);
        EXPECT_LE(p->getY(), 143);
    }
    EXPECT_LE(bursts.size(), 5u);

    // The tokens leave the gauge's point one every 20 ms and fly to the next-level button.
    const double gx = b.gauge->_customBlock_GetJaugeCenterX(), gy = b.gauge->_customBlock_GetJaugeCenterY();
    std::vector<int> created;
    std::vector<ActorPtr> tokens;
    // Looks for new tokens after every step and notes when each was first seen. A token is
    // compared with the gauge's point at that moment, with 2 pixels of room.
    for (int ms = 10; ms <= 230; ms += 10) {
        b.e.step();
        for (const ActorPtr& t : b.e.live(201))
            if (std::find(tokens.begin(), tokens.end(), t) == tokens.end()) {
                tokens.push_back(t);
                created.push_back(ms);
                EXPECT_NEAR(t->getXCenter(), gx, 2);
                EXPECT_NEAR(t->getYCenter(), gy, 2);
            }
    }
    // Twelve tokens for the score of 12 set above. The first comes at 10 ms, the second 10 ms
    // later, and from there on the gap is 20 ms.
    EXPECT_EQ(created, (std::vector<int>{10, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220}));
    b.e.after(450);  // 680 ms: the first token is about to arrive
    // The whole distance of the flight. At 680 ms the first token must have less than a quarter of
    // it left.
    const double away = std::hypot(gx - b.next->getXCenter(), gy - b.next->getYCenter());
    EXPECT_LT(
        std::hypot(tokens[0]->getXCenter() - b.next->getXCenter(), tokens[0]->getYCenter() - b.next->getYCenter()),
        0.25 * away);

    // 700 ms: the stars line up on (255, 288), 300 ms apart.
    auto stars = b.stars();
    ASSERT_EQ(stars.size(), 3u);
    // The gauge has texts of the same type 537, so the end texts can only be told by the growth of
    // this number.
    const std::size_t gaugeTexts = b.e.live(537).size();
    // 680 + 20 = 700 ms. The first star has been released and the second has not, as its turn
    // comes 300 ms later.
    b.e.after(20);
    EXPECT_TRUE(b.e.actorScript<game::scripts::StarMarker>(*stars[0], "ActorEvents_486")->_StopClimbig);
    EXPECT_FALSE(b.e.actorScript<game::scripts::StarMarker>(*stars[1], "ActorEvents_486")->_StopClimbig);
    // 700 + 290 = 990 ms, the last step before the texts.
    b.e.after(290);
    EXPECT_TRUE(b.e.live(201).empty()) << "every token has arrived";
    EXPECT_EQ(b.e.live(537).size(), gaugeTexts) << "the end texts come at 1000 ms";
    b.e.after(10);
    EXPECT_NEAR(b.e.layer("black")->alpha(), 0.8, 1e-9) << "darkened over a second";
    b.e.after(1500);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Three places 32 pixels apart around 255, which makes 223, 255 and 287.
        EXPECT_NEAR(stars[i]->getXCenter(), 255 + 32 * (i - 1), 1);
        EXPECT_NEAR(stars[i]->getYCenter(), 288, 1);
    }
}

// Separates the two conditions: the highscore text depends on the stored score, the banner on the
// medal held at the victory.
TEST(BoardVictory, TheTextsComeAfterASecondAndTheBannerForANewGoldMedal) {
    struct Case {
        const char* name;
        double medal;         // at the victory
        double storedScore;   // the level's best before
        bool goldAfterTexts;  // gold is reached while the score still counts
        bool glow, banner;
    };
    // The score is 12 throughout. It beats a stored 5, which gives the highscore text and the
    // glow, but not a stored 20. The third case has the better score with silver at the victory,
    // so it gets the glow without the banner.
    const Case cases[] = {
        {"new gold and a better score", 3, 5, false, true, true},
        {"silver, no better score", 2, 20, false, false, false},
        {"gold reached after the texts", 2, 5, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndOfBoard b;
        // 5 lies beyond level 3, so the player has been past this level before.
        Script::setGameAttribute("LevelNumber", Value(5));  // a replay
        (*Script::getGameAttribute("ScorePerLevel").listRef())[3] = Value(c.storedScore);
        b.number->_Medal = c.medal;
        b.manager->_ScoreReal = 12;
        b.manager->_ScoreVisual = 12;
        Script::shoutToScene("_customEvent_Victory");
        const std::size_t gaugeTexts = b.e.live(537).size();
        b.e.after(990);
        // 990 ms is still too early and the next step is the right one. Checking both sides pins
        // the moment to one step.
        EXPECT_TRUE(b.e.callsOf("TestTextHelp", "_customBlock_SetTypeAndText").empty());
        b.e.after(10);
        auto texts = b.e.callsOf("TestTextHelp", "_customBlock_SetTypeAndText");
        ASSERT_EQ(texts.size(), 2u) << "at 1000 ms";
        EXPECT_EQ(texts[0], (ValueList{Value(5), Value(" Level 3 - Docks")}));
        EXPECT_EQ(texts[1], (ValueList{Value(17), Value(c.glow ? "!!NEW HIGHSCORE!! - 12 pt" : "score: 12")}));
        auto lines = b.e.live(537);
        ASSERT_EQ(lines.size(), gaugeTexts + 2);
        EXPECT_EQ(lines[gaugeTexts]->getX(), 64);
        EXPECT_EQ(lines[gaugeTexts]->getY(), 207);
        EXPECT_EQ(lines[gaugeTexts + 1]->getY(), 227);
        EXPECT_EQ(b.e.countOf("TestTextHelp", "_customBlock_GlowText"), c.glow ? 1 : 0);
        // The score 21 earns gold, but only after the texts are up. The banner must not appear for
        // it.
        if (c.goldAfterTexts) Script::sayToScene("Level_Number", "_customBlock_CheckMedalFromScore", {Value(21)});
        // 1500 ms after the texts, counted from the texts' own step.
        b.e.after(1480);
        EXPECT_TRUE(b.e.live(722).empty());
        b.e.after(10);
        auto banners = b.e.live(722);
        EXPECT_EQ(banners.size(), c.banner ? 1u : 0u) << "at 2490 ms";
        if (c.banner) {
            EXPECT_EQ(banners[0]->getX(), 895);
            EXPECT_EQ(banners[0]->getY(), 340);
            EXPECT_EQ(b.e.callsOf("TestBanner", "_customBlock_SetAchivementText"),
                      std::vector<ValueList>{{Value(3.0)}});
        }
    }
}

// Follows a defeat for three seconds: the gauge sinks, the stars turn and the retry button beats.
TEST(BoardVictory, TheDefeatTimeline) {
    EndOfBoard b;
    const double before = b.gauge->_JaugeHeight;
    ASSERT_EQ(before, 121);
    // The board already starts as "defaite". Setting the opposite first makes sure that the shout
    // itself is what changes it.
    Script::setGameAttribute("Etat", Value("victoire"));
    Script::shoutToScene("_customEvent_Looser");
    EXPECT_EQ(Script::getGameAttribute("Etat"), Value("defaite"));
    EXPECT_FALSE(b.e.actorScript<game::scripts::RetryButton>(*b.retry, "ActorEvents_161")->_jeu)
        << "the retry button wakes";
    EXPECT_EQ(b.e.engine->shakeIntensity, 0.005);
    EXPECT_EQ(b.e.engine->shakeTimer, 1000);
    EXPECT_TRUE(b.gauge->_DropJauge);

    auto stars = b.stars();
    // -1 stands for a star that has not turned yet, so only the first step showing the new look is
    // noted.
    std::vector<int> turned(3, -1);
    // Both start beyond any scale expected here, so the first sample taken replaces them.
    double lowest = 10, highest = 0;
    for (int ms = 10; ms <= 3000; ms += 10) {
        b.e.step();
        for (int i = 0; i < 3; ++i)
            if (turned[i] < 0 && stars[i]->getAnimation() == "Insidious") turned[i] = ms;
        // The smallest scale is measured only after 600 ms, which leaves the beginning of the
        // movement out. The largest counts from the start.
        if (ms > 600) lowest = std::min(lowest, b.retry->realScaleX);
        highest = std::max(highest, b.retry->realScaleX);
        if (ms == 200) {
            // 200 ms at 20 ms a pixel are 10 pixels, so the gauge stands at 111.
            EXPECT_EQ(b.gauge->_JaugeHeight, before - 10) << "1 pixel every 20 ms";
        }
    }
    EXPECT_EQ(turned, (std::vector<int>{10, 100, 200})) << "the stars become the level's virus one by one";
    // 121 pixels at 20 ms each take about 2420 ms, so the gauge is empty well within the 3000 ms.
    // The drop then switches itself off.
    EXPECT_EQ(b.gauge->_JaugeHeight, 0);
    EXPECT_FALSE(b.gauge->_DropJauge);
    // It turns back 10 ms before the top: a task started by a task counts the step it starts in.
    EXPECT_NEAR(highest, 1.4, 0.02) << "the retry button beats";
    EXPECT_NEAR(lowest, 1, 0.02);
}

// The first outcome wins. A second victory would double the counts below, and a defeat would shake
// the screen and drop the gauge.
TEST(BoardVictory, AWonBoardEndsOnceWhateverIsShoutedAfter) {
    EndOfBoard b;
    b.manager->_ScoreReal = 12;
    Script::shoutToScene("_customEvent_Victory");
    Script::shoutToScene("_customEvent_Looser");
    Script::shoutToScene("_customEvent_Victory");
    EXPECT_EQ(Script::getGameAttribute("Etat"), Value("victoire"));
    EXPECT_EQ(b.e.live(447).size(), 125u);
    EXPECT_EQ(b.e.live(450).size(), 1u);
    EXPECT_FALSE(b.gauge->_DropJauge);
    EXPECT_EQ(b.e.engine->shakeTimer, 0);
    b.e.after(1000);
    // Two texts and not four: the later shouts have not scheduled the texts a second time either.
    EXPECT_EQ(b.e.countOf("TestTextHelp", "_customBlock_SetTypeAndText"), 2);
}

// The reverse order. After a defeat, a victory changes neither the state nor the screen, so there
// is no picture and no particle.
TEST(BoardVictory, ALostBoardEndsOnceWhateverIsShoutedAfter) {
    EndOfBoard b;
    Script::shoutToScene("_customEvent_Looser");
    Script::shoutToScene("_customEvent_Victory");
    EXPECT_EQ(Script::getGameAttribute("Etat"), Value("defaite"));
    EXPECT_TRUE(b.e.live(450).empty());
    EXPECT_TRUE(b.e.live(447).empty());
}

// Both outcomes must run through with no gauge to take a position or stars from, and without a
// recorded failure.
TEST(BoardVictory, WithoutASyringeTheShowGoesOn) {
    for (const char* outcome : {"_customEvent_Victory", "_customEvent_Looser"}) {
        SCOPED_TRACE(outcome);
        // A new board for each outcome, because a board that has ended ignores the next one.
        EndOfBoard b(false);
        Script::shoutToScene(outcome);
        b.e.after(1000);
        const bool won = std::string(outcome) == "_customEvent_Victory";
        // Only the victory writes the two end texts.
        EXPECT_EQ(b.e.countOf("TestTextHelp", "_customBlock_SetTypeAndText"), won ? 2 : 0);
        EXPECT_EQ(b.e.live(450).size(), won ? 1u : 0u);
        EXPECT_EQ(b.e.failures(), std::vector<std::string>{});
    }
}

}  // namespace
