#include "game/scripts/story/StoryScenes.h"

#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/models/Sound.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::base::ValueList;

// The plain story scenes.
constexpr int kStoryScenes[] = {79, 102, 103, 123};

}  // namespace

// ---- plain story scenes ----

StoryScene::StoryScene(std::string className) : className_(std::move(className)) {}

TRELVOX_SCRIPT_MEMBERS(StoryScene, SceneScript) { TRELVOX_ATTRIBUTE(_play); }

void StoryScene::init() {
    setGameAttribute("InfectionRatio", 0);
    // The loops go on at volume 0: the next board brings them back.
    fadeSoundOnChannel(9, 2, 0);
    for (int channel : {10, 11, 12}) fadeSoundOnChannel(channel, 0.5, 0);
    setGameAttribute("GamePlay", false);
}

// ---- the flickering one ----

TRELVOX_SCRIPT_MEMBERS(FlickeringStoryScene, StoryScene) {}

void FlickeringStoryScene::init() {
    StoryScene::init();
    auto self = weakSelf<FlickeringStoryScene>();
    runPeriodically(1000, [self](trelvox::engine::TimedTask&) {
        auto s = self.lock();
        if (!s || !s->isEnabled()) return;
        story::fadeLayer(LAYER, randomInt(50, 100) / 100.0, 1);
    });
}

// ---- the slide show ----

TRELVOX_SCRIPT_MEMBERS(SlideShowScene, SceneScript) {}

void SlideShowScene::init() {
    setGameAttribute("GamePlay", false);
    shoutToScene(std::string("_customEvent_") + "SoundDiapositive");
    // No behaviour answers it: kept for the scenes' data that may.
    shoutToScene(std::string("_customEvent_") + "SoundProjecteur");
}

// ---- the closing scene ----

TRELVOX_SCRIPT_MEMBERS(ClosingStoryScene, SceneScript) {}

void ClosingStoryScene::init() {
    sayToScene("Sound_Manager", "_customBlock__PlayLoop", {Value(getSound(MUSIC)), Value(4), Value(50)});
}

void registerStoryScenes(trelvox::behavior::ClassRegistry& registry) {
    for (int id : kStoryScenes) {
        std::string name = "SceneEvents_" + std::to_string(id);
        registry.add(
            name, [name](const ValueList&) { return std::make_shared<StoryScene>(name); }, &StoryScene::table);
    }
}

}  // namespace game::scripts
