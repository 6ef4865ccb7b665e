#pragma once

#include <string>

#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The screen that closes the story: the closing music and, the first time a
// player who has finished the story comes, the banner of the last
// achievement, which the saved progress then remembers.
class EndOfStory : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("SceneEvents_5")
    static constexpr int MUSIC = 616;
    static constexpr int BANNER_TYPE = 722;
    static constexpr int LAST_ACHIEVEMENT = 37;
    static constexpr int BANNER_MS = 500;

    bool _DisplayedAchievment = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
