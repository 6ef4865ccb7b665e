#include "game/scripts/level/LevelEffects.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::MemberTable;

template <class T>
MemberTable initOnly() {
    MemberTable m(&trelvox::behavior::ActorScript::table());
    m.method("init", &T::init).method("forwardMessage", &T::forwardMessage);
    return m;
}

}  // namespace

// ---- virus icon ----

VirusIcon::VirusIcon(trelvox::engine::Actor* actor) : LevelEffect(actor) {
    nameMap.set("Actor", "actor");
    nameMap.set("VirusType", "_VirusType");
}

const MemberTable& VirusIcon::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.field("_VirusType", &VirusIcon::_VirusType)
            .method("init", &VirusIcon::init)
            .method("forwardMessage", &VirusIcon::forwardMessage);
        return m;
    }();
    return t;
}

void VirusIcon::init() {
    actor->setAlpha(0);
    actor->fadeTo(1, 0.5);
    _VirusType = number(flow::askManager("_customBlock_GetInfectionType"));
    const bool known = _VirusType >= 0 && _VirusType <= 4 && _VirusType == double(whole(_VirusType));
    actor->setAnimation(known ? flow::virusLook(_VirusType) : "Normal");
}

// ---- flicker ----

const MemberTable& GentleFlicker::table() {
    static const MemberTable t = initOnly<GentleFlicker>();
    return t;
}

void GentleFlicker::init() {
    actor->setAlpha(0.8);
    every(500, [](GentleFlicker& f) { f.actor->fadeTo(randomInt(70, 90) / 100.0, 0.5); });
}

// ---- particles ----

const MemberTable& BurstParticle::table() {
    static const MemberTable t = initOnly<BurstParticle>();
    return t;
}

void BurstParticle::init() {
    actor->applyImpulseInDirection(randomInt(0, 360), 15);
    later(1000, [](BurstParticle& p) {
        // Off at that moment, the particle stays as it is.
        if (!p.isEnabled()) return;
        p.actor->fadeTo(0, 0.2);
        p.later(200, [](BurstParticle& q) { recycleActor(q.actor->self()); });
    });
}

const MemberTable& Sparkle::table() {
    static const MemberTable t = initOnly<Sparkle>();
    return t;
}

void Sparkle::init() {
    actor->applyImpulseInDirection(randomInt(0, 359), 10);
    actor->setAlpha(0);
    actor->growTo(0, 0, 0);
    actor->fadeTo(1, 0.1);
    actor->growTo(1, 1, 0.4);
    later(300, [](Sparkle& s) { s.actor->fadeTo(0, 0.1); });
    later(400, [](Sparkle& s) { recycleActor(s.actor->self()); });
}

// ---- effects that fade in ----

const MemberTable& PopInPiece::table() {
    static const MemberTable t = initOnly<PopInPiece>();
    return t;
}

void PopInPiece::init() {
    actor->setAlpha(0);
    actor->growTo(0, 0, 0);
    actor->fadeTo(1, 0.2);
    actor->growTo(1, 1, 0.2);
}

const MemberTable& FadeInPiece::table() {
    static const MemberTable t = initOnly<FadeInPiece>();
    return t;
}

void FadeInPiece::init() {
    actor->setAlpha(0);
    actor->fadeTo(1, 1);
}

void registerLevelEffects(trelvox::behavior::ClassRegistry& registry) {
    registry.addActorScript<VirusIcon>(VirusIcon::CLASS_NAME);
    registry.addActorScript<GentleFlicker>(GentleFlicker::CLASS_NAME);
    registry.addActorScript<BurstParticle>(BurstParticle::CLASS_NAME);
    registry.addActorScript<Sparkle>(Sparkle::CLASS_NAME);
    registry.addActorScript<PopInPiece>(PopInPiece::CLASS_NAME);
    registry.addActorScript<FadeInPiece>(FadeInPiece::CLASS_NAME);
}

}  // namespace game::scripts
