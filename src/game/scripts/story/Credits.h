#pragma once

#include <memory>
#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// A face of the credits: it owns a music loop on a special channel, almost
// silent until the pointer rests on it, when it grows and its loop takes over
// from the screen's main music.
class Credits : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_286_286_DevelopperCode")
    static constexpr int MAIN_MUSIC = 1;

    using ActorScript::ActorScript;

    std::shared_ptr<trelvox::models::Sound> _Music;
    double _SpecialChannel = 1;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
