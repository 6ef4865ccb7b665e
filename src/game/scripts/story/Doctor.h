#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// A doctor of the story: its look, an entrance, a slow breath; it leaves on
// OK during play, and dies in the special ending, which it then tells.
class Doctor : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_179_179_DoctorCode")
    static constexpr int BUBBLE_TYPE = 103;

    using ActorScript::ActorScript;

    double _AnimationType = 1;
    double _InitialEffect = 0;
    bool _dead = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customEvent_ButtonOk();
    void _customBlock_KillDoctor();
};

}  // namespace game::scripts
