#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// Turns its actor into one look of text: the level introduction and the
// cinematic texts. Set text brings the actor above every other actor.
class TextCode : public trelvox::behavior::ActorScript {
public:
    using ActorScript::ActorScript;

    TRELVOX_SCRIPT_CLASS("Design_93_93_TextCode")
    TRELVOX_SCRIPT_USES()

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
    void _customBlock_SetText(const std::string& text);
    void _customBlock_FadeTextOut();
    // Fades out, then takes the label off and recycles the actor 600 ms later.
    void _customBlock_Die();
    void _customBlock_ScoreMode();
};

// Turns its actor into text whose look each call picks from the game's
// table of styles; it can glow and take itself away.
class TextHelpCode : public trelvox::behavior::ActorScript {
public:
    using ActorScript::ActorScript;

    TRELVOX_SCRIPT_CLASS("Design_258_258_TextHelpCode")
    TRELVOX_SCRIPT_USES()

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
    // A style that is not a whole number from 0 to 19 only sets the text;
    // none is style 0.
    void _customBlock_SetTypeAndText(double style, const std::string& text);
    void _customBlock_SetText(const std::string& text);
    void _customBlock_KillSelf();
    // Dims to 0.7 and back every 3 s for as long as the actor lives; each
    // call starts one more such cycle.
    void _customBlock_GlowText();
};

}  // namespace game::scripts
