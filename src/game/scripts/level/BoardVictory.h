#pragma once

#include <string>

#include "game/scripts/kit/Timed.h"
#include "game/scripts/level/LevelKit.h"
#include "trelvox/base/Value.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The end-of-board show. A victory records and saves the result, sends the
// tokens to the next-level button and the stars to their row, darkens the
// board, fires the fireworks and writes the end texts (and the banner of a
// new gold medal); a defeat wakes the retry button, shakes the screen and
// breaks the syringe. A board ends once: a second outcome is ignored.
class BoardVictory : public Timed<BoardVictory, trelvox::behavior::SceneScript> {
public:
    TRELVOX_SCRIPT_CLASS("Design_163_163_OskelnBoardVictory")

    trelvox::base::Value _ZelkovSequence;
    double _artifice1x = 0;
    double _artifice1y = 0;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customEvent_Victory();
    void _customEvent_Looser();
    void _customBlock_CenterActor(const ActorPtr& actor);

private:
    void sendToken();
    void writeTexts();

    bool ended_ = false;
};

}  // namespace game::scripts
