#include "game/scripts/level/RetryButton.h"

namespace game::scripts {

namespace {

using trelvox::behavior::MemberTable;
using trelvox::behavior::Script;

bool helpShown() { return flag(Script::getGameAttribute("HelpShown")); }

}  // namespace

// ---- retry button ----

RetryButton::RetryButton(trelvox::engine::Actor* actor) : Timed(actor) {
    nameMap.set("Actor", "actor");
    nameMap.set("jeu", "_jeu");
    nameMap.set("Entered", "_Entered");
}

const MemberTable& RetryButton::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.field("_jeu", &RetryButton::_jeu)
            .field("_Entered", &RetryButton::_Entered)
            .method("_customEvent_reloadButton", &RetryButton::_customEvent_reloadButton)
            .method("init", &RetryButton::init)
            .method("forwardMessage", &RetryButton::forwardMessage);
        return m;
    }();
    return t;
}

void RetryButton::init() {
    _jeu = true;
    _Entered = false;
    actor->setAlpha(0);
    actor->fadeTo(0.7, 0.5);
    actor->growTo(0.8, 0.8, 0.2);
    onMouse([](RetryButton& r, int state) { r.mouse(state); });
    every(500, [](RetryButton& r) {
        if (r._jeu) return;
        r.actor->growTo(1.4, 1.4, 0.25);
        r.later(250, [](RetryButton& b) { b.actor->growTo(1, 1, 0.25); });
    });
}

void RetryButton::mouse(int state) {
    switch (state) {
        case 3:
            if (helpShown()) return;
            shoutToScene("_customEvent_SoundClick");
            actor->fadeTo(1, 0.2);
            actor->growTo(1, 1, 0.2);
            reloadCurrentScene(createFadeOut(0.2, 0), createFadeIn(0.2, 0));
            break;
        case 1:
            if (!_jeu || helpShown()) return;
            _Entered = true;
            actor->growTo(0.9, 0.9, 0.2);
            actor->fadeTo(0.9, 0.1);
            break;
        case -1:
            if (!_jeu || !_Entered) return;
            _Entered = false;
            actor->growTo(0.8, 0.8, 0.2);
            actor->fadeTo(0.7, 0.1);
            break;
        default:
            break;
    }
}

void RetryButton::_customEvent_reloadButton() { _jeu = false; }

// ---- time bar ----

TimeBar::TimeBar(trelvox::engine::Actor* actor) : Timed(actor) {
    nameMap.set("Actor", "actor");
    nameMap.set("InitialTime", "_InitialTime");
    nameMap.set("RemainingTime", "_RemainingTime");
    nameMap.set("CountTime", "_CountTime");
    nameMap.set("TimeStep", "_TimeStep");
}

const MemberTable& TimeBar::table() {
    static const MemberTable t = [] {
        MemberTable m(&ActorScript::table());
        m.field("_InitialTime", &TimeBar::_InitialTime)
            .field("_RemainingTime", &TimeBar::_RemainingTime)
            .field("_CountTime", &TimeBar::_CountTime)
            .field("_TimeStep", &TimeBar::_TimeStep)
            .method("_customBlock_StartTimeCounter", &TimeBar::_customBlock_StartTimeCounter)
            .method("init", &TimeBar::init)
            .method("forwardMessage", &TimeBar::forwardMessage);
        return m;
    }();
    return t;
}

void TimeBar::init() {
    every(100, [](TimeBar& b) {
        if (b._CountTime) b._RemainingTime -= 1;
    });
}

void TimeBar::_customBlock_StartTimeCounter(double seconds) {
    actor->growTo(0, 1, seconds);
    later(seconds * 1000, [](TimeBar& b) { recycleActor(b.actor->self()); });
}

void registerRetryButton(trelvox::behavior::ClassRegistry& registry) {
    registry.addActorScript<RetryButton>(RetryButton::CLASS_NAME);
    registry.addActorScript<TimeBar>(TimeBar::CLASS_NAME);
}

}  // namespace game::scripts
