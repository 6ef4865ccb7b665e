#pragma once

#include <string>

#include "game/scripts/kit/Timed.h"
#include "game/scripts/level/LevelKit.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// Small effects of the play screens whose whole life is set up when they
// are created: the virus-kind icon, a decoration that flickers, the burst
// and sparkle particles, and two that fade in.
template <class Self>
class LevelEffect : public Timed<Self, trelvox::behavior::ActorScript> {
public:
    using Timed<Self, trelvox::behavior::ActorScript>::Timed;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// Shows the level's virus kind.
class VirusIcon : public LevelEffect<VirusIcon> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_586")
    using LevelEffect::LevelEffect;

    double _VirusType = 0;

    void init() override;
};

// Drifts between opacities 0.7 and 0.9.
class GentleFlicker : public LevelEffect<GentleFlicker> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_362")
    using LevelEffect::LevelEffect;
    void init() override;
};

// A firework particle: pushed off, faded and recycled after 1.2 s.
class BurstParticle : public LevelEffect<BurstParticle> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_447")
    using LevelEffect::LevelEffect;
    void init() override;
};

// A sparkle where a token ends: it grows in, fades and is recycled at 0.4 s.
class Sparkle : public LevelEffect<Sparkle> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_263")
    using LevelEffect::LevelEffect;
    void init() override;
};

// Pops in from nothing over 0.2 s.
class PopInPiece : public LevelEffect<PopInPiece> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_155")
    using LevelEffect::LevelEffect;
    void init() override;
};

// Fades in over a second: the syringe's graduation marks.
class FadeInPiece : public LevelEffect<FadeInPiece> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_459")
    using LevelEffect::LevelEffect;
    void init() override;
};

}  // namespace game::scripts
