/*
 * Sets the title scene going with timers and listeners registered in init. Background fades begin
 * at once, while flags, language and version text wait for setUp, 100 ms later. The language
 * passes from the game attribute through setUp into _customBlock_SetLangage, which marks the
 * flags, informs the pictures and stores the value again. Callbacks that use a script hold it
 * weakly and give up once it is gone.
 */
#include "game/scripts/menus/TitleScreen.h"

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/menus/MenuHelpers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::TimedTask;
using trelvox::utils::motion::Easing;
using namespace menus;

constexpr int kTitleScene = 3;

// "Bleu" back to full within 5 seconds, 5 seconds from now.
void blueBackLater() {
    // With the 5-second fade to 0.75 that init starts alongside it, this fills a 10-second cycle:
    // down during seconds 0 to 5, back up during seconds 5 to 10. The task captures no script, so
    // it does not depend on the screen still being enabled.
    Script::runLater(5000, [](TimedTask&) { fadeLayer("Bleu", 1, 5); });
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(TitleScreen, SceneScript) {
    TRELVOX_ATTRIBUTE(_play);
    TRELVOX_ATTRIBUTE(_FrenchFlag);
    TRELVOX_ATTRIBUTE(_EnglishFlag);
    TRELVOX_ATTRIBUTE(_TempNumber);
    TRELVOX_ATTRIBUTE(_GameVersion);
    TRELVOX_METHOD(_customBlock_SetLangage);
}

void TitleScreen::init() {
    setGameAttribute("GamePlay", false);
    // Dividing by 100.0 keeps the fraction: a draw of 73 gives an opacity of 0.73, where integer
    // division would give 0.
    fadeLayer("backCity2", randomInt(50, 100) / 100.0, 2);
    fadeLayer("Bleu", 0.75, 5);
    fadeLayer("backShadow", randomInt(60, 100) / 100.0, 4);
    fadeSoundOnChannel(9, 6, 50);

    auto self = weakSelf<TitleScreen>();
    blueBackLater();
    runLater(100, [self](TimedTask&) {
        auto s = self.lock();
        if (s && s->isEnabled()) s->setUp();
    });
    addKeyStateListener("enter", [self](bool pressed, bool, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || !pressed) return;
        switchToScene(kTitleScene, 0.5, 0.5);
    });
    runPeriodically(2000, [self](TimedTask&) {
        auto s = self.lock();
        if (s && s->isEnabled()) fadeLayer("backCity2", randomInt(50, 100) / 100.0, 2);
    });
    // The floor here is 0.3, not the 0.6 of the opening fade, so later shadows can become fainter
    // than the first.
    runPeriodically(4000, [self](TimedTask&) {
        auto s = self.lock();
        if (s && s->isEnabled()) fadeLayer("backShadow", randomInt(30, 100) / 100.0, 4);
    });
    runPeriodically(10000, [self](TimedTask&) {
        auto s = self.lock();
        if (!s || !s->isEnabled()) return;
        fadeLayer("Bleu", 0.75, 5);
        blueBackLater();
    });
}

// The flag fields must be filled before _customBlock_SetLangage runs, since it sends its messages
// through them.
void TitleScreen::setUp() {
    // The last live flag of each kind wins; with none the field keeps its value.
    for (const ActorPtr& a : liveActorsOfType(FRENCH_FLAG_TYPE)) _FrenchFlag = a;
    for (const ActorPtr& a : liveActorsOfType(ENGLISH_FLAG_TYPE)) _EnglishFlag = a;
    // As a number, missing 0; a number keeps its kind.
    const Value language = getGameAttribute("Langage");
    _customBlock_SetLangage(language.isNumber() ? language : Value(number(language)));
    for (const ActorPtr& text : liveActorsOfType(TEXT_TYPE))
        text->say("TextHelp_Code", "_customBlock_SetTypeAndText", {Value(VERSION_STYLE), Value(_GameVersion)});
}

