/*
 * Brings the saved game back, starts the music and times the way from the logo to the title. The
 * scene's init runs load, check, reset and sound in one pass, while the logo keeps its own timers.
 * The two share no state, so the switch to the title does not ask how the load went.
 */
#include "game/scripts/menus/Loader.h"

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/menus/MenuHelpers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::TimedTask;
using trelvox::utils::motion::Easing;

}  // namespace

TRELVOX_SCRIPT_MEMBERS(Loader, SceneScript) {}

void Loader::init() {
    setGameAttribute("GamePlay", false);
    // Immediate: the callback has run when loadGame returns.
    loadGame(SAVE_SLOT, [](bool) { shoutToScene("_customEvent_SoundClick"); });
    checkLoadedProgress();
    // After the load, so that no saved value survives.
    setGameAttribute("phase", 0);
    // All in one step, so that the stems begin on one sample.
    for (int i = 0; i < MUSIC_LAYERS; ++i) loopSoundOnChannel(getSound(FIRST_MUSIC_SOUND + i), FIRST_MUSIC_CHANNEL + i);
    // Sounds 325 to 328 play on channels 9 to 12. Each is silenced before its fade, so that the
    // swell to 50 starts from nothing.
    for (int i = 0; i < MUSIC_LAYERS; ++i) setVolumeForChannel(0, FIRST_MUSIC_CHANNEL + i);
    for (int i = 0; i < MUSIC_LAYERS; ++i)
        fadeSoundOnChannel(FIRST_MUSIC_CHANNEL + i, MUSIC_SWELL_SECONDS, MUSIC_LEVEL);
}

TRELVOX_SCRIPT_MEMBERS(Logo, ActorScript) {}

void Logo::init() {
    if (!actor) return;
    actor->setXCenter(getSceneWidth() * 0.5);
    const std::string scene = getCurrentSceneName();
    auto self = weakSelf<Logo>();
    if (scene == "Loader") {
        actor->setAlpha(0);
        actor->fadeTo(1, 2, &Easing::linear);
        // The fade in ends at 2 seconds; this one runs from 4 to 6 and so ends just as the switch
        // is due.
        runLater(
            4000,
            [self](TimedTask&) {
                if (auto s = self.lock()) s->actor->fadeTo(0, 2, &Easing::linear);
            },
            actor);
    }
    if (scene == "About") {
        actor->growTo(0.75, 0.75, 0, &Easing::linear);
        actor->fadeTo(1, 2, &Easing::linear);
    }
    runLater(
        SWITCH_MS,
        [self](TimedTask&) {
            auto s = self.lock();
            // The timer is started in every scene that has a logo, so the name is asked again when
            // it fires; on the about screen it does nothing.
            if (!s || !s->isEnabled() || getCurrentSceneName() != "Loader") return;
            game::scripts::switchToScene(TITLE_SCENE, 1, 0.5);
        },
        actor);
}

}  // namespace game::scripts
