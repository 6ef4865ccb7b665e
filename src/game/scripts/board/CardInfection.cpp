/*
 * Keeps one card's infection state and passes each change on to its twin, the scene's infection
 * list and the level's ratio. Infecting raises the flag, creates a virus bubble and marks the twin
 * sick; healing lowers the flag, clears the twin and hands the bubble to the scene's kill list.
 * The queries defined here also ask the turn script on the same actor whether the card is still on
 * the board. _customEvent_FindNeighbours must run before a spread or a neighbour heal, as both
 * work from the list it builds.
 */
#include "game/scripts/board/CardInfection.h"

#include <cmath>

#include "game/scripts/board/BoardKit.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using namespace board;

// The serious kind: its last infected card resists a pair's heal.
constexpr double kSerious = 3;

}  // namespace

TRELVOX_SCRIPT_MEMBERS(CardInfection, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_Infected);
    TRELVOX_ATTRIBUTE(_Sick);
    TRELVOX_ATTRIBUTE(_JustHealed);
    TRELVOX_ATTRIBUTE(_InfectedAtStart);
    TRELVOX_ATTRIBUTE_AS(_CantBeInfectedFromStartAtRandom, "CanBeInfectedAtRandom");
    TRELVOX_ATTRIBUTE(_Neighbours);
    TRELVOX_ATTRIBUTE(_Distance);
    TRELVOX_ATTRIBUTE(_Virus);
    TRELVOX_ATTRIBUTE(_TempActor);
    TRELVOX_METHOD(_customBlock_IsInfected);
    TRELVOX_METHOD(_customBlock_IsUninfected);
    TRELVOX_METHOD(_customBlock_IsHealthy);
    TRELVOX_METHOD(_customBlock_IsSick);
    TRELVOX_METHOD(_customBlock_IsSickButUninfected);
    TRELVOX_METHOD(_customBlock_CanBeInfected);
    TRELVOX_METHOD(_customBlock_CanBeInfectedAtRandom);
    TRELVOX_METHOD(_customBlock_HasInfectedNeighbour);
    TRELVOX_METHOD(_customBlock_IsCardInfectedAtStart);
    TRELVOX_METHOD(_customEvent_FindNeighbours);
    TRELVOX_METHOD(_customBlock_InfectCard);
    TRELVOX_METHOD(_customBlock_Heal);
    TRELVOX_METHOD(_customBlock_HealSpecial);
    TRELVOX_METHOD(_customBlock_HealNeighbours);
    TRELVOX_METHOD(_customBlock_GetSickTwin);
    TRELVOX_METHOD(_customBlock_SetSickStatus);
    TRELVOX_METHOD(_customBlock_TwinSickStatus);
    TRELVOX_METHOD(_customBlock_CleanJustHealedStatus);
    TRELVOX_METHOD(_customEvent_Propagate);
}

ActorPtr CardInfection::card() const { return actor ? actor->self() : nullptr; }

bool CardInfection::onBoard() { return ask(card(), TURN_EFFECT, "_customBlock_IsOnBoard"); }

// ---- queries ----

bool CardInfection::_customBlock_IsInfected() { return onBoard() && _Infected; }
// Not the opposite of _customBlock_IsInfected: a card off the board answers false to both.
bool CardInfection::_customBlock_IsUninfected() { return onBoard() && !_Infected; }
bool CardInfection::_customBlock_IsHealthy() { return onBoard() && !_Infected && !_Sick; }
bool CardInfection::_customBlock_IsSickButUninfected() { return onBoard() && _Sick && !_Infected; }
bool CardInfection::_customBlock_CanBeInfected() { return !_JustHealed && onBoard() && !_Infected; }

bool CardInfection::_customBlock_CanBeInfectedAtRandom() {
    return !_JustHealed && onBoard() && !_Infected && _CantBeInfectedFromStartAtRandom;
}

bool CardInfection::_customBlock_HasInfectedNeighbour() {
    // A just healed card answers false even beside an infected one. Neighbours answer through
    // their own query, so one that has left the board no longer counts.
    if (_JustHealed || !onBoard() || _Infected) return false;
    for (const ActorPtr& n : actorsIn(_Neighbours))
        if (ask(n, CARD_INFECTION, "_customBlock_IsInfected")) return true;
    return false;
}

// ---- neighbours ----

void CardInfection::_customEvent_FindNeighbours() {
    // A fresh list on each call keeps a repeated search from adding duplicates, and leaves a card
    // without an actor with an empty list instead of a null one.
    _Neighbours = std::make_shared<ValueList>();
    if (!actor) return;
    // For a card 100 wide the bound is about 141.4: a card 110 away along one axis is in, one 110
    // away on both axes (about 155.6) is out.
    const double bound = actor->getWidth() * NEIGHBOUR_FACTOR;
    for (const ActorPtr& other : liveCards()) {
        // The card is at distance 0 from itself and would otherwise become its own neighbour.
        if (other.get() == actor) continue;
        const double dx = other->getX() - actor->getX();
        const double dy = other->getY() - actor->getY();
        _Distance = std::sqrt(dx * dx + dy * dy);
        if (_Distance < bound) _Neighbours->push_back(Value(other));
    }
}