// A value such as 2 leaves both flags as they were, but still reaches the pictures and is stored
// for the next setUp to read.
void TitleScreen::_customBlock_SetLangage(Value language) {
    if (isNumber(language, 1)) {
        sayTo(_EnglishFlag, "Flag_Code", "_customBlock_LookDesactivated");
        sayTo(_FrenchFlag, "Flag_Code", "_customBlock_LookActivated");
    } else if (isNumber(language, 0)) {
        sayTo(_FrenchFlag, "Flag_Code", "_customBlock_LookDesactivated");
        sayTo(_EnglishFlag, "Flag_Code", "_customBlock_LookActivated");
    }
    for (const ActorPtr& picture : liveActorsOfGroup(LANGUAGE_PICTURES_GROUP))
        picture->say("Switch_LangageAnimation", "_customBlock_SetLangage", {language});
    setGameAttribute("Langage", language);
}

// ---- Play ----

TRELVOX_SCRIPT_MEMBERS(PlayButton, ActorScript) {}

void PlayButton::init() {
    if (!actor) return;
    actor->setAlpha(0.7);
    actor->growTo(0.95, 0.95, 0, &Easing::linear);
    actor->setXCenter(getSceneWidth() * 0.5);
    auto self = weakSelf<PlayButton>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && s->isEnabled() && state == MOUSE_ENTER) s->actor->fadeTo(1, 0.1, &Easing::linear);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != MOUSE_PRESS) return;
        shoutToScene("_customEvent_SoundClick");
        // The swell, the brightening and the scene's fade-out all get 0.5 seconds, so the button
        // reaches full size as the scene goes dark.
        s->actor->growTo(1.2, 1.2, 0.5, &Easing::linear);
        s->actor->fadeTo(1, 0.5, &Easing::linear);
        // Missing counts as 0: a player without progress starts the story.
        switchToScene(attributeNumber("LevelNumber") < 1 ? STORY_START_SCENE : NEW_GAME_SCENE, 0.5, 0.5);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && s->isEnabled() && state == MOUSE_LEAVE) s->actor->fadeTo(0.7, 0.1, &Easing::linear);
    });
}

// ---- the title text ----

TRELVOX_SCRIPT_MEMBERS(TitleText, ActorScript) {}

// Opening timeline: hidden at scale 0, the text starts springing to 1.1 at 100 ms, then from 600
// ms settles to 0.95, which it reaches at 1000 ms.
void TitleText::init() {
    if (!actor) return;
    actor->setXCenter(getSceneWidth() * 0.5);
    actor->setAlpha(0);
    actor->growTo(0, 0, 0, &Easing::linear);
    auto self = weakSelf<TitleText>();
    runLater(
        100,
        [self](TimedTask&) {
            auto s = self.lock();
            if (!s) return;
            s->actor->fadeTo(1, 0.5, &Easing::linear);
            s->actor->growTo(1.1, 1.1, 0.5, &Easing::elasticOut);
            runLater(
                500,
                [self](TimedTask&) {
                    if (auto s = self.lock()) s->actor->growTo(0.95, 0.95, 0.4, &Easing::linear);
                },
                s->actor);
        },
        actor);
    runPeriodically(
        1000,
        [self](TimedTask&) {
            auto s = self.lock();
            if (!s || !s->isEnabled()) return;
            s->actor->growTo(0.98, 0.98, 0.6, &Easing::linear);
            // The return starts 400 ms into the pulse and takes 0.4 seconds, so the movement is
            // over after 800 ms of the 1000. It checks that the script exists but not isEnabled,
            // so a pulse already begun still ends at full size.
            runLater(
                400,
                [self](TimedTask&) {
                    if (auto s = self.lock()) s->actor->growTo(1, 1, 0.4, &Easing::linear);
                },
                s->actor);
        },
        actor);
}

}  // namespace game::scripts
