/*
 * Drives the infection of a board by asking the cards questions, gathering those that answer yes
 * into lists and drawing from these. _customBlock_PrepareInfection stores the infection type on
 * which the spread, the returning virus and the pill all branch, so it has to run before them.
 * infect only sends a message; _InfectedCards changes through the add and remove methods, and the
 * counts, the twin search and the pill rely on it being kept up to date. Kills run as timed tasks,
 * and lastPairRescue closes the batch by emptying both virus lists.
 */
#include "game/scripts/board/BoardInfection.h"

#include <string>

#include "game/scripts/board/BoardKit.h"
#include "trelvox/base/Trace.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::TimedTask;
using namespace board;

ListRef newList() { return std::make_shared<ValueList>(); }

constexpr double kKillSpacing = 0.2;  // seconds between two kills

// The referee's count of the cards still on the board; null without an answer.
Value cardsOnBoard() { return Script::sayToScene(SELECTION, "_customBlock_CountCardsOnBoard"); }

// An answer that is not a list gives no cards, so callers can loop over the result without a
// check. The vector is a copy and stays stable while the cards handle messages.
std::vector<ActorPtr> displayedCards() {
    const Value list = Script::sayToScene(SELECTION, "_customBlock_GetDisplayedCardList");
    return list.isList() ? actorsIn(list.listRef()) : std::vector<ActorPtr>{};
}

void infect(const ActorPtr& card) { sayTo(card, CARD_INFECTION, "_customBlock_InfectCard"); }

// Infects one entry drawn from the list; nothing from an empty list.
void infectOneOf(const ListRef& list) {
    // A null list counts as size 0, for which randomIndex gives -1, so the list is dereferenced
    // only when it has an entry.
    const int i = randomIndex(list ? list->size() : 0);
    if (i >= 0) infect(actorOf((*list)[std::size_t(i)]));
}

std::size_t sizeOf(const ListRef& list) { return list ? list->size() : 0; }

}  // namespace

TRELVOX_SCRIPT_MEMBERS(BoardInfection, SceneScript) {
    TRELVOX_ATTRIBUTE(_InfectionType);
    TRELVOX_ATTRIBUTE(_InfectedCards);
    TRELVOX_ATTRIBUTE(_VirusToBeKilled);
    TRELVOX_ATTRIBUTE(_NeighbourOfInfectedCard);
    TRELVOX_ATTRIBUTE(_TempCardsList);
    TRELVOX_ATTRIBUTE(_TempListIndex);
    TRELVOX_ATTRIBUTE(_TempActor);
    TRELVOX_ATTRIBUTE(_TempBool);
    TRELVOX_ATTRIBUTE(_TempNumber);
    TRELVOX_ATTRIBUTE(_VirusKilledPreviousTurn);
    TRELVOX_ATTRIBUTE(_NextRandomHeal);
    TRELVOX_ATTRIBUTE(_Pill);
    TRELVOX_ATTRIBUTE(_BonusButNoVirus);
    TRELVOX_ATTRIBUTE(_ZelkovSequence);
    TRELVOX_ATTRIBUTE(_LaunchedZelkov);
    TRELVOX_ATTRIBUTE(_Syringe);
    TRELVOX_ATTRIBUTE(_ZelkovNumber);
    TRELVOX_ATTRIBUTE(_NumberOfChainedSuccess);
    TRELVOX_METHOD(_customBlock_PrepareInfection);
    TRELVOX_METHOD(_customBlock_InfectRandomCardsAtStart);
    TRELVOX_METHOD(_customEvent_Propagate);
    TRELVOX_METHOD(_customBlock_FindNeighboursToInfectedCards);
    TRELVOX_METHOD(_customBlock_InfectNeighbour);
    TRELVOX_METHOD(_customBlock_InfectRandomCard);
    TRELVOX_METHOD(_customBlock_InfectTwin);
    TRELVOX_METHOD(_customBlock_AddInfectedCardToList);
    TRELVOX_METHOD(_customBlock_RemoveFromInfectedCardLlist);
    TRELVOX_METHOD(_customBlock_CountInfectedCards);
    TRELVOX_METHOD(_customBlock_CountInfectedOrSickCards);
    TRELVOX_METHOD(_customBlock_LastWinnablePairRemaining);
    TRELVOX_METHOD(_customBlock_GetInfectionType);
    TRELVOX_METHOD(_customBlock_AddVirusToBeKilled);
    TRELVOX_METHOD(_customBlock_KillVirusInList);
    TRELVOX_METHOD(_customBlock_CleanAllJustHealedStatus);
    TRELVOX_METHOD(_customBlock_SetVirusToResurect);
    TRELVOX_METHOD(_customBlock_HasVirusToResurect);
    TRELVOX_METHOD(_customBlock_ResurectVirus);
    TRELVOX_METHOD(_customBlock_FindNextRandomHeal);
    TRELVOX_METHOD(_customBlock_HealRandomCard);
    TRELVOX_METHOD(_customBlock_ReleaseNextRandomHeal);
}

