/*
 * Works out which other cards to tilt for a hint and does so while this card is held.
 * _customBlock_UpdateHints prepares the lists and the hint type ahead of time, and a long press
 * only reads them. The tilting is done by messages to the other cards, which turn themselves.
 * _ListShown remembers the list last used, so that the release reaches the cards that were tilted.
 */
#include "game/scripts/board/CardHint.h"

#include "game/scripts/board/BoardKit.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::ListRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::engine::TimedTask;
using trelvox::utils::motion::Easing;
using namespace board;

// The two listener states that matter here; every other state is ignored.
constexpr int kPressed = 3;
constexpr int kLeft = -1;
constexpr double kLongPressMs = 300;
constexpr double kTiltSeconds = 0.2;

void tellEach(const ListRef& list, const char* msg) {
    for (const ActorPtr& c : actorsIn(list)) sayTo(c, HINT, msg);
}

ActorPtr characterOf(const ActorPtr& card) { return actorOf(sayTo(card, TURN_EFFECT, "_customBlock_GetCharacter")); }

}  // namespace

TRELVOX_SCRIPT_MEMBERS(CardHint, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_SimilarShapeList);
    TRELVOX_ATTRIBUTE(_ShowingHint);
    TRELVOX_ATTRIBUTE(_CardBeingPressed);
    TRELVOX_ATTRIBUTE(_CardStatus);
    TRELVOX_ATTRIBUTE(_HasHintType);
    TRELVOX_ATTRIBUTE(_OtherSickList);
    TRELVOX_ATTRIBUTE(_HasSickToShow);
    TRELVOX_ATTRIBUTE(_ListShown);
    TRELVOX_METHOD(_customBlock_UpdateHints);
    TRELVOX_METHOD(_customBlock_AddToSimilarShapeList);
    TRELVOX_METHOD(_customBlock_CardShareShape);
    TRELVOX_METHOD(_customBlock_CardOppositeTypeAndGroup);
    TRELVOX_METHOD(_customBlock_AddToOtherSickList);
    TRELVOX_METHOD(_customBlock_SetVersoAnimation);
    TRELVOX_METHOD(_customBlock_HasHint);
    TRELVOX_METHOD(_customBlock_HasSickHintToShow);
    TRELVOX_METHOD(_customBlock_ShowingHint);
    TRELVOX_METHOD(_customBlock_ReleaseHints);
    TRELVOX_METHOD(_customBlock_UnEmphasizeList);
    TRELVOX_METHOD(_customBlock_EmphasizeSameShape);
    TRELVOX_METHOD(_customBlock_EmphasizeSameColor);
    TRELVOX_METHOD(_customBlock_UnEmphasizeCard);
}

// Gives the shared pointer that messages need, as actor is a plain pointer; null without an actor.
ActorPtr CardHint::card() const { return actor ? actor->self() : nullptr; }

void CardHint::init() {
    // Created before the check for an actor, so the lists exist even when no listener is attached.
    _SimilarShapeList = std::make_shared<ValueList>();
    _OtherSickList = std::make_shared<ValueList>();
    _ListShown = std::make_shared<ValueList>();
    _HasHintType = 0;
    _HasSickToShow = false;
    if (!actor) return;
    std::weak_ptr<CardHint> self = weakSelf<CardHint>();
    // A press only raises the flag and starts a 300 ms timer; longPress decides later whether the
    // hint appears. The listener holds a weak reference, so it does not keep this script alive.
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != kPressed) return;
        s->_CardBeingPressed = true;
        // Not bound to the enabled flag: a press already begun is followed through.
        std::weak_ptr<CardHint> again = s;
        runLater(
            kLongPressMs,
            [again](TimedTask&) {
                if (auto h = again.lock()) h->longPress();
            },
            s->actor);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != kLeft) return;
        s->_customBlock_ReleaseHints();
    });
}

void CardHint::longPress() {
    // Leaving the card lowers this flag: after 200 ms, for example, the timer still fires at 300
    // ms but shows nothing.
    if (!_CardBeingPressed) return;
    // Raised before a list is chosen, so it is true even when there is nothing to tilt.
    _ShowingHint = true;
    const ActorPtr self = card();
    if (ask(self, TURN_EFFECT, "_customBlock_IsCardTurned") &&
        ask(self, CARD_INFECTION, "_customBlock_IsSickButUninfected")) {
        // A face-up card that is sick but not infected shows the sick hint or none; it does not
        // fall back to the shape hint.
        if (!_HasSickToShow) return;
        tellEach(_OtherSickList, "_customBlock_EmphasizeSameColor");
        // Shares the list instead of copying it, so the same entries are reached on release.
        _ListShown = _OtherSickList;
    } else if (_HasHintType > 0) {
        tellEach(_SimilarShapeList, "_customBlock_EmphasizeSameShape");
        _ListShown = _SimilarShapeList;
    }
}

