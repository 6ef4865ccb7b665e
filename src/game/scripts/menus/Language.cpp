#include "game/scripts/menus/Language.h"

#include "game/scripts/menus/MenuHelpers.h"
#include "trelvox/models/actor/ActorType.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::MemberTable;

}  // namespace

LanguageFlag::LanguageFlag(trelvox::engine::Actor* actor) : ActorScript(actor) {
    nameMap.set("Actor", "actor");
    nameMap.set("Activated", "_Activated");
    nameMap.set("Langage", "_Langage");
}

const MemberTable& LanguageFlag::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.field("_Activated", &LanguageFlag::_Activated)
            .field("_Langage", &LanguageFlag::_Langage)
            .method("_customBlock_LookActivated", &LanguageFlag::_customBlock_LookActivated)
            .method("_customBlock_LookDesactivated", &LanguageFlag::_customBlock_LookDesactivated)
            .method("init", &LanguageFlag::init)
            .method("forwardMessage", &LanguageFlag::forwardMessage);
        return m;
    }();
    return t;
}

void LanguageFlag::init() {
    if (!actor) return;
    const auto& type = actor->getType();
    auto isType = [&](int id) { return type && type == getActorType(id); };
    if (isType(FRENCH_TYPE)) {
        actor->setXCenter(getSceneWidth() * 0.5 + OFFSET);
        _Langage = 1;
    } else if (isType(ENGLISH_TYPE)) {
        actor->setXCenter(getSceneWidth() * 0.5 - OFFSET);
        _Langage = 0;
    }
    auto self = weakSelf<LanguageFlag>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != menus::MOUSE_PRESS || s->_Activated) return;
        sayToScene("SceneEvents_3", "_customBlock_SetLangage", {Value(s->_Langage)});
        shoutToScene("_customEvent_SoundClick");
    });
}

void LanguageFlag::_customBlock_LookActivated() {
    if (actor) actor->setAlpha(ACTIVE_ALPHA);
    _Activated = true;
}

void LanguageFlag::_customBlock_LookDesactivated() {
    if (actor) actor->setAlpha(INACTIVE_ALPHA);
    _Activated = false;
}

// ---- language pictures ----

LanguageAnimation::LanguageAnimation(trelvox::engine::Actor* actor) : ActorScript(actor) {
    nameMap.set("Actor", "actor");
}

const MemberTable& LanguageAnimation::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.method("_customBlock_SetLangage", &LanguageAnimation::_customBlock_SetLangage)
            .method("init", &LanguageAnimation::init)
            .method("forwardMessage", &LanguageAnimation::forwardMessage);
        return m;
    }();
    return t;
}

void LanguageAnimation::init() { _customBlock_SetLangage(getGameAttribute("Langage")); }

void LanguageAnimation::_customBlock_SetLangage(Value language) {
    if (!actor) return;
    if (language.isNull() || menus::isNumber(language, 0))
        actor->setAnimation("english");
    else if (menus::isNumber(language, 1))
        actor->setAnimation("french");
}

// ---- a fixed picture ----

NamedAnimation::NamedAnimation(trelvox::engine::Actor* actor) : ActorScript(actor) {
    nameMap.set("Actor", "actor");
    nameMap.set("Langue", "_Langue");
}

const MemberTable& NamedAnimation::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.field("_Langue", &NamedAnimation::_Langue)
            .method("init", &NamedAnimation::init)
            .method("forwardMessage", &NamedAnimation::forwardMessage);
        return m;
    }();
    return t;
}

void NamedAnimation::init() {
    if (actor) actor->setAnimation(_Langue);
}

void registerLanguage(trelvox::behavior::ClassRegistry& registry) {
    registry.addActorScript<LanguageFlag>(LanguageFlag::CLASS_NAME);
    registry.addActorScript<LanguageAnimation>(LanguageAnimation::CLASS_NAME);
    registry.addActorScript<NamedAnimation>(NamedAnimation::CLASS_NAME);
}

}  // namespace game::scripts
