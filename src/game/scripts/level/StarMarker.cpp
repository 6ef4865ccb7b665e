/*
 * Drives a star's pops, looks and climb. The create and turn messages go through popTo, which
 * grows the star in two steps, while _customBlock_SetNewYTarget gives it an upward velocity that
 * climb checks on each update until the target is reached. _StopClimbig ends climbing for good,
 * and _IsVirus blocks later turns to silver or gold.
 */
#include "game/scripts/level/StarMarker.h"

namespace game::scripts {

namespace {

// Two degrees a second, in radians.
constexpr double kTurn = 0.03490658503988556;
constexpr double kClimbVelocity = -10;

}  // namespace

TRELVOX_SCRIPT_MEMBERS(StarMarker, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_created);
    TRELVOX_ATTRIBUTE(_YChanged);
    TRELVOX_ATTRIBUTE(_YTarget);
    TRELVOX_ATTRIBUTE(_IsVirus);
    TRELVOX_ATTRIBUTE(_StopClimbig);
    TRELVOX_METHOD(_customBlock_CreateAsBronze);
    TRELVOX_METHOD(_customBlock_CreateAsSilver);
    TRELVOX_METHOD(_customBlock_CreateAsGold);
    TRELVOX_METHOD(_customBlock_TurnToSilver);
    TRELVOX_METHOD(_customBlock_TurnToGold);
    TRELVOX_METHOD(_customBlock_TurnToVirus);
    TRELVOX_METHOD(_customBlock_SetNewYTarget);
    TRELVOX_METHOD(_customBlock_StopClimbing);
}

void StarMarker::init() {
    actor->growTo(0, 0, 0);
    actor->setAngularVelocity(kTurn);
    onUpdate([](StarMarker& s) { s.climb(); });
}

// lookLater is kept as a bare pointer for 200 ms, so it must outlive the call, as a string literal
// does; null leaves the look alone.
void StarMarker::popTo(double first, double settle, double settleSeconds, const char* lookLater) {
    actor->growTo(first, first, 0.2);
    later(200, [settle, settleSeconds, lookLater](StarMarker& s) {
        if (lookLater) s.actor->setAnimation(lookLater);
        s.actor->growTo(settle, settle, settleSeconds);
    });
}

void StarMarker::_customBlock_CreateAsBronze() {
    // _created is set by the turns to silver and gold, so a create that arrives after one is
    // ignored.
    if (_created) return;
    popTo(1, 0.7, 0.1);
}

void StarMarker::_customBlock_CreateAsSilver() {
    if (_created) return;
    actor->setAnimation("silver");
    popTo(1.2, 0.8, 0.1);
}

void StarMarker::_customBlock_CreateAsGold() {
    if (_created) return;
    actor->setAnimation("gold");
    popTo(1.5, 1, 0.1);
}

void StarMarker::_customBlock_TurnToSilver() {
    if (_IsVirus) return;
    popTo(1, 0.8, 0.1, "silver");
    _created = true;
}

void StarMarker::_customBlock_TurnToGold() {
    if (_IsVirus) return;
    popTo(1.3, 1, 0.1, "gold");
    _created = true;
}

void StarMarker::_customBlock_TurnToVirus() {
    if (!_IsVirus) {
        actor->setAngularVelocity(0);
        actor->setAngle(0);
        actor->setAnimation(flow::virusLook(number(flow::askManager("_customBlock_GetInfectionType"))));
        popTo(1.1, 0.9, 0.2);
    }
    _IsVirus = true;
    _StopClimbig = true;
}

void StarMarker::_customBlock_SetNewYTarget(double y) {
    // y decreases upwards, so a target level with the star or below it is ignored: from 200, a
    // target of 150 starts a climb and 250 does nothing.
    if (!(actor->getYCenter() > y) || _StopClimbig) return;
    _YTarget = y;
    _YChanged = true;
    actor->setYVelocity(kClimbVelocity);
}

void StarMarker::_customBlock_StopClimbing() { _StopClimbig = true; }

void StarMarker::climb() {
    if (!_YChanged) return;
    if (_YTarget >= actor->getYCenter() || _StopClimbig) {
        actor->setYVelocity(0);
        // An update can overshoot, so the star is put exactly on its target; a stopped star stays
        // where it is.
        if (!_StopClimbig) actor->setYCenter(_YTarget);
        _YChanged = false;
    }
}

}  // namespace game::scripts
