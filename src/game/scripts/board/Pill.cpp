#include "game/scripts/board/Pill.h"

#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::behavior::MemberTable;
using trelvox::utils::motion::Easing;

const auto* const kLinear = &Easing::linear;
constexpr double kRest = 0.95;
// 2000 degrees a second.
constexpr double kDyingSpin = 34.906585039885556;

}  // namespace

Pill::Pill(trelvox::engine::Actor* actor) : Timed(actor) {
    nameMap.set("Actor", "actor");
    nameMap.set("dying", "_dying");
}

const MemberTable& Pill::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.field("_dying", &Pill::_dying)
            .method("_customBlock_KillPill", &Pill::_customBlock_KillPill)
            .method("init", &Pill::init)
            .method("forwardMessage", &Pill::forwardMessage);
        return m;
    }();
    return t;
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
            if (!p._dying) p.actor->growTo(kRest, kRest, 0.3, kLinear);
        });
    });
}

void Pill::_customBlock_KillPill() {
    _dying = true;
    if (!actor) return;
    actor->growTo(0, 0, 0.5, kLinear);
    actor->setAngularVelocity(kDyingSpin);
    later(500, [](Pill& p) { recycleActor(p.actor->self()); });
}

void registerPill(trelvox::behavior::ClassRegistry& registry) { registry.addActorScript<Pill>(Pill::CLASS_NAME); }

}  // namespace game::scripts
