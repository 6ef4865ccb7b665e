/*
 * Ties the trophy's look and its press, enter and pulse reactions to the game attribute
 * DisplayedLastAchievment. Drawing is decided once in init, while the callbacks read the attribute
 * afresh when they run. The achievement card belongs to the scene: it is asked for by message at
 * each use and then told to show or hide itself.
 */
#include "game/scripts/menus/Trophy.h"

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/menus/MenuHelpers.h"
#include "trelvox/data/Scene.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::TimedTask;
using trelvox::utils::motion::Easing;
using namespace menus;

ActorPtr card() { return actorOf(Script::sayToScene("SceneEvents_6", "_customBlock_GetAchievmentActor")); }

bool shown() { return attributeFlag("DisplayedLastAchievment"); }

}  // namespace

TRELVOX_SCRIPT_MEMBERS(Trophy, ActorScript) {
    TRELVOX_ATTRIBUTE(_SCENE);
    TRELVOX_ATTRIBUTE(_level);
}

void Trophy::init() {
    if (!actor) return;
    if (shown())
        actor->growTo(0.9, 0.9, 0, &Easing::linear);
    else
        actor->disableActorDrawing();
    auto self = weakSelf<Trophy>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || state != MOUSE_PRESS || !s->isEnabled() || attributeFlag("HelpShown") || !shown()) return;
        shoutToScene("_customEvent_SoundClick");
        s->actor->growTo(1.2, 1.2, 0.5, &Easing::linear);
        // The fade waits 300 ms and lasts 0.2 seconds, so it ends at 500 ms together with the
        // swell.
        runLater(
            300,
            [self](TimedTask&) {
                if (auto s = self.lock()) s->actor->fadeTo(0, 0.2, &Easing::linear);
            },
            s->actor);
        switchToScene(SPECIAL_ENDING_SCENE, 1, 1);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || state != MOUSE_ENTER || !s->isEnabled() || attributeFlag("HelpShown") || !shown()) return;
        // The card is placed relative to the trophy's current position: a trophy at y 300 puts it
        // at 190.
        sayTo(card(), "ActorEvents_720", "_customBlock_ShowAchievmentAt",
              {Value(LAST_ACHIEVEMENT), Value(s->actor->getY() - 110)});
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        // Unlike the enter and press listeners, this one does not ask shown(), so the hide message
        // is sent for an undrawn trophy too.
        if (!s || state != MOUSE_LEAVE || !s->isEnabled() || attributeFlag("HelpShown")) return;
        sayTo(card(), "ActorEvents_720", "_customBlock_HideAchievment");
    });
    // One pulse takes 1.4 seconds: 0.5 up to full size, 0.4 held there, 0.5 back to 0.9. The
    // trophy then rests for 3.6 seconds.
    runPeriodically(
        5000,
        [self](TimedTask&) {
            auto s = self.lock();
            if (!s || !s->isEnabled() || !shown()) return;
            s->actor->growTo(1, 1, 0.5, &Easing::linear);
            runLater(
                900,
                [self](TimedTask&) {
                    if (auto s = self.lock()) s->actor->growTo(0.9, 0.9, 0.5, &Easing::linear);
                },
                s->actor);
        },
        actor);
}

}  // namespace game::scripts
