#pragma once

#include <memory>
#include <string>

#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The level select: no board in play, one achievement card for the map's
// buttons and trophy, and, for a player who has reached no level, the
// prompt that switches on the restore of lost progress. The restore flag
// lives with the scene and is never saved.
class LevelSelect : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("SceneEvents_6")
    static constexpr int PROMPT_TYPE = 660;
    static constexpr int CARD_TYPE = 720;
    static constexpr int PROMPT_STYLE = 7;

    std::shared_ptr<trelvox::engine::Actor> _TempActor;
    std::shared_ptr<trelvox::engine::Actor> _ActorAchievment;
    bool _CheatActivated = false;

    std::shared_ptr<trelvox::engine::Actor> _customBlock_GetAchievmentActor() { return _ActorAchievment; }
    void _customBlock_ActivateCheat() { _CheatActivated = true; }
    bool _customBlock_GetCheatStatus() { return _CheatActivated; }

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// The prompt "Progression lost ?": brightens and grows under the pointer;
// a press switches the restore on and opens a help panel.
class ProgressPrompt : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_660")
    static constexpr int HELP_PANEL_TYPE = 657;

    using ActorScript::ActorScript;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
