/*
 * Runs the turns of a memory board: it collects two turned cards, compares their character types
 * and plays out the result in delayed steps. _MemoryCardsStatus is the lock, opened by
 * _customBlock_SetCardsCreated, closed by the second card and opened again when the pair is
 * settled. A match goes through resolveMatch and then followUpMatch; a mismatch goes through
 * turnBackMismatch and, when a virus is due back, returnVirus. _FirstCard and _SecondCard carry
 * the pair from the click to those steps, so they must not change while the status is 2.
 */
#include "game/scripts/board/CardSelection.h"

#include "game/scripts/board/BoardKit.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::TimedTask;
using namespace board;

constexpr double kResolveMs = 600;
// Runs 50 ms after the mismatch step at 600, so the end check comes after the message that spreads
// the infection.
constexpr double kEndCheckMs = 650;
// The cards start turning back at 600 ms and need 300 ms, so at 1000 ms they are face down before
// the virus returns.
constexpr double kVirusReturnMs = 1000;
// A chain of this many matches or more places the pill.
constexpr double kPillChain = 2;

ListRef newList() { return std::make_shared<ValueList>(); }

void checkEndGame() { Script::sayToScene(LEVEL_MANAGER, "_customEvent_CheckEndGame"); }

}  // namespace

TRELVOX_SCRIPT_MEMBERS(CardSelection, Timed) {
    TRELVOX_ATTRIBUTE(_FirstCard);
    TRELVOX_ATTRIBUTE(_SecondCard);
    TRELVOX_ATTRIBUTE(_MemoryCardsStatus);
    TRELVOX_ATTRIBUTE(_CardsDisplayed);
    TRELVOX_ATTRIBUTE(_CardsHidden);
    TRELVOX_ATTRIBUTE(_CharacterActor);
    TRELVOX_ATTRIBUTE(_AnimationLenght);
    TRELVOX_ATTRIBUTE(_BubbleCharacter);
    TRELVOX_ATTRIBUTE(_BubbleCardList);
    TRELVOX_ATTRIBUTE(_TempActor);
    TRELVOX_ATTRIBUTE(_TempNumber);
    TRELVOX_ATTRIBUTE(_NumberOfChainedSuccess);
    TRELVOX_ATTRIBUTE(_TempList);
    TRELVOX_ATTRIBUTE(_VirusToBeKilled);
    TRELVOX_ATTRIBUTE(_NumberCardShow);
    TRELVOX_METHOD(_customBlock_PlayerTurnedCard);
    TRELVOX_METHOD(_customBlock_CheckCanPlay_Cards);
    TRELVOX_METHOD(_customBlock_SetCardsCreated);
    TRELVOX_METHOD(_customBlock_CountCardsOnBoard);
    TRELVOX_METHOD(_customBlock_GetDisplayedCardList);
    TRELVOX_METHOD(_customBlock_ChooseBubbleCharacter);
    TRELVOX_METHOD(_customBlock_CheckBubble);
    TRELVOX_METHOD(_customBlock_GetBubbleText);
    TRELVOX_METHOD(_customBlock_DsiplayHints);
    TRELVOX_METHOD(_customBlock_AddOneCardShown);
    TRELVOX_METHOD(_customBlock_ResetCardShown);
    TRELVOX_METHOD(_customBlock_GetCardShownNumber);
}

// ---- the turn ----

