// The syringe gauge: the heights of its two columns and what it draws, its
// graduation marks, the score line, the stars, the victory row and the
// drain of a lost board.
#include "game/scripts/level/Syringe.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "LevelFlowFixture.h"
#include "game/scripts/level/StarMarker.h"
#include "platform/display/Graphics.h"

namespace {

using game::scripts::Syringe;
using game::testing::LevelFlowEngine;
using platform::display::Graphics;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

constexpr double kX = 100, kY = 20;  // the syringe's corner

// A board of 6 pairs (bronze 7, silver 12, gold 21) of level 2, whose best
// score so far is `best`, and its syringe.
struct Gauge {
    // The pair count and the scores must be in place before createOn, since the script works out
    // its medal targets, marks and score lines as soon as it is created.
    explicit Gauge(double best = 0) {
        e.board(R"([{"behavior": "Board_LevelManager"}, {"behavior": "Board_CardsPlacement"}, {"behavior": "Outcome"},
                    {"behavior": "Level_Number", "values": {"Level to unlock": 2}}])");
        e.start();
        e.stubAnswer("TestCardsPlacement", "_customBlock_GetPairsCount", Value(6));
        // Index 2 matches the level number given to the board. Each Gauge stores a fresh list, so
        // the best score of one test does not reach the next.
        auto scores = std::make_shared<ValueList>(37, Value(0));
        (*scores)[2] = Value(best);
        Script::setGameAttribute("ScorePerLevel", Value(scores));
        actor = e.createOn(453, kX, kY, "TILES");
        gauge = e.actorScript<Syringe>(*actor, "Syringe_Code");
    }
    // score drives the orange column and second the yellow one.
    void set(double score, double second) {
        actor->say("Syringe_Code", "_customBlock_SetJaugeHeight", {Value(score), Value(second)});
    }
    // The rectangles drawn on the layer "grille" in the last draw pass, with their colours.
    std::vector<std::pair<std::uint32_t, Graphics::Rect>> drawn() {
        // A draw pass is run first, so the commands read below belong to the gauge's present
        // state.
        e.engine->draw();
        std::vector<std::pair<std::uint32_t, Graphics::Rect>> out;
        // A rectangle carries no colour of its own: it takes that of the latest fill command
        // before it, which is why the commands are read in order.
        std::uint32_t colour = 0;
        auto* layer = dynamic_cast<trelvox::models::scene::Layer*>(e.layer("grille").get());
        for (const auto& c : layer->overlay->graphics().commands()) {
            if (auto* fill = std::get_if<Graphics::SolidFill>(&c)) colour = fill->color;
            if (auto* r = std::get_if<Graphics::Rect>(&c)) out.push_back({colour, *r});
        }
        return out;
    }
    // This is a copy of the script's list at the time of the call, so it must be called again
    // after a block that may add stars.
    std::vector<ActorPtr> stars() {
        std::vector<ActorPtr> out;
        for (const Value& v : *gauge->_Stars) out.push_back(game::scripts::actorOf(v));
        return out;
    }
    int notes(const char* event) { return e.countOf("TestOutcome", event); }

    LevelFlowEngine e;
    ActorPtr actor;
    std::shared_ptr<Syringe> gauge;
};

TEST(Syringe, TheColumnsRiseWithTheScoresAndAreFullAtGold) {
    Gauge g;
    ASSERT_TRUE(g.gauge);
    EXPECT_EQ(g.gauge->_CalcJaugeWidth, 17);
    EXPECT_EQ(g.gauge->_ScoreGold, 21);
    struct Case {
        double score, second;
        double orange, yellow;  // heights
    };
    // Heights are 121 * score / 21. A score of 7 gives 40.33 and a second score of 3 gives 17.29,
    // while 30 and 42 are past gold and stay at 121.
    const Case cases[] = {{0, 0, 0, 0}, {7, 3, 121.0 * 7 / 21, 121.0 * 3 / 21}, {21, 0, 121, 0}, {30, 42, 121, 121}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        g.set(c.score, c.second);
        EXPECT_DOUBLE_EQ(g.gauge->_JaugeHeight, c.orange);
        EXPECT_DOUBLE_EQ(g.gauge->_YellowJaugeHeight, c.yellow);
        // The centre is half the width of 17 to the right of the column's left edge, 100 + 8 + 8.5
        // = 116.5.
        EXPECT_DOUBLE_EQ(g.gauge->_customBlock_GetJaugeCenterX(), kX + 8 + 8.5);
        EXPECT_DOUBLE_EQ(g.gauge->_customBlock_GetJaugeCenterY(), kY + 165 - c.orange);
        EXPECT_DOUBLE_EQ(g.gauge->_customBlock_GetYellowJaugeCenterY(), kY + 165 - c.yellow);
        // Orange first, then yellow over it, both from the bottom row up.
        auto rects = g.drawn();
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[0].first, 0xFF9900u);
        EXPECT_EQ(rects[1].first, 0xFFFF00u);
        for (auto [rect, height] : {std::pair{rects[0].second, c.orange}, std::pair{rects[1].second, c.yellow}}) {
            EXPECT_DOUBLE_EQ(rect.x, kX + 8);
            EXPECT_DOUBLE_EQ(rect.width, 17);
            // The extra pixel keeps the lower edge fixed: y + height is 186 whatever the score. At
            // gold the column runs from 65 to 186.
            EXPECT_DOUBLE_EQ(rect.y, kY + 165 - height + 1);
            EXPECT_DOUBLE_EQ(rect.height, height);
        }
    }
    g.actor->disableBehavior("Syringe_Code");
    EXPECT_TRUE(g.drawn().empty()) << "a gauge switched off draws nothing";
}