void BoardInfection::init() {
    _VirusToBeKilled = newList();
    _InfectedCards = newList();
    _NextRandomHeal.reset();
}

// ---- the start of a level ----

void BoardInfection::_customBlock_PrepareInfection(double infectionType) {
    // Stored before the cards are told to look for their neighbours, so a card that asks for the
    // type while answering already gets the new one.
    _InfectionType = infectionType;
    for (const ActorPtr& card : liveCards()) sayTo(card, CARD_INFECTION, "_customEvent_FindNeighbours");
}

// Infects the cards that say they start infected, then up to count further work cards of either
// set, drawn at random. With a count of 5 and 3 candidates, 3 cards are drawn.
void BoardInfection::_customBlock_InfectRandomCardsAtStart(double count) {
    for (const ActorPtr& card : liveCards())
        if (ask(card, CARD_INFECTION, "_customBlock_IsCardInfectedAtStart")) infect(card);
    // Both names refer to the same list. The local one keeps it in hand even if a message sent
    // during the draws leads to _TempCardsList being replaced.
    const ListRef candidates = _TempCardsList = newList();
    // The candidates are gathered after the fixed infections, so the answer of each card already
    // reflects them.
    for (int type : {WORK_CARD, WORK_CARD_BLUE})
        for (const ActorPtr& card : liveActorsOfType(type))
            if (ask(card, CARD_INFECTION, "_customBlock_CanBeInfectedAtRandom")) candidates->push_back(Value(card));
    // Draws past the last candidate infect nothing: they stop here.
    const int draws = whole(count);
    for (int n = 0; n < draws && !candidates->empty(); ++n) {
        const int i = randomIndex(candidates->size());
        _TempListIndex = i;
        // Copied out before the erase, which would leave a reference into the list invalid.
        // Erasing the entry means one card cannot be drawn twice.
        const Value drawn = (*candidates)[std::size_t(i)];
        candidates->erase(candidates->begin() + i);
        infect(actorOf(drawn));
    }
}

// ---- the spread ----

bool BoardInfection::protectedByRedTokens() {
    // Takes two steps: the level manager names the actor that holds the count, then that actor is
    // asked for the number. No answer counts as no protection.
    const ActorPtr counter = actorOf(sayToScene(LEVEL_MANAGER, "_customBlock_GetRedZelkovCount"));
    const Value held = sayTo(counter, "ActorEvents_688", "_customBlock_GetRedProtectionZelkovCount");
    return !held.isNull() && number(held) > 0;
}

// Spreads the infection by one step, according to the type. Types 0 and 1 infect one neighbour, 2
// one random card, 3 gives every neighbour its own chance, and 4 prefers a twin. Red tokens hold
// back types 2 and 3 only.
void BoardInfection::_customEvent_Propagate() {
    // Rebuilt before any branch reads it, as infections and heals since the last spread change
    // which cards have an infected neighbour.
    _customBlock_FindNeighboursToInfectedCards();
    const Value count = cardsOnBoard();
    // Nothing spreads with two cards or fewer left, or when the count is unknown.
    if (count.isNull() || number(count) <= 2) return;
    const double type = _InfectionType;
    if (type == 0 || type == 1) {
        _customBlock_InfectNeighbour();
    } else if (type == 2) {
        if (!protectedByRedTokens()) _customBlock_InfectRandomCard();
    } else if (type == 3) {
        if (protectedByRedTokens()) return;
        // One draw per card, with a chance of one in three: six neighbours give two infections on
        // average, but anything from none to six can happen.
        for (const ActorPtr& card : actorsIn(_NeighbourOfInfectedCard))
            if (randomInt(1, 3) == 1) infect(card);
    } else if (type == 4) {
        // The neighbour is the fallback for when no infected card names a twin, so at most one
        // card is asked to become infected here.
        if (!_customBlock_InfectTwin()) _customBlock_InfectNeighbour();
    }
}

void BoardInfection::_customBlock_FindNeighboursToInfectedCards() {
    _NeighbourOfInfectedCard = newList();
    for (const ActorPtr& card : liveCards())
        if (ask(card, CARD_INFECTION, "_customBlock_HasInfectedNeighbour"))
            _NeighbourOfInfectedCard->push_back(Value(card));
}

