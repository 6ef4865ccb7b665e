/*
 * Turns actors into buttons that open a web page when pressed. The registry builds each link with
 * its class name and the name of the attribute holding its address, and init then attaches mouse
 * listeners and timers that animate the actor. Listeners and periodic tasks hold the behaviour
 * weakly and check that it is enabled, so a dead or disabled link neither reacts nor opens
 * anything.
 */
#include "game/scripts/story/WebLink.h"

#include "game/scripts/kit/GameHelpers.h"
#include "game/scripts/story/StoryHelpers.h"
#include "trelvox/utils/motion/Easing.h"

namespace game::scripts {

namespace {

using trelvox::base::ValueList;
using trelvox::behavior::Convert;
using trelvox::engine::Actor;
using trelvox::utils::motion::Easing;

void grow(Actor& a, double scale, double seconds) { a.growTo(scale, scale, seconds, &Easing::linear); }
void fade(Actor& a, double alpha, double seconds) { a.fadeTo(alpha, seconds, &Easing::linear); }

template <class T>
void addLink(trelvox::behavior::ClassRegistry& registry, const std::string& name, const std::string& attribute) {
    // The factory outlives this call, so it captures both strings by value. The actor is the
    // second argument; with fewer than two the link gets a null actor, and its init returns at
    // once.
    registry.add(
        name,
        [name, attribute](const ValueList& args) {
            Actor* actor = args.size() > 1 ? Convert<Actor*>::from(args[1]) : nullptr;
            return std::make_shared<T>(actor, name, attribute);
        },
        &T::table);
}

}  // namespace

WebLink::WebLink(Actor* actor, std::string className, std::string addressAttribute)
    : ActorScript(actor), className_(std::move(className)), addressAttribute_(std::move(addressAttribute)) {}

// The address is looked up at each press, not at construction; a null value becomes the empty
// text.
void WebLink::openPage() const { openURLInBrowser(story::textOf(gameDataValue(addressAttribute_))); }

// ---- hover ----

TRELVOX_SCRIPT_MEMBERS(HoverWebLink, WebLink) {}

void HoverWebLink::init() {
    if (!actor) return;
    actor->setAlpha(0.7);
    grow(*actor, 0.95, 0);
    auto self = weakSelf<HoverWebLink>();
    // Enter, press and leave each have their own listener, and each filters on the one state it
    // answers.
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && s->isEnabled() && state == story::MOUSE_ENTER) fade(*s->actor, 1, 0.1);
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != story::MOUSE_PRESS) return;
        shoutToScene("_customEvent_SoundClick");
        // A press swells the button to 1.1 within half a second; the timer at 1000 ms brings it
        // back to the resting 0.95 and 0.7 that init set, ending at 1.5 seconds.
        grow(*s->actor, 1.1, 0.5);
        fade(*s->actor, 1, 0.5);
        story::later(s->actor, 1000, [](Actor& a) {
            fade(a, 0.7, 0.5);
            grow(a, 0.95, 0.5);
        });
        s->openPage();
    });
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (s && s->isEnabled() && state == story::MOUSE_LEAVE) fade(*s->actor, 0.7, 0.1);
    });
}

// ---- pulsing ----

TRELVOX_SCRIPT_MEMBERS(PulsingWebLink, WebLink) {}

void PulsingWebLink::init() {
    if (!actor) return;
    actor->setXCenter(getSceneWidth() * 0.5);
    grow(*actor, 0.5, 1);
    // The first pulse: one second to reach 0.5, then one more to settle at 0.6.
    story::later(actor, 1000, [](Actor& a) { grow(a, 0.6, 1); });
    auto self = weakSelf<PulsingWebLink>();
    addMouseOverActorListener(actor, [self](int state, auto&) {
        auto s = self.lock();
        if (!s || !s->isEnabled() || state != story::MOUSE_PRESS) return;
        shoutToScene("_customEvent_SoundClick");
        s->openPage();
        // The scale stays at 0.7 after a press until a later timer asks for another one.
        grow(*s->actor, 0.7, 0.1);
    });
    runPeriodically(
        5000,
        [self](trelvox::engine::TimedTask&) {
            auto s = self.lock();
            if (!s || !s->isEnabled()) return;
            grow(*s->actor, 0.5, 1);
            // The return to 0.6 is asked for 500 ms into the one-second shrink, not after it.
            story::later(s->actor, 500, [](Actor& a) { grow(a, 0.6, 1); });
        },
        actor);
}

// The pages: the game's page and a development-log article on a
// game-distribution site, and its page on a social network.
void registerWebLinks(trelvox::behavior::ClassRegistry& registry) {
    // Two names share one class here; only the attribute captured by the factory tells their pages
    // apart.
    addLink<HoverWebLink>(registry, "ActorEvents_611", GAME_PAGE_ATTRIBUTE);
    addLink<HoverWebLink>(registry, "ActorEvents_619", DEVLOG_ATTRIBUTE);
    addLink<PulsingWebLink>(registry, "ActorEvents_435", SOCIAL_PAGE_ATTRIBUTE);
}

}  // namespace game::scripts
