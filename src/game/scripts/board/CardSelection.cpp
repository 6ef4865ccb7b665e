#include "game/scripts/board/CardSelection.h"

#include "game/scripts/board/BoardKit.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::MemberTable;
using trelvox::behavior::Script;
using trelvox::engine::TimedTask;
using namespace board;

constexpr double kResolveMs = 600;
constexpr double kEndCheckMs = 650;
constexpr double kVirusReturnMs = 1000;
// A chain of this many matches or more places the pill.
constexpr double kPillChain = 2;

ListRef newList() { return std::make_shared<ValueList>(); }

void checkEndGame() { Script::sayToScene(LEVEL_MANAGER, "_customEvent_CheckEndGame"); }

}  // namespace

CardSelection::CardSelection() {
    nameMap.set("FirstCard", "_FirstCard");
    nameMap.set("SecondCard", "_SecondCard");
    nameMap.set("MemoryCardsStatus", "_MemoryCardsStatus");
    nameMap.set("CardsDisplayed", "_CardsDisplayed");
    nameMap.set("CardsHidden", "_CardsHidden");
    nameMap.set("CharacterActor", "_CharacterActor");
    nameMap.set("AnimationLenght", "_AnimationLenght");
    nameMap.set("BubbleCharacter", "_BubbleCharacter");
    nameMap.set("BubbleCardList", "_BubbleCardList");
    nameMap.set("TempActor", "_TempActor");
    nameMap.set("TempNumber", "_TempNumber");
    nameMap.set("NumberOfChainedSuccess", "_NumberOfChainedSuccess");
    nameMap.set("TempList", "_TempList");
    nameMap.set("VirusToBeKilled", "_VirusToBeKilled");
    nameMap.set("NumberCardShow", "_NumberCardShow");
}

const MemberTable& CardSelection::table() {
    static const MemberTable t = [] {
        MemberTable m(&SceneScript::table());
        m.field("_FirstCard", &CardSelection::_FirstCard)
            .field("_SecondCard", &CardSelection::_SecondCard)
            .field("_MemoryCardsStatus", &CardSelection::_MemoryCardsStatus)
            .field("_CardsDisplayed", &CardSelection::_CardsDisplayed)
            .field("_CardsHidden", &CardSelection::_CardsHidden)
            .field("_CharacterActor", &CardSelection::_CharacterActor)
            .field("_AnimationLenght", &CardSelection::_AnimationLenght)
            .field("_BubbleCharacter", &CardSelection::_BubbleCharacter)
            .field("_BubbleCardList", &CardSelection::_BubbleCardList)
            .field("_TempActor", &CardSelection::_TempActor)
            .field("_TempNumber", &CardSelection::_TempNumber)
            .field("_NumberOfChainedSuccess", &CardSelection::_NumberOfChainedSuccess)
            .field("_TempList", &CardSelection::_TempList)
            .field("_VirusToBeKilled", &CardSelection::_VirusToBeKilled)
            .field("_NumberCardShow", &CardSelection::_NumberCardShow)
            .method("_customBlock_PlayerTurnedCard", &CardSelection::_customBlock_PlayerTurnedCard)
            .method("_customBlock_CheckCanPlay_Cards", &CardSelection::_customBlock_CheckCanPlay_Cards)
            .method("_customBlock_SetCardsCreated", &CardSelection::_customBlock_SetCardsCreated)
            .method("_customBlock_CountCardsOnBoard", &CardSelection::_customBlock_CountCardsOnBoard)
            .method("_customBlock_GetDisplayedCardList", &CardSelection::_customBlock_GetDisplayedCardList)
            .method("_customBlock_ChooseBubbleCharacter", &CardSelection::_customBlock_ChooseBubbleCharacter)
            .method("_customBlock_CheckBubble", &CardSelection::_customBlock_CheckBubble)
            .method("_customBlock_GetBubbleText", &CardSelection::_customBlock_GetBubbleText)
            .method("_customBlock_DsiplayHints", &CardSelection::_customBlock_DsiplayHints)
            .method("_customBlock_AddOneCardShown", &CardSelection::_customBlock_AddOneCardShown)
            .method("_customBlock_ResetCardShown", &CardSelection::_customBlock_ResetCardShown)
            .method("_customBlock_GetCardShownNumber", &CardSelection::_customBlock_GetCardShownNumber)
            .method("init", &CardSelection::init)
            .method("forwardMessage", &CardSelection::forwardMessage);
        return m;
    }();
    return t;
}

