#pragma once

#include <string>

#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The new-game question. OK clears the progress, saves it cleared and
// starts the story; should the save fail, the progress comes back as it
// was and the title returns. Back returns to the title.
class NewGame : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("SceneEvents_7")
    static constexpr int STORY_START_SCENE = 78;
    static constexpr int TITLE_SCENE = 3;

    void _customEvent_ButtonOk();
    void _customEvent_ButtonBack();
    // Entries 0 to 36 of the medals and of the scores to 0, in place.
    void _customBlock_ResetMedalsPerLevel();

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
