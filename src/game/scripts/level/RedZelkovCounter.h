#pragma once

#include <string>

#include "game/scripts/kit/Timed.h"
#include "game/scripts/level/LevelKit.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// Counts the red tokens the player holds on a board and shows "x n" beside
// it. A wrong pair costs the whole square root of the count, one token at a
// time; with none held the level manager loses its chain instead. The
// count never falls below 0, however the losses overlap.
class RedZelkovCounter : public Timed<RedZelkovCounter, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_688")

    using Timed::Timed;

    ActorPtr _TextCount;
    double _RedZelkovCount = 0;
    double _TempNumber = 0;
    bool _FirstFailure = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_AddOneRedZelkov();
    void _customBlock_UpdateCountText();
    void _customBlock_DecreaseRedZelkov();
    void _customBlock_LooseOneZelkov();
    void _customBlock_SendRedZelkovsToJauge();
    double _customBlock_GetRedProtectionZelkovCount();

private:
    ActorPtr newToken() const;
};

}  // namespace game::scripts
