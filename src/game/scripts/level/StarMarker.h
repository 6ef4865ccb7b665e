#pragma once

#include <string>

#include "game/scripts/kit/Timed.h"
#include "game/scripts/level/LevelKit.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// A medal star beside the syringe: it pops up as bronze, silver or gold,
// changes look as the medal rises, climbs with the liquid, turns slowly,
// and takes the look of the level's virus when the board is lost.
class StarMarker : public Timed<StarMarker, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_486")

    using Timed::Timed;

    bool _created = false;
    bool _YChanged = false;
    double _YTarget = 0;
    bool _IsVirus = false;
    bool _StopClimbig = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_CreateAsBronze();
    void _customBlock_CreateAsSilver();
    void _customBlock_CreateAsGold();
    void _customBlock_TurnToSilver();
    void _customBlock_TurnToGold();
    void _customBlock_TurnToVirus();
    void _customBlock_SetNewYTarget(double y);
    void _customBlock_StopClimbing();

private:
    void climb();
    // Grows to `first` at once, then 200 ms later to `settle` (and the look).
    void popTo(double first, double settle, double settleSeconds, const char* lookLater = nullptr);
};

}  // namespace game::scripts
