#pragma once

#include <string>

#include "game/scripts/level/LevelKit.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game::scripts {

// The character's speech bubble of a board: on OK under the intro text it
// fades away and builds the level panel beside the board once (the
// next-level and retry buttons, the red counter, the syringe, then the
// help button and the row naming the level's virus kind).
class SpeechBubble : public flow::Timed<SpeechBubble, trelvox::behavior::ActorScript> {
public:
    static constexpr const char* CLASS_NAME = "ActorEvents_103";

    explicit SpeechBubble(trelvox::engine::Actor* actor);

    std::string typeName() const override { return CLASS_NAME; }
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table();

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
class NextLevelButton : public flow::Timed<NextLevelButton, trelvox::behavior::ActorScript> {
public:
    static constexpr const char* CLASS_NAME = "ActorEvents_163";

    explicit NextLevelButton(trelvox::engine::Actor* actor);

    std::string typeName() const override { return CLASS_NAME; }
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table();

    bool _Active = false;
    bool _Entered = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

private:
    void mouse(int state);
    void step();
};

// Opens the help panel of the level's virus kind while the board is played.
class HelpButton : public flow::Timed<HelpButton, trelvox::behavior::ActorScript> {
public:
    static constexpr const char* CLASS_NAME = "ActorEvents_582";

    explicit HelpButton(trelvox::engine::Actor* actor);

    std::string typeName() const override { return CLASS_NAME; }
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table();

    ActorPtr _TempActor;
    bool _Entered = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

private:
    void mouse(int state);
};

// A decoration whose opacity drifts between 0.5 and 1.
class FlickeringDecoration : public flow::Timed<FlickeringDecoration, trelvox::behavior::ActorScript> {
public:
    static constexpr const char* CLASS_NAME = "ActorEvents_360";

    using Timed::Timed;

    std::string typeName() const override { return CLASS_NAME; }
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table();

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

void registerLevelPanel(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
