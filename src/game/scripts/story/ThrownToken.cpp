/*
 * Once created, the actor starts invisible at scale zero, gets one random upward push, then grows
 * and fades in while a timer waits to fade it out.
 */
#include "game/scripts/story/ThrownToken.h"

#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::utils::motion::Easing;

constexpr double kUp = 270;

}  // namespace

TRELVOX_SCRIPT_MEMBERS(ThrownToken, ActorScript) {
    TRELVOX_ATTRIBUTE(_randomGrow);
    TRELVOX_ATTRIBUTE(_size);
}

void ThrownToken::init() {
    if (!actor) return;
    actor->setAlpha(0);
    actor->growTo(0, 0, 0, &Easing::linear);
    actor->applyImpulseInDirection(kUp, randomInt(10, 15));
    _size = randomInt(50, 80);
    // _size is a percentage held as a double, so 65 gives scale 0.65.
    actor->growTo(_size / 100, _size / 100, 2, &Easing::linear);
    actor->fadeTo(randomInt(60, 100) / 100.0, 1.5, &Easing::linear);
    // The fade out starts as the 1.5 second fade in ends, and 1500 + 500 ms makes the two seconds.
    story::later(actor, 1500, [](trelvox::engine::Actor& a) { a.fadeTo(0, 0.5, &Easing::linear); });
}

}  // namespace game::scripts