// ---- the turn ----

void CardSelection::_customBlock_PlayerTurnedCard(ActorPtr card) {
    if (card && card == bubbleCard_) bubbleCard_.reset();
    if (_MemoryCardsStatus == 0) {
        _FirstCard = std::move(card);
        _MemoryCardsStatus = 1;
        return;
    }
    if (_MemoryCardsStatus != 1) return;
    // The first card again (it went face down by itself and was turned once
    // more) is still the first card: a card never pairs with itself.
    if (card && card == _FirstCard) return;

    sayToScene(INFECTION, "_customBlock_CleanAllJustHealedStatus");
    _SecondCard = std::move(card);
    _MemoryCardsStatus = 2;
    const Value first = sayTo(_FirstCard, TURN_EFFECT, "_customBlock_GetCharacterType");
    const Value second = sayTo(_SecondCard, TURN_EFFECT, "_customBlock_GetCharacterType");
    if (first.equals(second)) {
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
    if (askScene(INFECTION, "_customBlock_HasVirusToResurect"))
        later(kVirusReturnMs, [](CardSelection& s) { s.returnVirus(); });
}

void CardSelection::resolveMatch() {
    sayToScene(INFECTION, "_customBlock_HealRandomCard", {Value(_SecondCard)});
    sayTo(_FirstCard, TURN_EFFECT, "_customBlock_RemoveCard");
    sayTo(_SecondCard, TURN_EFFECT, "_customBlock_RemoveCard");
    _AnimationLenght = number(sayToScene(LEVEL_MANAGER, "_customBlock_AddZelkov", {Value(_SecondCard)}));
    _TempNumber = number(sayToScene(INFECTION, "_customBlock_KillVirusInList"));
    if (!_CardsHidden) _CardsHidden = newList();
    for (const ActorPtr& card : {_FirstCard, _SecondCard}) {
        _CardsHidden->push_back(Value(card));
        removeFirst(_CardsDisplayed, Value(card));
    }
    sayToScene(LEVEL_MANAGER, "_customBlock_CalculateInfectionRatio");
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
    sayToScene(INFECTION, "_customBlock_ResurectVirus");
    _customBlock_DsiplayHints();
    _MemoryCardsStatus = 0;
    _NumberCardShow = 0;
}

bool CardSelection::_customBlock_CheckCanPlay_Cards() {
    return (_MemoryCardsStatus == 0 || _MemoryCardsStatus == 1) && !bubbleCard_;
}

// ---- the board ----

void CardSelection::_customBlock_SetCardsCreated(bool created) {
    if (!created) {
        _MemoryCardsStatus = -1;
        return;
    }
    _CardsDisplayed = newList();
    _CardsHidden = newList();
    bubbleCard_.reset();
    for (const ActorPtr& card : liveCards()) _CardsDisplayed->push_back(Value(card));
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
    _BubbleCardList->push_back(sayTo(_TempActor, TURN_EFFECT, "_customBlock_GetTwin"));
    _BubbleCharacter = actorTypeOf(sayTo(_TempActor, TURN_EFFECT, "_customBlock_GetCharacterType"));
}

bool CardSelection::_customBlock_CheckBubble(ActorPtr card) {
    const Value type = sayTo(card, TURN_EFFECT, "_customBlock_GetCharacterType");
    if (!type.equals(Value(_BubbleCharacter)) || !card || !removeFirst(_BubbleCardList, Value(card))) return false;
    bubbleCard_ = std::move(card);
    return true;
}

std::string CardSelection::_customBlock_GetBubbleText() {
    const double left = _BubbleCardList ? double(_BubbleCardList->size()) : 0;
    const Value text = sayToScene(LEVEL_MANAGER, "_customBlock_GetBubbleTextNumber", {Value(whole(2 - left))});
    return trelvox::behavior::Convert<std::string>::from(text);
}

void registerCardSelection(trelvox::behavior::ClassRegistry& registry) {
    registry.addSceneScript<CardSelection>(CardSelection::CLASS_NAME);
}

}  // namespace game::scripts