void CardSelection::_customBlock_PlayerTurnedCard(ActorPtr card) {
    // Cleared before the status is looked at, so the modal lock ends even when the report itself
    // is then ignored.
    if (card && card == bubbleCard_) bubbleCard_.reset();
    if (_MemoryCardsStatus == 0) {
        _FirstCard = std::move(card);
        _MemoryCardsStatus = 1;
        return;
    }
    // A card reported while the board is not ready or a pair is resolving is dropped.
    if (_MemoryCardsStatus != 1) return;
    // The first card again (it went face down by itself and was turned once
    // more) is still the first card: a card never pairs with itself.
    if (card && card == _FirstCard) return;

    // Just-healed marks last from one pair to the next. They go before this pair's own heals,
    // which set new ones.
    sayToScene(INFECTION, "_customBlock_CleanAllJustHealedStatus");
    _SecondCard = std::move(card);
    _MemoryCardsStatus = 2;
    const Value first = sayTo(_FirstCard, TURN_EFFECT, "_customBlock_GetCharacterType");
    const Value second = sayTo(_SecondCard, TURN_EFFECT, "_customBlock_GetCharacterType");
    if (first.equals(second)) {
        // Two matches in a row bring the count to 2, which meets kPillChain in followUpMatch; a
        // mismatch between them starts again from 0.
        _NumberOfChainedSuccess += 1;
        later(kResolveMs, [](CardSelection& s) { s.resolveMatch(); });
        return;
    }
    _NumberOfChainedSuccess = 0;
    sayToScene(INFECTION, "_customBlock_ReleaseNextRandomHeal");
    ActorPtr counter = actorOf(sayToScene(LEVEL_MANAGER, "_customBlock_GetRedZelkovCount"));
    sayTo(counter, "ActorEvents_688", "_customBlock_DecreaseRedZelkov");
    later(kResolveMs, [](CardSelection& s) { s.turnBackMismatch(); });
    runLater(kEndCheckMs, [](TimedTask&) { checkEndGame(); });
    // turnBackMismatch asks the same question at 600 ms and, on a yes, leaves the unlocking to
    // this task. The answer must therefore not change from no to yes in between, or the status
    // would stay at 2.
    if (askScene(INFECTION, "_customBlock_HasVirusToResurect"))
        later(kVirusReturnMs, [](CardSelection& s) { s.returnVirus(); });
}

void CardSelection::resolveMatch() {
    sayToScene(INFECTION, "_customBlock_HealRandomCard", {Value(_SecondCard)});
    // Removing a card takes it off the board at once and heals its neighbours, so the random heal
    // above still sees both cards on the board.
    sayTo(_FirstCard, TURN_EFFECT, "_customBlock_RemoveCard");
    sayTo(_SecondCard, TURN_EFFECT, "_customBlock_RemoveCard");
    _AnimationLenght = number(sayToScene(LEVEL_MANAGER, "_customBlock_AddZelkov", {Value(_SecondCard)}));
    // Comes after the removals because the neighbours they heal add their viruses to the kill
    // list. The answer is used as seconds: 1.5 puts followUpMatch 1500 ms later.
    _TempNumber = number(sayToScene(INFECTION, "_customBlock_KillVirusInList"));
    if (!_CardsHidden) _CardsHidden = newList();
    for (const ActorPtr& card : {_FirstCard, _SecondCard}) {
        _CardsHidden->push_back(Value(card));
        // This list is the board count and the receiver of hint updates, so a matched card leaves
        // both here.
        removeFirst(_CardsDisplayed, Value(card));
    }
    sayToScene(LEVEL_MANAGER, "_customBlock_CalculateInfectionRatio");
    // The board opens before followUpMatch runs, so a new first card may already be up by then;
    // that step reads neither of the pair's fields.
    _MemoryCardsStatus = 0;
    _NumberCardShow = 0;
    sayToScene(INFECTION, "_customBlock_SetVirusToResurect");
    later(_TempNumber * 1000, [](CardSelection& s) { s.followUpMatch(); });
}

void CardSelection::followUpMatch() {
    if (_NumberOfChainedSuccess >= kPillChain) sayToScene(INFECTION, "_customBlock_FindNextRandomHeal");
    _customBlock_DsiplayHints();
    checkEndGame();
}

void CardSelection::turnBackMismatch() {
    sayTo(_FirstCard, TURN_EFFECT, "_customEvent_TurnToVerso");
    sayTo(_SecondCard, TURN_EFFECT, "_customEvent_TurnToVerso");
    sayToScene(INFECTION, "_customEvent_Propagate");
    // A virus to bring back keeps the board locked until it is back.
    if (askScene(INFECTION, "_customBlock_HasVirusToResurect")) return;
    _MemoryCardsStatus = 0;
    _NumberCardShow = 0;
    _customBlock_DsiplayHints();
}

