#pragma once

#include <string>

#include "game/scripts/LevelKit.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game::scripts {

// Small pieces of the play screens whose whole life is set up when they
// are created: the virus-kind icon, a decoration that flickers, the burst
// and sparkle particles, and two pieces that fade in.
template <class Self>
class LevelPiece : public flow::Timed<Self, trelvox::behavior::ActorScript> {
public:
    using flow::Timed<Self, trelvox::behavior::ActorScript>::Timed;
    const trelvox::behavior::MemberTable& memberTable() const override { return Self::table(); }
    void forwardMessage(const std::string& /*msg*/) override {}
};

// Shows the level's virus kind.
class VirusIcon : public LevelPiece<VirusIcon> {
public:
    static constexpr const char* CLASS_NAME = "ActorEvents_586";
    explicit VirusIcon(trelvox::engine::Actor* actor);
    std::string typeName() const override { return CLASS_NAME; }
    static const trelvox::behavior::MemberTable& table();

    double _VirusType = 0;

    void init() override;
};

// Drifts between opacities 0.7 and 0.9.
class GentleFlicker : public LevelPiece<GentleFlicker> {
public:
    static constexpr const char* CLASS_NAME = "ActorEvents_362";
    using LevelPiece::LevelPiece;
    std::string typeName() const override { return CLASS_NAME; }
    static const trelvox::behavior::MemberTable& table();
    void init() override;
};

// A firework particle: pushed off, faded and recycled after 1.2 s.
class BurstParticle : public LevelPiece<BurstParticle> {
public:
    static constexpr const char* CLASS_NAME = "ActorEvents_447";
    using LevelPiece::LevelPiece;
    std::string typeName() const override { return CLASS_NAME; }
    static const trelvox::behavior::MemberTable& table();
    void init() override;
};

// A sparkle where a token ends: it grows in, fades and is recycled at 0.4 s.
class Sparkle : public LevelPiece<Sparkle> {
public:
    static constexpr const char* CLASS_NAME = "ActorEvents_263";
    using LevelPiece::LevelPiece;
    std::string typeName() const override { return CLASS_NAME; }
    static const trelvox::behavior::MemberTable& table();
    void init() override;
};

// Pops in from nothing over 0.2 s.
class PopInPiece : public LevelPiece<PopInPiece> {
public:
    static constexpr const char* CLASS_NAME = "ActorEvents_155";
    using LevelPiece::LevelPiece;
    std::string typeName() const override { return CLASS_NAME; }
    static const trelvox::behavior::MemberTable& table();
    void init() override;
};

// Fades in over a second: the syringe's graduation marks.
class FadeInPiece : public LevelPiece<FadeInPiece> {
public:
    static constexpr const char* CLASS_NAME = "ActorEvents_459";
    using LevelPiece::LevelPiece;
    std::string typeName() const override { return CLASS_NAME; }
    static const trelvox::behavior::MemberTable& table();
    void init() override;
};

void registerLevelPieces(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