void BoardInfection::_customBlock_InfectNeighbour() { infectOneOf(_NeighbourOfInfectedCard); }

void BoardInfection::_customBlock_InfectRandomCard() {
    const Value list = sayToScene(SELECTION, "_customBlock_GetDisplayedCardList");
    // Needs at least five displayed cards: with four, the call does nothing. The displayed list
    // only decides this; the candidates come from the live cards.
    if (!list.isList() || list.listRef()->size() < 5) return;
    _TempCardsList = newList();
    for (const ActorPtr& card : liveCards())
        if (ask(card, CARD_INFECTION, "_customBlock_CanBeInfectedAtRandom")) _TempCardsList->push_back(Value(card));
    infectOneOf(_TempCardsList);
}

// Draws one card from the twins named by the infected cards. True means that a twin was found and
// told to become infected, not that it confirmed it.
bool BoardInfection::_customBlock_InfectTwin() {
    _TempCardsList = newList();
    for (const ActorPtr& card : actorsIn(_InfectedCards)) {
        _TempActor = actorOf(sayTo(card, CARD_INFECTION, "_customBlock_GetSickTwin"));
        // A twin named by two infected cards is entered twice, which doubles its chance of being
        // drawn.
        if (_TempActor) _TempCardsList->push_back(Value(_TempActor));
    }
    TRACE("Sick twins to infect: " + std::to_string(_TempCardsList->size()));
    if (_TempCardsList->empty()) return false;
    infectOneOf(_TempCardsList);
    return true;
}

// ---- the lists the cards keep ----

void BoardInfection::_customBlock_AddInfectedCardToList(ActorPtr card) {
    if (!_InfectedCards) _InfectedCards = newList();
    // Duplicates are not filtered: a card added twice counts twice and needs two removals, since
    // each removal takes out one entry.
    _InfectedCards->push_back(Value(card));
}

void BoardInfection::_customBlock_RemoveFromInfectedCardLlist(ActorPtr card) {
    removeFirst(_InfectedCards, Value(card));
}

double BoardInfection::_customBlock_CountInfectedCards() { return double(sizeOf(_InfectedCards)); }

double BoardInfection::_customBlock_CountInfectedOrSickCards() {
    _TempNumber = 0;
    // Counts the displayed cards that do not answer that they are healthy; a card that gives no
    // answer is therefore counted too.
    for (const ActorPtr& card : displayedCards())
        if (!ask(card, CARD_INFECTION, "_customBlock_IsHealthy")) _TempNumber += 1;
    return _TempNumber;
}

bool BoardInfection::_customBlock_LastWinnablePairRemaining() {
    const Value count = cardsOnBoard();
    // The count of cards must be exactly 2 and the infected list must hold exactly one entry; two
    // infected cards do not qualify.
    return !count.isNull() && number(count) == 2 && sizeOf(_InfectedCards) == 1;
}

void BoardInfection::_customBlock_AddVirusToBeKilled(ActorPtr virus) {
    if (!_VirusToBeKilled) _VirusToBeKilled = newList();
    _VirusToBeKilled->push_back(Value(virus));
}

void BoardInfection::_customBlock_CleanAllJustHealedStatus() {
    for (const ActorPtr& card : liveCards()) sayTo(card, CARD_INFECTION, "_customBlock_CleanJustHealedStatus");
}

// ---- killing the viruses of a turn ----

bool BoardInfection::alreadyDying(const ActorPtr& virus) const {
    // An expired entry locks to null and so never matches a live virus.
    for (const auto& weak : dying_)
        if (weak.lock() == virus) return true;
    return false;
}

// Schedules the kills of the waiting viruses one after another and returns, in seconds, how long
// the caller should allow for them. Three new viruses are killed at 0, 0.2 and 0.4 s, the rescue
// runs at 0.8 s and the result is 0.85.
double BoardInfection::_customBlock_KillVirusInList() {
    _TempListIndex = 0;
    _TempNumber = 0;
    for (const ActorPtr& virus : actorsIn(_VirusToBeKilled)) {
        // A second request before the rescue finds the first one's viruses here.
        if (alreadyDying(virus)) continue;
        dying_.push_back(virus);
        std::weak_ptr<trelvox::engine::Actor> weak = virus;
        // The delay is in milliseconds while the spacing is in seconds, hence the factor of 1000.
        // The weak reference lets a virus that has gone in the meantime be skipped.
        runLater(whole(_TempListIndex * kKillSpacing * 1000), [weak](TimedTask&) {
            if (auto v = weak.lock()) sayTo(v, VIRUS, "_customBlock_KillVirus");
        });
        _TempListIndex += 1;
    }
    std::weak_ptr<BoardInfection> self = weakSelf<BoardInfection>();
    // Scheduled even when there was nothing to kill: the rescue then runs after 0.2 s and the
    // result is 0.25.
    runLater(whole((_TempListIndex * kKillSpacing + 0.2) * 1000), [self](TimedTask&) {
        if (auto s = self.lock()) s->lastPairRescue();
    });
    return _TempListIndex * kKillSpacing + 0.25;
}