TEST(Syringe, GraduationMarksStandAtTheMedalTargetsAndFadeIn) {
    Gauge g;
    auto marks = g.e.live(459);
    ASSERT_EQ(marks.size(), 3u);
    const double targets[] = {7, 12, 21};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(targets[i]);
        EXPECT_EQ(marks[i]->getLayerName(), "Layer 0");
        EXPECT_EQ(marks[i]->getX(), kX + 24 - 7);
        // The bronze mark stands at 185 - 40.33 + 1 = 145.67 and the gold one at 65; a pixel of
        // difference is allowed.
        EXPECT_NEAR(marks[i]->getY(false), kY + 165 - 121 * targets[i] / 21 + 1, 1);
        EXPECT_EQ(marks[i]->alpha(), 0);
    }
    g.e.after(1000);
    for (const ActorPtr& m : marks) EXPECT_EQ(m->alpha(), 1);

    // Setting new levels adds three marks and leaves the old ones, so the new ones are at indexes
    // 3 to 5.
    g.gauge->_customBlock_SetJaugeLevels(0, 0, 0);
    auto top = g.e.live(459);
    ASSERT_EQ(top.size(), 6u);
    for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(top[i]->getY(false), kY + 165 - 121 + 1) << "a gold of 0: at the top";
    // With gold at 0 a score of 0 already counts as reaching it: the column is full instead of
    // being the result of 0 / 0.
    g.set(0, 0);
    EXPECT_EQ(g.gauge->_JaugeHeight, 121);
    EXPECT_TRUE(g.gauge->_ScoreDisplayed) << "and the score line shows at the first update";
}

TEST(Syringe, TheScoreLineShowsFromGoldWithThePreviousBest) {
    for (double best : {0.0, 15.0}) {
        SCOPED_TRACE(best);
        Gauge g(best);
        ActorPtr line = g.gauge->_ScoreDisplay;
        ASSERT_TRUE(line);
        EXPECT_EQ(line->getLayerName(), "grille");
        EXPECT_EQ(line->getX(), kX + 28);
        // With a previous best the score line sits 14 pixels higher, at 16 instead of 30.
        EXPECT_EQ(line->getY(), best > 0 ? kY + 10 - 14 : kY + 10);
        EXPECT_EQ(line->realScaleY, 0) << "hidden";
        EXPECT_EQ(bool(g.gauge->_HighScoreDipslay), best > 0);
        auto styles = g.e.callsOf("TestTextHelp", "_customBlock_SetTypeAndText");
        // The score line is styled first and the best line last, so front() and back() tell them
        // apart.
        EXPECT_EQ(styles.front(), (ValueList{Value(18), Value("")}));
        if (best > 0) {
            EXPECT_EQ(styles.back(), (ValueList{Value(19), Value("")}));
        }

        g.set(20, 0);
        EXPECT_TRUE(g.e.callsOf("TestTextHelp", "_customBlock_SetText").empty()) << "below gold";
        g.set(21, 0);
        g.set(22, 0);
        auto texts = g.e.callsOf("TestTextHelp", "_customBlock_SetText");
        // Each update from gold upwards rewrites the text, while the score of 20 before them wrote
        // nothing.
        EXPECT_EQ(texts, (std::vector<ValueList>{{Value("score: 21")}, {Value("score: 22")}}));
        // The two checks enclose the reveal: still flat at 990 ms, fully open by 1250 ms.
        g.e.after(990);
        EXPECT_EQ(line->realScaleY, 0);
        g.e.after(260);
        EXPECT_NEAR(line->realScaleY, 1, 1e-9) << "revealed a second after gold";
        if (best > 0) {
            EXPECT_EQ(g.e.callsOf("TestTextHelp", "_customBlock_SetText").back(), ValueList{Value("(best: 15)")});
            EXPECT_NEAR(g.gauge->_HighScoreDipslay->realScaleY, 1, 1e-9);
        }

        g.actor->say("Syringe_Code", "_customBlock_SendStarsToVictory", {Value(255), Value(288)});
        // The fade is enclosed in the same way: the line is still solid at 1490 ms and gone at
        // 2590 ms.
        g.e.after(1490);
        EXPECT_EQ(line->alpha(), 1);
        g.e.after(1100);
        EXPECT_EQ(line->alpha(), 0) << "the score line fades after the row";
    }
}

