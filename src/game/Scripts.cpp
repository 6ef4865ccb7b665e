#include "game/Scripts.h"

#include "game/scripts/menus/AnswerButtons.h"
#include "game/scripts/presentation/BackAndForth.h"
#include "game/scripts/board/BoardInfection.h"
#include "game/scripts/level/BoardVictory.h"
#include "game/scripts/board/CardHint.h"
#include "game/scripts/board/CardInfection.h"
#include "game/scripts/board/CardSelection.h"
#include "game/scripts/board/CardTurnEffect.h"
#include "game/scripts/board/CardsPlacement.h"
#include "game/scripts/board/CardsShow.h"
#include "game/scripts/board/Characters.h"
#include "game/scripts/events/EmptyEvents.h"
#include "game/scripts/help/HelpControls.h"
#include "game/scripts/help/HelpDisplay.h"
#include "game/scripts/help/HelpDisplayTools.h"
#include "game/scripts/menus/Language.h"
#include "game/scripts/level/LayerManager.h"
#include "game/scripts/level/LevelManager.h"
#include "game/scripts/level/LevelNumber.h"
#include "game/scripts/level/LevelPanel.h"
#include "game/scripts/level/LevelEffects.h"
#include "game/scripts/menus/LevelSelect.h"
#include "game/scripts/menus/Loader.h"
#include "game/scripts/menus/MapButton.h"
#include "game/scripts/menus/NewGame.h"
#include "game/scripts/board/Pill.h"
#include "game/scripts/level/RedZelkovCounter.h"
#include "game/scripts/level/RetryButton.h"
#include "game/scripts/menus/SceneButtons.h"
#include "game/scripts/presentation/SketchHover.h"
#include "game/scripts/presentation/SoundManager.h"
#include "game/scripts/level/StarMarker.h"
#include "game/scripts/story/Story.h"
#include "game/scripts/level/Syringe.h"
#include "game/scripts/presentation/TextLabels.h"
#include "game/scripts/menus/TitleScreen.h"
#include "game/scripts/story/TransitionCode.h"
#include "game/scripts/menus/Trophy.h"
#include "game/scripts/presentation/TwoWayMovement.h"
#include "game/scripts/board/VirusCode.h"
#include "game/scripts/level/ZelkovToken.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game {

void registerScripts(trelvox::behavior::ClassRegistry& registry) {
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
