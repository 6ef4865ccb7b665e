/*
 * Sets up the map scene and the prompt for lost progress. The scene's behaviour keeps the card and
 * the restore flag and gives them out by block name; the prompt's press sets the flag, and the
 * map's buttons read it when clicked. HelpShown is shared as well: the prompt clears it at
 * creation and takes no press while it is set.
 */
#include "game/scripts/menus/LevelSelect.h"

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/menus/MenuHelpers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::utils::motion::Easing;
using namespace menus;

}  // namespace

TRELVOX_SCRIPT_MEMBERS(LevelSelect, SceneScript) {
    TRELVOX_ATTRIBUTE(_TempActor);
    TRELVOX_ATTRIBUTE(_ActorAchievment);
    TRELVOX_ATTRIBUTE(_CheatActivated);
    TRELVOX_METHOD(_customBlock_GetAchievmentActor);
    TRELVOX_METHOD(_customBlock_ActivateCheat);
    TRELVOX_METHOD(_customBlock_GetCheatStatus);
}

void LevelSelect::init() {
    setGameAttribute("GamePlay", false);
    // A missing LevelNumber reads as 0, so it brings up the prompt too.
    if (attributeNumber("LevelNumber") < 1) {
        createRecycledActor(getActorType(PROMPT_TYPE), 500, 450, FRONT);
        // Read at once: the card created further down would otherwise be the last created actor.
        _TempActor = getLastCreatedActor();
        const Value language = getGameAttribute("Langage");
        if (language.isNull() || isNumber(language, 0))
            sayTo(_TempActor, "TextHelp_Code", "_customBlock_SetTypeAndText",
                  {Value(PROMPT_STYLE), Value("Progression lost ?")});
        else if (isNumber(language, 1))
            sayTo(_TempActor, "TextHelp_Code", "_customBlock_SetTypeAndText",
                  {Value(PROMPT_STYLE), Value("Progression perdue ?")});
    }
    // Without an engine the card stays null, and the map's buttons then have none to show.
    if (engine)
        if (auto layer = engine->getLayerByName("achievment")) {
            createRecycledActorOnLayer(getActorType(CARD_TYPE), 0, 0, *layer);
            _ActorAchievment = getLastCreatedActor();
        }
}

// ---- the prompt ----

TRELVOX_SCRIPT_MEMBERS(ProgressPrompt, ActorScript) {}

void ProgressPrompt::init() {
    setGameAttribute("HelpShown", false);
    if (!actor) return;
    actor->setAlpha(0.9);
    // Takes no time, so the prompt starts at the same 0.9 alpha and scale that the leave listener
    // returns it to.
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
        // HelpShown holds back the whole press, so no further panel is stacked while help is
        // shown.
        if (!s || state != MOUSE_PRESS || !s->isEnabled() || attributeFlag("HelpShown")) return;
        // Sets the flag and writes no progress yet: the medals and help pages are given by the
        // later click on a level's button.
        sayToScene("SceneEvents_6", "_customBlock_ActivateCheat");
        auto panel = createRecycledActor(getActorType(HELP_PANEL_TYPE), 50, 530, FRONT);
        sayTo(panel, "HelpDisplay_Code", "_customBlock_InitializeNewHelpUninked");
    });
}

}  // namespace game::scripts
