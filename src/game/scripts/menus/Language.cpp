/*
 * Ties the flags and pictures to one language number, 0 for English and 1 for French. A press on a
 * flag only sends its number to the scene's behaviour; the flag's own alpha and _Activated change
 * in the two look blocks, which must be called on it from outside. A picture reads the game
 * attribute at creation and later follows calls of _customBlock_SetLangage.
 */
#include "game/scripts/menus/Language.h"

#include "game/scripts/menus/MenuHelpers.h"
#include "trelvox/models/actor/ActorType.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;

}  // namespace

TRELVOX_SCRIPT_MEMBERS(LanguageFlag, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_Activated);
    TRELVOX_ATTRIBUTE(_Langage);
    TRELVOX_METHOD(_customBlock_LookActivated);
    TRELVOX_METHOD(_customBlock_LookDesactivated);
}

void LanguageFlag::init() {
    if (!actor) return;
    const auto& type = actor->getType();
    // An actor of neither type keeps its place and the _Langage it was given.
    auto isType = [&](int id) { return type && type == getActorType(id); };
    if (isType(FRENCH_TYPE)) {
        // In a scene 640 wide the French flag is centred at 345 and the English one at 295.
        actor->setXCenter(getSceneWidth() * 0.5 + OFFSET);
        _Langage = 1;
    } else if (isType(ENGLISH_TYPE)) {
        actor->setXCenter(getSceneWidth() * 0.5 - OFFSET);
        _Langage = 0;
    }
    auto self = weakSelf<LanguageFlag>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        // The flag already in use ignores the press, so neither the request nor the click sound
        // goes out twice.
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

TRELVOX_SCRIPT_MEMBERS(LanguageAnimation, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_METHOD(_customBlock_SetLangage);
}

void LanguageAnimation::init() { _customBlock_SetLangage(getGameAttribute("Langage")); }

void LanguageAnimation::_customBlock_SetLangage(Value language) {
    if (!actor) return;
    // Null stands for English, so an attribute that was never set still gives a picture. The text
    // "1" is no number and matches neither branch.
    if (language.isNull() || menus::isNumber(language, 0))
        actor->setAnimation("english");
    else if (menus::isNumber(language, 1))
        actor->setAnimation("french");
}

// ---- a fixed picture ----

TRELVOX_SCRIPT_MEMBERS(NamedAnimation, ActorScript) {
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    TRELVOX_ATTRIBUTE(_Langue);
}

void NamedAnimation::init() {
    if (actor) actor->setAnimation(_Langue);
}

}  // namespace game::scripts
