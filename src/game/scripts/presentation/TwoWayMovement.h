#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// Drives its actor left and right from two named controls (or, with the
// controls off, from the MoveLeft and MoveRight events, one update each),
// switches between moving and idle animations by direction, and can hold
// the actor at its starting height and stop its turning while it moves.
class TwoWayHorizontalMovement : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_3_3_2WayHorizontalMovement")

    using ActorScript::ActorScript;

    std::string _LeftControl;
    std::string _RightControl;
    // The direction of the next update: -1 left, 1 right; every update clears it.
    double _MoveX = 0;
    bool _UseControls = true;
    bool _PreventVerticalMovement = false;
    // The top edge when the behaviour started, in scene pixels.
    double _StartY = 0;
    std::string _LeftAnimationIdle;
    std::string _LeftAnimation;
    std::string _RightAnimationIdle;
    // In the engine's velocity unit: 30 is 300 pixels a second.
    double _Speed = 30;
    std::string _RightAnimation;
    bool _UseAnimations = true;
    bool _StopTurning = true;

    void _customEvent_MoveLeft() { _MoveX = -1; }
    void _customEvent_MoveRight() { _MoveX = 1; }
    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

private:
    void move();
    void animate();
};

// Keeps its actor simulated off screen, for the rest of the actor's life.
class AlwaysSimulate : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_245_245_AlwaysSimulate")

    using ActorScript::ActorScript;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
