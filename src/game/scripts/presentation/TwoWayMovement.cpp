/*
 * Sets an actor's horizontal velocity on each engine update. The listener added in init calls
 * move, which turns the wanted direction into a velocity, applies the optional holds on height and
 * turning, clears the direction and then lets animate pick an animation from the velocity. A
 * second, small script asks the engine to keep simulating its actor.
 */
#include "game/scripts/presentation/TwoWayMovement.h"

namespace game::scripts {

namespace {

using trelvox::behavior::Script;

}  // namespace

TRELVOX_SCRIPT_MEMBERS(TwoWayHorizontalMovement, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE_AS(_LeftControl, "Left Control");
    TRELVOX_ATTRIBUTE_AS(_RightControl, "Right Control");
    TRELVOX_ATTRIBUTE_AS(_MoveX, "Move X");
    TRELVOX_ATTRIBUTE_AS(_UseControls, "Use Controls");
    TRELVOX_ATTRIBUTE_AS(_PreventVerticalMovement, "Prevent Vertical Movement");
    TRELVOX_ATTRIBUTE_AS(_StartY, "Start Y");
    TRELVOX_ATTRIBUTE_AS(_LeftAnimationIdle, "Left Animation (Idle)");
    TRELVOX_ATTRIBUTE_AS(_LeftAnimation, "Left Animation");
    TRELVOX_ATTRIBUTE_AS(_RightAnimationIdle, "Right Animation (Idle)");
    TRELVOX_ATTRIBUTE(_Speed);
    TRELVOX_ATTRIBUTE_AS(_RightAnimation, "Right Animation");
    TRELVOX_ATTRIBUTE_AS(_UseAnimations, "Use Animations");
    TRELVOX_ATTRIBUTE_AS(_StopTurning, "Stop Turning");
    TRELVOX_METHOD(_customEvent_MoveLeft);
    TRELVOX_METHOD(_customEvent_MoveRight);
}

void TwoWayHorizontalMovement::init() {
    if (!actor) return;
    // Taken once, at the start: with vertical movement prevented, every update puts the actor back
    // at this height.
    _StartY = actor->getY();
    std::weak_ptr<TwoWayHorizontalMovement> self = weakSelf<TwoWayHorizontalMovement>();
    // The listener holds a weak pointer, so it doesn't keep the script alive, and it skips updates
    // while the script is disabled.
    addWhenUpdatedListener([self](double, auto&) {
        if (auto s = self.lock(); s && s->isEnabled()) s->move();
    });
}

void TwoWayHorizontalMovement::move() {
    // The controls, when read, overwrite what an event asked for.
    if (_UseControls) _MoveX = (Script::isKeyDown(_RightControl) ? 1 : 0) - (Script::isKeyDown(_LeftControl) ? 1 : 0);
    // With the default speed of 30, left gives -30 and right 30. Both keys held cancel out to 0,
    // which stops the actor.
    actor->setXVelocity(_MoveX * _Speed);
    if (_PreventVerticalMovement) {
        actor->setY(_StartY);
        actor->setYVelocity(0);
    }
    if (_StopTurning && _MoveX != 0) actor->setAngularVelocity(0);
    // Cleared only after the turning test has read it. An event therefore moves the actor for one
    // update, and has to be sent again to keep it moving.
    _MoveX = 0;
    if (_UseAnimations) animate();
}

void TwoWayHorizontalMovement::animate() {
    // The velocity decides here, as the direction is already cleared. At rest, an idle animation
    // replaces only the moving one of its own side, so any other animation is left alone.
    const double vx = actor->getXVelocity();
    if (vx < 0) {
        actor->setAnimation(_LeftAnimation);
    } else if (vx > 0) {
        actor->setAnimation(_RightAnimation);
    } else if (actor->getAnimation() == _LeftAnimation) {
        actor->setAnimation(_LeftAnimationIdle);
    } else if (actor->getAnimation() == _RightAnimation) {
        actor->setAnimation(_RightAnimationIdle);
    }
}

TRELVOX_SCRIPT_MEMBERS(AlwaysSimulate, ActorScript) { TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor"); }

void AlwaysSimulate::init() {
    if (actor) actor->makeAlwaysSimulate();
}

}  // namespace game::scripts
