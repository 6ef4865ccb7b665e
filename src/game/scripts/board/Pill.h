#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// The pill over the infected card that the pill bonus will heal: it centres
// itself on where it was made, pops in, pulses slowly, and on request spins
// and shrinks away.
class Pill : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_711")

    using ActorScript::ActorScript;

    bool _dying = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_KillPill();

private:
    template <class F>
    void later(double ms, F run);
};

}  // namespace game::scripts
