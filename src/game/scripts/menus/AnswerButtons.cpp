#include "game/scripts/menus/AnswerButtons.h"

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/menus/MenuHelpers.h"
#include "trelvox/base/Trace.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::behavior::ActorScript;
using trelvox::behavior::Script;
using trelvox::engine::Actor;
using trelvox::engine::TimedTask;
using trelvox::utils::motion::Easing;
using namespace menus;

constexpr double kRestScale = 0.8;
constexpr double kHomeX = 557;
constexpr double kHomeY = 215;

bool playing() { return attributeFlag("GamePlay"); }
bool inCinematic() { return attributeFlag("Cinematic"); }

// Rest scale at once, and the home position outside the scenes that place
// the button themselves.
void placeAtRest(Actor& button, bool keepPosition) {
    button.growTo(kRestScale, kRestScale, 0, &Easing::linear);
    if (keepPosition) return;
    button.setX(kHomeX);
    button.setY(kHomeY);
}

// 100 ms after an activation: back to rest, or during play shrink away and
// be recycled 100 ms later.
void returnStep(Actor& button) {
    if (!playing()) button.growTo(kRestScale, kRestScale, 0.2, &Easing::linear);
    if (!playing()) return;
    button.growTo(0, 0, 0.1, &Easing::linear);
    std::weak_ptr<Actor> weak = button.self();
    Script::runLater(
        100,
        [weak](TimedTask&) {
            if (auto b = weak.lock()) Script::recycleActor(b);
        },
        &button);
}

// The press motion. A receiver may have recycled or killed the button while
// it heard the event: then nothing of it is tweened, so that a reused actor
// starts clean.
void swell(Actor& button) {
    if (!isLive(&button)) return;
    button.growTo(1.2, 1.2, 0.1, &Easing::linear);
    std::weak_ptr<Actor> weak = button.self();
    Script::runLater(
        100,
        [weak](TimedTask&) {
            if (auto b = weak.lock()) returnStep(*b);
        },
        &button);
}

}  // namespace

// ---- OK ----

TRELVOX_SCRIPT_MEMBERS(OkButton, ActorScript) { TRELVOX_METHOD(_customBlock_ActivateButton); }

void OkButton::init() {
    if (!actor) return;
    const std::string scene = getCurrentSceneName();
    placeAtRest(*actor, scene == "newgame" || scene == "EndStory");
    auto self = weakSelf<OkButton>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || state != MOUSE_PRESS || !s->isEnabled()) return;
        // During play and cinematics the release does it, wherever it is.
        if (playing() || inCinematic()) return;
        s->_customBlock_ActivateButton();
    });
    addMouseReleasedListener([self](auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled()) return;
        if (playing() || inCinematic()) s->_customBlock_ActivateButton();
    });
}

void OkButton::_customBlock_ActivateButton() {
    // Held for the whole activation: a receiver may recycle the button.
    auto keep = weakSelf<OkButton>().lock();
    if (!actor) return;
    auto button = actor->self();
    shoutToScene("_customEvent_SoundClick");
    shoutToScene("_customEvent_ButtonOk");
    if (!getActorGroup(RECEIVERS_GROUP))
        TRACE("No actor group " + std::to_string(RECEIVERS_GROUP) + ": ButtonOk reached the scene only");
    for (const ActorPtr& receiver : liveActorsOfGroup(RECEIVERS_GROUP))
        // Recycled by an earlier receiver: skipped, as the dead are.
        if (isLive(receiver)) receiver->shout("_customEvent_ButtonOk");
    swell(*button);
}

// ---- Back ----

TRELVOX_SCRIPT_MEMBERS(BackButton, ActorScript) {}

void BackButton::init() {
    if (!actor) return;
    placeAtRest(*actor, getCurrentSceneName() == "newgame");
    auto self = weakSelf<BackButton>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || state != MOUSE_PRESS || !s->isEnabled()) return;
        auto button = s->actor->self();
        shoutToScene("_customEvent_SoundClick");
        shoutToScene("_customEvent_ButtonBack");
        swell(*button);
    });
}

}  // namespace game::scripts
