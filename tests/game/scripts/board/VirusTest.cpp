// The virus bubbles, the pill, the characters and the speech bubble, each
// made on an empty board scene.
#include <cmath>

#include "BoardFixture.h"

namespace {

using namespace board_test;
using Heard = BoardGame::Heard;
using game::scripts::actorOf;

constexpr const char* kLM = BoardGame::kLevelManager;
constexpr const char* kToken = BoardGame::kToken;

// The constructor starts the board, so a test begins with a running game. Each Scene owns its own
// BoardGame, so a test that builds one per loop turn gets a new clock and a new list of heard
// calls each time.
struct Scene {
    BoardGame g;
    explicit Scene(std::vector<BoardGame::Placement> cards = {}) {
        g.board(cards);
        g.start();
    }
    // Shifts the heard times so that t0 becomes zero: a call heard at 350 with t0 at 150 comes out
    // as 200. Nothing is dropped, so a call from before t0 would appear with a negative time and
    // fail an exact comparison.
    std::vector<Heard> since(int t0) const {
        std::vector<Heard> out;
        for (Heard h : g.heard) out.push_back({h.ms - t0, h.member});
        return out;
    }
    // Same shift as since(), but it reads the static ShoutLog instead of a member of the game, and
    // keeps only the shouts of one name.
    std::vector<int> shoutTimes(const std::string& name, int t0) const {
        std::vector<int> out;
        for (const auto& e : ShoutLog::entries)
            if (e.name == name) out.push_back(e.ms - t0);
        return out;
    }
};

// ---- virus bubbles ----

TEST(VirusCodeTest, TheBubbleTakesTheLooksOfTheLevelsVirusKind) {
    struct Case {
        Value kind;
        const char* living;
        const char* death;
    };
    // Only the whole numbers 0 to 4 have looks of their own. Other numbers fall back to Normal,
    // and 2.5 is not rounded to a neighbour. An empty value is not treated as unknown: it gives
    // the looks of kind 0.
    const Case cases[] = {{Value(0), "Benin", "BeninHeal"},
                          {Value(1), "Normal", "Heal"},
                          {Value(2), "Omnipresent", "OmnipresentHeal"},
                          {Value(3), "Serious", "SeriousHeal"},
                          {Value(4), "Insidious", "InsidiousHeal"},
                          {Value(-1), "Normal", "Heal"},
                          {Value(2.5), "Normal", "Heal"},
                          {Value(), "Benin", "BeninHeal"}};
    Scene s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.living);
        // The kind must be stubbed before the bubble is made, because the living animation is
        // expected right after create, without a tick between.
        s.g.stubAnswer(kLM, "_customBlock_GetInfectionType", c.kind);
        const ActorPtr v = s.g.create(88, 20, 20);
        EXPECT_EQ(v->getAnimation(), c.living);
        s.g.virus(v)->_customBlock_SetDeathAnimation();
        EXPECT_EQ(v->getAnimation(), c.death);
    }
}

TEST(VirusCodeTest, TheBubbleFadesInGrowsPastItsSizeAndPulsesForAsLongAsItLives) {
    Scene s;
    const ActorPtr v = s.g.create(88, 20, 20);
    EXPECT_EQ(BoardGame::count("_customEvent_SoundVirusAppa"), 1);
    EXPECT_EQ(v->realScaleX, 0);
    // Pairs of game time and scale. The bubble overshoots to 1.1, settles at 1.0 by 400 ms, then
    // swings between 0.95 and 1.0, with 500 ms from one extreme to the next.
    const std::vector<std::pair<int, double>> scaleAt = {{200, 1.1},  {400, 1.0},   {1000, 0.95},
                                                         {1500, 1.0}, {2000, 0.95}, {2500, 1.0}};
    s.g.wait(100);
    EXPECT_DOUBLE_EQ(v->alpha(), 1);
    for (auto [at, scale] : scaleAt) {
        // The table holds clock times while wait takes a duration, so the rows must stay in
        // ascending order. With the clock at 100, the first row waits 200 - 100 = 100 ms.
        s.g.wait(at - s.g.ms);
        EXPECT_NEAR(v->realScaleX, scale, 0.03) << at;
    }
    // Its mover is disabled as it is made.
    EXPECT_FALSE(v->isBehaviorEnabled("Back and Forth Horizontally"));
}

