/*
 * Gathers the registration of the story's script classes behind one call, handing the caller's
 * registry to each part in turn.
 */
#include "game/scripts/story/Story.h"

#include "game/scripts/story/AchievementBanner.h"
#include "game/scripts/story/AchievementCard.h"
#include "game/scripts/story/AchievementTexts.h"
#include "game/scripts/story/CinematicControl.h"
#include "game/scripts/story/CinematicSlides.h"
#include "game/scripts/story/Credits.h"
#include "game/scripts/story/Doctor.h"
#include "game/scripts/story/EndOfStory.h"
#include "game/scripts/story/ShareAchievement.h"
#include "game/scripts/story/StoryFinale.h"
#include "game/scripts/story/StoryScenes.h"
#include "game/scripts/story/ThrownToken.h"
#include "game/scripts/story/WebLink.h"

namespace game::scripts {

// A new part needs both its include above and its call here; without the call, this function
// leaves its classes out of the registry. The calls follow the order of the includes, so the two
// lists can be compared line by line.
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
