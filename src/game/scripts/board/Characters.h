#pragma once

#include <string>

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/kit/Timed.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// A character drawn on a card: it knows its twin and the card that shows
// it, answers its shape and colour numbers for the hints, and shows its
// sickness (its twin's card is infected) and, while sick, its sick hint.
class CharacterCode : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_69_69_CharacterCode")

    using ActorScript::ActorScript;

    ActorPtr _TwinCharacter;
    ActorPtr _AttachedCard;
    double _Shape = 0;
    double _Color = 0;
    bool _mouvementIdle = false;
    bool _sick = false;
    bool _ShowingQR = false;

    void init() override {}
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_RememberTwinCharacter(ActorPtr twin) { _TwinCharacter = std::move(twin); }
    ActorPtr _customBlock_GetTwin() { return _TwinCharacter; }
    void _customBlock_RememberCard(ActorPtr card) { _AttachedCard = std::move(card); }
    ActorPtr _customBlock_GetCard() { return _AttachedCard; }
    double _customBlock_GetShape() { return _Shape; }
    double _customBlock_GetColor() { return _Color; }
    bool _customBlock_ShapeMatch(ActorPtr other);
    bool _customBlock_ColorMatch(ActorPtr other);
    bool _customBlock_ShapeOrColorMatch(ActorPtr other);
    // A character on no card does nothing.
    void _customBlock_SetSicknessStatus(bool sick);
    void _customBlock_SetSickHint(bool show);
    bool _customBlock_GetShowingSickQR() { return _ShowingQR; }
};

// The speech bubble over a turned card: it pops up, holds a text label and
// takes both away on request.
class CharacterBulle : public Timed<CharacterBulle, trelvox::behavior::ActorScript> {
public:
    TRELVOX_SCRIPT_CLASS("Design_297_297_CharacterBulle")

    using Timed::Timed;

    ActorPtr _textActor;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_SetText(const std::string& text);
    void _customBlock_KillSelf();
};

}  // namespace game::scripts