TEST(VirusCodeTest, TheDeathPaysTheTokenBonusTheLevelGrants) {
    // A task made by a task counts its own step: each later stage of the
    // death comes 10 ms before its round time.
    struct Case {
        const char* name;
        bool special, bonus, full;
        // The -1 matches the starting value of the measured variable below, so a case without
        // sparkles passes only if none were ever seen.
        int sparklesAt;  // ms, or -1
        int deathAt;
        std::vector<Heard> heard;
        int doneAt;
    };
    // The stages chain: in the full bonus, 200 + 500 - 10 gives 690 and 690 + 700 - 10 gives 1380.
    // In the special death the token call still follows the death sound by one stage: 540 + 200 -
    // 10 = 730.
    const Case cases[] = {
        {"no bonus", false, false, false, -1, 0, {}, 200},
        {"the red token", false, true, false, -1, 0, {{200, "_customBlock_SendZelkovToRedZelkovCount"}}, 200},
        {"the full bonus",
         false,
         true,
         true,
         -1,
         0,
         {{200, "_customBlock_SendZelkovToRedZelkovCount"},
          {200, "_customBlock_ExplodingZelkov"},
          {200, "_customBlock_AddOneToScoreReal"},
          {690, "_customBlock_SendToJaugeYellow"},
          {690, "_customBlock_AddRedZelkov"},
          {1380, "_customBlock___AddOneToScore"}},
         1380},
        {"the special death", true, true, false, 500, 540, {{730, "_customBlock_SendZelkovToRedZelkovCount"}}, 730},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.g.stubAnswer(kLM, "_customBlock_GetRedZelkovBonus", Value(c.bonus));
        // All six calls are tracked in every case, also where none is expected. The exact
        // comparison with c.heard then fails on a payment too many as well as on a missing one.
        for (const char* m : {"_customBlock_SendZelkovToRedZelkovCount", "_customBlock_ExplodingZelkov",
                              "_customBlock_SendToJaugeYellow"})
            s.g.track(kToken, m);
        for (const char* m :
             {"_customBlock_AddOneToScoreReal", "_customBlock_AddRedZelkov", "_customBlock___AddOneToScore"})
            s.g.track(kLM, m);
        const ActorPtr v = s.g.create(88, 20, 20);
        auto virus = s.g.virus(v);
        virus->_customBlock_SetSpecialDeath(c.special);
        virus->_customBlock_SetDeathFromPairAndSpecial(c.full);
        // Taken just before the kill, so that all expected times count from the kill and not from
        // the start of the scene.
        const int t0 = s.g.ms;
        virus->_customBlock_KillVirus();
        int doneAt = -1, sparklesAt = -1;
        // Goes tick by tick to catch the first tick on which each state shows; the tests for a
        // negative value keep that first time. The loop runs to 2000 ms, well past the last
        // expected stage at 1380, so a late extra call is caught too.
        while (s.g.ms - t0 < 2000) {
            s.g.tick();
            if (doneAt < 0 && virus->_DoneSuicideStuff) doneAt = s.g.ms - t0;
            if (sparklesAt < 0 && !s.g.live(263).empty()) {
                sparklesAt = s.g.ms - t0;
                // Checked on the tick the sparkles first appear: all ten must come together, not
                // one after another.
                EXPECT_EQ(s.g.live(263).size(), 10u);
            }
        }
        EXPECT_EQ(sparklesAt, c.sparklesAt);
        EXPECT_EQ(s.shoutTimes("_customEvent_SoundVirusDeath", t0), std::vector<int>{c.deathAt});
        EXPECT_EQ(s.since(t0), c.heard);
        EXPECT_EQ(doneAt, c.doneAt);
        EXPECT_EQ(v->getAnimation(), "BeninHeal");
        // Counted at the end of the 2000 ms: none without a bonus, three for the full bonus, one
        // for the other two cases.
        EXPECT_EQ(s.g.live(201).size(), c.heard.empty() ? 0u : (c.full ? 3u : 1u));
        // The shown score point is one plain point, given at once.
        for (const auto& call : game::testing::StubState::log()) {
            // In cases without this call the loop checks nothing; that the call comes at all is
            // proved by the comparison with c.heard.
            if (call.member == "_customBlock___AddOneToScore") {
                EXPECT_TRUE(call.args.size() == 2 && call.args[0].equals(Value(false)) && call.args[1].isInt() &&
                            call.args[1].equals(Value(0)));
            }
        }
    }
}

