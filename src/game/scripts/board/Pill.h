#pragma once

#include <string>

#include "game/scripts/kit/Timed.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// The pill over the infected card that the pill bonus will heal: it centres
// itself on where it was made, pops in, pulses slowly, and on request spins
// and shrinks away.
class Pill : public Timed<Pill, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_711")

    using Timed::Timed;

    bool _dying = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_KillPill();
};

}  // namespace game::scripts
