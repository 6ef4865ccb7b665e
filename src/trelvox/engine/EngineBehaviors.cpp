// The engine's side of behaviours: the scene's behaviour set, messages and
// values by name, the game attributes and the timed tasks.
#include <algorithm>
#include <utility>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/PlatformServices.h"
#include "trelvox/data/Scene.h"

namespace trelvox::engine {

// ---- the empty set's answers that trace ----

base::Value BehaviorSet::getAttribute(const std::string& behaviorName, const std::string& /*attributeName*/) {
    TRACE("Warning: Behavior does not exist - " + behaviorName);
    return {};
}

void BehaviorSet::setAttribute(const std::string& behaviorName, const std::string& /*attributeName*/,
                               const base::Value& /*value*/) {
    TRACE("Warning: Behavior does not exist - " + behaviorName);
}

// ---- script statics ----

void ScriptState::reset() {
    engine = nullptr;
    forgetLastCreated();
    mpx = mpy = mrx = mry = 0;
    imageApiAutoscale = true;
    PlatformServices::resetStatics();
}

void ScriptState::forgetLastCreated() {
    lastCreatedActor = {};
    lastCreatedJoint = {};
    lastCreatedRegion = {};
    lastCreatedTerrainRegion = {};
}

// ---- behaviour sets ----

std::shared_ptr<BehaviorSet> Engine::newBehaviorSet() {
    if (behaviorFactory) return behaviorFactory->newSet();
    return std::make_shared<BehaviorSet>();
}

void Engine::initBehaviors(BehaviorSet& set, const models::BehaviorMapRef& values, const BehaviorParent& parent,
                           bool initialize) {
    if (!values || values->empty()) return;
    if (!behaviorFactory) {
        // A wiring fault of the program, not of the data: say so once per owner.
        TRACE("No behaviour factory is installed: " + std::to_string(values->size()) + " behaviours are not made");
        return;
    }
    behaviorFactory->initBehaviors(set, values, parent, initialize);
}

void Engine::resetSceneBehaviors() {
    tasks = {};
    if (!preservePadding) paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
}

void Engine::startSceneBehaviors() {
    initBehaviors(*behaviors, scene ? scene->behaviorValues : nullptr, BehaviorParent{this}, true);
}

void Engine::cleanupBehaviors() {
    behaviors->destroy();
    tasks = {};
    ScriptState::forgetLastCreated();
}

// ---- values and messages by name, to the scene's behaviours ----

base::Value Engine::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return behaviors->getAttribute(behaviorName, attributeName);
}

void Engine::setValue(const std::string& behaviorName, const std::string& attributeName, const base::Value& value) {
    behaviors->setAttribute(behaviorName, attributeName, value);
}

base::Value Engine::say(const std::string& behaviorName, const std::string& msg, const base::ValueList& args) {
    // The set may be replaced by what the member does; keep this one alive.
    std::shared_ptr<BehaviorSet> set = behaviors;
    return set->call2(behaviorName, msg, args);
}

base::Value Engine::shout(const std::string& msg, const base::ValueList& args) {
    std::shared_ptr<BehaviorSet> set = behaviors;
    return set->call(msg, args);
}

// ---- game attributes ----

base::Value Engine::getGameAttribute(const std::string& name) const {
    return gameAttributes ? gameAttributes->get(name) : base::Value();
}

void Engine::setGameAttribute(const std::string& name, base::Value value) {
    if (!gameAttributes) gameAttributes = std::make_shared<base::ValueMap>();
    gameAttributes->set(name, std::move(value));
}

void Engine::setOffscreenTolerance(int top, int left, int bottom, int right) {
    paddingTop = top;
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
}

// ---- timed tasks ----

void Engine::addTask(TimedTaskPtr task) {
    if (task) tasks.push_back(std::move(task));
}

void Engine::runTimedTasks() {
    // By index, the length read anew: a task added by a callback runs in the
    // same pass. A done task leaves the list at once (its first occurrence)
    // and the walk stays at its place. A thrown text is traced and the pass
    // goes on.
    std::size_t i = 0;
    while (i < tasks.size()) {
        TimedTaskPtr task = tasks[i];
        if (!task->done) {
            try {
                task->update(STEP_SIZE);
            } catch (const base::ScriptText& t) {
                TRACE(t.text());
            }
        }
        if (task->done) {
            auto it = std::find(tasks.begin(), tasks.end(), task);
            if (it != tasks.end()) tasks.erase(it);
            continue;
        }
        ++i;
    }
}

}  // namespace trelvox::engine