void CardSelection::returnVirus() {
    // The virus comes back and the hints are refreshed while the status is still 2, so no card can
    // be turned in between.
    sayToScene(INFECTION, "_customBlock_ResurectVirus");
    _customBlock_DsiplayHints();
    _MemoryCardsStatus = 0;
    _NumberCardShow = 0;
}

bool CardSelection::_customBlock_CheckCanPlay_Cards() {
    // The bubble needs its own test: its card is reported only on closing, so the status still
    // reads 0 or 1 while the bubble is open.
    return (_MemoryCardsStatus == 0 || _MemoryCardsStatus == 1) && !bubbleCard_;
}

// ---- the board ----

void CardSelection::_customBlock_SetCardsCreated(bool created) {
    if (!created) {
        // With -1 no card may be turned and reports are ignored until a call with true.
        _MemoryCardsStatus = -1;
        return;
    }
    _CardsDisplayed = newList();
    _CardsHidden = newList();
    bubbleCard_.reset();
    for (const ActorPtr& card : liveCards()) _CardsDisplayed->push_back(Value(card));
    // Draws from _CardsDisplayed, so it has to follow the filling of that list; the status opens
    // the board last, once the pair is chosen.
    _customBlock_ChooseBubbleCharacter();
    _MemoryCardsStatus = 0;
}

double CardSelection::_customBlock_CountCardsOnBoard() { return _CardsDisplayed ? double(_CardsDisplayed->size()) : 0; }

void CardSelection::_customBlock_DsiplayHints() {
    for (const ActorPtr& card : actorsIn(_CardsDisplayed)) sayTo(card, HINT, "_customBlock_UpdateHints");
}

// ---- the speech-bubble pair ----

void CardSelection::_customBlock_ChooseBubbleCharacter() {
    _TempList = newList();
    for (const ActorPtr& card : actorsIn(_CardsDisplayed))
        if (typeIDOf(card) == HOME_CARD) _TempList->push_back(Value(card));
    _BubbleCardList = newList();
    // A board without a home card of the first set has no bubble pair.
    const int i = randomIndex(_TempList->size());
    _TempActor = i < 0 ? nullptr : actorOf((*_TempList)[std::size_t(i)]);
    if (!_TempActor) {
        _BubbleCharacter.reset();
        return;
    }
    _BubbleCardList->push_back(Value(_TempActor));
    // Both cards of the pair go in, since either may be turned first and each opens a bubble of
    // its own.
    _BubbleCardList->push_back(sayTo(_TempActor, TURN_EFFECT, "_customBlock_GetTwin"));
    _BubbleCharacter = actorTypeOf(sayTo(_TempActor, TURN_EFFECT, "_customBlock_GetCharacterType"));
}

bool CardSelection::_customBlock_CheckBubble(ActorPtr card) {
    const Value type = sayTo(card, TURN_EFFECT, "_customBlock_GetCharacterType");
    // The removal is tested last, so only a card that passed the other tests leaves the list. Once
    // gone it fails here, which gives each card of the pair one bubble; with no pair the list is
    // empty and nothing passes.
    if (!type.equals(Value(_BubbleCharacter)) || !card || !removeFirst(_BubbleCardList, Value(card))) return false;
    bubbleCard_ = std::move(card);
    return true;
}

std::string CardSelection::_customBlock_GetBubbleText() {
    const double left = _BubbleCardList ? double(_BubbleCardList->size()) : 0;
    // _customBlock_CheckBubble has already taken the card out, so the first bubble finds 1 card
    // left and asks for text 1, and the second finds 0 and asks for text 2.
    const Value text = sayToScene(LEVEL_MANAGER, "_customBlock_GetBubbleTextNumber", {Value(whole(2 - left))});
    return trelvox::behavior::Convert<std::string>::from(text);
}

}  // namespace game::scripts
