/*
 * Runs a title card between two scenes: init places two text actors, fills them from the
 * attributes of the current language and starts one timer. When it fires, the switch goes through
 * story::switchWhenSettled, which waits if this scene is still fading in. The texts and the next
 * scene are attributes, so they must be set before they are read: the texts in init, the scene
 * when the timer fires.
 */
#include "game/scripts/story/TransitionCode.h"

#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/data/Scene.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::TimedTask;

constexpr int kTitleStyle = 15;
constexpr int kDateStyle = 16;

// A text actor of the front layer; none when the game has no such type.
std::shared_ptr<trelvox::engine::Actor> textActor(double y) {
    // The new actor is fetched as the last one created, so nothing else may be created between
    // these two calls.
    Script::createRecycledActor(Script::getActorType(TransitionCode::TEXT_ACTOR_TYPE), 0, y, Script::FRONT);
    return Script::getLastCreatedActor();
}

void setText(const std::shared_ptr<trelvox::engine::Actor>& actor, int style, const std::string& text) {
    // A null actor is skipped, so a game without the text type still reaches its next scene.
    if (actor) actor->say("TextHelp_Code", "_customBlock_SetTypeAndText", {Value(style), Value(text)});
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(TransitionCode, SceneScript) {
    TRELVOX_ATTRIBUTE(_DateActor);
    TRELVOX_ATTRIBUTE(_TitleActor);
    TRELVOX_ATTRIBUTE(_TitleText_EN);
    TRELVOX_ATTRIBUTE(_DateTexte_EN);
    TRELVOX_ATTRIBUTE(_NextScene);
    TRELVOX_ATTRIBUTE_AS(_TitleTextFR, "TitleText_FR");
    TRELVOX_ATTRIBUTE_AS(_DateTextFR, "DateText_FR");
}

void TransitionCode::init() {
    _TitleActor = textActor(200);
    _DateActor = textActor(240);
    const Value language = getGameAttribute("Langage");
    // Unset and 0 take the first pair of texts and 1 the second; with any other value both actors
    // exist but are sent no text.
    if (language.isNull() || sameAs(language, Value(0))) {
        setText(_TitleActor, kTitleStyle, _TitleText_EN);
        setText(_DateActor, kDateStyle, _DateTexte_EN);
    } else if (sameAs(language, Value(1))) {
        setText(_TitleActor, kTitleStyle, _TitleTextFR);
        setText(_DateActor, kDateStyle, _DateTextFR);
    }
    // The timer holds the behaviour weakly and does nothing if it is gone after the wait.
    auto self = weakSelf<TransitionCode>();
    runLater(SHOW_MS, [self](TimedTask&) {
        auto s = self.lock();
        // Without a next scene the transition scene stays.
        if (!s || !s->_NextScene) return;
        story::switchWhenSettled(s->_NextScene->getID(), FADE_SECONDS, FADE_SECONDS);
    });
}

}  // namespace game::scripts
