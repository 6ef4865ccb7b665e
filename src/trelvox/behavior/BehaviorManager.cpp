#include "trelvox/behavior/BehaviorManager.h"

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Script.h"

namespace trelvox::behavior {

void BehaviorManager::add(std::shared_ptr<Behavior> behavior) {
    if (destroyed_ || !behavior) return;
    cache[behavior->name] = behavior;
    behaviors.push_back(std::move(behavior));
}

std::shared_ptr<Behavior> BehaviorManager::named(const std::string& name) const {
    if (destroyed_) return nullptr;
    auto it = cache.find(name);
    return it == cache.end() ? nullptr : it->second;
}

void BehaviorManager::initScripts() {
    // Behaviours added while the walk runs are not started by it; one
    // dropped by it (the owner went away) is passed over.
    const std::size_t n = behaviors.size();
    for (std::size_t i = 0; i < n && i < behaviors.size(); ++i) {
        std::shared_ptr<Behavior> b = behaviors[i];
        b->initScript(!b->enabled);
    }
}

void BehaviorManager::destroy() {
    destroyed_ = true;
    // Dropped outside the members, so that a script's teardown that reaches
    // this manager finds it empty.
    std::vector<std::shared_ptr<Behavior>> gone;
    gone.swap(behaviors);
    cache.clear();
}

bool BehaviorManager::hasBehavior(const std::string& name) const { return named(name) != nullptr; }

void BehaviorManager::enableBehavior(const std::string& name) {
    std::shared_ptr<Behavior> b = named(name);
    if (!b) return;
    if (std::shared_ptr<Script> s = b->script; s && !s->scriptInit) {
        try {
            s->init();
            s->scriptInit = true;
        } catch (const base::ScriptText& t) {
            TRACE("Error in when created for behavior: " + name);
            TRACE(t.text());
        }
    }
    b->enabled = true;
}

void BehaviorManager::disableBehavior(const std::string& name) {
    if (std::shared_ptr<Behavior> b = named(name)) b->enabled = false;
}

bool BehaviorManager::isBehaviorEnabled(const std::string& name) const {
    std::shared_ptr<Behavior> b = named(name);
    return b && b->enabled;
}

void BehaviorManager::enableAllBehaviors() {
    for (const auto& b : behaviors) b->enabled = true;
}

base::Value BehaviorManager::getAttribute(const std::string& behaviorName, const std::string& attributeName) {
    std::shared_ptr<Behavior> b = named(behaviorName);
    if (!b || !b->script) return BehaviorSet::getAttribute(behaviorName, attributeName);
    std::shared_ptr<Script> s = b->script;
    return s->getByName(s->toInternalName(attributeName));
}

void BehaviorManager::setAttribute(const std::string& behaviorName, const std::string& attributeName,
                                   const base::Value& value) {
    std::shared_ptr<Behavior> b = named(behaviorName);
    if (!b || !b->script) return BehaviorSet::setAttribute(behaviorName, attributeName, value);
    std::shared_ptr<Script> s = b->script;
    s->setByName(attributeName, value);
    s->propertyChanged(attributeName, value);
}

namespace {

// A field that holds null is a member that answers nothing, not a missing one.
bool hasMember(const Script& s, const std::string& name) { return s.memberTable().find(name) != nullptr; }

}  // namespace

bool BehaviorManager::firstUnanswered(const std::string& msg) {
    // Release mode keeps no names, so turning traces on later still shows each once.
    return base::traceEnabled() && unanswered_->insert(msg).second;
}

base::Value BehaviorManager::call(const std::string& msg, const base::ValueList& args) {
    base::Value result;
    // A shout that reaches no enabled script has no one to go astray from.
    bool reached = false, member = false;
    const std::size_t n = behaviors.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The walk stops where the list ends: a member may have dropped it.
        if (destroyed_ || i >= behaviors.size()) break;
        std::shared_ptr<Behavior> b = behaviors[i];
        if (!b->enabled || !b->script) continue;
        std::shared_ptr<Script> s = b->script;
        reached = true;
        try {
            bool found = false;
            base::Value r = s->callByName(msg, args, found);
            if (found) {
                result = std::move(r);
                member = true;
            } else {
                member = member || hasMember(*s, msg);
                s->forwardMessage(msg);
            }
        } catch (const base::ScriptText&) {
            member = true;
            s->forwardMessage(msg);
        }
    }
    if (reached && !member && firstUnanswered(msg)) TRACE("Shout " + msg + " dropped: no behavior has such a member");
    return result;
}

base::Value BehaviorManager::call2(const std::string& behaviorName, const std::string& msg,
                                   const base::ValueList& args) {
    // An absent or disabled behaviour is not asked at all: scripts ask
    // behaviours that a scene or an actor may not have on purpose.
    std::shared_ptr<Behavior> b = named(behaviorName);
    if (!b || !b->enabled || !b->script) return {};
    std::shared_ptr<Script> s = b->script;
    bool member = true;
    try {
        bool found = false;
        base::Value r = s->callByName(msg, args, found);
        if (found) return r;
        member = hasMember(*s, msg);
    } catch (const base::ScriptText&) {}
    if (!member && firstUnanswered(msg))
        TRACE("Message " + msg + " to " + behaviorName + " (" + b->classname + ") dropped: no such member");
    s->forwardMessage(msg);
    return {};
}

void BehaviorManager::pauseTweens() {
    for (const auto& b : behaviors)
        if (b->script) b->script->pauseTweens();
}

void BehaviorManager::unpauseTweens() {
    for (const auto& b : behaviors)
        if (b->script) b->script->unpauseTweens();
}

}  // namespace trelvox::behavior
