#pragma once

#include <string>

#include "game/scripts/kit/Timed.h"
#include "game/scripts/level/LevelKit.h"
#include "trelvox/base/Value.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// A token that shows points: each message is one movement (a flight to the
// gauge, the red counter, the next-level button or a point, an explosion,
// an evaporation, a pop-up), and the token gives itself back to the pool at
// the end of every movement but the pop-up. It counts no score itself.
class ZelkovToken : public Timed<ZelkovToken, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_201")

    using Timed::Timed;

    double _randomGrow = 0;
    ActorPtr _Syringe;
    ActorPtr _TempActor;
    trelvox::base::ListRef _VirusToBeKilled;
    double _TempNumber = 0;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_SendZelkovToJauge();
    void _customBlock_SendToJaugeYellow();
    void _customBlock_SendZelkovToRedZelkovCount();
    void _customBlock_SendToTarget(double x, double y);
    void _customBlock_SendToScore();
    void _customBlock_SendToNextLevel();
    void _customBlock_ExplodingZelkov();
    void _customBlock_EvaporateZelkov(double lowest, double highest);
    void _customBlock_SpawnOnEndScreen();
    void _customBlock_MakeRed();
    void _customBlock_MakeYellow();

private:
    void launch(double lowDirection, double highDirection, double lowSpeed, double highSpeed, double size);
    void sparkles(int count);
    void recycle();
};

}  // namespace game::scripts
