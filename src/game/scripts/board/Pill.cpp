/*
 * Runs the pill's pop-in, its pulse and its end on timers, with _dying keeping the pulse from
 * resizing a pill that is shrinking away.
 */
#include "game/scripts/board/Pill.h"

#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::utils::motion::Easing;

const auto* const kLinear = &Easing::linear;
constexpr double kRest = 0.95;
// 2000 degrees a second.
constexpr double kDyingSpin = 34.906585039885556;

}  // namespace

TRELVOX_SCRIPT_MEMBERS(Pill, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_dying);
    TRELVOX_METHOD(_customBlock_KillPill);
}

void Pill::init() {
    if (!actor) return;
    actor->setXCenter(actor->getX());
    actor->setYCenter(actor->getY());
    actor->growTo(0, 0, 0, kLinear);
    actor->growTo(kRest, kRest, 0.3, &Easing::backOut);
    every(3000, [](Pill& s) {
        if (s._dying) return;
        s.actor->growTo(1, 1, 0.3, kLinear);
        s.later(500, [](Pill& p) {
            // Tested again because the kill may come during the 500 ms since the pulse began.
            if (!p._dying) p.actor->growTo(kRest, kRest, 0.3, kLinear);
        });
    });
}

void Pill::_customBlock_KillPill() {
    _dying = true;
    if (!actor) return;
    actor->growTo(0, 0, 0.5, kLinear);
    actor->setAngularVelocity(kDyingSpin);
    // Recycled as the 0.5 s shrink ends, after about 1000 degrees of spin.
    later(500, [](Pill& p) { recycleActor(p.actor->self()); });
}

}  // namespace game::scripts