// ---- refresh ----

void CardHint::_customBlock_UpdateHints() {
    if (askScene(PLACEMENT, "_customBlock_SetHasSimilaritiesHint")) {
        // Has to come before the animation is set, since it works out the _HasHintType that picks
        // the back. When the answer is no, the list and the type stay as they were.
        _customBlock_AddToSimilarShapeList();
        // A card showing its face keeps it: it takes the new back when it
        // turns face down.
        if (actor && actor->getAnimation() != CARD_FACE) _customBlock_SetVersoAnimation();
    }
    if (ask(card(), CARD_INFECTION, "_customBlock_IsSickButUninfected")) {
        _customBlock_AddToOtherSickList();
        _HasSickToShow = _OtherSickList && !_OtherSickList->empty();
    } else {
        // The old list is left as it is; the lowered flag is what stops longPress from using it.
        _HasSickToShow = false;
    }
}

void CardHint::_customBlock_AddToSimilarShapeList() {
    // Emptied in place: the list keeps its identity for _ListShown.
    if (!_SimilarShapeList) _SimilarShapeList = std::make_shared<ValueList>();
    _SimilarShapeList->clear();
    // Reset here because the checks below only ever raise it.
    _HasHintType = 0;
    for (const ActorPtr& c : liveCards())
        if (_customBlock_CardShareShape(c)) _SimilarShapeList->push_back(Value(c));
}

// More than a question: a match also raises _HasHintType to the strongest state seen. With a
// healthy, an infected and then a sick match it goes 1, 3 and stays 3.
bool CardHint::_customBlock_CardShareShape(ActorPtr q) {
    if (!q || q.get() == actor) return false;
    if (!ask(q, TURN_EFFECT, "_customBlock_IsOnBoard")) return false;
    if (!_customBlock_CardOppositeTypeAndGroup(q)) return false;
    if (!ask(characterOf(q), CHARACTER, "_customBlock_ShapeMatch", {Value(characterOf(card()))})) return false;
    if (ask(q, CARD_INFECTION, "_customBlock_IsInfected"))
        _HasHintType = 3;
    else if (ask(q, CARD_INFECTION, "_customBlock_IsSick") && _HasHintType < 2)
        _HasHintType = 2;
    else if (_HasHintType < 1)
        _HasHintType = 1;
    return true;
}

bool CardHint::_customBlock_CardOppositeTypeAndGroup(ActorPtr q) {
    const int mine = typeIDOf(actor);
    const int theirs = typeIDOf(q);
    // A home card of type 2 pairs with a work card of type 6, but not with 216, which is of the
    // other set. A missing type gives -1 and matches nothing.
    return (mine == HOME_CARD && theirs == WORK_CARD) || (mine == WORK_CARD && theirs == HOME_CARD) ||
           (mine == HOME_CARD_BLUE && theirs == WORK_CARD_BLUE) || (mine == WORK_CARD_BLUE && theirs == HOME_CARD_BLUE);
}

void CardHint::_customBlock_AddToOtherSickList() {
    if (!_OtherSickList) _OtherSickList = std::make_shared<ValueList>();
    _OtherSickList->clear();
    // This card is left out, so being sick alone gives an empty list and no sick hint.
    for (const ActorPtr& c : liveCards())
        if (c.get() != actor && ask(c, CARD_INFECTION, "_customBlock_IsSick")) _OtherSickList->push_back(Value(c));
}

void CardHint::_customBlock_SetVersoAnimation() {
    if (!actor) return;
    if (_HasHintType == 1)
        actor->setAnimation("Verso Vert");
    else if (_HasHintType == 2)
        actor->setAnimation("Verso Jaune");
    else if (_HasHintType == 3)
        actor->setAnimation("Verso Rouge");
    else
        actor->setAnimation("Verso");
}

// ---- tilts ----

void CardHint::_customBlock_ReleaseHints() {
    _ShowingHint = false;
    _CardBeingPressed = false;
    // Sent even if no hint appeared. _ListShown is kept after a release, so a later short press
    // sends its cards to 0 again.
    _customBlock_UnEmphasizeList(_ListShown);
}

void CardHint::_customBlock_UnEmphasizeList(ListRef list) { tellEach(list, "_customBlock_UnEmphasizeCard"); }

void CardHint::_customBlock_EmphasizeSameShape() {
    if (actor) actor->spinTo(15, kTiltSeconds, &Easing::linear);
}

void CardHint::_customBlock_EmphasizeSameColor() {
    if (actor) actor->spinTo(-15, kTiltSeconds, &Easing::linear);
}

void CardHint::_customBlock_UnEmphasizeCard() {
    // Zero undoes both the 15 and the -15 tilt, so the sender need not know which hint was shown.
    if (actor) actor->spinTo(0, kTiltSeconds, &Easing::linear);
}

}  // namespace game::scripts