// ---- infection and heal ----

void CardInfection::_customBlock_InfectCard() {
    // Infecting an infected card stops here, so it gets no second bubble and no second entry in
    // the scene's list.
    if (!onBoard() || _Infected || !actor) return;
    createOnLayer(VIRUS_TYPE, actor->getX(), actor->getY(), "bulle");
    // The bubble is picked up as the last created actor, so no other actor may be created between
    // these two lines.
    _Virus = getLastCreatedActor();
    if (_Virus) {
        // A card 100 wide and a virus 40 wide give an offset of 30, which centres the bubble
        // across the card.
        const double offset = actor->getWidth() * 0.5 - _Virus->getWidth() * 0.5;
        _Virus->moveBy(offset, offset, 0, &trelvox::utils::motion::Easing::linear);
    }
    _Infected = true;
    sayToScene(INFECTION, "_customBlock_AddInfectedCardToList", {Value(card())});
    _customBlock_TwinSickStatus(true);
    sayToScene(LEVEL_MANAGER, "_customBlock_CalculateInfectionRatio");
}

// Goes from the card to its character, then to that character's twin, and sets the status there.
// This card's own _Sick does not change here; it is set through _customBlock_SetSickStatus.
void CardInfection::_customBlock_TwinSickStatus(bool sick) {
    const ActorPtr character = actorOf(sayTo(card(), TURN_EFFECT, "_customBlock_GetCharacter"));
    const ActorPtr twin = actorOf(sayTo(character, CHARACTER, "_customBlock_GetTwin"));
    sayTo(twin, CHARACTER, "_customBlock_SetSicknessStatus", {Value(sick)});
}

void CardInfection::_customBlock_Heal() {
    if (number(sayToScene(INFECTION, "_customBlock_GetInfectionType")) == kSerious) {
        const Value infected = sayToScene(INFECTION, "_customBlock_CountInfectedCards");
        // A null answer counts as the last card, as do 0 and 1; with 2 infected cards the heal
        // goes on.
        const bool lastOne = infected.isNull() || !(number(infected) > 1);
        // The refusal comes before any state changes, so a resisting card stays infected and is
        // not marked as just healed.
        if (lastOne && !askScene(INFECTION, "_customBlock_LastWinnablePairRemaining")) {
            if (_Infected) sayTo(_Virus, VIRUS, "_customBlock_ShakeVirus");
            return;
        }
    }
    // A second heal in the turn of a pill's heal pays the virus's full bonus.
    if (_JustHealed && ask(_Virus, VIRUS, "_customBlock_GetSpecialDeath")) {
        // The card's own state was already changed by the first heal, so only the virus is told
        // and the list and twin are left alone.
        sayTo(_Virus, VIRUS, "_customBlock_SetDeathFromPairAndSpecial", {Value(true)});
        return;
    }
    if (!_Infected) return;
    _Infected = false;
    // Until the scene clears this mark, the can-be-infected queries answer no for this card.
    _JustHealed = true;
    sayToScene(INFECTION, "_customBlock_RemoveFromInfectedCardLlist", {Value(card())});
    _customBlock_TwinSickStatus(false);
    // _Virus keeps pointing at the bubble after the handover, because a second heal and
    // _customBlock_HealSpecial still send it messages.
    sayToScene(INFECTION, "_customBlock_AddVirusToBeKilled", {Value(_Virus)});
    sayToScene(LEVEL_MANAGER, "_customBlock_CalculateInfectionRatio");
}

void CardInfection::_customBlock_HealSpecial() {
    // The heal runs before the special mark is set. With the mark set first, a card already healed
    // this turn would enter the full bonus branch of _customBlock_Heal on this very call.
    _customBlock_Heal();
    sayTo(_Virus, VIRUS, "_customBlock_SetSpecialDeath", {Value(true)});
    sayToScene(INFECTION, "_customBlock_ReleaseNextRandomHeal");
}

void CardInfection::_customBlock_HealNeighbours() {
    // _customBlock_Heal does not test for the board itself, so cards already taken off are skipped
    // here.
    for (const ActorPtr& n : actorsIn(_Neighbours))
        if (ask(n, TURN_EFFECT, "_customBlock_IsOnBoard")) sayTo(n, CARD_INFECTION, "_customBlock_Heal");
}

ActorPtr CardInfection::_customBlock_GetSickTwin() {
    _TempActor = actorOf(sayTo(card(), TURN_EFFECT, "_customBlock_GetTwin"));
    return ask(_TempActor, CARD_INFECTION, "_customBlock_IsSickButUninfected") ? _TempActor : nullptr;
}

void CardInfection::_customEvent_Propagate() {
    // A null list counts as empty, and a negative index means no pick. The draw covers all the
    // neighbours; if it falls on one that is infected or off the board, _customBlock_InfectCard
    // returns and this spread infects nobody.
    const int i = randomIndex(_Neighbours ? _Neighbours->size() : 0);
    if (i >= 0) sayTo(actorOf((*_Neighbours)[std::size_t(i)]), CARD_INFECTION, "_customBlock_InfectCard");
}

}  // namespace game::scripts
