/*
 * Drives the characters shown on cards and the speech bubble. A character compares itself with
 * another by asking that actor for its shape or colour number, and passes its sickness on to the
 * card it is attached to. It must therefore know its card before it can fall sick, and be sick
 * before its hint can show. The bubble works in delayed steps: it starts at no size, grows when
 * given a text, and adds the label as a separate actor once grown.
 */
#include "game/scripts/board/Characters.h"

#include "game/scripts/board/BoardKit.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::utils::motion::Easing;

constexpr const char* kLabelBehavior = "TextHelp_Code";
// The label's text style inside a bubble.
constexpr int kBubbleTextStyle = 8;

double askNumber(const ActorPtr& other, const char* member) { return number(sayTo(other, board::CHARACTER, member)); }

}  // namespace

// ---- Character_Code ----

TRELVOX_SCRIPT_MEMBERS(CharacterCode, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_TwinCharacter);
    TRELVOX_ATTRIBUTE(_AttachedCard);
    TRELVOX_ATTRIBUTE(_Shape);
    TRELVOX_ATTRIBUTE(_Color);
    TRELVOX_ATTRIBUTE(_mouvementIdle);
    TRELVOX_ATTRIBUTE(_sick);
    TRELVOX_ATTRIBUTE(_ShowingQR);
    TRELVOX_METHOD(_customBlock_RememberTwinCharacter);
    TRELVOX_METHOD(_customBlock_GetTwin);
    TRELVOX_METHOD(_customBlock_RememberCard);
    TRELVOX_METHOD(_customBlock_GetCard);
    TRELVOX_METHOD(_customBlock_GetShape);
    TRELVOX_METHOD(_customBlock_GetColor);
    TRELVOX_METHOD(_customBlock_ShapeMatch);
    TRELVOX_METHOD(_customBlock_ColorMatch);
    TRELVOX_METHOD(_customBlock_ShapeOrColorMatch);
    TRELVOX_METHOD(_customBlock_SetSicknessStatus);
    TRELVOX_METHOD(_customBlock_SetSickHint);
    TRELVOX_METHOD(_customBlock_GetShowingSickQR);
}

bool CharacterCode::_customBlock_ShapeMatch(ActorPtr other) {
    return _Shape == askNumber(other, "_customBlock_GetShape");
}

bool CharacterCode::_customBlock_ColorMatch(ActorPtr other) {
    return _Color == askNumber(other, "_customBlock_GetColor");
}

bool CharacterCode::_customBlock_ShapeOrColorMatch(ActorPtr other) {
    // The shape is asked for only when the colours differ.
    return _customBlock_ColorMatch(other) || _customBlock_ShapeMatch(other);
}

void CharacterCode::_customBlock_SetSicknessStatus(bool sick) {
    // Only a character on a card can be sick: its twin's card is infected.
    if (!_AttachedCard) return;
    _sick = sick;
    if (actor) actor->setAnimation(sick ? "Sick" : "Normal");
    // The card hears recovery as well as sickness, so its infection state follows this one.
    sayTo(_AttachedCard, board::CARD_INFECTION, "_customBlock_SetSickStatus", {Value(sick)});
}

void CharacterCode::_customBlock_SetSickHint(bool show) {
    // Hiding the hint of a healthy character is ignored too, which keeps it from being given the
    // "Sick" look.
    if (!_sick) return;
    _ShowingQR = show;
    // Without the hint the look goes back to "Sick", not "Normal", because the character is still
    // ill.
    if (actor) actor->setAnimation(show ? "SickHint" : "Sick");
}

// ---- Character_Bulle ----

TRELVOX_SCRIPT_MEMBERS(CharacterBulle, Timed) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_textActor);
    TRELVOX_METHOD(_customBlock_SetText);
    TRELVOX_METHOD(_customBlock_KillSelf);
}

void CharacterBulle::init() {
    // Leaves the bubble at zero size until a text arrives.
    if (actor) actor->growTo(0, 0, 0, &Easing::linear);
}

void CharacterBulle::_customBlock_SetText(const std::string& text) {
    if (!actor) return;
    // Starting at 50 ms and lasting 0.2 s, the growth ends at 250 ms, just when the label is made.
    later(50, [](CharacterBulle& s) { s.actor->growTo(1, 1, 0.2, &Easing::backOut); });
    // The text is captured by value, since the caller's string may be gone when this runs.
    later(250, [text](CharacterBulle& s) {
        s._textActor = Script::createRecycledActor(Script::getActorType(board::TEXT_LABEL_TYPE), s.actor->getX() + 10,
                                                   s.actor->getY() + 5, Script::FRONT);
        sayTo(s._textActor, kLabelBehavior, "_customBlock_SetTypeAndText", {Value(kBubbleTextStyle), Value(text)});
    });
}

void CharacterBulle::_customBlock_KillSelf() {
    if (!actor) return;
    sayTo(_textActor, kLabelBehavior, "_customBlock_KillSelf");
    actor->growTo(0, 0, 0.2, &Easing::backIn);
    // Leaves 50 ms after the 0.2 s shrink before the actor is recycled.
    later(250, [](CharacterBulle& s) { Script::recycleActor(s.actor->self()); });
}

}  // namespace game::scripts
