// The referee of a board, the dealing and the memorising phase, on a board
// scene whose level manager, tokens and counter are stand-ins.
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "BoardFixture.h"

namespace {

using namespace board_test;
using Heard = BoardGame::Heard;
using game::scripts::actorOf;

constexpr const char* kLM = BoardGame::kLevelManager;
constexpr const char* kInfection = "Design_91_91_BoardInfection";

// Two rows of three: home cards above their work cards, 1.2 widths apart.
std::vector<BoardGame::Placement> smallBoard() { return BoardGame::grid(3, 2, 12, {2, 2, 2, 6, 6, 6}); }

// A card of the other kind that is not the card's twin.
ActorPtr notTwinOf(BoardGame& g, const ActorPtr& card) {
    for (const ActorPtr& c : g.cards())
        if (c != card && c != g.twinOf(card) && g.typeOf(c) != g.typeOf(card)) return c;
    return nullptr;
}

// ---- the referee ----

// A referee with the infection rules and the level manager as stand-ins
// that log what reaches them, and when.
struct Referee {
    BoardGame g;
    ActorPtr counter;
    int t0 = 0;

    explicit Referee(bool virusToReturn = false, std::vector<BoardGame::Placement> cards = smallBoard()) {
        BoardGame::standIn(kInfection, false,
                           {{"_customBlock_CleanAllJustHealedStatus", Value()},
                            {"_customBlock_ReleaseNextRandomHeal", Value()},
                            {"_customBlock_HasVirusToResurect", Value(false)},
                            {"_customBlock_HealRandomCard", Value()},
                            {"_customBlock_KillVirusInList", Value(0.45)},
                            {"_customBlock_SetVirusToResurect", Value()},
                            {"_customBlock_FindNextRandomHeal", Value()},
                            {"_customEvent_Propagate", Value()},
                            {"_customBlock_ResurectVirus", Value()},
                            {"_customBlock_PrepareInfection", Value()}});
        g.board(cards);
        g.start();
        g.deal(0);
        g.openPlay();
        counter = g.create(688, 50, 40);
        for (const char* m :
             {"_customBlock_CleanAllJustHealedStatus", "_customBlock_ReleaseNextRandomHeal",
              "_customBlock_HealRandomCard", "_customBlock_SetVirusToResurect", "_customBlock_FindNextRandomHeal",
              "_customEvent_Propagate", "_customBlock_ResurectVirus"})
            g.track(kInfection, m);
        g.track(kInfection, "_customBlock_KillVirusInList", Value(0.45));
        g.track(kInfection, "_customBlock_HasVirusToResurect", Value(virusToReturn));
        g.track(kLM, "_customBlock_GetRedZelkovCount", Value(counter));
        g.track(kLM, "_customBlock_AddZelkov", Value(2));
        g.track(kLM, "_customBlock_CalculateInfectionRatio");
        g.track(kLM, "_customEvent_CheckEndGame");
        g.track(BoardGame::kRedCounter, "_customBlock_DecreaseRedZelkov");
    }
    void report(const ActorPtr& first, const ActorPtr& second) {
        g.heard.clear();
        t0 = g.ms;
        Script::sayToScene("Board_CardSelection", "_customBlock_PlayerTurnedCard", {Value(first)});
        Script::sayToScene("Board_CardSelection", "_customBlock_PlayerTurnedCard", {Value(second)});
    }
    // What was heard since the report, the times counted from it.
    std::vector<Heard> since() const {
        std::vector<Heard> out;
        for (Heard h : g.heard) out.push_back({h.ms - t0, h.member});
        return out;
    }
    double status() { return g.selection()->_MemoryCardsStatus; }
};

TEST(CardSelectionTest, ResolvesAPairInTimedStepsCountedFromTheSecondCard) {
    // The follow-up of a match is a task made by the 600 ms task: it counts
    // that step too, so it comes 10 ms before 600 + 450.
    const std::vector<Heard> match = {{0, "_customBlock_CleanAllJustHealedStatus"},
                                      {600, "_customBlock_HealRandomCard"},
                                      {600, "_customBlock_AddZelkov"},
                                      {600, "_customBlock_KillVirusInList"},
                                      {600, "_customBlock_CalculateInfectionRatio"},
                                      {600, "_customBlock_SetVirusToResurect"},
                                      {1040, "_customEvent_CheckEndGame"}};
    const std::vector<Heard> mismatch = {
        {0, "_customBlock_CleanAllJustHealedStatus"}, {0, "_customBlock_ReleaseNextRandomHeal"},
        {0, "_customBlock_GetRedZelkovCount"},        {0, "_customBlock_DecreaseRedZelkov"},
        {0, "_customBlock_HasVirusToResurect"},       {600, "_customEvent_Propagate"},
        {600, "_customBlock_HasVirusToResurect"},     {650, "_customEvent_CheckEndGame"}};
    std::vector<Heard> returning = mismatch;
    returning.push_back({1000, "_customBlock_ResurectVirus"});
    struct Case {
        const char* name;
        bool match;
        bool virusToReturn;
        std::vector<Heard> heard;
        int unlockedAt;  // ms: the board takes cards again
    };
    const Case cases[] = {
        {"match", true, false, match, 600},
        {"mismatch", false, false, mismatch, 600},
        {"mismatch with a virus to return", false, true, returning, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Referee r(c.virusToReturn);
        const ActorPtr first = r.g.cards()[0];
        const ActorPtr second = c.match ? r.g.twinOf(first) : notTwinOf(r.g, first);
        r.report(first, second);
        EXPECT_EQ(r.status(), 2);
        r.g.wait(c.unlockedAt - 10);
        EXPECT_EQ(r.status(), 2);
        EXPECT_FALSE(r.g.selection()->_customBlock_CheckCanPlay_Cards());
        r.g.tick();
        EXPECT_EQ(r.status(), 0);
        EXPECT_TRUE(r.g.selection()->_customBlock_CheckCanPlay_Cards());
        r.g.wait(1500);
        EXPECT_EQ(r.since(), c.heard);
        const auto& s = *r.g.selection();
        EXPECT_EQ(s._CardsDisplayed->size(), c.match ? 4u : 6u);
        EXPECT_EQ(s._CardsHidden->size(), c.match ? 2u : 0u);
        EXPECT_EQ(s._NumberOfChainedSuccess, c.match ? 1 : 0);
        if (c.match) {
            EXPECT_EQ(s._AnimationLenght, 2);
            EXPECT_EQ(s._TempNumber, 0.45);
            EXPECT_FALSE(r.g.turn(first)->_OnBoard);
            EXPECT_TRUE(actorOf((*s._CardsHidden)[0]) == first && actorOf((*s._CardsHidden)[1]) == second);
        }
    }
}

TEST(CardSelectionTest, TheSecondMatchInARowPlacesThePillAndAMismatchEndsTheChain) {
    Referee r;
    const auto cards = r.g.cards();
    const ActorPtr a = cards[0], b = cards[1], c = cards[2];
    auto heardPill = [&] {
        for (const Heard& h : r.since())
            if (h.member == "_customBlock_FindNextRandomHeal") return true;
        return false;
    };
    r.report(a, r.g.twinOf(a));
    r.g.wait(1200);
    EXPECT_FALSE(heardPill());
    // A card reported while a pair resolves is ignored.
    r.report(b, r.g.twinOf(b));
    Script::sayToScene("Board_CardSelection", "_customBlock_PlayerTurnedCard", {Value(c)});
    EXPECT_EQ(r.g.selection()->_SecondCard, r.g.twinOf(b));
    r.g.wait(1200);
    EXPECT_TRUE(heardPill());
    EXPECT_EQ(r.g.selection()->_NumberOfChainedSuccess, 2);
    r.report(c, notTwinOf(r.g, c));
    EXPECT_EQ(r.g.selection()->_NumberOfChainedSuccess, 0);
}

TEST(CardSelectionTest, EachBubbleCardAnswersOnceAndAsksForItsText) {
    Referee r;
    r.g.stubAnswer(kLM, "_customBlock_GetBubbleTextNumber",
                   Value::function([](const ValueList& args) { return Value("text " + args.at(0).toString()); }));
    auto& s = *r.g.selection();
    ASSERT_EQ(s._BubbleCardList->size(), 2u);
    const ActorPtr home = actorOf((*s._BubbleCardList)[0]);
    const ActorPtr work = actorOf((*s._BubbleCardList)[1]);
    EXPECT_EQ(r.g.typeOf(home), 2);
    EXPECT_EQ(work, r.g.twinOf(home));
    EXPECT_EQ(s._BubbleCharacter, r.g.turn(home)->_CharacType);
    const ActorPtr other = notTwinOf(r.g, home);
    EXPECT_FALSE(s._customBlock_CheckBubble(other));
    EXPECT_TRUE(s._customBlock_CheckBubble(work));
    EXPECT_EQ(s._customBlock_GetBubbleText(), "text 1");
    EXPECT_FALSE(s._customBlock_CheckBubble(work));
    EXPECT_TRUE(s._customBlock_CheckBubble(home));
    EXPECT_EQ(s._customBlock_GetBubbleText(), "text 2");
    EXPECT_FALSE(s._customBlock_CheckBubble(home));
}

TEST(CardSelectionTest, ABoardWithoutAHomeCardOfTheFirstSetHasNoBubblePair) {
    Referee r(false, BoardGame::grid(2, 2, 12, {214, 214, 216, 216}));
    auto& s = *r.g.selection();
    EXPECT_EQ(s._MemoryCardsStatus, 0);
    EXPECT_TRUE(s._BubbleCardList->empty());
    EXPECT_FALSE(s._BubbleCharacter);
    for (const ActorPtr& c : r.g.cards()) EXPECT_FALSE(s._customBlock_CheckBubble(c));
    EXPECT_EQ(r.g.failures(), std::vector<std::string>{});
}

TEST(CardSelectionTest, DealingLocksTheBoardUntilItIsRegisteredAgain) {
    Referee r;
    auto& s = *r.g.selection();
    const ActorPtr a = r.g.cards()[0];
    r.report(a, r.g.twinOf(a));
    r.g.wait(1200);
    EXPECT_EQ(s._customBlock_CountCardsOnBoard(), 4);
    s._customBlock_SetCardsCreated(false);
    EXPECT_FALSE(s._customBlock_CheckCanPlay_Cards());
    Script::sayToScene("Board_CardSelection", "_customBlock_PlayerTurnedCard", {Value(r.g.cards()[1])});
    EXPECT_EQ(s._MemoryCardsStatus, -1);
    s._customBlock_SetCardsCreated(true);
    // Every live card of the group again, the removed pair included: it is hidden, not dead.
    EXPECT_EQ(s._customBlock_CountCardsOnBoard(), 6);
    EXPECT_TRUE(s._CardsHidden->empty());
    EXPECT_TRUE(s._customBlock_CheckCanPlay_Cards());
}

// ---- dealing ----

TEST(CardsPlacementTest, EverySetDealsTwinsOntoOneHomeAndOneWorkCardOfOneSet) {
    for (int set = 0; set <= 7; ++set) {
        SCOPED_TRACE("set " + std::to_string(set));
        const auto& cs = game::scripts::CardsPlacement::characterSet(set);
        const int m = int(cs.main.size()), b = int(cs.blue.size());
        // With a second set every character is dealt; without one the second
        // kind of cards takes the one character the first kind left.
        const int homes = b ? m : m - 1, extra = b ? b : 1;
        std::vector<BoardGame::Placement> cards;
        for (int type : {2, 6})
            for (int i = 0; i < homes; ++i) cards.push_back({type, 2.0 + i, 2});
        for (int type : {214, 216})
            for (int i = 0; i < extra; ++i) cards.push_back({type, 2.0 + i, 30});
        BoardGame g;
        g.board(cards);
        g.start();
        const std::set<int> mainTypes(cs.main.begin(), cs.main.end()), blueTypes(cs.blue.begin(), cs.blue.end());
        for (int seed = 0; seed < 50; ++seed) {
            // The last deal's characters go back to the pool, to be made again.
            for (const ActorPtr& card : g.cards())
                if (ActorPtr face = g.characterOn(card)) Script::recycleActor(face);
            g.harness.random.seed(std::uint64_t(seed));
            Script::sayToScene("Board_CardsPlacement", "_customBlock_intializesCharactersSet", {Value(set)});
            Script::sayToScene("Board_CardsPlacement", "_customBlock_SetCards");
            EXPECT_EQ(Script::sayToScene("Board_CardsPlacement", "_customBlock_GetPairsCount").asNumber(),
                      homes + extra);
            std::map<int, int> onCards;  // character type -> cards showing it
            for (const ActorPtr& card : g.cards()) {
                const ActorPtr face = g.characterOn(card);
                ASSERT_TRUE(face);
                ++onCards[g.typeOf(face)];
                const ActorPtr twinCard = g.twinOf(card);
                ASSERT_TRUE(twinCard);
                EXPECT_EQ(g.twinOf(twinCard), card);
                EXPECT_EQ(g.typeOf(g.characterOn(twinCard)), g.typeOf(face));
                const int k = g.typeOf(card), t = g.typeOf(twinCard);
                EXPECT_TRUE((k == 2 && t == 6) || (k == 6 && t == 2) || (k == 214 && t == 216) ||
                            (k == 216 && t == 214))
                    << k << " with " << t;
                const bool second = k == 214 || k == 216;
                EXPECT_TRUE((second && b ? blueTypes : mainTypes).count(g.typeOf(face))) << g.typeOf(face);
            }
            for (const auto& [type, n] : onCards) EXPECT_EQ(n, 2) << type;
        }
        EXPECT_EQ(g.placement()->_TwoSets, b > 0);
        EXPECT_EQ(g.placement()->_SimilaritiesHint, cs.similaritiesHint);
    }
}

TEST(CardsPlacementTest, ASetNumberOutsideTheTableTakesTheFullSet) {
    const auto& full = game::scripts::CardsPlacement::characterSet(6);
    EXPECT_EQ(full.main.size(), 24u);
    EXPECT_TRUE(full.similaritiesHint);
    for (double set : {8.0, -1.0, 2.5, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(&game::scripts::CardsPlacement::characterSet(set), &full) << set;
    const std::vector<std::pair<double, std::size_t>> sizes = {{0, 4}, {1, 6},  {2, 8}, {3, 16},
                                                               {4, 6}, {5, 12}, {7, 9}};
    for (auto [set, n] : sizes) EXPECT_EQ(game::scripts::CardsPlacement::characterSet(set).main.size(), n) << set;
}

TEST(CardsPlacementTest, ACardTheStocksCannotServeGetsNoCharacterAndOneTraceNamesTheScene) {
    // Five home and five work cards for the four characters of set 0, and a
    // fifth work card of the second kind with no home card to pair with.
    std::vector<BoardGame::Placement> cards;
    for (int i = 0; i < 5; ++i) cards.push_back({2, 2.0 + 12 * i, 2});
    for (int i = 0; i < 5; ++i) cards.push_back({6, 2.0 + 12 * i, 14});
    cards.push_back({216, 2, 26});
    BoardGame g;
    g.board(cards);
    g.start();
    g.deal(0);
    int bare = 0;
    for (const ActorPtr& c : g.cards())
        if (!g.characterOn(c)) {
            ++bare;
            EXPECT_EQ(g.turn(c)->_CardStatus, -1);
            EXPECT_FALSE(g.twinOf(c));
            EXPECT_FALSE(g.turn(c)->_CharacType);
        }
    EXPECT_EQ(bare, 3);
    EXPECT_EQ(g.placement()->_PairsNumber, 4);
    int traced = 0;
    for (const auto& m : g.traces.messages()) traced += m == "Not enough characters for the cards of scene Board";
    EXPECT_EQ(traced, 1);
    // The board still opens, and a card without a character refuses a click.
    EXPECT_EQ(g.selection()->_MemoryCardsStatus, 0);
    g.openPlay();
    for (const ActorPtr& c : g.cards())
        if (!g.characterOn(c)) {
            g.click(c);
            break;
        }
    EXPECT_EQ(BoardGame::shouts(), std::vector<std::string>{"_customEvent_SoundClickFalse"});
}

TEST(CardsPlacementTest, TakenBackCharactersGoToTheMainStocksByCardKind) {
    BoardGame g;
    g.board(BoardGame::grid(2, 2, 12, {214, 214, 216, 216}));
    g.start();
    g.deal(4);
    auto& p = *g.placement();
    ASSERT_TRUE(p._TwoSets);
    const std::size_t home = p._CharactersStockHome->size(), work = p._CharactersStockWork->size();
    const ActorPtr blueHome = g.live(214)[0], blueWork = g.live(216)[0];
    p._customBlock_StoreCharacter(g.characterOn(blueHome), blueHome);
    p._customBlock_StoreCharacter(g.characterOn(blueWork), blueWork);
    EXPECT_EQ(p._CharactersStockHome->size(), home + 1);
    EXPECT_EQ(p._CharactersStockWork->size(), work + 1);
    EXPECT_EQ(actorOf(p._CharactersStockHome->back()), g.characterOn(blueHome));
    EXPECT_EQ(p._customBlock_GetBleuHomeCharactersStock(), p._CharactersStockHomeBleu);
}

TEST(CardsPlacementTest, EnterRestartsTheBoardUnlessTheBehaviourIsDisabled) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        BoardGame g;
        g.board(smallBoard());
        g.start();
        g.deal(0);
        // The test's engine reads no configuration of controls: the game's binding of the key.
        trelvox::engine::input::Input::define("enter", {13});
        const auto before = g.placement();
        if (!enabled) Script::disableBehaviorForScene("Board_CardsPlacement");
        platform::display::KeyboardEvent down("keyDown");
        down.keyCode = 13;
        g.harness.stage->dispatchEvent(down);
        g.wait(600);
        EXPECT_EQ(g.placement() != before, enabled);
        EXPECT_EQ(g.failures(), std::vector<std::string>{});
    }
}

// ---- the memorising phase ----

// Two cards of each kind, dealt.
struct Phase {
    BoardGame g;
    std::vector<ActorPtr> shown;  // in the order they turned face up
    std::vector<int> shownAt;
    int t0 = 0;

    Phase() {
        g.board(BoardGame::grid(4, 2, 12, {2, 6, 214, 216}));
        g.start();
        g.deal(0);
        g.track(kLM, "_customEvent_BoardPlacementDone");
        g.track(kLM, "_customBlock_StartTimeBar");
    }
    void run(double succession, double duration, double style) {
        t0 = g.ms;
        g.show()->_customBlock_ShowCards(succession, duration, style);
    }
    // Steps on, noting each card's first turn.
    void until(int ms) {
        while (g.ms - t0 < ms) {
            g.tick();
            for (const ActorPtr& c : g.cards())
                if (g.turn(c)->_CardStatus == 3 && std::find(shown.begin(), shown.end(), c) == shown.end()) {
                    shown.push_back(c);
                    shownAt.push_back(g.ms - t0);
                }
        }
    }
    std::vector<int> types() {
        std::vector<int> out;
        for (const ActorPtr& c : shown) out.push_back(g.typeOf(c));
        return out;
    }
    std::vector<Heard> heard() {
        std::vector<Heard> out;
        for (Heard h : g.heard) out.push_back({h.ms - t0, h.member});
        return out;
    }
};

TEST(CardsShowTest, ShowsTheCardsOfTheStyleOneAfterAnotherThenLetsPlayBegin) {
    const Heard bar{0, "_customBlock_StartTimeBar"};
    auto done = [](int ms) { return Heard{ms, "_customEvent_BoardPlacementDone"}; };
    struct Case {
        double succession, duration, style;
        std::vector<int> types;  // of the cards shown, in order
        std::vector<int> at;     // ms; a card due at once turns in the first step
        std::vector<Heard> heard;
    };
    const Case cases[] = {
        {0.1, 1, 0, {}, {}, {done(0)}},
        {0.1, 1, 1, {2, 2, 214, 214}, {10, 100, 200, 300}, {bar, done(1700)}},
        {0.1, 1, 2, {2, 2, 6, 6, 214, 214, 216, 216}, {10, 100, 200, 300, 400, 500, 600, 700}, {bar, done(2100)}},
        // All at once: in the group's order.
        {0, 1, 1, {2, 214, 2, 214}, {10, 10, 10, 10}, {bar, done(1300)}},
        {0.1, 1, 9, {}, {}, {bar, done(1300)}},
        {0.1, -1, 1, {2, 2, 214, 214}, {10, 100, 200, 300}, {}},
        {0.1, std::numeric_limits<double>::quiet_NaN(), 1, {2, 2, 214, 214}, {10, 100, 200, 300}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + ", succession " + std::to_string(c.succession) +
                     ", duration " + std::to_string(c.duration));
        Phase p;
        p.run(c.succession, c.duration, c.style);
        EXPECT_EQ(p.g.show()->_customBlock_CanPlay_Show(), c.style == 0);
        p.until(2500);
        EXPECT_EQ(p.types(), c.types);
        EXPECT_EQ(p.shownAt, c.at);
        EXPECT_EQ(p.heard(), c.heard);
        // Without a time to stay up the phase lasts until the player clicks.
        EXPECT_EQ(p.g.show()->_customBlock_CanPlay_Show(), c.heard.size() > 0);
        if (!c.types.empty() && c.duration > 0) {
            for (const ActorPtr& card : p.shown) EXPECT_EQ(p.g.turn(card)->_CardStatus, 0);
        }
    }
}

TEST(CardsShowTest, AReleaseAnywhereCutsThePhaseShortOnce) {
    Phase p;
    p.run(0.1, 2, 2);
    p.until(340);
    p.g.heard.clear();
    const int shoutsBefore = BoardGame::count("_customEvent_SoundClick");
    p.g.clickAt(60, 44);  // released at 370
    EXPECT_EQ(BoardGame::count("_customEvent_SoundClick"), shoutsBefore + 1);
    EXPECT_TRUE(p.g.show()->_HidingEarlier);
    p.g.clickAt(60, 44);
    EXPECT_EQ(BoardGame::count("_customEvent_SoundClick"), shoutsBefore + 1) << "a second click while hiding";
    p.until(1400);
    // The later reveals still come at their times; every card ends face down.
    EXPECT_EQ(p.shown.size(), 8u);
    EXPECT_TRUE(p.g.show()->_customBlock_CanPlay_Show());
    for (const ActorPtr& c : p.g.cards()) EXPECT_EQ(p.g.turn(c)->_CardStatus, 0);
    p.until(3200);
    // One end from the hide (370 + 8 x 100, less the step of the release:
    // a task made by a mouse listener counts the step it is made in), one
    // from the phase (0.3 + 2 + 0.8 s).
    EXPECT_EQ(p.heard(), (std::vector<Heard>{{1160, "_customEvent_BoardPlacementDone"},
                                             {3100, "_customEvent_BoardPlacementDone"}}));
}

TEST(CardsShowTest, AClickOutsideAGameOrWithoutTheBehaviourCutsNothing) {
    for (int variant = 0; variant < 2; ++variant) {
        Phase p;
        if (variant == 0)
            Script::setGameAttribute("GamePlay", Value(false));
        else
            Script::disableBehaviorForScene("Board_CardsShow");
        p.run(0.1, -1, 1);
        p.g.clickAt(60, 44);
        EXPECT_EQ(BoardGame::count("_customEvent_SoundClick"), 0) << variant;
        EXPECT_FALSE(p.g.show()->_HidingEarlier) << variant;
    }
    // With the cards up for good, the click is the only way out.
    Phase p;
    p.run(0.1, -1, 1);
    p.until(500);
    p.g.clickAt(60, 44);
    p.until(1500);
    EXPECT_TRUE(p.g.show()->_customBlock_CanPlay_Show());
    EXPECT_EQ(p.heard().size(), 1u);
    for (const ActorPtr& c : p.shown) EXPECT_EQ(p.g.turn(c)->_CardStatus, 0);
}

}  // namespace

namespace {

TEST(CardsShowTest, ACutShortPhaseLeavesNoTimedTurnDownBehind) {
    // Clicks while the first cards still turn face up, while the later ones
    // are shown, and once all of them are up; every card is shown for 2 s.
    for (int clickAt : {150, 370, 750}) {
        SCOPED_TRACE("click at " + std::to_string(clickAt) + " ms");
        Phase p;
        p.run(0.1, 2, 2);
        p.until(clickAt - 30);
        p.g.clickAt(60, 44);
        // Every card goes face down before its own time is up (the first at 2 s).
        p.until(1800);
        ASSERT_EQ(p.shown.size(), 8u);
        EXPECT_TRUE(p.g.show()->_customBlock_CanPlay_Show());
        for (const ActorPtr& c : p.g.cards()) EXPECT_EQ(p.g.turn(c)->_CardStatus, 0);

        // The last card shown is turned by the player, past its own time.
        const ActorPtr last = p.shown.back();
        const ActorPtr twin = p.g.twinOf(last);
        ASSERT_TRUE(twin);
        p.g.click(last);
        p.until(3000);
        EXPECT_EQ(p.g.turn(last)->_CardStatus, 1) << "turned down by the memorising";
        EXPECT_EQ(p.g.selection()->_FirstCard, last);
        // Clicked again: refused, it is face up; then its twin makes the pair.
        const int refusals = BoardGame::count("_customEvent_SoundClickFalse");
        p.g.click(last);
        EXPECT_EQ(BoardGame::count("_customEvent_SoundClickFalse"), refusals + 1);
        p.g.click(twin);
        p.until(3800);
        EXPECT_FALSE(p.g.turn(last)->_OnBoard);
        EXPECT_FALSE(p.g.turn(twin)->_OnBoard);
    }
}

TEST(CardSelectionTest, TheFirstCardReportedAgainIsNoPairOfItself) {
    Referee r;
    const ActorPtr card = r.g.cards()[0];
    const ActorPtr twin = r.g.twinOf(card);
    ASSERT_TRUE(twin);
    r.report(card, card);
    EXPECT_EQ(r.status(), 1);
    EXPECT_EQ(r.g.selection()->_FirstCard, card);
    r.g.wait(1200);
    EXPECT_TRUE(r.g.turn(card)->_OnBoard);
    EXPECT_EQ(r.g.selection()->_NumberOfChainedSuccess, 0);
    // Its twin still pairs with it.
    Script::sayToScene("Board_CardSelection", "_customBlock_PlayerTurnedCard", {Value(twin)});
    EXPECT_EQ(r.status(), 2);
    r.g.wait(700);
    EXPECT_FALSE(r.g.turn(card)->_OnBoard);
    EXPECT_FALSE(r.g.turn(twin)->_OnBoard);
}

}  // namespace
