/*
 * Answers hover on a help sketch with two listeners, one for entering and one for leaving, and
 * gives the scene a separate block for repositioning an actor.
 */
#include "game/scripts/presentation/SketchHover.h"

#include "trelvox/base/Trace.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::utils::motion::Easing;

// The actor's mouse states the sketch answers.
constexpr int kEntered = 1;
constexpr int kLeft = -1;

}  // namespace

TRELVOX_SCRIPT_MEMBERS(SketchHover, ActorScript) { TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor"); }

void SketchHover::init() {
    if (!actor) return;
    std::weak_ptr<SketchHover> self = weakSelf<SketchHover>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != kEntered) return;
        s->actor->moveToTop();
        // The easing overshoots slightly at both ends, so the scale briefly passes its target.
        // init sets no scale, so REST_SCALE first applies when the pointer leaves.
        s->actor->growTo(HOVER_SCALE, HOVER_SCALE, SECONDS, &Easing::backInOut);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != kLeft) return;
        s->actor->growTo(REST_SCALE, REST_SCALE, SECONDS, &Easing::backInOut);
    });
}

TRELVOX_SCRIPT_MEMBERS(Tools, SceneScript) { TRELVOX_FUNCTION(_customBlock_GlobalCenterActor); }

void Tools::_customBlock_GlobalCenterActor(trelvox::engine::Actor* actor) {
    TRACE("Centering");
    // A message by name may carry anything: no actor, nothing to move.
    if (!actor) return;
    // With x at 200 and a width of 100, the centre moves from 250 to 200. The actor shifts by half
    // its size, so a second call would shift it again.
    actor->setXCenter(actor->getX());
    actor->setYCenter(actor->getY());
}

}  // namespace game::scripts
