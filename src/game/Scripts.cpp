#include "game/Scripts.h"

#include "game/scripts/AnswerButtons.h"
#include "game/scripts/BackAndForth.h"
#include "game/scripts/BoardInfection.h"
#include "game/scripts/BoardVictory.h"
#include "game/scripts/CardHint.h"
#include "game/scripts/CardInfection.h"
#include "game/scripts/CardSelection.h"
#include "game/scripts/CardTurnEffect.h"
#include "game/scripts/CardsPlacement.h"
#include "game/scripts/CardsShow.h"
#include "game/scripts/Characters.h"
#include "game/scripts/EmptyEvents.h"
#include "game/scripts/HelpControls.h"
#include "game/scripts/HelpDisplay.h"
#include "game/scripts/HelpDisplayTools.h"
#include "game/scripts/Language.h"
#include "game/scripts/LayerManager.h"
#include "game/scripts/LevelManager.h"
#include "game/scripts/LevelNumber.h"
#include "game/scripts/LevelPanel.h"
#include "game/scripts/LevelEffects.h"
#include "game/scripts/LevelSelect.h"
#include "game/scripts/Loader.h"
#include "game/scripts/MapButton.h"
#include "game/scripts/NeighbourStubs.h"
#include "game/scripts/NewGame.h"
#include "game/scripts/Pill.h"
#include "game/scripts/RedZelkovCounter.h"
#include "game/scripts/RetryButton.h"
#include "game/scripts/SceneButtons.h"
#include "game/scripts/SketchHover.h"
#include "game/scripts/SoundManager.h"
#include "game/scripts/StarMarker.h"
#include "game/scripts/Story.h"
#include "game/scripts/Syringe.h"
#include "game/scripts/TextLabels.h"
#include "game/scripts/TitleScreen.h"
#include "game/scripts/TransitionCode.h"
#include "game/scripts/Trophy.h"
#include "game/scripts/TwoWayMovement.h"
#include "game/scripts/VirusCode.h"
#include "game/scripts/ZelkovToken.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game {

void registerScripts(trelvox::behavior::ClassRegistry& registry) {
    // First, so that a class written since replaces its stand-in.
    scripts::registerNeighbourStubs(registry);
    scripts::registerAnswerButtons(registry);
    scripts::registerBackAndForth(registry);
    scripts::registerBoardInfection(registry);
    scripts::registerBoardVictory(registry);
    scripts::registerCardHint(registry);
    scripts::registerCardInfection(registry);
    scripts::registerCardSelection(registry);
    scripts::registerCardTurnEffect(registry);
    scripts::registerCardsPlacement(registry);
    scripts::registerCardsShow(registry);
    scripts::registerCharacters(registry);
    scripts::registerEmptyEvents(registry);
    scripts::registerHelpControls(registry);
    scripts::registerHelpDisplay(registry);
    scripts::registerHelpDisplayTools(registry);
    scripts::registerLanguage(registry);
    scripts::registerLayerManager(registry);
    scripts::registerLevelManager(registry);
    scripts::registerLevelNumber(registry);
    scripts::registerLevelPanel(registry);
    scripts::registerLevelEffects(registry);
    scripts::registerLevelSelect(registry);
    scripts::registerLoader(registry);
    scripts::registerMapButton(registry);
    scripts::registerNewGame(registry);
    scripts::registerPill(registry);
    scripts::registerRedZelkovCounter(registry);
    scripts::registerRetryButton(registry);
    scripts::registerSceneButtons(registry);
    scripts::registerSketchHover(registry);
    scripts::registerSoundManager(registry);
    scripts::registerStarMarker(registry);
    scripts::registerStory(registry);
    scripts::registerSyringe(registry);
    scripts::registerTextLabels(registry);
    scripts::registerTitleScreen(registry);
    scripts::registerTransitionCode(registry);
    scripts::registerTrophy(registry);
    scripts::registerTwoWayMovement(registry);
    scripts::registerVirusCode(registry);
    scripts::registerZelkovToken(registry);
}

}  // namespace game
