/*
 * Hands one shared class registry to the registration function of each story script in turn, which
 * makes registerStory the single entry point for this group. The calls pass nothing to one another
 * and no result is checked. A script whose call is left out here is not registered by this
 * function.
 */
#include "game/scripts/Story.h"

#include "game/scripts/AchievementBanner.h"
#include "game/scripts/AchievementCard.h"
#include "game/scripts/AchievementTexts.h"
#include "game/scripts/CinematicControl.h"
#include "game/scripts/CinematicSlides.h"
#include "game/scripts/Credits.h"
#include "game/scripts/Doctor.h"
#include "game/scripts/EndOfStory.h"
#include "game/scripts/ShareAchievement.h"
#include "game/scripts/StoryFinale.h"
#include "game/scripts/StoryScenes.h"
#include "game/scripts/ThrownToken.h"
#include "game/scripts/WebLink.h"

namespace game::scripts {

void registerStory(trelvox::behavior::ClassRegistry& registry) {
    registerAchievementBanner(registry);
    registerAchievementCard(registry);
    registerAchievementTexts(registry);
    registerCinematicControl(registry);
    registerCinematicSlides(registry);
    registerCredits(registry);
    registerDoctor(registry);
    registerEndOfStory(registry);
    registerShareAchievement(registry);
    registerStoryFinale(registry);
    registerStoryScenes(registry);
    registerThrownToken(registry);
    registerWebLinks(registry);
}

}  // namespace game::scripts
