// The infection of a board and of its cards: neighbours, the spread by
// infection kind, heals, the viruses killed after a match, the rescue of the
// last pair, the virus that comes back, the pill and the start infections.
#include <cmath>
#include <limits>

#include "BoardFixture.h"

namespace {

using namespace board_test;
using game::scripts::actorOf;
using game::scripts::board::actorsIn;

constexpr const char* kLM = BoardGame::kLevelManager;

// A dealt board of the infection kind, open for play, and a red token
// counter holding `red` tokens.
struct Sick {
    BoardGame g;
    ActorPtr counter;

    Sick(std::vector<BoardGame::Placement> cards, double kind, int cardSize = 10) : g(cardSize) {
        g.board(cards);
        g.start();
        g.deal(0, kind);
        g.openPlay();
        counter = g.create(688, 50, 40);
        g.stubAnswer(kLM, "_customBlock_GetRedZelkovCount", Value(counter));
        g.stubAnswer(kLM, "_customBlock_GetInfectionType", Value(kind));
    }
    Value say(const std::string& member, ValueList args = {}) {
        return Script::sayToScene("Board_Infection", member, args);
    }
    void infect(const ActorPtr& c) { g.infection(c)->_customBlock_InfectCard(); }
    bool infected(const ActorPtr& c) { return g.infection(c)->_Infected; }
    int countInfected() {
        int n = 0;
        for (const ActorPtr& c : g.cards()) n += infected(c);
        return n;
    }
    std::vector<ActorPtr> viruses() { return g.live(88); }
    // Back to the one infected card: every other infection undone.
    void keepOnly(const ActorPtr& first) {
        auto& board = *g.boardInfection();
        for (const ActorPtr& c : g.cards()) {
            auto ci = g.infection(c);
            if (c == first || !ci->_Infected) continue;
            ci->_Infected = false;
            game::scripts::board::removeFirst(board._InfectedCards, Value(c));
            Script::recycleActor(ci->_Virus);
        }
    }
};

std::vector<BoardGame::Placement> twoRows(int cols = 3) {
    std::vector<int> types;
    for (int i = 0; i < cols; ++i) types.push_back(2);
    for (int i = 0; i < cols; ++i) types.push_back(6);
    return BoardGame::grid(cols, 2, 12, types);
}

// ---- neighbours ----

TEST(CardInfectionTest, NeighboursAreTheCardsCloserThanTheDiagonalBound) {
    struct Case {
        int width;
        double spacing;
        int centre, edge, corner;  // neighbours on a 3 x 3 grid
    };
    const Case cases[] = {
        {10, 12, 4, 3, 2},  // 1.2 widths: above, below, left and right
        {10, 15, 0, 0, 0},  // 1.5 widths: none
        // Without gaps the diagonal equals the bound but for the last bit of
        // the two computations: with 63 it falls below, with 64 it does not.
        {63, 63, 8, 5, 3},
        {64, 64, 4, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + ", spacing " + std::to_string(c.spacing));
        Sick s(BoardGame::grid(3, 3, c.spacing, {2, 6, 2, 6, 2, 6, 2, 6, 214}), 0, c.width);
        const auto cards = s.g.cards();
        auto count = [&](int i) { return s.g.infection(cards[std::size_t(i)])->_Neighbours->size(); };
        EXPECT_EQ(count(4), std::size_t(c.centre));
        EXPECT_EQ(count(1), std::size_t(c.edge));
        EXPECT_EQ(count(0), std::size_t(c.corner));
        EXPECT_EQ(count(8), std::size_t(c.corner));
    }
}

// ---- infecting and healing a card ----

TEST(CardInfectionTest, AnInfectionMakesOneBubbleOverTheCardAndTheTwinSick) {
    Sick s(twoRows(), 0);
    const ActorPtr card = s.g.live(6)[0];
    const ActorPtr twin = s.g.twinOf(card);
    s.infect(card);
    s.infect(card);
    ASSERT_EQ(s.viruses().size(), 1u);
    s.g.tick();
    // A 6-pixel bubble on a 10-pixel card, centred on it.
    EXPECT_EQ(s.viruses()[0]->getX(), card->getX() + 2);
    EXPECT_EQ(s.viruses()[0]->getY(), card->getY() + 2);
    EXPECT_EQ(s.viruses()[0]->getLayerName(), "bulle");
    EXPECT_TRUE(s.g.infection(twin)->_customBlock_IsSickButUninfected());
    EXPECT_EQ(s.g.characterOn(twin)->getAnimation(), "Sick");
    EXPECT_EQ(s.say("_customBlock_CountInfectedCards").asNumber(), 1);
    EXPECT_EQ(BoardGame::count("_customEvent_SoundVirusAppa"), 1);
    // The twin infected too: both are sick. Healing one makes the other well.
    s.infect(twin);
    EXPECT_TRUE(s.g.infection(card)->_Sick);
    s.g.infection(card)->_customBlock_Heal();
    EXPECT_FALSE(s.g.infection(card)->_Infected);
    EXPECT_TRUE(s.g.infection(card)->_JustHealed);
    EXPECT_TRUE(s.g.infection(card)->_Sick);
    EXPECT_FALSE(s.g.infection(twin)->_Sick);
    EXPECT_EQ(actorsIn(s.g.boardInfection()->_VirusToBeKilled).size(), 1u);
    // A just-healed card is no candidate of a spread.
    EXPECT_FALSE(s.g.infection(card)->_customBlock_HasInfectedNeighbour());
    EXPECT_FALSE(s.g.infection(card)->_customBlock_CanBeInfectedAtRandom());
    // Off the board: still sick, but no longer sick and uninfected; never infected again.
    s.g.turn(twin)->_customBlock_RemoveCard();
    s.g.infection(twin)->_customBlock_Heal();
    s.g.infection(twin)->_Sick = true;
    EXPECT_TRUE(s.g.infection(twin)->_customBlock_IsSick());
    EXPECT_FALSE(s.g.infection(twin)->_customBlock_IsSickButUninfected());
}

TEST(CardInfectionTest, TheLastSeriousVirusResistsAPairButNotTheLastPair) {
    Sick s(twoRows(), 3);
    const auto works = s.g.live(6);
    s.infect(works[0]);
    s.g.infection(works[0])->_customBlock_Heal();
    EXPECT_TRUE(s.infected(works[0]));
    EXPECT_EQ(BoardGame::count("_customEvent_SoundClickFalse"), 1) << "the virus shakes";
    // Two infected: the first heal succeeds, the second is resisted.
    s.infect(works[1]);
    s.g.infection(works[0])->_customBlock_Heal();
    s.g.infection(works[1])->_customBlock_Heal();
    EXPECT_FALSE(s.infected(works[0]));
    EXPECT_TRUE(s.infected(works[1]));
    // With two cards left, the last one is healed.
    for (const ActorPtr& c : s.g.cards())
        if (c != works[1] && c != s.g.twinOf(works[1]))
            game::scripts::board::removeFirst(s.g.selection()->_CardsDisplayed, Value(c));
    s.g.infection(works[1])->_customBlock_Heal();
    EXPECT_FALSE(s.infected(works[1]));
}

TEST(CardInfectionTest, ACardHealedByThePillAndThenByAPairPaysItsVirusInFull) {
    Sick s(twoRows(), 0);
    const ActorPtr card = s.g.live(6)[0];
    s.infect(card);
    const ActorPtr virus = s.g.infection(card)->_Virus;
    s.g.infection(card)->_customBlock_HealSpecial();
    EXPECT_TRUE(s.g.virus(virus)->_SpecialDeath);
    EXPECT_FALSE(s.g.virus(virus)->_DeathFromPairAndSpecial);
    s.g.infection(card)->_customBlock_Heal();
    EXPECT_TRUE(s.g.virus(virus)->_DeathFromPairAndSpecial);
    // Once the turn is over the mark is gone, and a heal changes nothing.
    s.g.infection(card)->_customBlock_CleanJustHealedStatus();
    s.g.virus(virus)->_DeathFromPairAndSpecial = false;
    s.g.infection(card)->_customBlock_Heal();
    EXPECT_FALSE(s.g.virus(virus)->_DeathFromPairAndSpecial);
}

// ---- the spread ----

TEST(BoardInfectionTest, TheSpreadFollowsTheInfectionKind) {
    struct Case {
        const char* name;
        double kind;
        int cols;  // two rows of this many cards
        int red;
        int infectedAfter;  // with the one infected card
        bool infectFirst = true;
    };
    const Case cases[] = {
        {"benign: a neighbour", 0, 3, 5, 2},
        {"normal: a neighbour", 1, 3, 0, 2},
        {"omnipresent: anywhere", 2, 3, 0, 2},
        {"omnipresent, protected by red tokens", 2, 3, 1, 1},
        {"omnipresent, four cards", 2, 2, 0, 1},
        {"serious, protected by red tokens", 3, 3, 2, 1},
        {"insidious: the sick twin", 4, 3, 0, 2},
        {"an unknown kind", 7, 3, 0, 1},
        {"two cards left", 0, 1, 0, 1},
        {"no infected card: no candidate", 0, 3, 0, 0, false},
        {"insidious, no infected card", 4, 3, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sick s(twoRows(c.cols), c.kind);
        s.g.stubAnswer(BoardGame::kRedCounter, "_customBlock_GetRedProtectionZelkovCount", Value(c.red));
        const ActorPtr first = s.g.live(6)[0];
        if (c.infectFirst) s.infect(first);
        s.say("_customEvent_Propagate");
        EXPECT_EQ(s.countInfected(), c.infectedAfter);
        EXPECT_EQ(s.say("_customBlock_CountInfectedCards").asNumber(), c.infectedAfter);
        for (const ActorPtr& card : s.g.cards()) {
            if (card == first || !s.infected(card)) continue;
            if (c.kind == 4) {
                EXPECT_EQ(card, s.g.twinOf(first));
            }
            if (c.kind == 0 || c.kind == 1) {
                EXPECT_TRUE(game::scripts::board::listContains(s.g.infection(first)->_Neighbours, Value(card)));
            }
        }
    }
}

TEST(BoardInfectionTest, ASeriousSpreadInfectsEachNeighbourWithAChanceOfOneInThree) {
    Sick s(twoRows(), 3);
    s.g.stubAnswer(BoardGame::kRedCounter, "_customBlock_GetRedProtectionZelkovCount", Value(0));
    const ActorPtr first = s.g.live(6)[1];  // the middle of the lower row: three neighbours
    s.infect(first);
    int infected = 0;
    const int runs = 150;
    for (int run = 0; run < runs; ++run) {
        s.g.harness.random.seed(std::uint64_t(run));
        s.say("_customEvent_Propagate");
        infected += s.countInfected() - 1;
        for (const ActorPtr& c : s.g.cards()) {
            if (s.infected(c) && c != first) {
                EXPECT_TRUE(game::scripts::board::listContains(s.g.infection(first)->_Neighbours, Value(c)));
            }
        }
        s.keepOnly(first);
    }
    EXPECT_NEAR(double(infected) / (3.0 * runs), 1.0 / 3, 0.08);
}

TEST(BoardInfectionTest, AnInsidiousSpreadWithoutASickTwinInfectsANeighbourAndSaysHowManyTwinsItFound) {
    Sick s(twoRows(), 4);
    const ActorPtr first = s.g.live(6)[0];
    s.infect(first);
    s.infect(s.g.twinOf(first));  // the twin is infected: no sick twin is left
    s.g.traces.clear();
    EXPECT_FALSE(s.say("_customBlock_InfectTwin").asBoolean());
    EXPECT_TRUE(s.g.traces.contains("Sick twins to infect: 0"));
    s.say("_customEvent_Propagate");
    EXPECT_EQ(s.countInfected(), 3);
}

// ---- infections at the start ----

TEST(BoardInfectionTest, TheStartInfectsTheFlaggedCardsThenRandomWorkCards) {
    struct Case {
        double count;
        int flagged;  // home cards flagged for the start
        int infected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{0, 1, 1},   {2.7, 0, 2},          {2.7, 1, 3}, {100, 0, 3},
                          {inf, 0, 3}, {std::nan(""), 1, 1}, {-2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Sick s(twoRows(), 0);
        for (int i = 0; i < c.flagged; ++i) s.g.infection(s.g.live(2)[std::size_t(i)])->_InfectedAtStart = true;
        s.say("_customBlock_InfectRandomCardsAtStart", {Value(c.count)});
        EXPECT_EQ(s.countInfected(), c.infected);
        for (const ActorPtr& h : s.g.live(2))
            EXPECT_EQ(s.infected(h), s.g.infection(h)->_InfectedAtStart) << "random draws take work cards only";
    }
}

// ---- killing the viruses of a turn ----

// A board whose level pays the red token bonus, with n viruses healed into
// the kill list.
struct Kills : Sick {
    std::vector<ActorPtr> healed;
    explicit Kills(int n) : Sick(BoardGame::grid(4, 2, 15, {2, 2, 2, 2, 6, 6, 6, 6}), 0) {
        g.stubAnswer(kLM, "_customBlock_GetRedZelkovBonus", Value(true));
        for (int i = 0; i < n; ++i) {
            const ActorPtr c = g.live(6)[std::size_t(i)];
            infect(c);
            healed.push_back(g.infection(c)->_Virus);
            g.infection(c)->_customBlock_Heal();
        }
    }
    // The times of the death sounds, from t0.
    std::vector<int> deaths(int t0) const {
        std::vector<int> out;
        for (const auto& e : ShoutLog::entries)
            if (e.name == "_customEvent_SoundVirusDeath") out.push_back(e.ms - t0);
        return out;
    }
};

TEST(BoardInfectionTest, KillsComeTwoHundredMsApartAndTheRescueAfterThem) {
    struct Case {
        int viruses;
        std::vector<int> deaths;  // ms; a kill due at once comes in the first step
        int rescue;
        double answer;
    };
    const Case cases[] = {{0, {}, 200, 0.25}, {1, {10}, 400, 0.45}, {3, {10, 200, 400}, 800, 0.85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viruses);
        Kills k(c.viruses);
        auto& board = *k.g.boardInfection();
        const int t0 = k.g.ms;
        EXPECT_NEAR(k.say("_customBlock_KillVirusInList").asNumber(), c.answer, 1e-12);
        k.g.wait(c.rescue - 10);
        EXPECT_EQ(actorsIn(board._VirusToBeKilled).size(), std::size_t(c.viruses));
        k.g.tick();
        EXPECT_TRUE(board._VirusToBeKilled->empty());
        k.g.wait(2000);
        EXPECT_EQ(k.deaths(t0), c.deaths);
        // One red token per virus, sent to the counter.
        EXPECT_EQ(BoardGame::stubCount("_customBlock_SendZelkovToRedZelkovCount"), c.viruses);
    }
}

TEST(BoardInfectionTest, AVirusIsKilledOnceWhateverAsksForItsDeathAgain) {
    Kills k(3);
    const int t0 = k.g.ms;
    k.say("_customBlock_KillVirusInList");
    k.g.wait(100);
    // A second match before the rescue: one more healed virus, and the
    // three of the first still in the list.
    const ActorPtr fourth = k.g.live(6)[3];
    k.infect(fourth);
    const ActorPtr late = k.g.infection(fourth)->_Virus;
    k.g.infection(fourth)->_customBlock_Heal();
    EXPECT_NEAR(k.say("_customBlock_KillVirusInList").asNumber(), 0.45, 1e-12);
    k.g.wait(300);
    // A kill and a suicide of bubbles dying or dead.
    for (const ActorPtr& v : k.healed) {
        k.g.virus(v)->_customBlock_KillVirus();
        k.g.virus(v)->_customBlock_Suicide();
    }
    k.g.wait(2000);
    EXPECT_EQ(k.deaths(t0), (std::vector<int>{10, 110, 200, 400}));
    EXPECT_EQ(BoardGame::stubCount("_customBlock_SendZelkovToRedZelkovCount"), 4);
    EXPECT_TRUE(k.g.virus(late)->dying());
}

TEST(BoardInfectionTest, TheRescueHealsTheOneInfectedCardOfTheLastPair) {
    for (double kind : {0.0, 3.0}) {
        SCOPED_TRACE(kind);
        // Four cards without neighbours: no heal reaches across.
        Sick s(BoardGame::grid(4, 1, 15, {2, 6, 2, 6}), kind);
        const ActorPtr sick = s.g.live(6)[0];
        s.infect(sick);
        ActorPtr other;
        for (const ActorPtr& h : s.g.live(2))
            if (h != s.g.twinOf(sick)) other = h;
        Script::sayToScene("Board_CardSelection", "_customBlock_PlayerTurnedCard", {Value(other)});
        Script::sayToScene("Board_CardSelection", "_customBlock_PlayerTurnedCard", {Value(s.g.twinOf(other))});
        s.g.wait(600);
        EXPECT_TRUE(s.infected(sick));
        s.g.wait(200);
        EXPECT_FALSE(s.infected(sick));
        EXPECT_TRUE(s.g.virus(s.g.infection(sick)->_Virus)->dying());
        EXPECT_EQ(s.say("_customBlock_CountInfectedCards").asNumber(), 0);
    }
}

// ---- the virus that comes back ----

TEST(BoardInfectionTest, AVirusComesBackAfterAMatchThatLeftNoInfectedCardForTheKindsThatReturn) {
    struct Case {
        double kind;
        int cols;
        bool marked;
        int infectedAfter;
    };
    const Case cases[] = {{1, 3, true, 1},  {3, 3, true, 1},  {4, 3, true, 1},
                          {0, 3, false, 0}, {2, 3, false, 0}, {1, 2, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", " + std::to_string(2 * c.cols) + " cards");
        Sick s(twoRows(c.cols), c.kind);
        s.say("_customBlock_SetVirusToResurect");
        EXPECT_EQ(s.say("_customBlock_HasVirusToResurect").asBoolean(), c.marked);
        s.say("_customBlock_ResurectVirus");
        EXPECT_EQ(s.countInfected(), c.infectedAfter);
        EXPECT_FALSE(s.say("_customBlock_HasVirusToResurect").asBoolean());
    }
}

// ---- the pill ----

TEST(BoardInfectionTest, ThePillLiesOnAnInfectedCardAndHealsItAtTheNextMatch) {
    Sick s(twoRows(), 0);
    s.g.stubAnswer(kLM, "_customBlock_GetPillBonus", Value(true));
    auto& board = *s.g.boardInfection();
    // No infected card: the bonus is earned without a carrier.
    s.say("_customBlock_FindNextRandomHeal");
    EXPECT_TRUE(board._BonusButNoVirus);
    EXPECT_TRUE(s.g.live(711).empty());
    s.say("_customBlock_ReleaseNextRandomHeal");
    const ActorPtr card = s.g.live(6)[1];
    s.infect(card);
    s.say("_customBlock_FindNextRandomHeal");
    ASSERT_EQ(s.g.live(711).size(), 1u);
    const ActorPtr pill = s.g.live(711)[0];
    EXPECT_EQ(board._NextRandomHeal, card);
    EXPECT_EQ(board._Pill, pill);
    EXPECT_EQ(pill->getLayerName(), "bulle");
    EXPECT_EQ(pill->getXCenter(), std::round(card->getXCenter()));
    const ActorPtr virus = s.g.infection(card)->_Virus;
    s.say("_customBlock_HealRandomCard", {Value(s.g.live(2)[0])});
    EXPECT_FALSE(s.infected(card));
    EXPECT_TRUE(s.g.virus(virus)->_SpecialDeath);
    EXPECT_FALSE(board._NextRandomHeal);
    EXPECT_FALSE(board._Pill);
    s.g.wait(510);
    EXPECT_TRUE(pill->isRecycled());
    // Serious with one infected card: no pill, and no heal by it.
    Sick serious(twoRows(), 3);
    serious.g.stubAnswer(kLM, "_customBlock_GetPillBonus", Value(true));
    const ActorPtr lone = serious.g.live(6)[0];
    serious.infect(lone);
    serious.say("_customBlock_FindNextRandomHeal");
    EXPECT_TRUE(serious.g.boardInfection()->_BonusButNoVirus);
    serious.say("_customBlock_HealRandomCard");
    EXPECT_TRUE(serious.infected(lone));
}

}  // namespace

namespace {

TEST(BoardInfectionTest, ASecondPillTakesTheFirstAwaySoThatOneAtMostStaysOnTheBoard) {
    Sick s(twoRows(), 0);
    s.g.stubAnswer(kLM, "_customBlock_GetPillBonus", Value(true));
    s.infect(s.g.live(6)[0]);
    s.infect(s.g.live(6)[1]);
    auto& board = *s.g.boardInfection();
    // Two placements with no match between them, as when a later match is
    // resolved before the follow-up of the earlier one.
    s.say("_customBlock_FindNextRandomHeal");
    const ActorPtr first = board._Pill;
    ASSERT_TRUE(first);
    s.say("_customBlock_FindNextRandomHeal");
    const ActorPtr second = board._Pill;
    ASSERT_TRUE(second && second != first);
    s.g.wait(510);
    EXPECT_TRUE(first->isRecycled());
    EXPECT_EQ(s.g.live(711), std::vector<ActorPtr>{second});
    // The one left is the one the next mismatch takes away.
    s.say("_customBlock_ReleaseNextRandomHeal");
    s.g.wait(510);
    EXPECT_TRUE(s.g.live(711).empty());
}

}  // namespace
