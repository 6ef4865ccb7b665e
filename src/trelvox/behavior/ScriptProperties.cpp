// Attribute change notices and attribute tweens of a script.
#include <algorithm>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Script.h"

namespace trelvox::behavior {

// Puts fn in the list kept for name and, when otherName is not empty, the same entry in that
// name's list too, so a change of either calls it. Each list it joins gets a listener record of
// its own.
void Script::addPropertyChangeListener(const std::string& name, const std::string& otherName,
                                       PropertyListeners::Callable fn) {
    auto listOf = [this](const std::string& key) {
        if (std::shared_ptr<PropertyListeners>* l = propertyChangeListeners.find(key)) return *l;
        auto l = std::make_shared<PropertyListeners>();
        propertyChangeListeners.set(key, l);
        return l;
    };
    std::shared_ptr<PropertyListeners> first = listOf(name);
    std::shared_ptr<PropertyListeners> second = otherName.empty() ? nullptr : listOf(otherName);
    PropertyListeners::Entry entry = first->add(std::move(fn));
    recordListener(base::ListenerRecord(first, entry));
    if (second) {
        // The shared entry, not a second copy of fn: removeFromPairs recognises a pair by the
        // address of its callable.
        second->add(entry);
        // The pair holds both lists weakly, so it does not keep a list alive by itself.
        equalityPairs[entry] = {first, second};
        recordListener(base::ListenerRecord(second, entry));
    }
    checkProperties = true;
}

void Script::propertyChanged(const std::string& name, const base::Value& value) {
    if (!checkProperties) return;
    const std::shared_ptr<PropertyListeners>* found = propertyChangeListeners.find(name);
    if (!found) return;
    // The walk may clear the map: hold the list it walks.
    std::shared_ptr<PropertyListeners> list = *found;
    // After each call the walk reports whether the listener is still listed. The fn pointer serves
    // only as an identity for finding the pair.
    list->walkThen(
        TRELVOX_TRACE_SITE,
        [&](const PropertyListeners::Callable* fn, bool stillListed) {
            // One that took itself out of one name's list leaves the other's too.
            if (!stillListed) removeFromPairs(fn, list.get());
        },
        value);
}

// A listener under one name has no pair and ends at the first return. The walked list is skipped
// because the entry has already left it.
void Script::removeFromPairs(const PropertyListeners::Callable* fn, const PropertyListeners* walked) {
    auto it = std::find_if(equalityPairs.begin(), equalityPairs.end(),
                           [&](const auto& pair) { return pair.first.get() == fn; });
    if (it == equalityPairs.end()) return;
    // Entry and lists are taken out before the erase, which destroys the pair they came from.
    const PropertyListeners::Entry entry = it->first;
    std::vector<std::weak_ptr<PropertyListeners>> lists = std::move(it->second);
    equalityPairs.erase(it);
    for (const auto& weak : lists)
        if (auto l = weak.lock(); l && l.get() != walked) l->remove(entry);
}

// Starts from the attribute's current value, so calling it in mid-tween goes on from where the
// value stands. Without seconds the tween lasts 1000 ms; 0.25 gives 250.
void Script::tweenNumber(const std::string& attributeName, double toValue, std::optional<double> seconds,
                         const utils::motion::EasingFunction* easing) {
    const int32_t ms = base::truncateToInt((seconds ? *seconds : 1.0) * 1000);
    std::shared_ptr<utils::motion::TweenFloat> tween;
    if (auto* held = attributeTweens.find(attributeName)) {
        tween = *held;
    } else {
        tween = std::make_shared<utils::motion::TweenFloat>();
        // The script owns its tweens; the update holds the script weakly, so
        // a tween never writes into a script that is gone.
        std::weak_ptr<Script> self = weak_from_this();
        // A raw pointer, because a shared one inside the tween's own callback would be a cycle
        // that keeps the tween alive.
        utils::motion::TweenFloat* raw = tween.get();
        tween->doOnUpdate([self, attributeName, raw] {
            std::shared_ptr<Script> s = self.lock();
            if (!s) return;
            try {
                s->setByName(attributeName, base::Value(raw->value));
            } catch (const base::ScriptText& t) {
                // A field the class does not have: stop rather than fail every step.
                TRACE(t.text());
                utils::motion::TweenManager::cancel(*raw);
            }
        });
        attributeTweens.set(attributeName, tween);
    }
    const double start = getByName(attributeName).asNumber();
    tween->tween(start, toValue, easing, ms);
}

// A cancelled tween stays in the map, and the next tweenNumber for that attribute uses it again,
// callback included.
void Script::abortTweenNumber(const std::string& attributeName) {
    if (auto* held = attributeTweens.find(attributeName)) utils::motion::TweenManager::cancel(**held);
}

void Script::pauseTweens() {
    for (const auto& [name, tween] : attributeTweens) tween->paused = true;
}

void Script::unpauseTweens() {
    for (const auto& [name, tween] : attributeTweens) tween->paused = false;
}

}  // namespace trelvox::behavior
