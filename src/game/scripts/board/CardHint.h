#pragma once

#include <string>

#include "game/scripts/kit/GameHelpers.h"
#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// A card's two hints. The shape hint: the cards of the opposite kind in the
// same set whose characters share this card's shape; the strongest of them
// (infected, sick, healthy) colours this card's back, and a long press tilts
// them. The sick hint: a long press on this card face up, sick and not
// infected, tilts the other sick cards the other way.
class CardHint : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_235_235_CardHint")

    using ActorScript::ActorScript;

    trelvox::base::ListRef _SimilarShapeList;
    bool _ShowingHint = false;
    bool _CardBeingPressed = false;
    double _CardStatus = -1;
    // 0 none, 1 a matching card is healthy, 2 sick, 3 infected.
    double _HasHintType = 0;
    trelvox::base::ListRef _OtherSickList;
    bool _HasSickToShow = false;
    trelvox::base::ListRef _ListShown;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_UpdateHints();
    void _customBlock_AddToSimilarShapeList();
    bool _customBlock_CardShareShape(ActorPtr card);
    bool _customBlock_CardOppositeTypeAndGroup(ActorPtr card);
    void _customBlock_AddToOtherSickList();
    void _customBlock_SetVersoAnimation();
    bool _customBlock_HasHint() { return _HasHintType > 0; }
    bool _customBlock_HasSickHintToShow() { return _HasSickToShow; }
    bool _customBlock_ShowingHint() { return _ShowingHint; }
    void _customBlock_ReleaseHints();
    void _customBlock_UnEmphasizeList(trelvox::base::ListRef list);
    void _customBlock_EmphasizeSameShape();
    void _customBlock_EmphasizeSameColor();
    void _customBlock_UnEmphasizeCard();

private:
    void longPress();
    ActorPtr card() const;
};

}  // namespace game::scripts
