/*
 * Animates small actors whose init sets their starting look and starts the fades, growth or
 * pushes, with nothing left for messages to do. Where more must happen later, init leaves timed
 * tasks bound to the actor, so they end with it. The two particle kinds also hand their actor back
 * for recycling.
 */
#include "game/scripts/level/LevelEffects.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;

}  // namespace

// ---- virus icon ----

TRELVOX_SCRIPT_MEMBERS(VirusIcon, LevelEffect) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_VirusType);
}

void VirusIcon::init() {
    actor->setAlpha(0);
    actor->fadeTo(1, 0.5);
    _VirusType = number(flow::askManager("_customBlock_GetInfectionType"));
    // Only the whole numbers 0 to 4 have a look. The manager answers -1 when no infection is
    // present, and that must show "Normal". virusLook alone would give "Worrying" for it, as it
    // would for 2.5, so the check comes first.
    const bool known = _VirusType >= 0 && _VirusType <= 4 && _VirusType == double(whole(_VirusType));
    actor->setAnimation(known ? flow::virusLook(_VirusType) : "Normal");
}

// ---- flicker ----

TRELVOX_SCRIPT_MEMBERS(GentleFlicker, LevelEffect) {}

void GentleFlicker::init() {
    actor->setAlpha(0.8);
    // A new target between 0.7 and 0.9 is drawn every 500 ms and reached in 0.5 s, so the opacity
    // never rests for long.
    every(500, [](GentleFlicker& f) { f.actor->fadeTo(randomInt(70, 90) / 100.0, 0.5); });
}

// ---- particles ----

TRELVOX_SCRIPT_MEMBERS(BurstParticle, LevelEffect) {}

void BurstParticle::init() {
    actor->applyImpulseInDirection(randomInt(0, 360), 15);
    later(1000, [](BurstParticle& p) {
        // Off at that moment, the particle stays as it is.
        if (!p.isEnabled()) return;
        // The recycling task is started only from here and waits the 200 ms the fade takes, so the
        // actor goes back at 1.2 s, once it is invisible.
        p.actor->fadeTo(0, 0.2);
        p.later(200, [](BurstParticle& q) { recycleActor(q.actor->self()); });
    });
}

TRELVOX_SCRIPT_MEMBERS(Sparkle, LevelEffect) {}

void Sparkle::init() {
    actor->applyImpulseInDirection(randomInt(0, 359), 10);
    actor->setAlpha(0);
    // Size and opacity are set to zero first so that the tweens below start from nothing. The
    // fade-out starts at 300 ms and takes 100 ms, ending together with the growth at 400 ms, when
    // the actor is recycled. Unlike BurstParticle, these tasks also act when the behaviour is off.
    actor->growTo(0, 0, 0);
    actor->fadeTo(1, 0.1);
    actor->growTo(1, 1, 0.4);
    later(300, [](Sparkle& s) { s.actor->fadeTo(0, 0.1); });
    later(400, [](Sparkle& s) { recycleActor(s.actor->self()); });
}

// ---- effects that fade in ----

TRELVOX_SCRIPT_MEMBERS(PopInPiece, LevelEffect) {}

void PopInPiece::init() {
    actor->setAlpha(0);
    actor->growTo(0, 0, 0);
    actor->fadeTo(1, 0.2);
    actor->growTo(1, 1, 0.2);
}

TRELVOX_SCRIPT_MEMBERS(FadeInPiece, LevelEffect) {}

void FadeInPiece::init() {
    actor->setAlpha(0);
    actor->fadeTo(1, 1);
}

}  // namespace game::scripts
