#pragma once

#include <memory>
#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// The banner of an unlocked achievement: created right of the view, it slides
// in with a heading and the achievement's title, slides out 4 seconds later
// and takes itself away; a press leads to the level select.
class AchievementBanner : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_722")
    static constexpr int TEXT_TYPE = 537;
    static constexpr int LEVEL_SELECT = 6;
    static constexpr int SHOWN_MS = 4000;
    static constexpr int GONE_MS = 500;

    using ActorScript::ActorScript;

    std::shared_ptr<trelvox::engine::Actor> _AchievementTitle;
    std::shared_ptr<trelvox::engine::Actor> _Unlocked;
    bool _LeaveScene = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_SetAchivementText(double index);
    void _customBlock_SetLeaveScene();
};

}  // namespace game::scripts
