/*
 * Runs a virus bubble from its first look to its death, and separately the pulse of its
 * appearance. The level manager gives the virus kind, which picks the living and the death
 * animation. A kill and a suicide lead to one death sequence, which swells the bubble and then
 * starts the token bonus through delayed calls. dying_ is raised on entry to either, so the
 * sequence runs once. A special death must be chosen before the kill, which reads the flag at
 * once.
 */
#include "game/scripts/board/VirusCode.h"

#include "game/scripts/board/BoardKit.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::Actor;
using trelvox::utils::motion::Easing;
using namespace board;

const auto* const kLinear = &Easing::linear;
constexpr int kSparkles = 10;
constexpr const char* kToken = "ActorEvents_201";

struct Looks {
    const char* living;
    const char* death;
};

// By virus kind; any other kind looks normal.
Looks looksOf(double kind) {
    if (kind == 0) return {"Benin", "BeninHeal"};
    if (kind == 2) return {"Omnipresent", "OmnipresentHeal"};
    if (kind == 3) return {"Serious", "SeriousHeal"};
    if (kind == 4) return {"Insidious", "InsidiousHeal"};
    return {"Normal", "Heal"};
}

}  // namespace

// ---- Virus_Code ----

TRELVOX_SCRIPT_MEMBERS(VirusCode, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_DeathAnimationPlaying);
    TRELVOX_ATTRIBUTE(_SpecialDeath);
    TRELVOX_ATTRIBUTE(_Active);
    TRELVOX_ATTRIBUTE(_DeathFromPairAndSpecial);
    TRELVOX_ATTRIBUTE(_TempActor);
    TRELVOX_ATTRIBUTE(_VirusToBeKilled);
    TRELVOX_ATTRIBUTE(_TempNumber);
    TRELVOX_ATTRIBUTE(_VirusType);
    TRELVOX_ATTRIBUTE(_DoneSuicideStuff);
    TRELVOX_METHOD(_customBlock_KillVirus);
    TRELVOX_METHOD(_customBlock_Suicide);
    TRELVOX_METHOD(_customBlock_ShakeVirus);
    TRELVOX_METHOD(_customBlock_SetSpecialDeath);
    TRELVOX_METHOD(_customBlock_GetSpecialDeath);
    TRELVOX_METHOD(_customBlock_IsVirusDeathSpecial);
    TRELVOX_METHOD(_customBlock_SetDeathFromPairAndSpecial);
    TRELVOX_METHOD(_customBlock_GetDeathFromPairAndSpecial);
    TRELVOX_METHOD(_customBlock_SetAnimation);
    TRELVOX_METHOD(_customBlock_SetDeathAnimation);
}

void VirusCode::init() {
    if (!actor) return;
    // The mover stays off except during a shake, which turns it on for 400 ms.
    actor->disableBehavior(MOVER);
    _VirusType = number(sayToScene(LEVEL_MANAGER, "_customBlock_GetInfectionType"));
    _customBlock_SetAnimation();
    later(10, [](VirusCode& s) { s.actor->setXVelocity(0); });
    std::weak_ptr<VirusCode> self = weakSelf<VirusCode>();
    addWhenUpdatedListener([self](double, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || !s->actor || !s->_DeathAnimationPlaying) return;
        if (!s->actor->isAnimationPlaying()) recycleActor(s->actor->self());
    });
}

void VirusCode::_customBlock_SetAnimation() {
    if (actor) actor->setAnimation(looksOf(_VirusType).living);
}

void VirusCode::_customBlock_SetDeathAnimation() {
    if (actor) actor->setAnimation(looksOf(_VirusType).death);
}

void VirusCode::_customBlock_KillVirus() {
    if (dying_ || !actor) return;
    dying_ = true;
    if (!_SpecialDeath) {
        deathSequence();
        return;
    }
    // A special death takes longer: sparkles at 500 ms, the death sequence at 550 ms and the token
    // bonus at 750 ms.
    later(500, [](VirusCode& s) {
        for (int i = 0; i < kSparkles; ++i)
            createOnLayer(SPARKLE_TYPE, s.actor->getXCenter(), s.actor->getYCenter(), "zelkov");
        s.later(50, [](VirusCode& t) { t.deathSequence(); });
    });
}