TEST(Syringe, StarsComeOneTwoThreeAndTurnAlike) {
    Gauge g;
    g.set(10, 0);
    // Silver is asked for with no star on the board, so the missing first star is made along with
    // the second, and only the second one's note is heard.
    g.actor->say("Syringe_Code", "_customBlock_CreateSilverStar");
    auto stars = g.stars();
    ASSERT_EQ(stars.size(), 2u) << "a bronze star, then a second";
    EXPECT_EQ(g.notes("_customEvent_StarRe"), 1);
    EXPECT_EQ(g.notes("_customEvent_StarDo"), 0);
    // A score of 10 makes the column 57.62 high, so the stars stand at about 128.38, level with
    // the top of the liquid.
    const double top = kY + 165 - g.gauge->_JaugeHeight + 1;
    EXPECT_NEAR(stars[0]->getXCenter(), kX + 8 + 10, 1);
    EXPECT_NEAR(stars[1]->getXCenter(), kX + 8 + 32 + 10, 1);
    EXPECT_NEAR(stars[0]->getYCenter(), top, 1);
    EXPECT_EQ(stars[0]->getLayerName(), "zelkov") << "in front";
    g.e.after(800);
    for (const ActorPtr& s : stars) EXPECT_EQ(s->getAnimation(), "silver");

    g.actor->say("Syringe_Code", "_customBlock_CreateGoldStar");
    // A silver request after gold adds no star and does not turn the gold ones back, but its note
    // still plays.
    g.actor->say("Syringe_Code", "_customBlock_CreateSilverStar");
    EXPECT_EQ(g.stars().size(), 3u) << "three at most";
    EXPECT_EQ(g.notes("_customEvent_StarMi"), 1);
    EXPECT_EQ(g.notes("_customEvent_StarRe"), 2) << "raised even when no star is added";
    g.e.after(1200);
    for (const ActorPtr& s : g.stars()) EXPECT_EQ(s->getAnimation(), "gold");

    // Notes 1, 2 and 3 add one each to Do, Re and Mi, giving 1, 3 and 2; the values 0 and -1 play
    // nothing.
    for (double n : {0.0, 1.0, 2.0, 3.0, -1.0}) g.gauge->_customBlock_PlayStarSoundNumber(n);
    EXPECT_EQ(g.notes("_customEvent_StarDo"), 1);
    EXPECT_EQ(g.notes("_customEvent_StarRe"), 3);
    EXPECT_EQ(g.notes("_customEvent_StarMi"), 2);
}

TEST(Syringe, TheStarsClimbWithTheLiquid) {
    Gauge g;
    g.set(7, 0);
    g.actor->say("Syringe_Code", "_customBlock_CreateBronzeStar");
    ActorPtr star = g.stars().at(0);
    star->makeAlwaysSimulate();  // the test's screen is far smaller than the board
    // Only the score changes here, no star is told to move. The liquid rises from 40.33 to 80.67,
    // and the star has to end at 185 - 80.67 = 104.33.
    g.set(14, 0);
    const double target = kY + 165 - g.gauge->_JaugeHeight;
    g.e.after(1500);
    EXPECT_NEAR(star->getYCenter(), target, 1e-9);
}

TEST(Syringe, ALostBoardDrainsTheLiquidUntilTheOrangeColumnIsEmpty) {
    Gauge g;
    g.set(5, 10);  // orange 28.8, yellow 57.6
    const double orange = g.gauge->_JaugeHeight, yellow = g.gauge->_YellowJaugeHeight;
    g.actor->say("Syringe_Code", "_customBlock_BreakSyringeOnFailure");
    g.e.after(200);
    EXPECT_DOUBLE_EQ(g.gauge->_JaugeHeight, orange - 10) << "a pixel every 20 ms";
    EXPECT_DOUBLE_EQ(g.gauge->_YellowJaugeHeight, yellow - 10);
    g.e.after(2000);
    EXPECT_FALSE(g.gauge->_DropJauge);
    // The drain goes by whole pixels, so orange passes 0 slightly: 28.81 - 29 = -0.19. Yellow
    // loses the same 29 pixels and keeps about 28.62.
    EXPECT_LE(g.gauge->_JaugeHeight, 0);
    EXPECT_GT(g.gauge->_JaugeHeight, -1);
    EXPECT_DOUBLE_EQ(g.gauge->_YellowJaugeHeight, yellow - 29) << "the yellow column stops where it is";
}

TEST(Syringe, AVictoryWithoutStarsOnlyFadesARevealedScore) {
    Gauge g;
    g.actor->say("Syringe_Code", "_customBlock_SendStarsToVictory", {Value(255), Value(288)});
    // Longer than the 2590 ms after which a revealed line has faded, so a fade started here by
    // mistake would show.
    g.e.after(3000);
    EXPECT_EQ(g.gauge->_ScoreDisplay->alpha(), 1) << "never revealed, never faded";
}

}  // namespace
