#pragma once

#include <string>

#include "game/scripts/kit/GameHelpers.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// A card's infection state: infected, sick (its twin card is infected),
// just healed, its neighbours and its virus bubble. It carries out the
// infections and heals the board decides on, with their consequences for
// the twin, the board's lists and the infection ratio.
class CardInfection : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_90_90_CardInfection")
    // Cards closer than this many card widths are neighbours (strictly).
    static constexpr double NEIGHBOUR_FACTOR = 1.4142135623730951;

    using ActorScript::ActorScript;

    bool _Infected = false;
    bool _Sick = false;
    bool _JustHealed = false;
    bool _InfectedAtStart = false;
    // True: the card may be drawn by a random infection.
    bool _CantBeInfectedFromStartAtRandom = true;
    trelvox::base::ListRef _Neighbours;
    double _Distance = 0;
    ActorPtr _Virus;
    ActorPtr _TempActor;

    void init() override {}
    void forwardMessage(const std::string& /*msg*/) override {}

    bool _customBlock_IsInfected();
    bool _customBlock_IsUninfected();
    bool _customBlock_IsHealthy();
    bool _customBlock_IsSick() { return _Sick; }
    bool _customBlock_IsSickButUninfected();
    bool _customBlock_CanBeInfected();
    bool _customBlock_CanBeInfectedAtRandom();
    bool _customBlock_HasInfectedNeighbour();
    bool _customBlock_IsCardInfectedAtStart() { return _InfectedAtStart; }

    void _customEvent_FindNeighbours();
    void _customBlock_InfectCard();
    void _customBlock_Heal();
    void _customBlock_HealSpecial();
    void _customBlock_HealNeighbours();
    ActorPtr _customBlock_GetSickTwin();
    void _customBlock_SetSickStatus(bool sick) { _Sick = sick; }
    void _customBlock_TwinSickStatus(bool sick);
    void _customBlock_CleanJustHealedStatus() { _JustHealed = false; }
    void _customEvent_Propagate();

private:
    bool onBoard();
    ActorPtr card() const;
};

}  // namespace game::scripts
