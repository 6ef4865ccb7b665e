#include "game/Scripts.h"

#include "game/scripts/BackAndForth.h"
#include "game/scripts/BoardVictory.h"
#include "game/scripts/EmptyEvents.h"
#include "game/scripts/HelpDisplay.h"
#include "game/scripts/LayerManager.h"
#include "game/scripts/LevelManager.h"
#include "game/scripts/LevelNumber.h"
#include "game/scripts/LevelPanel.h"
#include "game/scripts/LevelPieces.h"
#include "game/scripts/NeighbourStubs.h"
#include "game/scripts/RedZelkovCounter.h"
#include "game/scripts/RetryButton.h"
#include "game/scripts/SketchHover.h"
#include "game/scripts/SoundManager.h"
#include "game/scripts/StarMarker.h"
#include "game/scripts/Syringe.h"
#include "game/scripts/TextLabels.h"
#include "game/scripts/TransitionCode.h"
#include "game/scripts/TwoWayMovement.h"
#include "game/scripts/ZelkovToken.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game {

void registerScripts(trelvox::behavior::ClassRegistry& registry) {
    // First, so that a class written since replaces its stand-in.
    scripts::registerNeighbourStubs(registry);
    scripts::registerBackAndForth(registry);
    scripts::registerBoardVictory(registry);
    scripts::registerEmptyEvents(registry);
    scripts::registerHelpDisplay(registry);
    scripts::registerLayerManager(registry);
    scripts::registerLevelManager(registry);
    scripts::registerLevelNumber(registry);
    scripts::registerLevelPanel(registry);
    scripts::registerLevelPieces(registry);
    scripts::registerRedZelkovCounter(registry);
    scripts::registerRetryButton(registry);
    scripts::registerSketchHover(registry);
    scripts::registerSoundManager(registry);
    scripts::registerStarMarker(registry);
    scripts::registerSyringe(registry);
    scripts::registerTextLabels(registry);
    scripts::registerTransitionCode(registry);
    scripts::registerTwoWayMovement(registry);
    scripts::registerZelkovToken(registry);
}

}  // namespace game