TEST(VirusCodeTest, AShakeMovesTheBubbleFor400MsAndASecondShakeEndsItsOwnWay) {
    Scene s;
    const ActorPtr v = s.g.create(88, 20, 20);
    s.g.wait(20);
    auto virus = s.g.virus(v);
    virus->_customBlock_ShakeVirus();
    EXPECT_EQ(BoardGame::count("_customEvent_SoundClickFalse"), 1);
    EXPECT_TRUE(v->isBehaviorEnabled("Back and Forth Horizontally"));
    EXPECT_EQ(v->getXVelocity(), 15);
    s.g.wait(200);
    virus->_customBlock_ShakeVirus();
    // Now 400 ms after the first shake but only 200 after the second. The first shake's end stops
    // the movement for both, so a second shake does not prolong it.
    s.g.wait(200);
    EXPECT_FALSE(v->isBehaviorEnabled("Back and Forth Horizontally")) << "the first shake's end";
    EXPECT_EQ(v->getXVelocity(), 0);
    // Reaches the second shake's own end, 400 ms after it began, which must leave the already
    // stopped bubble stopped.
    s.g.wait(200);
    EXPECT_FALSE(v->isBehaviorEnabled("Back and Forth Horizontally"));
    EXPECT_NE(v->getX(), 20) << "not moved back";
}

TEST(VirusCodeTest, ADeadBubbleIsRecycledWhenItsDeathAnimationEndsAndComesBackAsANewOne) {
    Scene s;
    const ActorPtr kept = s.g.create(88, 20, 20);
    s.g.virus(kept)->_customBlock_Suicide();
    const ActorPtr v = s.g.create(88, 30, 20);
    auto virus = s.g.virus(v);
    // Set by hand here, without a full kill; it is the one thing that makes this bubble go while
    // the one above stays. The special death set next is there to be found cleared in the bubble's
    // next life.
    virus->_DeathAnimationPlaying = true;
    virus->_customBlock_SetSpecialDeath(true);
    virus->_customBlock_Suicide();
    s.g.wait(300);
    EXPECT_TRUE(v->isRecycled());
    EXPECT_FALSE(kept->isRecycled()) << "without the flag a dead bubble stays";
    // Taken again from the pool: new scripts, alive again.
    const ActorPtr again = s.g.create(88, 40, 20);
    // The same pointer proves that the actor came from the pool. With a different actor the checks
    // below would say nothing about reuse, hence the assert.
    ASSERT_EQ(again, v);
    auto reborn = s.g.virus(again);
    EXPECT_FALSE(reborn->dying());
    EXPECT_FALSE(reborn->_SpecialDeath);
    EXPECT_EQ(again->getAnimation(), "Benin");
    // The count runs over the whole test, so the new life's death is measured as a difference.
    const int deaths = BoardGame::count("_customEvent_SoundVirusDeath");
    reborn->_customBlock_KillVirus();
    EXPECT_EQ(BoardGame::count("_customEvent_SoundVirusDeath"), deaths + 1);
}

// ---- the pill ----

