#pragma once

#include <memory>
#include <string>

#include "game/scripts/kit/Timed.h"
#include "game/scripts/level/LevelKit.h"
#include "trelvox/base/Value.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// Drives one board from its intro text to its end: prepares the board,
// opens the level's help or starts the memorising phase on OK, scores each
// match and launches its tokens, answers the medal targets and the level's
// texts, and shouts victory or defeat once no healthy card is left.
class LevelManager : public Timed<LevelManager, trelvox::behavior::SceneScript> {
public:
    TRELVOX_SCRIPT_CLASS("Design_94_94_BoardLevelManager")

    LevelManager();

    double _CardsSuccession = 0.2;
    double _CardsDuration = 3;
    double _CardsSet = 0;
    bool _IsActiveCardLeft = false;
    double _ScoreVisual = 0;
    trelvox::base::ListRef _ZelkovSequence;
    double _TempNumber = 0;
    trelvox::base::ListRef _LaunchedZelkov;
    double _TargetScore = 1;
    bool _CanPlayLevelManager = false;
    bool _ShowScore = false;
    double _InitialInfectionNumber = 0;
    std::string _IntroText_FR = "Pr~x00e9parez-vous !";
    double _ShowStyle = 1;
    double _InfectionType = 0;
    ActorPtr _TextActor;
    std::string _IntroTextEn = "Get Ready !";
    ActorPtr _TimeBar;
    trelvox::base::ListRef _ScoreStepsGold;
    trelvox::base::ListRef _ScoreStepsSilver;
    ActorPtr _Syringe;
    ActorTypePtr _HelpDisplay;
    bool _ShowHelp = false;
    bool _JustLaunchedHelp = false;
    ActorPtr _TempActor;
    std::string _TitreEN;
    std::string _TitreFR;
    std::string _Bubble1EN;
    std::string _Bubble2EN;
    std::string _Bubble2FR;
    std::string _Bubble1FR;
    double _ZelkovNumber = 0;
    ActorPtr _RedZelkovCount;
    ActorPtr _NextLevelButton;
    double _YellowZelkovNumber = 0;
    double _YellowZelkovNumberTemp = 0;
    bool _PlacementDone = false;
    std::string _TempText;
    double _ScoreRedZelkov = 0;
    bool _TempBoolean = false;
    double _ScoreReal = 0;
    bool _NoPillBonus = false;
    bool _NoRedZelkovBonus = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customEvent_ButtonOk();
    void _customEvent_RemoveHelp();
    void _customBlock_LaunchHelp();
    void _customBlock_LaunchGame();
    void _customEvent_BoardPlacementDone();
    void _customBlock_StartTimeBar(double seconds);
    void _customBlock_CalculateInfectionRatio();
    double _customBlock_GetInfectionType();
    // The seconds during which play stays blocked.
    double _customBlock_AddZelkov(const ActorPtr& card);
    void _customBlock_UpdateScoreDisplay();
    double _customBlock_GetScore();
    void _customBlock___AddOneToScore(bool plain, double delay);
    void _customBlock_AddOneToScoreReal();
    void _customBlock_ResetZeklov();
    void _customBlock_AddRedZelkov();
    void _customBlock_UpdateRedZelkov();
    // The first check that finds no healthy card ends the level; later
    // checks do nothing, so the outcome plays once.
    void _customEvent_CheckEndGame();
    bool _customBlock_CanPlayLevelManager();
    // Always bronze <= silver <= gold; a board larger than the target
    // lists takes their last entry.
    double _customBlock_GetBronzeTargetScore();
    double _customBlock_GetSilverTargetScore();
    double _customBlock_GetGoldTargetScore();
    void _customBlock_SetSyringe(const ActorPtr& syringe);
    ActorPtr _customBlock_GetSyringe();
    void _customBlock_SetRedZelkov(const ActorPtr& counter);
    ActorPtr _customBlock_GetRedZelkovCount();
    void _customBlock_SetNextLevelButton(const ActorPtr& button);
    ActorPtr _customBlock_GetNextLevelButton();
    std::string _customBlock_GetEndLevelText();
    std::string _customBlock_GetScoreText();
    std::string _customBlock_GetBubbleTextNumber(double n);
    bool _customBlock_GetPillBonus();
    bool _customBlock_GetRedZelkovBonus();

    // Whether an end check has found no healthy card.
    bool levelEnded() const { return ended_; }

private:
    void setUp();
    void tokenStep(int i, const ActorPtr& card);
    void evaporationStep(int i);
    double pairs(bool& answered);
    // The target list's entry for the board's pairs, its last for a larger board.
    double target(const trelvox::base::ListRef& list);

    bool ended_ = false;
};

}  // namespace game::scripts
