#include "game/scripts/menus/LevelSelect.h"

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/menus/MenuHelpers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::MemberTable;
using trelvox::utils::motion::Easing;
using namespace menus;

}  // namespace

LevelSelect::LevelSelect() {
    nameMap.set("TempActor", "_TempActor");
    nameMap.set("ActorAchievment", "_ActorAchievment");
    nameMap.set("CheatActivated", "_CheatActivated");
}

const MemberTable& LevelSelect::table() {
    static const MemberTable t = [] {
        MemberTable m(&SceneScript::table());
        m.field("_TempActor", &LevelSelect::_TempActor)
            .field("_ActorAchievment", &LevelSelect::_ActorAchievment)
            .field("_CheatActivated", &LevelSelect::_CheatActivated)
            .method("_customBlock_GetAchievmentActor", &LevelSelect::_customBlock_GetAchievmentActor)
            .method("_customBlock_ActivateCheat", &LevelSelect::_customBlock_ActivateCheat)
            .method("_customBlock_GetCheatStatus", &LevelSelect::_customBlock_GetCheatStatus)
            .method("init", &LevelSelect::init)
            .method("forwardMessage", &LevelSelect::forwardMessage);
        return m;
    }();
    return t;
}

void LevelSelect::init() {
    setGameAttribute("GamePlay", false);
    if (attributeNumber("LevelNumber") < 1) {
        createRecycledActor(getActorType(PROMPT_TYPE), 500, 450, FRONT);
        _TempActor = getLastCreatedActor();
        const Value language = getGameAttribute("Langage");
        if (language.isNull() || isNumber(language, 0))
            sayTo(_TempActor, "TextHelp_Code", "_customBlock_SetTypeAndText",
                  {Value(PROMPT_STYLE), Value("Progression lost ?")});
        else if (isNumber(language, 1))
            sayTo(_TempActor, "TextHelp_Code", "_customBlock_SetTypeAndText",
                  {Value(PROMPT_STYLE), Value("Progression perdue ?")});
    }
    if (engine)
        if (auto layer = engine->getLayerByName("achievment")) {
            createRecycledActorOnLayer(getActorType(CARD_TYPE), 0, 0, *layer);
            _ActorAchievment = getLastCreatedActor();
        }
}

// ---- the prompt ----

const MemberTable& ProgressPrompt::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.method("init", &ProgressPrompt::init).method("forwardMessage", &ProgressPrompt::forwardMessage);
        return m;
    }();
    return t;
}

void ProgressPrompt::init() {
    setGameAttribute("HelpShown", false);
    if (!actor) return;
    actor->setAlpha(0.9);
    actor->growTo(0.9, 0.9, 0, &Easing::linear);
    auto self = weakSelf<ProgressPrompt>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || state != MOUSE_ENTER || !s->isEnabled()) return;
        s->actor->fadeTo(1, 0.1, &Easing::linear);
        s->actor->growTo(1, 1, 0.1, &Easing::linear);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || state != MOUSE_LEAVE || !s->isEnabled()) return;
        s->actor->fadeTo(0.9, 0.1, &Easing::linear);
        s->actor->growTo(0.9, 0.9, 0.1, &Easing::linear);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || state != MOUSE_PRESS || !s->isEnabled() || attributeFlag("HelpShown")) return;
        sayToScene("SceneEvents_6", "_customBlock_ActivateCheat");
        auto panel = createRecycledActor(getActorType(HELP_PANEL_TYPE), 50, 530, FRONT);
        sayTo(panel, "HelpDisplay_Code", "_customBlock_InitializeNewHelpUninked");
    });
}

void registerLevelSelect(trelvox::behavior::ClassRegistry& registry) {
    registry.addSceneScript<LevelSelect>(LevelSelect::CLASS_NAME);
    registry.addActorScript<ProgressPrompt>(ProgressPrompt::CLASS_NAME);
}

}  // namespace game::scripts