TEST(PillTest, ThePillCentresItselfPopsInAndPulsesSlowly) {
    Scene s;
    const ActorPtr pill = s.g.create(711, 30, 20);
    EXPECT_EQ(pill->getXCenter(), 30);
    EXPECT_EQ(pill->getYCenter(), 20);
    EXPECT_EQ(pill->realScaleX, 0);
    double highest = 0;
    // Single ticks are needed to see the peak; one long wait would show only the settled size.
    for (int i = 0; i < 30; ++i) {
        s.g.tick();
        highest = std::max(highest, pill->realScaleX);
    }
    EXPECT_GT(highest, 0.95) << "the pop-in overshoots";
    EXPECT_NEAR(pill->realScaleX, 0.95, 1e-9);
    // The pulse is still at rest at 2990, peaks at 3300 and is back at 3800. The next peak comes
    // at 6300, 3000 ms after the first.
    const std::vector<std::pair<int, double>> scaleAt = {{2990, 0.95}, {3300, 1.0}, {3800, 0.95}, {6300, 1.0}};
    for (auto [at, scale] : scaleAt) {
        s.g.wait(at - s.g.ms);
        EXPECT_NEAR(pill->realScaleX, scale, 1e-6) << at;
    }
}

TEST(PillTest, AKilledPillSpinsShrinksAndGoesAndNoPulseInterruptsIt) {
    // At 3200 the pill is in the middle of a pulse, between the rest seen at 2990 and the peak at
    // 3300 in the test above, so the kill has to take over from a running scale change.
    for (int killAt : {200, 3200}) {
        SCOPED_TRACE(killAt);
        Scene s;
        const ActorPtr pill = s.g.create(711, 30, 20);
        s.g.wait(killAt);
        // The shrinking starts from the size at the moment of the kill, not from 1: a pill at 0.95
        // is expected near 0.475 after 250 ms.
        const double from = pill->realScaleX;
        pill->say("ActorEvents_711", "_customBlock_KillPill");
        EXPECT_NEAR(pill->getAngularVelocity(), 34.906585039885556, 1e-9);
        s.g.wait(250);
        EXPECT_NEAR(pill->realScaleX, from / 2, 0.03) << "half way to nothing";
        // 490 ms after the kill the pill is almost nothing but still there; the next tick takes it
        // away.
        s.g.wait(240);
        EXPECT_FALSE(pill->isRecycled());
        EXPECT_LT(pill->realScaleX, 0.05);
        s.g.tick();
        EXPECT_TRUE(pill->isRecycled());
    }
}

// ---- characters ----

TEST(CharacterCodeTest, ShapesAndColoursMatchByExactEquality) {
    Scene s;
    const ActorPtr a = s.g.create(8, 0, 0), b = s.g.create(32, 0, 0), box = s.g.create(20, 0, 0);
    auto ca = s.g.character(a), cb = s.g.character(b);
    struct Case {
        double shapeA, colorA, shapeB, colorB;
        bool shape, color, either;
    };
    const Case cases[] = {{1, 2, 1, 3, true, false, true},
                          {1, 2, 4, 2, false, true, true},
                          {1, 2, 4, 3, false, false, false},
                          {0.5, 7, 0.5, 7, true, true, true}};
    for (const Case& c : cases) {
        // The values are written straight into both scripts. The blocks are then given the actor b
        // and must find its character themselves.
        ca->_Shape = c.shapeA, ca->_Color = c.colorA, cb->_Shape = c.shapeB, cb->_Color = c.colorB;
        EXPECT_EQ(ca->_customBlock_ShapeMatch(b), c.shape);
        EXPECT_EQ(ca->_customBlock_ColorMatch(b), c.color);
        EXPECT_EQ(ca->_customBlock_ShapeOrColorMatch(b), c.either);
    }
    // Against an actor without a character a missing answer is 0.
    ca->_Shape = 0;
    EXPECT_TRUE(ca->_customBlock_ShapeMatch(box));
    EXPECT_TRUE(ca->_customBlock_ShapeMatch(nullptr));
    ca->_Shape = 3;
    EXPECT_FALSE(ca->_customBlock_ShapeMatch(box));
}

