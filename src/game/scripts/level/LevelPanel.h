#pragma once

#include <string>

#include "game/scripts/kit/Timed.h"
#include "game/scripts/level/LevelKit.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// The character's speech bubble of a board: on OK under the intro text it
// fades away and builds the level panel beside the board once (the
// next-level and retry buttons, the red counter, the syringe, then the
// help button and the row naming the level's virus kind).
class SpeechBubble : public Timed<SpeechBubble, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_103")

    using Timed::Timed;

    bool _Alone = false;
    bool _Done = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customEvent_ButtonOk();
    void _customBlock_SetAlone();

private:
    void buildButtons();
    void buildHelpRow();
};

// Refuses with a sound and a shake until the board is won; then it turns
// green, pulses, and its press leaves for the next level.
class NextLevelButton : public Timed<NextLevelButton, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_163")

    using Timed::Timed;

    bool _Active = false;
    bool _Entered = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

private:
    void mouse(int state);
    void step();
};

// Opens the help panel of the level's virus kind while the board is played.
class HelpButton : public Timed<HelpButton, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_582")

    using Timed::Timed;

    ActorPtr _TempActor;
    bool _Entered = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

private:
    void mouse(int state);
};

// A decoration whose opacity drifts between 0.5 and 1.
class FlickeringDecoration : public Timed<FlickeringDecoration, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_360")

    using Timed::Timed;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
