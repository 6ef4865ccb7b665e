#pragma once

#include <string>

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/kit/Timed.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// A virus bubble over an infected card: the level's virus kind and its two
// looks, the shake of a virus that resists a heal, and the death, with an
// optional burst of sparkles before it and the red token bonus after it.
class VirusCode : public Timed<VirusCode, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("Design_76_76_VirusCode")
    static constexpr const char* MOVER = "Back and Forth Horizontally";

    using Timed::Timed;

    bool _DeathAnimationPlaying = false;
    bool _SpecialDeath = false;
    bool _Active = false;
    bool _DeathFromPairAndSpecial = false;
    ActorPtr _TempActor;
    trelvox::base::ListRef _VirusToBeKilled;
    double _TempNumber = 0;
    double _VirusType = 0;
    bool _DoneSuicideStuff = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    // A bubble dies once: a kill or suicide of a dying or dead bubble does nothing.
    void _customBlock_KillVirus();
    void _customBlock_Suicide();
    void _customBlock_ShakeVirus();
    void _customBlock_SetSpecialDeath(bool special) { _SpecialDeath = special; }
    bool _customBlock_GetSpecialDeath() { return _SpecialDeath; }
    bool _customBlock_IsVirusDeathSpecial() { return _SpecialDeath; }
    void _customBlock_SetDeathFromPairAndSpecial(bool full) { _DeathFromPairAndSpecial = full; }
    bool _customBlock_GetDeathFromPairAndSpecial() { return _DeathFromPairAndSpecial; }
    void _customBlock_SetAnimation();
    void _customBlock_SetDeathAnimation();

    bool dying() const { return dying_; }

private:
    void deathSequence();
    void tokenBonus();
    ActorPtr token(const char* msg);

    bool dying_ = false;
};

// The bubble's appearance and its endless idle pulse.
class VirusBubbleEvents : public Timed<VirusBubbleEvents, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_88")

    using Timed::Timed;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
