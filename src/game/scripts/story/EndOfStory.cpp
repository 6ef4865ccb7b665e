#include "game/scripts/story/EndOfStory.h"

#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/models/Sound.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;

}  // namespace

TRELVOX_SCRIPT_MEMBERS(EndOfStory, SceneScript) { TRELVOX_ATTRIBUTE(_DisplayedAchievment); }

void EndOfStory::init() {
    fadeSoundOnChannel(9, 0.5, 0);
    runLater(100, [](trelvox::engine::TimedTask&) {
        Script::sayToScene("Sound_Manager", "_customBlock__PlayLoop",
                           {Value(Script::getSound(MUSIC)), Value(1), Value(50)});
    });
    if (number(getGameAttribute("LevelNumber")) < LAST_ACHIEVEMENT) return;
    if (flag(getGameAttribute("DisplayedLastAchievment"))) return;
    // The finished story is written at once, whatever comes of the banner.
    saveProgress();
    // The banner is marked seen, and saved so, only once it is there: a
    // player who leaves within the half second sees it on the next visit.
    runLater(BANNER_MS, [](trelvox::engine::TimedTask&) {
        Script::createRecycledActor(Script::getActorType(BANNER_TYPE), 960, 333, Script::FRONT);
        ActorPtr banner = Script::getLastCreatedActor();
        Script::setGameAttribute("DisplayedLastAchievment", true);
        sayTo(banner, "ActorEvents_722", "_customBlock_SetLeaveScene");
        sayTo(banner, "ActorEvents_722", "_customBlock_SetAchivementText", {LAST_ACHIEVEMENT});
        saveProgress();
    });
}

}  // namespace game::scripts
