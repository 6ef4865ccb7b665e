#pragma once

#include <memory>
#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace trelvox::data {
class Scene;
}

namespace game::scripts {

// The trophy of the last achievement on the level select: hidden until the
// story's last achievement has been shown; then it pulses, shows the
// achievement's card under the pointer and replays the special ending.
class Trophy : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_771")
    static constexpr int LAST_ACHIEVEMENT = 37;
    static constexpr int SPECIAL_ENDING_SCENE = 124;

    using ActorScript::ActorScript;

    std::shared_ptr<trelvox::data::Scene> _SCENE;
    double _level = 0;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
