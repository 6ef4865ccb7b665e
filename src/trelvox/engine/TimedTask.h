#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace trelvox::engine {

// A callback run once after a delay, or again and again at an interval,
// counted in milliseconds of engine steps. The engine's task list holds it
// and advances it once a step; a task never outlives its scene.
class TimedTask {
public:
    using Callback = std::function<void(TimedTask&)>;

    TimedTask(Callback toExecute, int32_t interval, bool repeats)
        : toExecute(std::move(toExecute)), interval(interval), repeats(repeats), timer(interval) {}

    Callback toExecute;
    int32_t interval;
    bool repeats;
    // The time still to wait; it may go below zero.
    int32_t timer;
    // Finished: the engine drops the task from its list.
    bool done = false;

    // Advances the task and runs the callback when due, at most once. A text
    // thrown by the callback goes up like any other error; the run counts
    // as made (the engine traces the text).
    void update(int32_t timeElapsed);

private:
    void ran();
};

using TimedTaskPtr = std::shared_ptr<TimedTask>;

}  // namespace trelvox::engine
