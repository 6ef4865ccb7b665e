#pragma once

#include <string>

#include "game/scripts/kit/Timed.h"
#include "game/scripts/level/LevelKit.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// Beside the board: dimmed while the board is played, highlighted under the
// pointer, reloading the board when pressed, and beating once the board is
// lost.
class RetryButton : public Timed<RetryButton, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_161")

    using Timed::Timed;

    bool _jeu = false;
    bool _Entered = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customEvent_reloadButton();

private:
    void mouse(int state);
};

// The memorising time at the start of a board: told a duration, the bar
// shrinks to nothing over it and goes away.
class TimeBar : public Timed<TimeBar, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_379")

    using Timed::Timed;

    double _InitialTime = 0;
    double _RemainingTime = 0;
    bool _CountTime = false;
    ActorPtr _TimeStep;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_StartTimeCounter(double seconds);
};

}  // namespace game::scripts
