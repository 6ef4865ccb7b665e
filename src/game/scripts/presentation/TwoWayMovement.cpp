#include "game/scripts/presentation/TwoWayMovement.h"

namespace game::scripts {

namespace {

using trelvox::behavior::MemberTable;
using trelvox::behavior::Script;

}  // namespace

TwoWayHorizontalMovement::TwoWayHorizontalMovement(trelvox::engine::Actor* actor) : ActorScript(actor) {
    nameMap.set("Actor", "actor");
    nameMap.set("Left Control", "_LeftControl");
    nameMap.set("Right Control", "_RightControl");
    nameMap.set("Move X", "_MoveX");
    nameMap.set("Use Controls", "_UseControls");
    nameMap.set("Prevent Vertical Movement", "_PreventVerticalMovement");
    nameMap.set("Start Y", "_StartY");
    nameMap.set("Left Animation (Idle)", "_LeftAnimationIdle");
    nameMap.set("Left Animation", "_LeftAnimation");
    nameMap.set("Right Animation (Idle)", "_RightAnimationIdle");
    nameMap.set("Speed", "_Speed");
    nameMap.set("Right Animation", "_RightAnimation");
    nameMap.set("Use Animations", "_UseAnimations");
    nameMap.set("Stop Turning", "_StopTurning");
}

const MemberTable& TwoWayHorizontalMovement::table() {
    using T = TwoWayHorizontalMovement;
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.field("_LeftControl", &T::_LeftControl)
            .field("_RightControl", &T::_RightControl)
            .field("_MoveX", &T::_MoveX)
            .field("_UseControls", &T::_UseControls)
            .field("_PreventVerticalMovement", &T::_PreventVerticalMovement)
            .field("_StartY", &T::_StartY)
            .field("_LeftAnimationIdle", &T::_LeftAnimationIdle)
            .field("_LeftAnimation", &T::_LeftAnimation)
            .field("_RightAnimationIdle", &T::_RightAnimationIdle)
            .field("_Speed", &T::_Speed)
            .field("_RightAnimation", &T::_RightAnimation)
            .field("_UseAnimations", &T::_UseAnimations)
            .field("_StopTurning", &T::_StopTurning)
            .method("_customEvent_MoveLeft", &T::_customEvent_MoveLeft)
            .method("_customEvent_MoveRight", &T::_customEvent_MoveRight)
            .method("init", &T::init)
            .method("forwardMessage", &T::forwardMessage);
        return m;
    }();
    return t;
}

void TwoWayHorizontalMovement::init() {
    if (!actor) return;
    _StartY = actor->getY();
    std::weak_ptr<TwoWayHorizontalMovement> self = weakSelf<TwoWayHorizontalMovement>();
    addWhenUpdatedListener([self](double, auto&) {
        if (auto s = self.lock(); s && s->isEnabled()) s->move();
    });
}

void TwoWayHorizontalMovement::move() {
    // The controls, when read, overwrite what an event asked for.
    if (_UseControls) _MoveX = (Script::isKeyDown(_RightControl) ? 1 : 0) - (Script::isKeyDown(_LeftControl) ? 1 : 0);
    actor->setXVelocity(_MoveX * _Speed);
    if (_PreventVerticalMovement) {
        actor->setY(_StartY);
        actor->setYVelocity(0);
    }
    if (_StopTurning && _MoveX != 0) actor->setAngularVelocity(0);
    _MoveX = 0;
    if (_UseAnimations) animate();
}

void TwoWayHorizontalMovement::animate() {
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

const MemberTable& AlwaysSimulate::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.method("init", &AlwaysSimulate::init).method("forwardMessage", &AlwaysSimulate::forwardMessage);
        return m;
    }();
    return t;
}

void AlwaysSimulate::init() {
    if (actor) actor->makeAlwaysSimulate();
}

void registerTwoWayMovement(trelvox::behavior::ClassRegistry& registry) {
    registry.addActorScript<TwoWayHorizontalMovement>(TwoWayHorizontalMovement::CLASS_NAME);
    registry.addActorScript<AlwaysSimulate>(AlwaysSimulate::CLASS_NAME);
}

}  // namespace game::scripts
