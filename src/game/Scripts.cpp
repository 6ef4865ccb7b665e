/*
 * Fills the behavior registry with the game's script classes, so that each is entered under a
 * string key. One function takes the caller's registry and runs straight down a list: a line with
 * a class in angle brackets enters that class under its own CLASS_NAME, and a line calling a
 * register function hands the same registry to a family that enters its names itself. The C++ name
 * and the key are separate things: HelpDisplay is entered as "Design_257_257_HelpDisplayCode". No
 * state is kept here; the registry holds the whole result.
 */
#include "game/Scripts.h"

#include "game/scripts/board/BoardInfection.h"
#include "game/scripts/board/CardHint.h"
#include "game/scripts/board/CardInfection.h"
#include "game/scripts/board/CardSelection.h"
#include "game/scripts/board/CardTurnEffect.h"
#include "game/scripts/board/CardsPlacement.h"
#include "game/scripts/board/CardsShow.h"
#include "game/scripts/board/Characters.h"
#include "game/scripts/board/Pill.h"
#include "game/scripts/board/VirusCode.h"
#include "game/scripts/events/EmptyEvents.h"
#include "game/scripts/help/HelpControls.h"
#include "game/scripts/help/HelpDisplay.h"
#include "game/scripts/help/HelpDisplayTools.h"
#include "game/scripts/level/BoardVictory.h"
#include "game/scripts/level/LayerManager.h"
#include "game/scripts/level/LevelEffects.h"
#include "game/scripts/level/LevelManager.h"
#include "game/scripts/level/LevelNumber.h"
#include "game/scripts/level/LevelPanel.h"
#include "game/scripts/level/RedZelkovCounter.h"
#include "game/scripts/level/RetryButton.h"
#include "game/scripts/level/StarMarker.h"
#include "game/scripts/level/Syringe.h"
#include "game/scripts/level/ZelkovToken.h"
#include "game/scripts/menus/AnswerButtons.h"
#include "game/scripts/menus/Language.h"
#include "game/scripts/menus/LevelSelect.h"
#include "game/scripts/menus/Loader.h"
#include "game/scripts/menus/MapButton.h"
#include "game/scripts/menus/NewGame.h"
#include "game/scripts/menus/SceneButtons.h"
#include "game/scripts/menus/TitleScreen.h"
#include "game/scripts/menus/Trophy.h"
#include "game/scripts/presentation/BackAndForth.h"
#include "game/scripts/presentation/SketchHover.h"
#include "game/scripts/presentation/SoundManager.h"
#include "game/scripts/presentation/TextLabels.h"
#include "game/scripts/presentation/TwoWayMovement.h"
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
#include "game/scripts/story/TransitionCode.h"
#include "game/scripts/story/WebLink.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game {

// A misspelled or deleted class stops the build here, but a forgotten line does not: the class
// still compiles and is just not entered by this function. Renaming a C++ class leaves its key as
// it was, while editing its CLASS_NAME string changes the key.
void registerScripts(trelvox::behavior::ClassRegistry& registry) {
    using namespace scripts;
    // A class under its CLASS_NAME, one line each, as an actor script when it
    // derives from ActorScript; a family made under many names, by its function.
    // A later entry of a name replaces an earlier one.
    registry.add<OkButton>();
    registry.add<BackButton>();
    registerBackAndForth(registry);  // the horizontal and the vertical mover
    registry.add<BoardInfection>();
    registry.add<BoardVictory>();
    registry.add<CardHint>();
    registry.add<CardInfection>();
    registry.add<CardSelection>();
    registry.add<CardTurnEffect>();
    registry.add<CardsPlacement>();
    registry.add<CardsShow>();
    registry.add<CharacterCode>();
    registry.add<CharacterBulle>();
    // The empty scene scripts share one C++ class that has no CLASS_NAME and is given its name
    // when constructed, so the one-line form cannot enter them. The function builds a key for each
    // scene id, such as "SceneEvents_78", and enters a factory with it.
    registerEmptyEvents(registry);  // every scene and actor type whose events are empty
    registry.add<HelpControl>();
    registry.add<HelpControlMove>();
    registry.add<CloseHelpEvents>();
    registry.add<HelpDisplay>();
    // HelpDisplay addresses its question about the infection type to the string
    // "HelpDisplay_Tools", not to a C++ type, so the compiler cannot notice if that name stops
    // matching.
    registry.add<HelpDisplayTools>();
    registry.add<LanguageFlag>();
    registry.add<LanguageAnimation>();
    registry.add<NamedAnimation>();
    registry.add<LayerManager>();
    registry.add<LevelManager>();
    registry.add<LevelNumber>();
    registry.add<SpeechBubble>();
    registry.add<NextLevelButton>();
    registry.add<HelpButton>();
    registry.add<FlickeringDecoration>();
    // This and the next five lines enter the pieces built on LevelPiece, under numbered keys from
    // "ActorEvents_586" here to "ActorEvents_459" for FadeInPiece. LevelPiece answers
    // memberTable() with the table() of the class itself, so a new piece needs its own table() as
    // well as its CLASS_NAME.
    registry.add<VirusIcon>();
    registry.add<GentleFlicker>();
    registry.add<BurstParticle>();
    registry.add<Sparkle>();
    registry.add<PopInPiece>();
    registry.add<FadeInPiece>();
    registry.add<LevelSelect>();
    registry.add<ProgressPrompt>();
    registry.add<Loader>();
    registry.add<Logo>();
    registry.add<MapButton>();
    registry.add<NewGame>();
    registry.add<Pill>();
    registry.add<RedZelkovCounter>();
    registry.add<RetryButton>();
    registry.add<TimeBar>();
    registerSceneButtons(registry);  // one class under each button's name
    registry.add<HoverGrowButton>();
    registry.add<SketchHover>();
    registry.add<Tools>();
    registry.add<SoundManager>();
    registry.add<StarMarker>();
    registry.add<AchievementBanner>();
    registry.add<AchievementCard>();
    registry.add<AchievementLink>();
    registry.add<AchievementTexts>();
    registry.add<CinematicControl>();
    registry.add<ComputerSlide>();
    registry.add<ProjectorSlide>();
    registry.add<FadingSlide>();
    registry.add<FlickerSlide>();
    registry.add<GrowingSlide>();
    registry.add<LanguagePicture>();
    registry.add<ShowcasePicture>();
    registry.add<Credits>();
    registry.add<Doctor>();
    registry.add<EndOfStory>();
    registry.add<ShareAchievement>();
    registry.add<StoryFinale>();
    registerStoryScenes(registry);  // one class under each plain story scene's name
    registry.add<FlickeringStoryScene>();
    registry.add<SlideShowScene>();
    registry.add<ClosingStoryScene>();
    registry.add<ThrownToken>();
    // Its place in the list matters only for a key entered twice: a link named like a class above
    // would replace that class, and a line below could replace a link.
    registerWebLinks(registry);  // one class under each link's name
    registry.add<Syringe>();
    registry.add<TextCode>();
    registry.add<TextHelpCode>();
    registry.add<TitleScreen>();
    registry.add<PlayButton>();
    registry.add<TitleText>();
    registry.add<TransitionCode>();
    registry.add<Trophy>();
    registry.add<TwoWayHorizontalMovement>();
    registry.add<AlwaysSimulate>();
    registry.add<VirusCode>();
    registry.add<VirusBubbleEvents>();
    // A further class needs its header included above as well as a line here, because its
    // CLASS_NAME is read from the full class definition.
    registry.add<ZelkovToken>();
}

}  // namespace game
