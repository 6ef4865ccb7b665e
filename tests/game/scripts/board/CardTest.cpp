// A card's click, flips, removal and speech bubble, and its hints, driven
// by the mouse on a dealt board.
#include <algorithm>
#include <cmath>

#include "BoardFixture.h"

namespace {

using namespace board_test;
using Heard = BoardGame::Heard;
using game::scripts::actorOf;

constexpr const char* kLM = BoardGame::kLevelManager;

// Three home cards (type 2) in the upper row and three work cards (type 6) in the lower, so the
// board holds three pairs. Cards are 10 pixels wide and 12 apart, which leaves a gap of 2 between
// them.
std::vector<BoardGame::Placement> smallBoard() { return BoardGame::grid(3, 2, 12, {2, 2, 2, 6, 6, 6}); }

// A dealt board open for play.
struct Play {
    BoardGame g;
    explicit Play(double set = 0, std::function<int(int)> shape = nullptr,
                  std::vector<BoardGame::Placement> cards = smallBoard(), std::function<void()> beforeStart = nullptr)
        : g(10, std::move(shape)) {
        // The order matters: the cards must be there before the scripts start, and the characters
        // dealt before play opens.
        g.board(cards);
        if (beforeStart) beforeStart();
        g.start();
        g.deal(set);
        g.openPlay();
    }
    // The shouts after the first `from`.
    static std::vector<std::string> shoutsFrom(std::size_t from) {
        // Capping `from` at the size gives an empty list where the iterator would otherwise pass
        // the end: with 2 shouts and `from` 5, both ends are at 2.
        auto all = BoardGame::shouts();
        return {all.begin() + long(std::min(from, all.size())), all.end()};
    }
    // Cards that open no speech bubble, the bubble cards last.
    std::vector<ActorPtr> plainCards() {
        // Keeps the order of g.cards() and reads the referee's bubble list afresh on each call, so
        // index 0 names the same card as long as that list is unchanged.
        std::vector<ActorPtr> out;
        for (const ActorPtr& c : g.cards())
            if (!isBubble(c)) out.push_back(c);
        return out;
    }
    bool isBubble(const ActorPtr& c) {
        return game::scripts::board::listContains(g.selection()->_BubbleCardList, Value(c));
    }
    // Needs a dealt board whose bubble list has an entry, as the first one is taken without a
    // check.
    ActorPtr bubbleCard() { return actorOf((*g.selection()->_BubbleCardList)[0]); }
};

// Tests compare whole lists, so a missing, extra or misplaced sound fails them too.
const std::vector<std::string> kAccepted = {"_customEvent_SoundClick", "_customEvent_SoundCardFlip"};
const std::vector<std::string> kRefused = {"_customEvent_SoundClickFalse"};

// ---- the click ----

TEST(CardTurnEffectTest, EachFailedGateRefusesTheClickWithTheSoundAndAShortShake) {
    struct Case {
        const char* name;
        // Readies the board; gives the card to click.
        std::function<ActorPtr(Play&)> ready;
        bool refused;
    };
    const Case cases[] = {
        {"a face-down card at rest", [](Play& p) { return p.plainCards()[0]; }, false},
        {"a face-up card",
         [](Play& p) {
             // The click starts a flip of 300 ms; after 400 the card rests face up.
             p.g.click(p.plainCards()[0]);
             p.g.wait(400);
             return p.plainCards()[0];
         },
         true},
        {"a card turning",
         [](Play& p) {
             // Back in its place, its flip not over.
             p.g.turn(p.plainCards()[0])->_customBlock_TurnToRecto();
             p.g.wait(120);
             return p.plainCards()[0];
         },
         true},
        {"a pair resolving",
         [](Play& p) {
             auto c = p.plainCards();
             p.g.click(c[0]);
             // Looks for a mismatch, a card of the other type that is not the twin, so that the
             // referee has a wrong pair to resolve. A match would take both cards off the board
             // instead.
             for (const ActorPtr& other : c)
                 if (other != p.g.twinOf(c[0]) && p.g.typeOf(other) != p.g.typeOf(c[0])) {
                     p.g.click(other);
                     break;
                 }
             p.g.wait(300);
             // The card returned still lies face down and at rest, so a refusal must come from the
             // pair being resolved and not from the card's own status.
             for (const ActorPtr& other : c)
                 if (p.g.turn(other)->_CardStatus == 0) return other;
             return ActorPtr();
         },
         true},
        {"the memorising phase",
         [](Play& p) {
             Script::setGameAttribute("GamePlay", Value(false));
             p.g.show()->_InAnimation = true;
             return p.plainCards()[0];
         },
         true},
        {"the level manager",
         [](Play& p) {
             // The board itself is ready to play here; the refusal rests on the level manager's
             // answer alone.
             p.g.stubAnswer(kLM, "_customBlock_CanPlayLevelManager", Value(false));
             return p.plainCards()[0];
         },
         true},
        {"an infected card",
         [](Play& p) {
             // Sets the flag directly, without _customBlock_InfectCard, so no virus bubble lies
             // over the card.
             p.g.infection(p.plainCards()[0])->_Infected = true;
             return p.plainCards()[0];
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play p;
        const ActorPtr card = c.ready(p);
        // A case that finds no fitting card returns null, which ends the whole test here before
        // the card is used.
        ASSERT_TRUE(card);
        // _CardStatus is 0 face down, 1 face up, 2 removed and 3 while turning. The cases start
        // from different values, so a refusal is checked against what was there before and not
        // against 0.
        const double status = p.g.turn(card)->_CardStatus;
        const double referee = p.g.selection()->_MemoryCardsStatus;
        const std::size_t before = BoardGame::shouts().size();
        // Press and release fall in separate steps, so the card can note the press before the
        // release asks for it.
        p.g.point(card);
        p.g.press(card);
        p.g.tick();
        p.g.release(card);
        p.g.tick();
        EXPECT_EQ(Play::shoutsFrom(before), c.refused ? kRefused : kAccepted);
        if (c.refused) {
            EXPECT_EQ(p.g.engine->shakeIntensity, 0.005);
            // A bound and not an exact time, since part of the shake may have run by the step
            // after the release.
            EXPECT_GT(p.g.engine->shakeTimer, 80);
            EXPECT_EQ(p.g.turn(card)->_CardStatus, status);
            EXPECT_EQ(p.g.selection()->_MemoryCardsStatus, referee);
        } else {
            // One step after the release the flip has begun but not ended, and the referee already
            // holds the card as the first of the pair.
            EXPECT_EQ(p.g.turn(card)->_CardStatus, 3);
            EXPECT_EQ(p.g.selection()->_FirstCard, card);
        }
    }
}

TEST(CardTurnEffectTest, AReleaseWithoutAPressOnTheCardNeitherTurnsNorRefuses) {
    struct Case {
        const char* name;
        std::function<void(Play&, const ActorPtr&)> gesture;
    };
    const Case cases[] = {
        {"pressed elsewhere",
         [](Play& p, const ActorPtr& card) {
             // The point (60, 44) serves throughout these tests as a spot off the cards.
             p.g.mouse("mouseMove", 60, 44, false);
             p.g.tick();
             p.g.mouse("mouseDown", 60, 44, true);
             p.g.tick();
             p.g.point(card);
             p.g.release(card);
             p.g.tick();
         }},
        {"dragged off and back",
         [](Play& p, const ActorPtr& card) {
             p.g.point(card);
             p.g.press(card);
             p.g.tick();
             // The last argument keeps the button down: the pointer leaves the card in the middle
             // of a press, which must cancel it even though the release comes back on the card.
             p.g.mouse("mouseMove", 60, 44, true);
             p.g.tick(2);
             p.g.point(card);
             p.g.release(card);
             p.g.tick();
         }},
        {"pressed while help is shown",
         [](Play& p, const ActorPtr& card) {
             // Help covers the press alone. It is gone by the release, so what stops the click is
             // that the press was never taken.
             Script::setGameAttribute("HelpShown", Value(true));
             p.g.point(card);
             p.g.press(card);
             p.g.tick();
             Script::setGameAttribute("HelpShown", Value(false));
             p.g.release(card);
             p.g.tick();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play p;
        const ActorPtr card = p.plainCards()[0];
        c.gesture(p, card);
        // No sound of either kind: an incomplete click is ignored, not refused.
        EXPECT_EQ(BoardGame::shouts(), std::vector<std::string>{});
        EXPECT_EQ(p.g.turn(card)->_CardStatus, 0);
        EXPECT_FALSE(p.g.turn(card)->_CardBeingPressed);
    }
}

TEST(CardTurnEffectTest, AFlipLiftsTheCardShowsItsFaceAtFiftyMsAndRestsAtThreeHundred) {
    // The referee as a stand-in, to see the order of what the card tells it.
    Play p(0, nullptr, smallBoard(), [] {
        // The answers let an ordinary click through: play is allowed, the card has no bubble, and
        // one card is shown.
        BoardGame::standIn("Design_92_92_BoardCardSelection", false,
                           {{"_customBlock_CheckCanPlay_Cards", Value(true)},
                            {"_customBlock_AddOneCardShown", Value()},
                            {"_customBlock_CheckBubble", Value(false)},
                            {"_customBlock_PlayerTurnedCard", Value()},
                            {"_customBlock_GetCardShownNumber", Value(1)},
                            {"_customBlock_SetCardsCreated", Value()}});
    });
    const ActorPtr card = p.g.cards()[0];
    for (const char* m : {"_customBlock_AddOneCardShown", "_customBlock_PlayerTurnedCard"})
        p.g.track("Design_92_92_BoardCardSelection", m);
    // Tracked with its answer, because the card goes by it: false keeps it on the path of a card
    // without a bubble.
    p.g.track("Design_92_92_BoardCardSelection", "_customBlock_CheckBubble", Value(false));
    const double restY = card->getY(), restX = card->getX();
    p.g.point(card);
    p.g.press(card);
    p.g.tick();
    p.g.release(card);
    // Taken after the release but before the step that handles it, so the first call is heard at
    // t0 + 10.
    const int t0 = p.g.ms;
    double highest = restY, largest = 0;
    std::string faceAt30, faceAt60;
    double statusAt290 = -1;
    for (int t = 10; t <= 400; t += 10) {
        p.g.tick();
        // y grows downwards, so the highest point is the smallest y.
        highest = std::min(highest, card->getY(false));
        largest = std::max(largest, card->realScaleY);
        // The samples at 30 and 60 ms lie on either side of the change of face at 50, and the one
        // at 290 is the last step before the flip ends.
        if (t == 30) faceAt30 = card->getAnimation();
        if (t == 60) faceAt60 = card->getAnimation();
        if (t == 290) statusAt290 = p.g.turn(card)->_CardStatus;
    }
    std::vector<std::string> order;
    for (const Heard& h : p.g.heard) order.push_back(h.member);
    EXPECT_EQ(order, (std::vector<std::string>{"_customBlock_AddOneCardShown", "_customBlock_CheckBubble",
                                               "_customBlock_PlayerTurnedCard"}));
    ASSERT_FALSE(p.g.heard.empty());
    EXPECT_EQ(p.g.heard.front().ms, t0 + 10);
    // The cards are 10 pixels high, so the lift is more than a card's height.
    EXPECT_LT(highest, restY - 10) << "lifted";
    EXPECT_GT(largest, 1.1);
    EXPECT_LT(largest, 1.5) << "the settling replaces the overshoot halfway";
    EXPECT_EQ(faceAt30, "Verso");
    EXPECT_EQ(faceAt60, "Recto");
    EXPECT_EQ(statusAt290, 3);
    EXPECT_EQ(p.g.turn(card)->_CardStatus, 1);
    EXPECT_TRUE(p.g.turn(card)->_customBlock_IsCardTurned());
    // Position is compared exactly: the card must land where it lay, or repeated flips would make
    // it drift.
    EXPECT_EQ(card->getX(), restX);
    EXPECT_EQ(card->getY(), restY);
    EXPECT_DOUBLE_EQ(card->realScaleX, 1);
    EXPECT_EQ(card->getLayerName(), "TILES");
    // The character shows from the 50 ms step, on the card, on its layer.
    const ActorPtr face = p.g.characterOn(card);
    EXPECT_TRUE(face->drawActor);
    EXPECT_EQ(face->getLayerName(), "text");
    EXPECT_EQ(face->getX(), restX);
}

TEST(CardTurnEffectTest, ShowingACardTurnsItUpAndBackAfterItsTimeAndATurnDuringAFlipIsIgnored) {
    struct Case {
        // How long the card stays shown, counted from the call and not from the end of the flip;
        // -1 keeps it face up.
        double seconds;
        bool faceUpFirst;
        std::vector<std::pair<int, double>> statusAt;  // ms -> status
    };
    // With 2 seconds the card turns from the first step, is up by 400 ms, still up at 1990,
    // turning back at 2000 and down by 2400.
    const Case cases[] = {
        {2, false, {{10, 3}, {400, 1}, {1990, 1}, {2000, 3}, {2400, 0}}},
        {-1, false, {{10, 3}, {400, 1}, {3000, 1}}},
        // Face up already: no turn-up, but the turn-down comes after the time.
        {0.5, true, {{10, 1}, {490, 1}, {500, 3}, {900, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        Play p;
        const ActorPtr card = p.plainCards()[0];
        auto turn = p.g.turn(card);
        if (c.faceUpFirst) {
            turn->_customBlock_TurnToRecto();
            p.g.wait(400);
        }
        const int t0 = p.g.ms;
        turn->_customBlock_ShowCard(c.seconds);
        // Back at once: ignored, the card is still turning (or face up).
        if (!c.faceUpFirst) turn->_customEvent_TurnToVerso();
        for (auto [at, status] : c.statusAt) {
            // Waits for what is left until the next mark: after the check at 10 ms, the one at 400
            // waits 390. The marks must therefore rise and be multiples of the 10 ms step.
            p.g.wait(at - (p.g.ms - t0));
            EXPECT_EQ(turn->_CardStatus, status) << at << " ms";
        }
    }
}

TEST(CardTurnEffectTest, ARemovedCardLeavesTheBoardAtOnceAndItsCharacterGoesBackAfter300Ms) {
    Play p;
    const ActorPtr card = p.plainCards()[0];
    auto turn = p.g.turn(card);
    const ActorPtr face = p.g.characterOn(card);
    const auto type = turn->_CharacType;
    const std::size_t stock = p.g.placement()->_CharactersStockHome->size();
    turn->_customBlock_RemoveCard();
    EXPECT_FALSE(turn->_customBlock_IsOnBoard());
    EXPECT_FALSE(turn->_customBlock_IsCardTurned());
    // One step short of 300 ms the card still holds its character; the next step gives it back.
    p.g.wait(290);
    EXPECT_EQ(turn->_customBlock_GetCharacter(), face);
    p.g.tick();
    EXPECT_FALSE(turn->_customBlock_GetCharacter());
    // The type outlives the character, so the card can still tell what it carried.
    EXPECT_EQ(turn->_customBlock_GetCharacterType(), type);
    EXPECT_EQ(turn->_CardStatus, 2);
    EXPECT_FALSE(card->drawActor);
    EXPECT_FALSE(card->isDying() || card->isRecycled()) << "hidden, not killed";
    EXPECT_EQ(p.g.placement()->_CharactersStockHome->size(), stock + 1);
    EXPECT_EQ(actorOf(p.g.placement()->_CharactersStockHome->back()), face);
    // Without a character the card has no twin.
    EXPECT_FALSE(turn->_customBlock_GetTwin());
}

// ---- the speech bubble ----

TEST(CardTurnEffectTest, ABubbleCardIsReportedAtTheFirstPressWhenItsBubbleMayClose) {
    Play p;
    // Set before the click, so that the text is there when the bubble is made.
    p.g.stubAnswer(kLM, "_customBlock_GetBubbleTextNumber", Value("Hello"));
    const ActorPtr card = p.bubbleCard();
    p.g.click(card);
    auto turn = p.g.turn(card);
    auto& s = *p.g.selection();
    p.g.wait(300);
    ASSERT_EQ(p.g.live(662).size(), 1u);
    const ActorPtr bubble = p.g.live(662)[0];
    EXPECT_EQ(turn->_CardBubble, bubble);
    EXPECT_EQ(bubble->getX(), turn->_Xinitial - 15);
    EXPECT_EQ(bubble->getY(), turn->_Yinitial - 62);
    // Its label has the bubble's text in style 8.
    bool labelled = false;
    // Later calls overwrite the result, so the last label set is the one that counts.
    for (const auto& call : game::testing::StubState::log())
        if (call.member == "_customBlock_SetTypeAndText")
            labelled = call.args.size() == 2 && call.args[0].equals(Value(8)) && call.args[1].toString() == "Hello";
    EXPECT_TRUE(labelled);
    // A press before the bubble may close leaves it up and reports nothing.
    p.g.clickAt(60, 44);
    EXPECT_EQ(s._MemoryCardsStatus, 0);
    EXPECT_FALSE(turn->_BubbleCreated);
    // Together with the 300 ms above, this passes the 550 ms during which the bubble cannot be
    // closed. _BubbleCreated turns true when it can.
    p.g.wait(250);
    EXPECT_TRUE(turn->_BubbleCreated);
    p.g.clickAt(60, 44);
    EXPECT_EQ(s._MemoryCardsStatus, 1);
    EXPECT_EQ(s._FirstCard, card);
    EXPECT_EQ(BoardGame::stubCount("_customBlock_KillSelf"), 1);
    p.g.wait(300);
    EXPECT_TRUE(bubble->isRecycled());
}

TEST(CardTurnEffectTest, WhileABubbleIsOpenOtherCardsAreRefusedAndTheBubbleCardIsReportedWhenItCloses) {
    Play p;
    const ActorPtr card = p.bubbleCard();
    p.g.click(card);
    // Counted after the bubble card's own click, whose accepted sounds would otherwise be in the
    // list.
    const std::size_t before = BoardGame::shouts().size();
    // Two other cards within the bubble's first 550 ms: the bubble is modal.
    auto others = p.plainCards();
    p.g.click(others[0]);
    p.g.click(others[1]);
    // Guards the test itself: had the clicks taken longer, the refusals would no longer show that
    // the bubble blocks other cards.
    EXPECT_LT(p.g.ms, 550);
    EXPECT_EQ(Play::shoutsFrom(before), (std::vector<std::string>{kRefused[0], kRefused[0]}));
    EXPECT_EQ(p.g.turn(others[0])->_CardStatus, 0);
    EXPECT_EQ(p.g.turn(others[1])->_CardStatus, 0);
    p.g.wait(600);
    // The press that closes the bubble reports the bubble card; its release
    // on the twin turns the twin as the second card.
    const ActorPtr twin = p.g.twinOf(card);
    p.g.click(twin);
    EXPECT_EQ(p.g.selection()->_FirstCard, card);
    p.g.wait(600);
    // The twin is the second bubble card: its own bubble reports it when it closes.
    EXPECT_EQ(p.g.selection()->_MemoryCardsStatus, 1);
    p.g.clickAt(60, 44);
    EXPECT_EQ(p.g.selection()->_SecondCard, twin);
    p.g.wait(700);
    EXPECT_FALSE(p.g.turn(card)->_OnBoard);
    // The rest of the board plays out and empties.
    for (const ActorPtr& c : p.plainCards()) {
        // The second card of a pair has already left with its twin when the loop reaches it.
        if (!p.g.turn(c)->_OnBoard) continue;
        p.g.click(c);
        p.g.click(p.g.twinOf(c));
        // Leaves time for the match to resolve; a click before that would be refused and the board
        // would never empty.
        p.g.wait(1200);
    }
    EXPECT_EQ(p.g.selection()->_customBlock_CountCardsOnBoard(), 0);
    for (const ActorPtr& c : p.g.cards()) EXPECT_EQ(p.g.turn(c)->_CardStatus, 2);
}

// ---- hints ----

TEST(CardHintTest, TheStrongestMatchingCardColoursTheBack) {
    struct Case {
        int infected, sick;  // among the work cards
        double hint;
        const char* back;
    };
    // Infected outranks sick, and sick outranks a plain match. With one of each, works[0] is
    // infected and works[2] sick, and the hint is 3, the red back.
    const Case cases[] = {
        {0, 0, 1, "Verso Vert"}, {0, 1, 2, "Verso Jaune"}, {1, 1, 3, "Verso Rouge"}, {1, 0, 3, "Verso Rouge"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.back);
        // Set 3 shows the hint; every character of one shape.
        Play p(3, [](int) { return 1; });
        const auto works = p.g.live(6);
        for (int i = 0; i < c.infected; ++i) p.g.infection(works[std::size_t(i)])->_Infected = true;
        // Sick cards are taken from the end and infected ones from the start, so one of each falls
        // on two different cards.
        for (int i = 0; i < c.sick; ++i) p.g.infection(works[std::size_t(2 - i)])->_Sick = true;
        const ActorPtr home = p.g.live(2)[0];
        auto hint = p.g.hint(home);
        // The flags were set directly, so the hint has to be worked out again before it is read.
        hint->_customBlock_UpdateHints();
        EXPECT_EQ(hint->_HasHintType, c.hint);
        EXPECT_EQ(home->getAnimation(), c.back);
        // Every work card, and no home card.
        EXPECT_EQ(hint->_SimilarShapeList->size(), 3u);
        for (const ActorPtr& q : game::scripts::board::actorsIn(hint->_SimilarShapeList)) EXPECT_EQ(p.g.typeOf(q), 6);
    }
}

TEST(CardHintTest, OnlyAHomeAndAWorkCardOfOneSetHintEachOther) {
    Play p(
        3, [](int) { return 1; }, BoardGame::grid(4, 1, 12, {2, 6, 214, 216}));
    // Asks the first card of type a about the first of type b. The board has one card of each
    // type, so {2, 2} asks a card about itself.
    auto pairOf = [&](int a, int b) {
        return p.g.hint(p.g.live(a)[0])->_customBlock_CardOppositeTypeAndGroup(p.g.live(b)[0]);
    };
    const std::vector<std::tuple<int, int, bool>> cases = {{2, 6, true},     {6, 2, true},    {214, 216, true},
                                                           {216, 214, true}, {2, 214, false}, {2, 216, false},
                                                           {6, 214, false},  {2, 2, false}};
    for (auto [a, b, yes] : cases) EXPECT_EQ(pairOf(a, b), yes) << a << " " << b;
    // A level without the hint keeps its backs.
    Play plain(0, [](int) { return 1; });
    const ActorPtr home = plain.g.live(2)[0];
    plain.g.hint(home)->_customBlock_UpdateHints();
    EXPECT_EQ(plain.g.hint(home)->_HasHintType, 0);
    EXPECT_EQ(home->getAnimation(), "Verso");
}

TEST(CardHintTest, ALongPressTiltsTheHintedCardsUntilReleasedAndTheCardDoesNotTurn) {
    Play p(3, [](int) { return 1; });
    Script::sayToScene("Board_CardSelection", "_customBlock_DsiplayHints");
    const ActorPtr home = p.g.live(2)[0];
    const auto works = p.g.live(6);
    // A click within 300 ms turns the card as usual.
    p.g.click(home);
    EXPECT_EQ(p.g.turn(home)->_CardStatus, 3);
    p.g.wait(400);
    for (const ActorPtr& w : works) EXPECT_EQ(w->getAngleInDegrees(), 0);

    // The first home card now lies face up, so the long press takes another that is still face
    // down.
    const ActorPtr other = p.g.live(2)[1];
    const std::size_t before = BoardGame::shouts().size();
    p.g.point(other);
    p.g.press(other);
    // Covers the 300 ms after which a press counts as long, and the tilt that follows.
    p.g.wait(520);
    for (const ActorPtr& w : works) EXPECT_NEAR(w->getAngleInDegrees(), 15, 1e-9);
    EXPECT_TRUE(p.g.hint(other)->_ShowingHint);
    p.g.release(other);
    p.g.wait(250);
    for (const ActorPtr& w : works) EXPECT_NEAR(w->getAngleInDegrees(), 0, 1e-9);
    // The release of a long press is no click: the card stays face down, and no sound of
    // acceptance or refusal is heard.
    EXPECT_EQ(p.g.turn(other)->_CardStatus, 0);
    EXPECT_EQ(Play::shoutsFrom(before), std::vector<std::string>{});

    // Leaving the card while holding spins them back too.
    p.g.point(other);
    p.g.press(other);
    p.g.wait(520);
    p.g.mouse("mouseMove", 60, 44, true);
    p.g.wait(250);
    for (const ActorPtr& w : works) EXPECT_NEAR(w->getAngleInDegrees(), 0, 1e-9);
}

TEST(CardHintTest, ALongPressOnAFaceUpSickCardTiltsTheOtherSickCardsTheOtherWay) {
    // Set 0 shows no shape hint, yet the sick hint works: the two do not depend on each other.
    Play p;
    const auto homes = p.g.live(2);
    const auto works = p.g.live(6);
    // Sick cards: one home card (to press) and two work cards.
    p.g.infection(homes[0])->_Sick = true;
    p.g.infection(works[0])->_Sick = true;
    p.g.infection(works[1])->_Sick = true;
    // Comes after the flags, because the refresh builds the list of other sick cards from them.
    // The pressed card is not in its own list, hence 2 of the 3.
    Script::sayToScene("Board_CardSelection", "_customBlock_DsiplayHints");
    EXPECT_TRUE(p.g.hint(homes[0])->_HasSickToShow);
    EXPECT_EQ(p.g.hint(homes[0])->_OtherSickList->size(), 2u);
    p.g.turn(homes[0])->_customBlock_TurnToRecto();
    p.g.wait(400);
    p.g.point(homes[0]);
    p.g.press(homes[0]);
    p.g.wait(520);
    EXPECT_NEAR(works[0]->getAngleInDegrees(), -15, 1e-9);
    EXPECT_NEAR(works[1]->getAngleInDegrees(), -15, 1e-9);
    // The healthy work card never moves, so its angle is exactly 0, while the others are compared
    // within a tolerance after their turn.
    EXPECT_EQ(works[2]->getAngleInDegrees(), 0);
    p.g.release(homes[0]);
    p.g.wait(250);
    EXPECT_NEAR(works[0]->getAngleInDegrees(), 0, 1e-9);
    // The first card of a turn that has the sick hint shows its character's sick look.
    Play q;
    const ActorPtr sick = q.g.live(2)[0];
    q.g.infection(sick)->_Sick = true;
    q.g.infection(q.g.live(6)[0])->_Sick = true;
    // The card's flag was set by hand, so its character has to be told separately.
    q.g.character(q.g.characterOn(sick))->_customBlock_SetSicknessStatus(true);
    Script::sayToScene("Board_CardSelection", "_customBlock_DsiplayHints");
    q.g.click(sick);
    // Past the 50 ms at which the face appears, so the character is already in view.
    q.g.wait(100);
    EXPECT_EQ(q.g.characterOn(sick)->getAnimation(), "SickHint");
}

}  // namespace

namespace {

TEST(CardHintTest, ARefreshLeavesACardShowingItsFaceAsItIsAndItTakesItsBackWhenItTurns) {
    // Set 3 shows the hint; every character of one shape.
    Play p(3, [](int) { return 1; });
    const ActorPtr card = p.plainCards()[0];
    p.g.click(card);
    // The refresh of the hints comes while the card turns (its face is up
    // from 50 ms) and when it rests face up, as after a match whose viruses
    // take long to die.
    for (int wait : {60, 400}) {
        SCOPED_TRACE(wait);
        // The waits add up: the first refresh comes about 60 ms into the flip and the second after
        // 460, when the card rests.
        p.g.wait(wait);
        Script::sayToScene("Board_CardSelection", "_customBlock_DsiplayHints");
        EXPECT_EQ(card->getAnimation(), "Recto");
    }
    // The hint is worked out although the back is not drawn; it is kept for the turn-down.
    EXPECT_EQ(p.g.hint(card)->_HasHintType, 1);
    p.g.turn(card)->_customBlock_TurnToVerso();
    // The back replaces the face halfway through the flip, so 100 ms is enough to see it.
    p.g.wait(100);
    EXPECT_EQ(card->getAnimation(), "Verso Vert");
}

}  // namespace
