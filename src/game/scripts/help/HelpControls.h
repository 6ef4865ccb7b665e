#pragma once

#include <memory>
#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// What every control of a help panel has (the two arrows and the close
// button): the link to its panel, an activation flag, and a growth while
// the pointer is over it. Switched off, a control is dimmed for good and no
// longer grows.
class HelpControl : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_255_255_HelpControlCode")
    static constexpr double REST_SCALE = 0.5;

    using ActorScript::ActorScript;

    std::shared_ptr<trelvox::engine::Actor> _HelpDisplay;
    bool _Activated = true;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_LinkToHelpDisplay(std::shared_ptr<trelvox::engine::Actor> panel);
    std::shared_ptr<trelvox::engine::Actor> _customBlock_GetHelpDisplay();
    void _customBlock_Discativate();
    void _customBlock_HalfActivate();
    bool _customBlock_IsActivated();

private:
    // Grows to `to`, then settles at `settle` 100 ms later.
    void bounce(double to, double settle);
};

// The arrows: a click moves the linked panel's carousel forward (543) or
// back (545), or is refused with a sound while the arrow is switched off or
// the carousel moves.
class HelpControlMove : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_256_256_HelpControlMoveCode")

    using ActorScript::ActorScript;

    bool _MoveForward = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

private:
    void clicked();
};

// The close button's event script: a click closes the linked panel, whether
// the button is switched on or not.
class CloseHelpEvents : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_547")

    explicit CloseHelpEvents(trelvox::engine::Actor* actor) : ActorScript(actor) {}

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