void BoardInfection::lastPairRescue() {
    if (!_VirusToBeKilled) _VirusToBeKilled = newList();
    // Emptied before the heal below, so any entry found after it was added during this rescue and
    // is not a leftover of the batch.
    _VirusToBeKilled->clear();
    dying_.clear();
    // Counted again at this moment, as the board may have changed while the kills were running.
    const Value count = cardsOnBoard();
    if (!count.isNull() && number(count) == 2 && sizeOf(_InfectedCards) == 1) {
        for (const ActorPtr& card : displayedCards()) {
            if (!ask(card, CARD_INFECTION, "_customBlock_IsInfected")) continue;
            sayTo(card, CARD_INFECTION, "_customBlock_Heal");
            if (!_VirusToBeKilled->empty()) sayTo(actorOf(_VirusToBeKilled->front()), VIRUS, "_customBlock_KillVirus");
        }
    }
    _VirusToBeKilled->clear();
}

// ---- the virus that comes back ----

void BoardInfection::_customBlock_SetVirusToResurect() {
    // Types 0 and 2 never bring a virus back.
    if (_InfectionType == 0 || _InfectionType == 2) return;
    const Value count = cardsOnBoard();
    if (count.isNull() || number(count) <= 2) return;
    _TempBool = false;
    for (const ActorPtr& card : liveCards())
        if (ask(card, CARD_INFECTION, "_customBlock_IsInfected")) {
            _TempBool = true;
            break;
        }
    // Set only when no live card is infected. It is never cleared here, so it stays up until
    // _customBlock_ResurectVirus uses it.
    if (!_TempBool) _VirusKilledPreviousTurn = true;
}

void BoardInfection::_customBlock_ResurectVirus() {
    if (!_VirusKilledPreviousTurn) return;
    _customBlock_InfectRandomCard();
    // Cleared even when the call above infected nothing, for example with four displayed cards, so
    // a return is tried once and not saved for later.
    _VirusKilledPreviousTurn = false;
}

// ---- the pill ----

void BoardInfection::_customBlock_FindNextRandomHeal() {
    if (!askScene(LEVEL_MANAGER, "_customBlock_GetPillBonus")) return;
    // A pill still waiting (a later match resolved before the earlier one's
    // follow-up placed it) is taken back first: one pill at a time, never
    // one left on the board that nothing would take away.
    if (_NextRandomHeal) _customBlock_ReleaseNextRandomHeal();
    const std::size_t n = sizeOf(_InfectedCards);
    // Type 3 needs at least two infected cards before one is picked for healing; the other types
    // need one. Past this check n is at least 1, so the index drawn below is never -1.
    if ((_InfectionType == 3 && n < 2) || (_InfectionType != 3 && n == 0)) {
        _BonusButNoVirus = true;
        return;
    }
    _NextRandomHeal = actorOf((*_InfectedCards)[std::size_t(randomIndex(n))]);
    if (!_NextRandomHeal) return;
    createOnLayer(PILL_TYPE, _NextRandomHeal->getXCenter(), _NextRandomHeal->getYCenter(), "bulle");
    // Read straight after the creation, because another actor created in between would be taken
    // for the pill.
    _Pill = getLastCreatedActor();
}

void BoardInfection::_customBlock_HealRandomCard(ActorPtr /*ignored*/) {
    // The card healed is the one picked by _customBlock_FindNextRandomHeal, not the argument. The
    // pick stays in place until the release.
    if (!_BonusButNoVirus && _NextRandomHeal) sayTo(_NextRandomHeal, CARD_INFECTION, "_customBlock_HealSpecial");
}

void BoardInfection::_customBlock_ReleaseNextRandomHeal() {
    // The pill has to be told before the references are dropped, and only a picked card can have
    // one. The flag is cleared in both cases.
    if (_NextRandomHeal) sayTo(_Pill, "ActorEvents_711", "_customBlock_KillPill");
    _BonusButNoVirus = false;
    _Pill.reset();
    _NextRandomHeal.reset();
}

}  // namespace game::scripts
