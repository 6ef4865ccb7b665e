/*
 * Runs the button that reloads the board and the bar that shrinks over a given time. The button's
 * behaviour turns on _jeu: init sets it, so the button reacts to the pointer, and
 * _customEvent_reloadButton clears it, so the half-second timer starts to beat and hovering is
 * ignored. The bar waits for _customBlock_StartTimeCounter, which shrinks it and recycles its
 * actor when the time is up.
 */
#include "game/scripts/level/RetryButton.h"

namespace game::scripts {

namespace {

using trelvox::behavior::Script;

bool helpShown() { return flag(Script::getGameAttribute("HelpShown")); }

}  // namespace

// ---- retry button ----

TRELVOX_SCRIPT_MEMBERS(RetryButton, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_jeu);
    TRELVOX_ATTRIBUTE(_Entered);
    TRELVOX_METHOD(_customEvent_reloadButton);
}

void RetryButton::init() {
    _jeu = true;
    _Entered = false;
    actor->setAlpha(0);
    actor->fadeTo(0.7, 0.5);
    actor->growTo(0.8, 0.8, 0.2);
    onMouse([](RetryButton& r, int state) { r.mouse(state); });
    every(500, [](RetryButton& r) {
        // Growing and shrinking take 250 ms each, so one beat fills the 500 ms period.
        if (r._jeu) return;
        r.actor->growTo(1.4, 1.4, 0.25);
        r.later(250, [](RetryButton& b) { b.actor->growTo(1, 1, 0.25); });
    });
}

void RetryButton::mouse(int state) {
    switch (state) {
        case 3:
            // _jeu is not tested here, so a press reloads the board during play and after a loss.
            if (helpShown()) return;
            shoutToScene("_customEvent_SoundClick");
            actor->fadeTo(1, 0.2);
            actor->growTo(1, 1, 0.2);
            reloadCurrentScene(createFadeOut(0.2, 0), createFadeIn(0.2, 0));
            break;
        case 1:
            if (!_jeu || helpShown()) return;
            _Entered = true;
            actor->growTo(0.9, 0.9, 0.2);
            actor->fadeTo(0.9, 0.1);
            break;
        case -1:
            // An exit counts only after an accepted enter, and is ignored once the beat has taken
            // over the scale.
            if (!_jeu || !_Entered) return;
            _Entered = false;
            actor->growTo(0.8, 0.8, 0.2);
            actor->fadeTo(0.7, 0.1);
            break;
        default:
            break;
    }
}

void RetryButton::_customEvent_reloadButton() { _jeu = false; }

// ---- time bar ----

TRELVOX_SCRIPT_MEMBERS(TimeBar, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_InitialTime);
    TRELVOX_ATTRIBUTE(_RemainingTime);
    TRELVOX_ATTRIBUTE(_CountTime);
    TRELVOX_ATTRIBUTE(_TimeStep);
    TRELVOX_METHOD(_customBlock_StartTimeCounter);
}

void TimeBar::init() {
    every(100, [](TimeBar& b) {
        if (b._CountTime) b._RemainingTime -= 1;
    });
}

void TimeBar::_customBlock_StartTimeCounter(double seconds) {
    actor->growTo(0, 1, seconds);
    // The delay is in milliseconds: 5 seconds of shrinking are followed by recycling at 5000.
    later(seconds * 1000, [](TimeBar& b) { recycleActor(b.actor->self()); });
}

}  // namespace game::scripts
