/*
 * Runs one actor on chains of delayed steps: an optional entrance, a breath repeated every 3 s,
 * and a death told in six stages. init picks the look and starts the timers, while the two script
 * methods end the actor, either by recycling it or by the death chain. The breath and the death
 * share _dead, which stops new breaths once the death is under way. The last death step calls the
 * scene, whose finale waits for it.
 */
#include "game/scripts/story/Doctor.h"

#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::behavior::Script;
using trelvox::engine::Actor;
using trelvox::utils::motion::Easing;

void grow(Actor& a, double scale, double seconds) { a.growTo(scale, scale, seconds, &Easing::linear); }

}  // namespace

TRELVOX_SCRIPT_MEMBERS(Doctor, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_AnimationType);
    TRELVOX_ATTRIBUTE(_InitialEffect);
    TRELVOX_ATTRIBUTE(_dead);
    TRELVOX_METHOD(_customEvent_ButtonOk);
    TRELVOX_METHOD(_customBlock_KillDoctor);
}

void Doctor::init() {
    if (!actor) return;
    if (_AnimationType == 0)
        actor->setAnimation("normal");
    else if (_AnimationType == 1)
        actor->setAnimation("masque");
    else if (_AnimationType == 2)
        actor->setAnimation("mourrant");
    else if (_AnimationType == 3)
        actor->disableActorDrawing();

    // Both entrances are over when the first breath starts at 3000 ms, so their scalings do not
    // mix: effect 1 takes 1500 + 1500 ms, effect 2 takes 100 + 500 + 1500 = 2100 ms.
    if (_InitialEffect == 1) {
        grow(*actor, 0.9, 1.5);
        story::later(actor, 1500, [](Actor& a) { grow(a, 1, 1.5); });
    } else if (_InitialEffect == 2) {
        actor->disableActorDrawing();
        grow(*actor, 0, 0);
        story::later(actor, 100, [](Actor& a) {
            a.enableActorDrawing();
            grow(a, 1.05, 0.5);
            story::later(&a, 500, [](Actor& b) { grow(b, 1, 1.5); });
        });
    }

    auto self = weakSelf<Doctor>();
    runPeriodically(
        3000,
        [self](trelvox::engine::TimedTask&) {
            auto s = self.lock();
            if (!s || !s->isEnabled() || s->_dead) return;
            // Half a breath in, half out: 1.5 s down to 98 % and 1.5 s back fill the 3000 ms
            // period exactly. Changing one of these times means changing the others.
            grow(*s->actor, 0.98, 1.5);
            story::later(s->actor, 1500, [](Actor& a) { grow(a, 1, 1.5); });
        },
        actor);
    runLater(
        1000,
        [self](trelvox::engine::TimedTask&) {
            auto s = self.lock();
            if (!s || !s->isEnabled() || s->_AnimationType != 3) return;
            for (const auto& bubble : game::scripts::liveActorsOfType(BUBBLE_TYPE))
                sayTo(bubble, "ActorEvents_103", "_customBlock_SetAlone");
        },
        actor);
}

void Doctor::_customEvent_ButtonOk() {
    // StoryFinale::init sets GamePlay to false, so that an OK press there does not take away the
    // doctor whose death the scene needs.
    if (!flag(getGameAttribute("GamePlay"))) return;
    actor->fadeTo(0, 1, &Easing::linear);
    story::later(actor, 200, [](Actor& a) { Script::recycleActor(a.self()); });
}

// The delays all count from this call, not from one another. The report to the scene comes at 10
// s, which must stay below StoryFinale::DOCTOR_WAIT_MS (11 s), or the scene goes on before it.
void Doctor::_customBlock_KillDoctor() {
    actor->setYVelocity(0.15);
    story::later(actor, 1000, [](Actor& a) { a.setYVelocity(0.1); });
    auto self = weakSelf<Doctor>();
    story::later(actor, 2000, [self](Actor& a) {
        a.setYVelocity(0.5);
        if (auto s = self.lock()) s->_dead = true;
    });
    story::later(actor, 3000, [](Actor& a) { a.setYVelocity(0); });
    story::later(actor, 4000, [](Actor& a) { a.setAnimation("Kill"); });
    story::later(actor, 10000, [](Actor& a) {
        a.fadeTo(0, 20, &Easing::linear);
        a.setYVelocity(-2);
        Script::sayToScene("SceneEvents_124", "_customBlock_DoctorDead");
    });
}

}  // namespace game::scripts
