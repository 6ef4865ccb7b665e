#include "game/Scripts.h"

#include "game/scripts/BackAndForth.h"
#include "game/scripts/EmptyEvents.h"
#include "game/scripts/HelpDisplay.h"
#include "game/scripts/NeighbourStubs.h"
#include "game/scripts/SketchHover.h"
#include "game/scripts/SoundManager.h"
#include "game/scripts/Story.h"
#include "game/scripts/TextLabels.h"
#include "game/scripts/TransitionCode.h"
#include "game/scripts/TwoWayMovement.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game {

void registerScripts(trelvox::behavior::ClassRegistry& registry) {
    // First, so that a class written since replaces its stand-in.
    scripts::registerNeighbourStubs(registry);
    scripts::registerBackAndForth(registry);
    scripts::registerEmptyEvents(registry);
    scripts::registerHelpDisplay(registry);
    scripts::registerSketchHover(registry);
    scripts::registerSoundManager(registry);
    scripts::registerStory(registry);
    scripts::registerTextLabels(registry);
    scripts::registerTransitionCode(registry);
    scripts::registerTwoWayMovement(registry);
}

}  // namespace game
