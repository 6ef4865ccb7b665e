#pragma once

#include <string>

#include "game/scripts/kit/GameHelpers.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The memorising phase: the dealt cards turn face up one after another for
// a while, and the level manager hears when play may start. A release of
// the mouse anywhere cuts the phase short, turning the cards back one after
// another. No card may be turned by the player while it runs.
class CardsShow : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_287_287_BoardCardsShow")

    double _IterationNumber = 0;
    bool _InAnimation = false;
    double _TempNumber = 0;
    bool _HidingEarlier = false;
    double _IterationNumber2 = 0;
    double _TempSuccession = 0;
    double _TempStyle = 0;
    double _TempNumber2 = 0;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_ShowCards(double succession, double duration, double style);
    void _customBlock_HideCards(double succession, double style);
    double _customBlock_ShowCardTypes(ActorTypePtr type, double succession, double duration, double start);
    double _customBlock_HideCardTypes(ActorTypePtr type, double succession, double start);
    bool _customBlock_CanPlay_Show() { return !_InAnimation; }

private:
    void cutShort();
};

}  // namespace game::scripts
