/*
 * Turns cards up, and back again, by sending each one a message at its own delay, then tells the
 * level manager that the phase is over. Showing raises _InAnimation, which bars play, and
 * remembers its pace and style so that a mouse release can start hiding with the same values. Both
 * directions pass a running card count from one card type to the next, which keeps the rhythm
 * unbroken. _HidingEarlier stops a second hide from starting while one is under way.
 */
#include "game/scripts/board/CardsShow.h"

#include <vector>

#include "game/scripts/board/BoardKit.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::TimedTask;
using namespace board;

// The card types a style shows, in order.
std::vector<int> typesOfStyle(double style) {
    if (style == 1) return {HOME_CARD, HOME_CARD_BLUE};
    if (style == 2) return {HOME_CARD, WORK_CARD, HOME_CARD_BLUE, WORK_CARD_BLUE};
    // Style 0 gets here, and showing then ends the phase at once.
    return {};
}

// The live cards of the type; none for no type.
std::vector<ActorPtr> liveOf(const ActorTypePtr& type) {
    std::vector<ActorPtr> out;
    if (!type) return out;
    for (const ActorPtr& a : Script::getActorsOfType(type))
        if (isLive(a)) out.push_back(a);
    return out;
}

void phaseOver() { Script::sayToScene(LEVEL_MANAGER, "_customEvent_BoardPlacementDone"); }

// A message to the card at its time, unless the card is gone by then.
void sayLater(double ms, const ActorPtr& card, const char* msg, trelvox::base::ValueList args) {
    std::weak_ptr<trelvox::engine::Actor> weak = card;
    // The weak pointer keeps a pending message from prolonging the card's life. The message name
    // is kept as a bare pointer, so it must outlive the delay, as string literals do.
    Script::runLater(ms, [weak, msg, args](TimedTask&) {
        if (auto c = weak.lock()) sayTo(c, TURN_EFFECT, msg, args);
    });
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(CardsShow, SceneScript) {
    TRELVOX_ATTRIBUTE(_IterationNumber);
    TRELVOX_ATTRIBUTE(_InAnimation);
    TRELVOX_ATTRIBUTE(_TempNumber);
    TRELVOX_ATTRIBUTE(_HidingEarlier);
    TRELVOX_ATTRIBUTE(_IterationNumber2);
    TRELVOX_ATTRIBUTE(_TempSuccession);
    TRELVOX_ATTRIBUTE(_TempStyle);
    TRELVOX_ATTRIBUTE(_TempNumber2);
    TRELVOX_METHOD(_customBlock_ShowCards);
    TRELVOX_METHOD(_customBlock_HideCards);
    TRELVOX_METHOD(_customBlock_ShowCardTypes);
    TRELVOX_METHOD(_customBlock_HideCardTypes);
    TRELVOX_METHOD(_customBlock_CanPlay_Show);
}

void CardsShow::init() {
    std::weak_ptr<CardsShow> self = weakSelf<CardsShow>();
    addMouseReleasedListener([self](auto&) {
        if (auto s = self.lock(); s && s->isEnabled()) s->cutShort();
    });
}

void CardsShow::cutShort() {
    // Only a running show can be cut short, and further clicks during the hiding do nothing.
    if (!flag(getGameAttribute("GamePlay")) || !_InAnimation || _HidingEarlier) return;
    shoutToScene("_customEvent_SoundClick");
    _customBlock_HideCards(_TempSuccession, _TempStyle);
}

void CardsShow::_customBlock_ShowCards(double succession, double duration, double style) {
    _TempSuccession = succession;
    _TempStyle = style;
    _InAnimation = true;
    _IterationNumber = 0;
    // With style 2 and three live cards of each type, the types start at counts 0, 3, 6 and 9, and
    // the total is 12.
    for (int type : typesOfStyle(style))
        _IterationNumber = _customBlock_ShowCardTypes(getActorType(type), succession, duration, _IterationNumber);
    if (style == 0) {
        _InAnimation = false;
        phaseOver();
        return;
    }
    // With no time to stay face up the cards stay up until the player clicks.
    if (!(duration >= 0)) return;
    // Reached only with a duration of 0 or more, as NaN fails the test above too. Twelve cards at
    // 0.1 s with a duration of 2 give 0.3 + 2 + 1.2 = 3.5 s.
    _TempNumber = 0.3 + duration + _IterationNumber * succession;
    sayToScene(LEVEL_MANAGER, "_customBlock_StartTimeBar", {Value(duration)});
    std::weak_ptr<CardsShow> self = weakSelf<CardsShow>();
    runLater(_TempNumber * 1000, [self](TimedTask&) {
        if (auto s = self.lock()) s->_InAnimation = false;
        phaseOver();
    });
}

double CardsShow::_customBlock_ShowCardTypes(ActorTypePtr type, double succession, double duration, double start) {
    _TempNumber = start;
    for (const ActorPtr& card : liveOf(type)) {
        // The delay is the card's place in the whole row times the step: place 3 at 0.1 s turns at
        // 300 ms.
        sayLater(_TempNumber * succession * 1000, card, "_customBlock_ShowCard", {Value(duration)});
        _TempNumber += 1;
    }
    return _TempNumber;
}

void CardsShow::_customBlock_HideCards(double succession, double style) {
    if (!_InAnimation || _HidingEarlier) return;
    _IterationNumber2 = 0;
    // Raised before anything is scheduled and lowered by the timer below, so one hide runs at a
    // time.
    _HidingEarlier = true;
    for (int type : typesOfStyle(style))
        _IterationNumber2 = _customBlock_HideCardTypes(getActorType(type), succession, _IterationNumber2);
    // Ends one step after the last card is told: with twelve cards at 0.1 s that card gets its
    // message at 1.1 s and the phase ends at 1.2 s.
    _TempNumber = _IterationNumber2 * succession;
    std::weak_ptr<CardsShow> self = weakSelf<CardsShow>();
    runLater(_TempNumber * 1000, [self](TimedTask&) {
        if (auto s = self.lock()) {
            s->_HidingEarlier = false;
            s->_InAnimation = false;
        }
        phaseOver();
    });
}

double CardsShow::_customBlock_HideCardTypes(ActorTypePtr type, double succession, double start) {
    _TempNumber2 = start;
    for (const ActorPtr& card : liveOf(type)) {
        sayLater(_TempNumber2 * succession * 1000, card, "_customBlock_HideCard", {});
        _TempNumber2 += 1;
    }
    return _TempNumber2;
}

}  // namespace game::scripts
