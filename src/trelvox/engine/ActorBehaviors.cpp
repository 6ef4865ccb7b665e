// An actor's behaviours, named values, messages, listener bookkeeping and
// death, and its tweens.
#include "trelvox/engine/Actor.h"

#include <cmath>

#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Group.h"

namespace trelvox::engine {

// ---- behaviours and messages: the actor forwards to its set ----

void Actor::addBehavior(const base::ObjectRef& behavior) { behaviors->addBehavior(behavior); }
bool Actor::hasBehavior(const std::string& name) const { return behaviors->hasBehavior(name); }
void Actor::enableBehavior(const std::string& name) { behaviors->enableBehavior(name); }
void Actor::disableBehavior(const std::string& name) { behaviors->disableBehavior(name); }
bool Actor::isBehaviorEnabled(const std::string& name) const { return behaviors->isBehaviorEnabled(name); }
void Actor::enableAllBehaviors() { behaviors->enableAllBehaviors(); }

base::Value Actor::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return behaviors->getAttribute(behaviorName, attributeName);
}

void Actor::setValue(const std::string& behaviorName, const std::string& attributeName, const base::Value& value) {
    behaviors->setAttribute(behaviorName, attributeName, value);
}

base::Value Actor::say(const std::string& behaviorName, const std::string& msg, const base::ValueList& args) {
    // A member may give the actor a new set (a reused actor); the walk keeps this one.
    std::shared_ptr<BehaviorSet> set = behaviors;
    return set->call2(behaviorName, msg, args);
}

base::Value Actor::shout(const std::string& msg, const base::ValueList& args) {
    std::shared_ptr<BehaviorSet> set = behaviors;
    return set->call(msg, args);
}

// ---- named values ----

void Actor::setActorValue(const std::string& name, base::Value value) {
    if (registry) registry->set(name, std::move(value));
}

base::Value Actor::getActorValue(const std::string& name) const {
    return registry ? registry->get(name) : base::Value();
}

bool Actor::hasActorValue(const std::string& name) const { return !getActorValue(name).isNull(); }

// ---- death ----

void Actor::runDeathListeners() {
    // Held while the listeners run: one may end the scene's lists or drop the actor.
    std::shared_ptr<SceneListeners> lists = engine ? engine->listeners : nullptr;
    auto keep = std::static_pointer_cast<Actor>(weak_from_this().lock());
    // Both lists are looked up before any listener runs.
    EventListeners* ofType = nullptr;
    EventListeners* ofGroup = nullptr;
    if (lists) {
        auto& table = lists->whenTypeGroupDiesListeners;
        if (type) ofType = table.find(type);
        if (auto group = engine->getGroup(getGroupID(), this)) ofGroup = table.find(group);
    }
    Engine::invokeListeners(whenKilledListeners);
    const base::Value a(keep);
    if (ofType) Engine::invokeListeners2(*ofType, a);
    if (ofGroup) Engine::invokeListeners2(*ofGroup, a);
}

void Actor::die() {
    // An actor dies once; its death is heard once.
    if (dying || dead || recycled) return;
    dying = true;
    runDeathListeners();
    removeAllListeners();
}

// ---- tweens ----

namespace {

int32_t milliseconds(double seconds) { return base::truncateToInt(seconds * 1000); }

// The body's angle in the rigid-body mode, the actor's own otherwise.
double degreesNow(const Actor& a) { return a.onBody() ? a.body->GetAngle() * Actor::RAD_TO_DEG : a.realAngle; }

}  // namespace

void Actor::moveTo(double x, double y, double seconds, const utils::motion::EasingFunction* easing) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    tweenProps().xy.tween(getX(false), x, getY(false), y, easing, milliseconds(seconds));
}

void Actor::moveBy(double dx, double dy, double seconds, const utils::motion::EasingFunction* easing) {
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    const double x = getX(false), y = getY(false);
    tweenProps().xy.tween(x, x + dx, y, y + dy, easing, milliseconds(seconds));
}

void Actor::spinTo(double angle, double seconds, const utils::motion::EasingFunction* easing) {
    if (!std::isfinite(angle)) return;
    tweenProps().angle.tween(degreesNow(*this), angle, easing, milliseconds(seconds));
}

void Actor::spinBy(double angle, double seconds, const utils::motion::EasingFunction* easing) {
    if (!std::isfinite(angle)) return;
    const double now = degreesNow(*this);
    tweenProps().angle.tween(now, now + angle, easing, milliseconds(seconds));
}

void Actor::fadeTo(double value, double seconds, const utils::motion::EasingFunction* easing) {
    if (!std::isfinite(value)) return;
    tweenProps().alpha.tween(alpha(), value, easing, milliseconds(seconds));
}

}  // namespace trelvox::engine
