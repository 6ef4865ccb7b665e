/*
 * Turns mouse states on a help panel's controls into growth, browsing and closing. An arrow or
 * close button asks the HelpControl on its own actor, by message, for the linked panel, then sends
 * its request to that panel's HelpDisplay_Code. The panel must therefore have linked itself to the
 * control before a click can reach it. Listeners and delayed tasks hold weak references, so one
 * that outlives its control does nothing.
 */
#include "game/scripts/help/HelpControls.h"

#include "game/scripts/kit/GameHelpers.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::Actor;
using trelvox::engine::TimedTask;
using trelvox::utils::motion::Easing;

// The mouse states the controls answer.
constexpr int kEntered = 1;
constexpr int kLeft = -1;
constexpr int kPressed = 3;

constexpr int kForwardArrow = 543;
constexpr int kBackArrow = 545;

constexpr double kDimmed = 0.3;

// A task bound to the actor, ending with it.
void later(Actor* actor, double ms, std::function<void(Actor&)> run) {
    // The actor may go while the task waits, so the task holds it weakly. It must not be null at
    // the call itself, since self() is used at once.
    std::weak_ptr<Actor> weak = actor->self();
    Script::runLater(
        ms,
        [weak, run = std::move(run)](TimedTask&) {
            if (auto a = weak.lock()) run(*a);
        },
        actor);
}

// The sound comes at the next step, and not at all once the control is gone.
void soundNextStep(Actor* actor, const char* event) {
    // Only the pointer to the event name is captured, so the name must outlive the task, as the
    // string literals passed here do.
    later(actor, 0, [event](Actor&) { Script::shoutToScene(event); });
}

}  // namespace

// ---- HelpControl_Code ----

TRELVOX_SCRIPT_MEMBERS(HelpControl, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_HelpDisplay);
    TRELVOX_ATTRIBUTE(_Activated);
    TRELVOX_METHOD(_customBlock_LinkToHelpDisplay);
    TRELVOX_METHOD(_customBlock_GetHelpDisplay);
    TRELVOX_METHOD(_customBlock_Discativate);
    TRELVOX_METHOD(_customBlock_HalfActivate);
    TRELVOX_METHOD(_customBlock_IsActivated);
}

void HelpControl::init() {
    if (!actor) return;
    actor->growTo(REST_SCALE, REST_SCALE, 0.01, &Easing::linear);
    std::weak_ptr<HelpControl> self = weakSelf<HelpControl>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        // Entering goes from 0.5 up to 0.8 and back to 0.65; leaving goes down to 0.4 and back to
        // 0.5. The control overshoots each way before it rests.
        if (s && s->isEnabled() && s->_Activated && state == kEntered) s->bounce(0.8, 0.65);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && s->isEnabled() && s->_Activated && state == kLeft) s->bounce(0.4, REST_SCALE);
    });
}

// growTo counts in seconds and later in milliseconds: the 100 ms wait is the 0.1 s of the first
// growth, so the second starts as the first ends. The two must change together.
void HelpControl::bounce(double to, double settle) {
    actor->growTo(to, to, 0.1, &Easing::linear);
    later(actor, 100, [settle](Actor& a) { a.growTo(settle, settle, 0.1, &Easing::linear); });
}

void HelpControl::_customBlock_LinkToHelpDisplay(std::shared_ptr<Actor> panel) { _HelpDisplay = std::move(panel); }

std::shared_ptr<Actor> HelpControl::_customBlock_GetHelpDisplay() { return _HelpDisplay; }

void HelpControl::_customBlock_Discativate() {
    _Activated = false;
    actor->fadeTo(kDimmed, 0, &Easing::linear);
}

// Dims like _customBlock_Discativate but leaves _Activated alone, so the control still grows and
// an arrow still obeys clicks.
void HelpControl::_customBlock_HalfActivate() { actor->fadeTo(kDimmed, 0, &Easing::linear); }

bool HelpControl::_customBlock_IsActivated() { return _Activated; }

// ---- the arrows ----

TRELVOX_SCRIPT_MEMBERS(HelpControlMove, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_MoveForward);
}

void HelpControlMove::init() {
    if (!actor) return;
    const auto& type = actor->getType();
    // The actor's type is tested first, so that a missing type cannot equal a missing lookup. An
    // actor of another type keeps the _MoveForward it was given.
    if (type && type == Script::getActorType(kForwardArrow))
        _MoveForward = true;
    else if (type && type == Script::getActorType(kBackArrow))
        _MoveForward = false;
    std::weak_ptr<HelpControlMove> self = weakSelf<HelpControlMove>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && s->isEnabled() && state == kPressed) s->clicked();
    });
}

void HelpControlMove::clicked() {
    // No answer counts as switched off.
    if (!flag(sayTo(actor, "HelpControl_Code", "_customBlock_IsActivated"))) {
        Script::shoutToScene("_customEvent_SoundClickFalse");
        return;
    }
    ActorPtr panel = actorOf(sayTo(actor, "HelpControl_Code", "_customBlock_GetHelpDisplay"));
    // A moving panel would ignore the request without a sign; asking first lets the refusal be
    // heard.
    if (flag(sayTo(panel, "HelpDisplay_Code", "_customBlock_GetMoving"))) {
        Script::shoutToScene("_customEvent_SoundClickFalse");
        return;
    }
    panel = actorOf(sayTo(actor, "HelpControl_Code", "_customBlock_GetHelpDisplay"));
    sayTo(panel, "HelpDisplay_Code", _MoveForward ? "_customBlock_MoveToNextHelp" : "_customBlock_MoveToPreviousHelp");
    soundNextStep(actor, "_customEvent_SoundDiapositive");
}

// ---- the close button ----

TRELVOX_SCRIPT_MEMBERS(CloseHelpEvents, ActorScript) {}

void CloseHelpEvents::init() {
    if (!actor) return;
    std::weak_ptr<CloseHelpEvents> self = weakSelf<CloseHelpEvents>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != kPressed) return;
        soundNextStep(s->actor, "_customEvent_SoundDiapositive2");
        sayTo(actorOf(sayTo(s->actor, "HelpControl_Code", "_customBlock_GetHelpDisplay")), "HelpDisplay_Code",
              "_customBlock_RemoveHelpDisplay");
    });
}

}  // namespace game::scripts
