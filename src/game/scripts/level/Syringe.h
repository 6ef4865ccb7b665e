#pragma once

#include <string>

#include "game/scripts/kit/Timed.h"
#include "game/scripts/level/LevelKit.h"
#include "trelvox/base/Value.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// The board's score as liquid in a syringe: an orange column for the score
// and a yellow one for the red-token score, full at the gold target, with
// a graduation mark at each medal target, the medal stars beside it that
// climb with the liquid, and the score written once gold is reached. At the
// end the stars line up for a victory, or the liquid drains and the stars
// turn into viruses.
class Syringe : public Timed<Syringe, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("Design_249_249_SyringeCode")

    using Timed::Timed;

    double _Jauge_X_BottomLeft = 8;
    double _JaugeXBottomRight = 24;
    double _JaugeYBottom = 165;
    double _JaugeMaxHeight = 121;
    double _ScoreBronze = 0;
    double _ScoreSilver = 0;
    double _ScoreGold = 0;
    double _tempX = 0;
    double _tempY = 0;
    double _JaugeHeight = 0;
    double _CalcJaugeWidth = 0;
    double _TempNumber = 0;
    trelvox::base::ListRef _Stars;
    ActorPtr _NewStar;
    double _previousJauge = 0;
    double _StarWidth = 32;
    double _TempNumber2 = 0;
    ActorPtr _ScoreDisplay;
    bool _ScoreDisplayed = false;
    double _YellowJaugeHeight = 0;
    double _PreviousHighscore = 0;
    ActorPtr _HighScoreDipslay;
    bool _DropJauge = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_SetJaugeHeight(double score, double second);
    double _customBlock_GetJaugeCenterX();
    double _customBlock_GetJaugeCenterY();
    double _customBlock_GetYellowJaugeCenterY();
    double _customBlock_ScoreToHeight(double score);
    void _customBlock_SetJaugeLevels(double bronze, double silver, double gold);
    void _customBlock_PlaceGraduation(double score);
    void _customBlock_UpdateWrittenScore(double score);
    void _customBlock_AddOneStar();
    ActorPtr _customBlock_CreateStarAtDistance(double distance);
    void _customBlock_CreateBronzeStar();
    void _customBlock_CreateSilverStar();
    void _customBlock_CreateGoldStar();
    void _customBlock_PlayStarSoundNumber(double n);
    void _customBlock_SendStarsToVictory(double x, double y);
    void _customBlock_BreakSyringeOnFailure();
    void _customBlock_TurnAllStarsIntoVirus();

private:
    void draw(trelvox::engine::graphics::G& g);
    void drain();
    std::vector<ActorPtr> stars() const;
    void addStarsUpTo(std::size_t count);
    void sendStar(const ActorPtr& star, double x, double y);
};

}  // namespace game::scripts
