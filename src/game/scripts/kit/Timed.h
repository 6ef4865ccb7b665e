#pragma once

// Timed tasks and own-actor listeners that hold their script weakly, so that
// none of them keeps a script alive, and that an actor script binds to its
// own actor, so that they end with it.

#include <memory>
#include <type_traits>
#include <utility>

#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// A task run once after `ms` with the script, if it is still there; bound
// to `actor` when one is given. For a script whose base is not Timed.
template <class Self, class F>
trelvox::engine::TimedTaskPtr runLaterWith(std::weak_ptr<Self> self, double ms, F fn, trelvox::engine::Actor* actor) {
    return trelvox::behavior::Script::runLater(
        ms,
        [self = std::move(self), fn = std::move(fn)](trelvox::engine::TimedTask&) mutable {
            if (auto s = self.lock()) fn(*s);
        },
        actor);
}

// A task run every `ms` with the script while it is there and on.
template <class Self, class F>
trelvox::engine::TimedTaskPtr runEveryWith(std::weak_ptr<Self> self, double ms, F fn, trelvox::engine::Actor* actor) {
    return trelvox::behavior::Script::runPeriodically(
        ms,
        [self = std::move(self), fn = std::move(fn)](trelvox::engine::TimedTask&) mutable {
            auto s = self.lock();
            if (s && s->isEnabled()) fn(*s);
        },
        actor);
}

// The base of a script that runs timed tasks: Self is the script's class,
// Base the script base it would have had (SceneScript or ActorScript). A
// periodic task and a listener act only while the behaviour is on; a task
// run once acts whenever its script is still there.
template <class Self, class Base>
class Timed : public Base {
public:
    using Base::Base;

protected:
    trelvox::engine::Actor* boundActor() const {
        if constexpr (std::is_base_of_v<trelvox::behavior::ActorScript, Base>)
            return this->actor;
        else
            return nullptr;
    }

    template <class F>
    trelvox::engine::TimedTaskPtr later(double ms, F fn) {
        return runLaterWith(this->template weakSelf<Self>(), ms, std::move(fn), boundActor());
    }
    template <class F>
    trelvox::engine::TimedTaskPtr every(double ms, F fn) {
        return runEveryWith(this->template weakSelf<Self>(), ms, std::move(fn), boundActor());
    }

    // Own-actor listeners that act only while the behaviour is on.
    template <class F>
    void onMouse(F fn) {
        std::weak_ptr<Self> self = this->template weakSelf<Self>();
        this->addMouseOverActorListener(this->boundActor(), [self, fn = std::move(fn)](int state, auto&) mutable {
            auto s = self.lock();
            if (s && s->isEnabled()) fn(*s, state);
        });
    }
    template <class F>
    void onUpdate(F fn) {
        std::weak_ptr<Self> self = this->template weakSelf<Self>();
        this->addWhenUpdatedListener([self, fn = std::move(fn)](double, auto&) mutable {
            auto s = self.lock();
            if (s && s->isEnabled()) fn(*s);
        });
    }
};

}  // namespace game::scripts
