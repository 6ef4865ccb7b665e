#include "game/scripts/level/StarMarker.h"

namespace game::scripts {

namespace {

using trelvox::behavior::MemberTable;

// Two degrees a second, in radians.
constexpr double kTurn = 0.03490658503988556;
constexpr double kClimbVelocity = -10;

}  // namespace

StarMarker::StarMarker(trelvox::engine::Actor* actor) : Timed(actor) {
    nameMap.set("Actor", "actor");
    nameMap.set("created", "_created");
    nameMap.set("YChanged", "_YChanged");
    nameMap.set("YTarget", "_YTarget");
    nameMap.set("IsVirus", "_IsVirus");
    nameMap.set("StopClimbig", "_StopClimbig");
}

const MemberTable& StarMarker::table() {
    static const MemberTable t = [] {
        using S = StarMarker;
        MemberTable m(&ActorScript::table());
        m.field("_created", &S::_created)
            .field("_YChanged", &S::_YChanged)
            .field("_YTarget", &S::_YTarget)
            .field("_IsVirus", &S::_IsVirus)
            .field("_StopClimbig", &S::_StopClimbig)
            .method("_customBlock_CreateAsBronze", &S::_customBlock_CreateAsBronze)
            .method("_customBlock_CreateAsSilver", &S::_customBlock_CreateAsSilver)
            .method("_customBlock_CreateAsGold", &S::_customBlock_CreateAsGold)
            .method("_customBlock_TurnToSilver", &S::_customBlock_TurnToSilver)
            .method("_customBlock_TurnToGold", &S::_customBlock_TurnToGold)
            .method("_customBlock_TurnToVirus", &S::_customBlock_TurnToVirus)
            .method("_customBlock_SetNewYTarget", &S::_customBlock_SetNewYTarget)
            .method("_customBlock_StopClimbing", &S::_customBlock_StopClimbing)
            .method("init", &S::init)
            .method("forwardMessage", &S::forwardMessage);
        return m;
    }();
    return t;
}

void StarMarker::init() {
    actor->growTo(0, 0, 0);
    actor->setAngularVelocity(kTurn);
    onUpdate([](StarMarker& s) { s.climb(); });
}

void StarMarker::popTo(double first, double settle, double settleSeconds, const char* lookLater) {
    actor->growTo(first, first, 0.2);
    later(200, [settle, settleSeconds, lookLater](StarMarker& s) {
        if (lookLater) s.actor->setAnimation(lookLater);
        s.actor->growTo(settle, settle, settleSeconds);
    });
}

void StarMarker::_customBlock_CreateAsBronze() {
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
        if (!_StopClimbig) actor->setYCenter(_YTarget);
        _YChanged = false;
    }
}

void registerStarMarker(trelvox::behavior::ClassRegistry& registry) {
    registry.addActorScript<StarMarker>(StarMarker::CLASS_NAME);
}

}  // namespace game::scripts
