#pragma once

#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// A language flag of the title: placed beside the middle of the scene by
// its language, opaque while its language is the game's and half clear
// otherwise; a press on the clear one asks the title to switch.
class LanguageFlag : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_241_241_FlagCode")
    static constexpr int FRENCH_TYPE = 437;
    static constexpr int ENGLISH_TYPE = 440;
    static constexpr double OFFSET = 25;
    static constexpr double ACTIVE_ALPHA = 1;
    static constexpr double INACTIVE_ALPHA = 0.5;

    using ActorScript::ActorScript;

    bool _Activated = false;
    double _Langage = 0;

    void _customBlock_LookActivated();
    void _customBlock_LookDesactivated();

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// A picture that shows its "english" or "french" animation by the language.
class LanguageAnimation : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_242_242_SwitchLangageAnimation")

    using ActorScript::ActorScript;

    // 0 (or none) English, 1 French; any other value changes nothing.
    void _customBlock_SetLangage(trelvox::base::Value language);

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// A picture that shows, once at creation, the animation its data names,
// whatever the language.
class NamedAnimation : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_239_239_DrapeauCode")

    using ActorScript::ActorScript;

    std::string _Langue;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
