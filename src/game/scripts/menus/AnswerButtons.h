#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// The OK button: turns a press on itself, or, while a board or a cinematic
// runs, a release anywhere, into the click and "ButtonOk" for the scene's
// behaviours and then for the actors of group 6; it swells and settles
// back, or during play shrinks away and is recycled.
class OkButton : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_101")
    static constexpr int RECEIVERS_GROUP = 6;

    using ActorScript::ActorScript;

    void _customBlock_ActivateButton();

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// The Back button: a press on itself, in every state, gives the click and
// "ButtonBack" to the scene's behaviours, with the OK button's motions.
class BackButton : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_267")

    using ActorScript::ActorScript;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
