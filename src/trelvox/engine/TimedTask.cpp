#include "trelvox/engine/TimedTask.h"

#include <algorithm>
#include <limits>

#include "trelvox/base/ScriptText.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"

namespace trelvox::engine {

namespace {

// Timers saturate: a task with a negative interval repeating for weeks must
// not wrap around to a long wait.
int32_t add(int32_t a, int64_t b) {
    int64_t s = int64_t(a) + b;
    s = std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return int32_t(s);
}

}  // namespace

void TimedTask::update(int32_t timeElapsed) {
    if (bound) {
        std::shared_ptr<Actor> a = actor.lock();
        if (!a || !a->isAlive() || a->destroyed) {
            done = true;
            return;
        }
        if (a->paused) return;
    } else if (Engine::paused) {
        return;
    }
    timer = add(timer, -int64_t(timeElapsed));
    if (timer > 0) return;
    if (!toExecute) {
        ran();
        throw base::ScriptText("Null Function Pointer");
    }
    // A callback may replace its own task's callback while it runs.
    Callback run = toExecute;
    try {
        run(*this);
    } catch (const base::ScriptText&) {
        ran();
        throw;
    }
    ran();
}

void TimedTask::ran() {
    done = !repeats;
    // The time beyond the due moment carries into the next period.
    if (repeats) timer = add(timer, interval);
}

}  // namespace trelvox::engine
