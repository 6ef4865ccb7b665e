#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace trelvox::engine {

class Actor;

// A callback run once after a delay, or again and again at an interval,
// counted in milliseconds of engine steps. The engine's task list holds it
// and advances it once a step; a task never outlives its scene. A task bound
// to an actor holds while the actor is paused and ends, without running,
// once the actor is no longer alive; an unbound one holds while the engine
// is paused.
class TimedTask {
public:
    using Callback = std::function<void(TimedTask&)>;

    TimedTask(Callback toExecute, int32_t interval, bool repeats, const std::shared_ptr<Actor>& actor = nullptr)
        : toExecute(std::move(toExecute)),
          interval(interval),
          repeats(repeats),
          actor(actor),
          bound(actor != nullptr),
          timer(interval) {}

    Callback toExecute;
    int32_t interval;
    bool repeats;
    // Held weakly: a task does not keep its actor.
    std::weak_ptr<Actor> actor;
    bool bound;
    // The time still to wait; it may go below zero.
    int32_t timer;
    // Finished: the engine drops the task from its list.
    bool done = false;

    // Advances the task and runs the callback when due, at most once. A text
    // thrown by the callback goes up like any other error; the run counts
    // as made (the engine traces the text).
    void update(int32_t timeElapsed);
    bool boundTo(const Actor* a) const { return bound && actor.lock().get() == a; }

private:
    void ran();
};

using TimedTaskPtr = std::shared_ptr<TimedTask>;

}  // namespace trelvox::engine