// Ignores _SpecialDeath, so no sparkles come and the sequence starts at once.
void VirusCode::_customBlock_Suicide() {
    if (dying_ || !actor) return;
    dying_ = true;
    deathSequence();
}

void VirusCode::deathSequence() {
    shoutToScene("_customEvent_SoundVirusDeath");
    actor->growTo(1.5, 1.5, 0.4, kLinear);
    _customBlock_SetDeathAnimation();
    // The bonus starts halfway through the 0.4 s swelling.
    later(200, [](VirusCode& s) { s.tokenBonus(); });
}

ActorPtr VirusCode::token(const char* msg) {
    createOnLayer(TOKEN_TYPE, actor->getXCenter(), actor->getYCenter(), "zelkov");
    // Relies on the token being the newest actor, so nothing may be created between these two
    // calls.
    ActorPtr t = getLastCreatedActor();
    sayTo(t, kToken, msg);
    return t;
}

void VirusCode::tokenBonus() {
    if (!askScene(LEVEL_MANAGER, "_customBlock_GetRedZelkovBonus")) {
        // _DoneSuicideStuff is raised on each way out of the bonus: at once when no bonus is on,
        // after one token for a plain death, or at the end of the long chain.
        _DoneSuicideStuff = true;
        return;
    }
    token("_customBlock_SendZelkovToRedZelkovCount");
    // Read only now, 200 ms into the death sequence, so the flag may still be set after the kill
    // has begun.
    if (!_DeathFromPairAndSpecial) {
        _DoneSuicideStuff = true;
        return;
    }
    token("_customBlock_ExplodingZelkov");
    sayToScene(LEVEL_MANAGER, "_customBlock_AddOneToScoreReal");
    // Counted from the start of the bonus, two tokens appear at 0 ms, a third at 500 ms, and the
    // last score message goes out at 1200 ms.
    later(500, [](VirusCode& s) {
        s.token("_customBlock_SendToJaugeYellow");
        sayToScene(LEVEL_MANAGER, "_customBlock_AddRedZelkov");
        s.later(700, [](VirusCode& t) {
            sayToScene(LEVEL_MANAGER, "_customBlock___AddOneToScore", {Value(false), Value(0)});
            // Raised only after that last message, so the flag means that the whole chain has run.
            t._DoneSuicideStuff = true;
        });
    });
}

// The sound plays even when there is no actor to shake.
void VirusCode::_customBlock_ShakeVirus() {
    shoutToScene("_customEvent_SoundClickFalse");
    if (!actor) return;
    actor->enableBehavior(MOVER);
    actor->setXVelocity(15);
    later(400, [](VirusCode& s) {
        s.actor->disableBehavior(MOVER);
        s.actor->setXVelocity(0);
    });
}

// ---- ActorEvents_88 ----

TRELVOX_SCRIPT_MEMBERS(VirusBubbleEvents, Timed) {}

void VirusBubbleEvents::init() {
    if (!actor) return;
    actor->setAlpha(0);
    actor->growTo(0, 0, 0, kLinear);
    shoutToScene("_customEvent_SoundVirusAppa");
    actor->fadeTo(1, 0.1, kLinear);
    // The steps join end to end: up to 1.1 by 200 ms, back to 1 by 400 ms, and down to 0.95 by
    // 1000 ms.
    actor->growTo(1.1, 1.1, 0.2, kLinear);
    later(200, [](VirusBubbleEvents& s) { s.actor->growTo(1, 1, 0.2, kLinear); });
    later(400, [](VirusBubbleEvents& s) { s.actor->growTo(0.95, 0.95, 0.6, kLinear); });
    // Each round fills its 1000 ms exactly, half growing to 1 and half shrinking to 0.95, so the
    // pulse has no pause.
    every(1000, [](VirusBubbleEvents& s) {
        s.actor->growTo(1, 1, 0.5, kLinear);
        s.later(500, [](VirusBubbleEvents& t) { t.actor->growTo(0.95, 0.95, 0.5, kLinear); });
    });
}

}  // namespace game::scripts
