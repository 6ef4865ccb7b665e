/*
 * Makes buttons that brighten under the pointer and lead to another scene, with one class serving
 * several kinds. registerSceneButtons enters each Kind under its own class name, and the factory
 * there hands that record to the new button. From it init takes the look at rest and the order of
 * the listeners, and press takes the events, the motion and the target. A second, simpler button
 * only changes its size.
 */
#include "game/scripts/menus/SceneButtons.h"

#include "game/scripts/menus/MenuHelpers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::ValueList;
using trelvox::utils::motion::Easing;
using namespace menus;

}  // namespace

// class, rest alpha, rest scale, centred, ends play, exits, press scale, press fade, target
const SceneButton::Kind SceneButton::LEVEL_SELECT{"ActorEvents_120", 0.7, true, true, false, false, 1.1, true, 6};
const SceneButton::Kind SceneButton::END_OF_STORY{"ActorEvents_114", 0.7, true, true, false, false, 1.1, true, 5};
const SceneButton::Kind SceneButton::CLOSING_STORY{"ActorEvents_617", 0.7, true, false, false, true, 1.1, true, 126};
// The one kind that ends play. It keeps the scale it came with, swells to 1.5 when pressed, and on
// leave drops to 0.8 at once instead of fading.
const SceneButton::Kind SceneButton::TITLE{"ActorEvents_123", 0.8, false, false, true, true, 1.5, false, 3};

TRELVOX_SCRIPT_MEMBERS(SceneButton, ActorScript) {}

void SceneButton::init() {
    if (!actor) return;
    actor->setAlpha(kind_->restAlpha);
    if (kind_->setsRestScale) actor->growTo(0.95, 0.95, 0, &Easing::linear);
    if (kind_->centred) actor->setXCenter(getSceneWidth() * 0.5);
    auto self = weakSelf<SceneButton>();
    // The listeners are named so that they can be added in either order below. Each one is called
    // with the mouse state and picks out its own.
    auto onEnter = [self](int state, auto&) {
        auto s = self.lock();
        if (s && state == MOUSE_ENTER && s->isEnabled()) s->actor->fadeTo(1, 0.1, &Easing::linear);
    };
    auto onPress = [self](int state, auto&) {
        auto s = self.lock();
        if (s && state == MOUSE_PRESS && s->isEnabled()) s->press();
    };
    auto onLeave = [self](int state, auto&) {
        auto s = self.lock();
        if (!s || state != MOUSE_LEAVE || !s->isEnabled()) return;
        if (s->kind_->endsPlay)
            s->actor->setAlpha(s->kind_->restAlpha);
        else
            s->actor->fadeTo(s->kind_->restAlpha, 0.1, &Easing::linear);
    };
    // Only the order of adding differs: the kind that ends play has its press listener ahead of
    // the enter one.
    if (kind_->endsPlay) {
        addMouseOverActorListener(actor, onPress);
        addMouseOverActorListener(actor, onEnter);
    } else {
        addMouseOverActorListener(actor, onEnter);
        addMouseOverActorListener(actor, onPress);
    }
    addMouseOverActorListener(actor, onLeave);
}

void SceneButton::press() {
    // Before the events, so that their receivers see play over.
    if (kind_->endsPlay) setGameAttribute("GamePlay", false);
    shoutToScene("_customEvent_SoundClick");
    if (kind_->exitsScene) shoutToScene("_customEvent_ExitScene");
    actor->growTo(kind_->pressScale, kind_->pressScale, 0.5, &Easing::linear);
    // Brings a button to full alpha even when the press comes before the hover fade is done. The
    // TITLE kind leaves its alpha to the hover.
    if (kind_->pressFades) actor->fadeTo(1, 0.5, &Easing::linear);
    switchToScene(kind_->targetScene, 0.5, 0.5);
}

// ---- hover growth ----

TRELVOX_SCRIPT_MEMBERS(HoverGrowButton, ActorScript) {}

// Moves between scale 0.95 and 1, growing in 0.3 seconds and shrinking in 0.2. It listens for no
// press, so it starts no action of its own.
void HoverGrowButton::init() {
    if (!actor) return;
    actor->growTo(0.95, 0.95, 0, &Easing::linear);
    auto self = weakSelf<HoverGrowButton>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && state == MOUSE_ENTER && s->isEnabled()) s->actor->growTo(1, 1, 0.3, &Easing::linear);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && state == MOUSE_LEAVE && s->isEnabled()) s->actor->growTo(0.95, 0.95, 0.2, &Easing::linear);
    });
}

void registerSceneButtons(trelvox::behavior::ClassRegistry& registry) {
    // The factories keep the pointer after this loop has ended, which works because the records
    // are static. A new kind must be added to this list, or its class name stays unknown to the
    // registry.
    for (const SceneButton::Kind* kind :
         {&SceneButton::LEVEL_SELECT, &SceneButton::END_OF_STORY, &SceneButton::CLOSING_STORY, &SceneButton::TITLE})
        registry.add(
            kind->className,
            [kind](const ValueList& args) -> std::shared_ptr<trelvox::behavior::Script> {
                // The actor is the second argument. A shorter list gives a null actor, and init
                // then returns before it touches anything.
                auto* a =
                    args.size() > 1 ? trelvox::behavior::Convert<trelvox::engine::Actor*>::from(args[1]) : nullptr;
                return std::make_shared<SceneButton>(a, *kind);
            },
            &SceneButton::table);
}

}  // namespace game::scripts
