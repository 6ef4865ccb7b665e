#pragma once

#include <memory>
#include <string>

#include "game/scripts/kit/Timed.h"
#include "game/scripts/level/LevelKit.h"
#include "trelvox/behavior/Script.h"

namespace trelvox::data {
class Scene;
}

namespace game::scripts {

// Knows which level the board is: turns the rising score into the board's
// medal, records the best medal, the best score and the unlocked level once
// the board is won, saves the progress once per board and leaves for the
// next scene.
class LevelNumber : public Timed<LevelNumber, trelvox::behavior::SceneScript> {
public:
    TRELVOX_SCRIPT_CLASS("Design_72_72_LevelNumber")

    double _LevelNumero = 0;
    std::shared_ptr<trelvox::data::Scene> _NEXTscene;
    double _Medal = 0;
    bool _Saved = false;
    bool _UnlockedGoldMedal = false;
    bool _NewHighScore = false;
    bool _FirstWin = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_CheckMedalFromScore(double score);
    // "MedalsPerLevel" or "ScorePerLevel" that is not a list is made 37
    // zeros first, with a trace.
    void _customBlock_SetMedalLevelToGlobal();
    double _customBlock_GetLevelNumber();
    bool _customBlock_GetUnlockedGoldMedal();
    bool _customBlock_GetNewHighScore();
    void _customBlock_DebugSetGoldMedal();
    void _customEvent_NextScene();

private:
    void saveOnce();
    // A result is recorded: the board's one save is due, at the latest
    // when the board goes.
    bool recorded_ = false;
};

}  // namespace game::scripts
