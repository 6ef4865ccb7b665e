// A small board played from its dealing to its last pair with the mouse,
// as a player who remembers every card would, with the level manager and
// its neighbours standing in.
#include <set>

#include "BoardFixture.h"

namespace {

using namespace board_test;
using game::scripts::isLive;

constexpr const char* kLM = BoardGame::kLevelManager;
constexpr double kInsidious = 4;

struct Player {
    BoardGame g;
    std::vector<ActorPtr> cards;  // row after row: three home cards above three work cards

    Player() {
        g.board(BoardGame::grid(3, 2, 12, {2, 2, 2, 6, 6, 6}), true);
        g.start();
        for (int id : {203, 204, 209, 212, 213}) g.sounds.add(id, 100000);
        g.track(kLM, "_customEvent_CheckEndGame");
        g.track(kLM, "_customEvent_BoardPlacementDone");
        g.deal(0, kInsidious);
        cards = g.cards();
    }
    int at(const ActorPtr& c) const { return int(std::find(cards.begin(), cards.end(), c) - cards.begin()); }
    // The 1.2-width grid's neighbours: above, below, left and right.
    static bool nextTo(int a, int b) { return (a / 3 == b / 3 && std::abs(a - b) == 1) || std::abs(a - b) == 3; }

    // A card turned as the player turns it: a bubble it opens is read and
    // closed with a press beside the board.
    void turn(const ActorPtr& c) {
        g.click(c);
        g.wait(60);
        if (isLive(g.turn(c)->_CardBubble) && !g.turn(c)->_CardBubble->isRecycled()) {
            g.wait(550);
            g.clickAt(60, 44);
        }
    }
    void pair(const ActorPtr& a, const ActorPtr& b) {
        turn(a);
        turn(b);
        g.wait(1500);
    }
};

TEST(BoardPlayTest, ASmallBoardPlaysToItsEndWithTheShoutsInTheirOrder) {
    Player p;
    BoardGame& g = p.g;
    std::vector<std::string> expected;
    auto add = [&](std::initializer_list<const char*> names, int times = 1) {
        for (int i = 0; i < times; ++i)
            for (const char* n : names) expected.push_back(n);
    };

    // The memorising phase shows the six cards one after another.
    g.show()->_customBlock_ShowCards(0.05, 0.5, 2);
    g.wait(1200);
    ASSERT_TRUE(g.show()->_customBlock_CanPlay_Show());
    add({"_customEvent_SoundCardFlip"}, 6);

    // The level manager's part at the end of it: a work card infected at the start.
    const ActorPtr first = g.live(6)[0];
    const ActorPtr sickTwin = g.twinOf(first);
    g.infection(first)->_InfectedAtStart = true;
    Script::sayToScene("Board_Infection", "_customBlock_InfectRandomCardsAtStart", {Value(0)});
    Script::sayToScene("Board_CardSelection", "_customBlock_DsiplayHints");
    add({"_customEvent_SoundVirusAppa"});

    // The infected card refuses the click, with the refusal sound.
    p.turn(first);
    add({"_customEvent_SoundClickFalse"});
    const auto& refusal = trelvox::testing::ScriptSounds::channel(2).currentClip;
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->ID, 204);

    // A mismatch: both turn back, and the insidious virus takes the sick twin.
    ActorPtr home, work;
    for (const ActorPtr& h : g.live(2))
        if (h != sickTwin) home = h;
    for (const ActorPtr& w : g.live(6))
        if (w != first && w != g.twinOf(home)) work = w;
    p.pair(home, work);
    add({"_customEvent_SoundClick", "_customEvent_SoundCardFlip"}, 2);
    add({"_customEvent_SoundVirusAppa"});
    EXPECT_TRUE(g.infection(sickTwin)->_Infected);
    EXPECT_EQ(g.turn(home)->_CardStatus, 0);
    EXPECT_EQ(g.turn(work)->_CardStatus, 0);

    // The two free pairs, then the pair the virus held: each match heals the
    // infected cards next to it, whose viruses die one after another.
    std::set<int> infected = {p.at(first), p.at(sickTwin)};
    std::vector<ActorPtr> order;
    for (const ActorPtr& h : g.live(2))
        if (h != sickTwin) order.push_back(h);
    order.push_back(sickTwin);
    for (const ActorPtr& h : order) {
        const ActorPtr w = g.twinOf(h);
        p.pair(h, w);
        add({"_customEvent_SoundClick", "_customEvent_SoundCardFlip"}, 2);
        for (auto it = infected.begin(); it != infected.end();)
            if (Player::nextTo(*it, p.at(h)) || Player::nextTo(*it, p.at(w))) {
                add({"_customEvent_SoundVirusDeath"});
                it = infected.erase(it);
            } else {
                ++it;
            }
        EXPECT_FALSE(g.turn(h)->_OnBoard);
        EXPECT_FALSE(g.turn(w)->_OnBoard);
    }

    EXPECT_EQ(BoardGame::shouts(), expected);
    EXPECT_EQ(g.selection()->_customBlock_CountCardsOnBoard(), 0);
    EXPECT_EQ(g.selection()->_CardsHidden->size(), 6u);
    EXPECT_EQ(Script::sayToScene("Board_Infection", "_customBlock_CountInfectedCards").asNumber(), 0);
    int endChecks = 0, phaseEnds = 0;
    for (const auto& h : g.heard) {
        endChecks += h.member == "_customEvent_CheckEndGame";
        phaseEnds += h.member == "_customEvent_BoardPlacementDone";
    }
    EXPECT_EQ(endChecks, 4) << "one after each pair";
    EXPECT_EQ(phaseEnds, 1);
    EXPECT_TRUE(g.traces.contains("Sick twins to infect: 1"));
    EXPECT_EQ(g.failures(), std::vector<std::string>{});
}

}  // namespace
