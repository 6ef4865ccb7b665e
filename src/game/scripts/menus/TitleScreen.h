#pragma once

#include <memory>
#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The title scene: its three background layers drift in opacity, the
// language is chosen with the two flags, the version text is shown, and
// "enter" starts the title over.
class TitleScreen : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("SceneEvents_3")
    static constexpr int FRENCH_FLAG_TYPE = 437;
    static constexpr int ENGLISH_FLAG_TYPE = 440;
    static constexpr int TEXT_TYPE = 537;
    static constexpr int LANGUAGE_PICTURES_GROUP = 7;
    static constexpr int VERSION_STYLE = 7;

    bool _play = false;
    std::shared_ptr<trelvox::engine::Actor> _FrenchFlag;
    std::shared_ptr<trelvox::engine::Actor> _EnglishFlag;
    double _TempNumber = 0;
    std::string _GameVersion = "v1.04b";

    // 0 English, 1 French; the value is kept as given, any other marks no flag.
    void _customBlock_SetLangage(trelvox::base::Value language);

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

private:
    void setUp();
};

// The Play button: brightens under the pointer and, on a press, leads to
// the story's start for a player without progress, else to the new-game
// question.
class PlayButton : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_108")
    static constexpr int STORY_START_SCENE = 78;
    static constexpr int NEW_GAME_SCENE = 7;

    using ActorScript::ActorScript;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// The title text: springs open, then pulses once a second.
class TitleText : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_110")

    using ActorScript::ActorScript;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
