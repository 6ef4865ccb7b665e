#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// The pictures of the cinematic scenes. The slides raise the scene's phase
// on every OK press and change with it; some flicker like a projected image.

// What the flickering slides share: the phase the data may give (the one
// that counts is the scene's) and the last flicker drawn, in percent.
class FlickeringSlide : public trelvox::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    TRELVOX_SCRIPT_TABLE()

    double _phase = 0;
    double _opacity = 0;

    void forwardMessage(const std::string& /*msg*/) override {}

protected:
    // Fades towards a random alpha from lowest to 1 percent, over seconds.
    void flicker(int lowest, double seconds);
    // Flickers every interval while the behaviour is enabled.
    void flickerEvery(int intervalMs, int lowest, double seconds);
};

// Four pictures behind folds, then the two background layers go and come back.
class ComputerSlide : public FlickeringSlide {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_335")
    using FlickeringSlide::FlickeringSlide;
    void init() override;
    void _customEvent_ButtonOk();
};

// Opens half a second after it comes; two pictures with the slide sounds,
// then folds away for good.
class ProjectorSlide : public FlickeringSlide {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_97")
    using FlickeringSlide::FlickeringSlide;
    void init() override;
    void _customEvent_ButtonOk();
};

// Two pictures behind a fade and a fold, chosen at the press.
class FadingSlide : public FlickeringSlide {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_316")
    using FlickeringSlide::FlickeringSlide;
    double _alignementDroite = 0;
    void init() override;
    void _customEvent_ButtonOk();
};

// Raises the phase only, and flickers slowly.
class FlickerSlide : public FlickeringSlide {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_338")
    using FlickeringSlide::FlickeringSlide;
    void init() override;
    void _customEvent_ButtonOk();
};

// Grows to full size at phase 2 and back to 75 % at phase 4.
class GrowingSlide : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_330")
    using ActorScript::ActorScript;
    bool _SetBig = false;
    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
    void _customEvent_ButtonOk();
};

// The picture of the player's language, popping in.
class LanguagePicture : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_450")
    using ActorScript::ActorScript;
    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// Dimmed behind the shop window of one scene.
class ShowcasePicture : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_340")
    static constexpr const char* DIMMED_SCENE = "CINE6Vitrine";
    using ActorScript::ActorScript;
    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
