/*
 * Runs the last scene as a chain of timers set off by one event. init hides the city layers and
 * starts a token timer that idles at first. The ending event tells the doctors to die, and one of
 * them answers through _customBlock_DoctorDead, which brings the city back, releases the tokens
 * and changes the scene. If no answer comes, the scene calls that same method itself.
 */
#include "game/scripts/story/StoryFinale.h"

#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/base/Trace.h"
#include "trelvox/models/Sound.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::TimedTask;

constexpr const char* kCityLayers[] = {"Bleu", "backCity2", "cityscape"};

void playLoop(int sound, int index, double level) {
    Script::sayToScene("Sound_Manager", "_customBlock__PlayLoop",
                       {Value(Script::getSound(sound)), Value(index), Value(level)});
}

void fadeSpecial(int index, double level, double seconds) {
    Script::sayToScene("Sound_Manager", "_customBlock_FadeSpecialToLevel",
                       {Value(index), Value(level), Value(seconds)});
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(StoryFinale, SceneScript) {
    TRELVOX_ATTRIBUTE(_EndAnimation);
    TRELVOX_ATTRIBUTE(_ZelkovNumber);
    TRELVOX_ATTRIBUTE(_ZelkovSpeed);
    TRELVOX_ATTRIBUTE(_lancerzelkov);
    TRELVOX_METHOD(_customEvent_specialSceneEnding);
    TRELVOX_METHOD(_customBlock_KillDoctor);
    TRELVOX_METHOD(_customBlock_DoctorDead);
}

void StoryFinale::init() {
    _lancerzelkov = false;
    // EndOfStory compares LevelNumber with the same 37 and shows its banner only from there on, so
    // this has to be set before the scene changes.
    setGameAttribute("LevelNumber", FINISHED_LEVEL);
    setGameAttribute("GamePlay", false);
    fadeSoundOnChannel(9, 2, 0);
    runLater(100, [](TimedTask&) { playLoop(424, 1, 100); });
    for (const char* layer : kCityLayers) story::fadeLayer(layer, 0, 0);
    auto self = weakSelf<StoryFinale>();
    // Ticks every second from the start, but makes a token only once _customBlock_DoctorDead has
    // let _lancerzelkov become true, 10 s after the death.
    runPeriodically(1000, [self](TimedTask&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || !s->_lancerzelkov || !engine) return;
        auto type = getActorType(TOKEN_TYPE);
        auto layer = engine->getLayerByName("kuvo");
        if (type && layer) createRecycledActorOnLayer(type, randomInt(40, 500), 430, *layer);
    });
}

void StoryFinale::_customEvent_specialSceneEnding() {
    fadeSoundOnChannel(1, 5, 0);
    playLoop(425, 2, 100);
    if (_EndAnimation) return;
    _EndAnimation = true;
    const auto doctors = game::scripts::liveActorsOfType(DOCTOR_TYPE);
    for (const auto& doctor : doctors) sayTo(doctor, "Doctor_Code", "_customBlock_KillDoctor");
    for (const auto& bubble : game::scripts::liveActorsOfType(BUBBLE_TYPE))
        bubble->fadeTo(0, 3, &trelvox::utils::motion::Easing::linear);
    // With no doctor there is nobody to report, so the chain starts now instead of after the 11 s
    // wait.
    if (doctors.empty()) {
        TRACE("The ending has no doctor: it goes on without one");
        goOnWithoutDoctor();
        return;
    }
    auto self = weakSelf<StoryFinale>();
    runLater(DOCTOR_WAIT_MS, [self](TimedTask&) {
        auto s = self.lock();
        if (!s || s->doctorReported_) return;
        TRACE("No doctor reported its death: the ending goes on without one");
        s->goOnWithoutDoctor();
    });
}

// A second name for the same entry; _EndAnimation keeps the doctors from being told twice,
// whichever name is used.
void StoryFinale::_customBlock_KillDoctor() { _customEvent_specialSceneEnding(); }

void StoryFinale::goOnWithoutDoctor() {
    if (wentOnAlone_) return;
    wentOnAlone_ = true;
    _customBlock_DoctorDead();
}

void StoryFinale::_customBlock_DoctorDead() {
    // Set before anything else, so that the waiting timer finds it and does not start the chain
    // again.
    doctorReported_ = true;
    for (const char* layer : kCityLayers) story::fadeLayer(layer, 1, 10);
    fadeSpecial(1, 0, 2);
    auto self = weakSelf<StoryFinale>();
    // Counted from the death: the city is back at 10 s, when the tokens and the silent third loop
    // start; the scene change is called at 22 s, and the loops begin to fade at 33 s. That fade
    // ends 11 + 4 = 15 s after the call, matching the 15 given to switchToScene.
    runLater(10000, [self](TimedTask&) {
        if (auto s = self.lock()) s->_lancerzelkov = true;
        playLoop(348, 3, 0);
        fadeSpecial(3, 20, 4);
        runLater(12000, [](TimedTask&) {
            game::scripts::switchToScene(END_OF_STORY, 15, 1);
            runLater(11000, [](TimedTask&) {
                fadeSpecial(2, 0, 4);
                fadeSpecial(3, 0, 4);
            });
        });
    });
}

}  // namespace game::scripts