TEST(CharacterCodeTest, ASickCharacterShowsItAndMarksItsCardAndShowsItsHintOnlyWhileSick) {
    Scene s({{2, 2, 2}, {6, 14, 2}});
    s.g.deal(0);
    const ActorPtr card = s.g.live(2)[0];
    const ActorPtr face = s.g.characterOn(card);
    auto c = s.g.character(face);
    c->_customBlock_SetSickHint(true);
    EXPECT_FALSE(c->_ShowingQR) << "a healthy character has no sick hint";
    EXPECT_EQ(face->getAnimation(), "Normal");
    c->_customBlock_SetSicknessStatus(true);
    EXPECT_EQ(face->getAnimation(), "Sick");
    // The sickness is held twice, in the character and in its card's infection script, and both
    // must change together.
    EXPECT_TRUE(s.g.infection(card)->_Sick);
    c->_customBlock_SetSickHint(true);
    EXPECT_EQ(face->getAnimation(), "SickHint");
    c->_customBlock_SetSicknessStatus(false);
    EXPECT_EQ(face->getAnimation(), "Normal");
    EXPECT_FALSE(s.g.infection(card)->_Sick);
    // The flag outlives the hint's animation, so it does not tell whether the hint is on show:
    // here it is true while the face is Normal.
    EXPECT_TRUE(c->_customBlock_GetShowingSickQR()) << "kept until the next hint while sick";
    // A character on no card does nothing.
    const ActorPtr loose = s.g.create(46, 0, 0);
    s.g.character(loose)->_customBlock_SetSicknessStatus(true);
    EXPECT_FALSE(s.g.character(loose)->_sick);
    EXPECT_FALSE(s.g.character(loose)->_AttachedCard);
}

// ---- the speech bubble ----

TEST(CharacterBulleTest, TheBubblePopsUpWithItsLabelAndGoesWithIt) {
    // The empty text is a case of its own: the bubble must still pop up and make its label.
    for (const char* text : {"Bonjour !", ""}) {
        SCOPED_TRACE(text);
        Scene s;
        const ActorPtr bubble = s.g.create(662, 20, 10);
        EXPECT_EQ(bubble->realScaleX, 0);
        bubble->say("Character_Bulle", "_customBlock_SetText", {Value(text)});
        s.g.wait(50);
        EXPECT_EQ(bubble->realScaleX, 0);
        // 240 ms in all, the last moment without a label. The next tick brings both the full size
        // and the label.
        s.g.wait(190);
        EXPECT_TRUE(s.g.live(537).empty());
        s.g.tick();
        EXPECT_NEAR(bubble->realScaleX, 1, 1e-9);
        ASSERT_EQ(s.g.live(537).size(), 1u);
        const ActorPtr label = s.g.live(537)[0];
        // The label stands 10 right of and 5 below the position the bubble was created at, (20,
        // 10).
        EXPECT_EQ(label->getX(), 30);
        EXPECT_EQ(label->getY(), 15);
        // A reference, not a copy: log.back() after the kill below sees the call added by it.
        const auto& log = game::testing::StubState::log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().member, "_customBlock_SetTypeAndText");
        EXPECT_TRUE(log.back().args.at(0).isInt() && log.back().args.at(0).equals(Value(8)));
        EXPECT_EQ(log.back().args.at(1).toString(), text);
        bubble->say("Character_Bulle", "_customBlock_KillSelf");
        EXPECT_EQ(log.back().member, "_customBlock_KillSelf");
        // The bubble outlasts its kill by the same span as its appearance took: still there at 240
        // ms, gone one tick later.
        s.g.wait(240);
        EXPECT_FALSE(bubble->isRecycled());
        s.g.tick();
        EXPECT_TRUE(bubble->isRecycled());
    }
}

}  // namespace
