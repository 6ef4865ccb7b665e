#include "game/scripts/board/Characters.h"

#include "game/scripts/board/BoardKit.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::MemberTable;
using trelvox::behavior::Script;
using trelvox::utils::motion::Easing;

constexpr const char* kLabelBehavior = "TextHelp_Code";
// The label's text style inside a bubble.
constexpr int kBubbleTextStyle = 8;

double askNumber(const ActorPtr& other, const char* member) { return number(sayTo(other, board::CHARACTER, member)); }

}  // namespace

// ---- Character_Code ----

CharacterCode::CharacterCode(trelvox::engine::Actor* actor) : ActorScript(actor) {
    nameMap.set("Actor", "actor");
    nameMap.set("TwinCharacter", "_TwinCharacter");
    nameMap.set("AttachedCard", "_AttachedCard");
    nameMap.set("Shape", "_Shape");
    nameMap.set("Color", "_Color");
    nameMap.set("mouvementIdle", "_mouvementIdle");
    nameMap.set("sick", "_sick");
    nameMap.set("ShowingQR", "_ShowingQR");
}

const MemberTable& CharacterCode::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.field("_TwinCharacter", &CharacterCode::_TwinCharacter)
            .field("_AttachedCard", &CharacterCode::_AttachedCard)
            .field("_Shape", &CharacterCode::_Shape)
            .field("_Color", &CharacterCode::_Color)
            .field("_mouvementIdle", &CharacterCode::_mouvementIdle)
            .field("_sick", &CharacterCode::_sick)
            .field("_ShowingQR", &CharacterCode::_ShowingQR)
            .method("_customBlock_RememberTwinCharacter", &CharacterCode::_customBlock_RememberTwinCharacter)
            .method("_customBlock_GetTwin", &CharacterCode::_customBlock_GetTwin)
            .method("_customBlock_RememberCard", &CharacterCode::_customBlock_RememberCard)
            .method("_customBlock_GetCard", &CharacterCode::_customBlock_GetCard)
            .method("_customBlock_GetShape", &CharacterCode::_customBlock_GetShape)
            .method("_customBlock_GetColor", &CharacterCode::_customBlock_GetColor)
            .method("_customBlock_ShapeMatch", &CharacterCode::_customBlock_ShapeMatch)
            .method("_customBlock_ColorMatch", &CharacterCode::_customBlock_ColorMatch)
            .method("_customBlock_ShapeOrColorMatch", &CharacterCode::_customBlock_ShapeOrColorMatch)
            .method("_customBlock_SetSicknessStatus", &CharacterCode::_customBlock_SetSicknessStatus)
            .method("_customBlock_SetSickHint", &CharacterCode::_customBlock_SetSickHint)
            .method("_customBlock_GetShowingSickQR", &CharacterCode::_customBlock_GetShowingSickQR)
            .method("init", &CharacterCode::init)
            .method("forwardMessage", &CharacterCode::forwardMessage);
        return m;
    }();
    return t;
}

bool CharacterCode::_customBlock_ShapeMatch(ActorPtr other) {
    return _Shape == askNumber(other, "_customBlock_GetShape");
}

bool CharacterCode::_customBlock_ColorMatch(ActorPtr other) {
    return _Color == askNumber(other, "_customBlock_GetColor");
}

bool CharacterCode::_customBlock_ShapeOrColorMatch(ActorPtr other) {
    return _customBlock_ColorMatch(other) || _customBlock_ShapeMatch(other);
}

void CharacterCode::_customBlock_SetSicknessStatus(bool sick) {
    // Only a character on a card can be sick: its twin's card is infected.
    if (!_AttachedCard) return;
    _sick = sick;
    if (actor) actor->setAnimation(sick ? "Sick" : "Normal");
    sayTo(_AttachedCard, board::CARD_INFECTION, "_customBlock_SetSickStatus", {Value(sick)});
}

void CharacterCode::_customBlock_SetSickHint(bool show) {
    if (!_sick) return;
    _ShowingQR = show;
    if (actor) actor->setAnimation(show ? "SickHint" : "Sick");
}

// ---- Character_Bulle ----

CharacterBulle::CharacterBulle(trelvox::engine::Actor* actor) : Timed(actor) {
    nameMap.set("Actor", "actor");
    nameMap.set("textActor", "_textActor");
}

const MemberTable& CharacterBulle::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.field("_textActor", &CharacterBulle::_textActor)
            .method("_customBlock_SetText", &CharacterBulle::_customBlock_SetText)
            .method("_customBlock_KillSelf", &CharacterBulle::_customBlock_KillSelf)
            .method("init", &CharacterBulle::init)
            .method("forwardMessage", &CharacterBulle::forwardMessage);
        return m;
    }();
    return t;
}

void CharacterBulle::init() {
    if (actor) actor->growTo(0, 0, 0, &Easing::linear);
}

void CharacterBulle::_customBlock_SetText(const std::string& text) {
    if (!actor) return;
    later(50, [](CharacterBulle& s) { s.actor->growTo(1, 1, 0.2, &Easing::backOut); });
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
    later(250, [](CharacterBulle& s) { Script::recycleActor(s.actor->self()); });
}

void registerCharacters(trelvox::behavior::ClassRegistry& registry) {
    registry.addActorScript<CharacterCode>(CharacterCode::CLASS_NAME);
    registry.addActorScript<CharacterBulle>(CharacterBulle::CLASS_NAME);
}

}  // namespace game::scripts
