#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The loader scene's start: the saved progress back into the game
// attributes, then the four layers of the music started together, silent,
// swelling to half volume.
class Loader : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("SceneEvents_4")
    static constexpr int FIRST_MUSIC_CHANNEL = 9;
    static constexpr int FIRST_MUSIC_SOUND = 325;
    static constexpr int MUSIC_LAYERS = 4;
    static constexpr double MUSIC_LEVEL = 50;  // percent
    static constexpr double MUSIC_SWELL_SECONDS = 6;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// The logo: in the loader it fades in and out and hands over to the title
// six seconds in; on the about screen it only grows to its size and fades in.
class Logo : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_112")
    static constexpr int TITLE_SCENE = 3;
    static constexpr int SWITCH_MS = 6000;

    using ActorScript::ActorScript;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
