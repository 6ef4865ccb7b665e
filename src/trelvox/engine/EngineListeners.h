#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trelvox/base/ListenerList.h"
#include "trelvox/base/Value.h"

namespace trelvox::engine::event {
class NativeListener;
}

namespace trelvox::engine {

// The shapes of the Engine's listener lists. Event objects that cross the
// scripting boundary (keyboard and touch events, actors, collisions, the
// drawing context) travel as Values.
using NoArgListeners = base::ListenerList<>;
using KeyStateListeners = base::ListenerList<bool, bool>;                      // pressed, released
using EventListeners = base::ListenerList<const base::Value&>;                 // an event, actor or collision
using GamepadListeners = base::ListenerList<const std::string&>;               // the gamepad input's id
using UpdateListeners = base::ListenerList<double>;                            // elapsed milliseconds
using DrawListeners = base::ListenerList<const base::Value&, double, double>;  // G, x, y
using BoolListeners = base::ListenerList<bool>;
using PositionListeners = base::ListenerList<const base::Value&, bool, bool, bool, bool>;

// A table of lists by key, walked in the order the keys were first used. An
// entry is made the first time something registers under its key and stays
// until the table is dropped.
template <class Key, class List>
class KeyedListeners {
public:
    // The list under the key, made empty when missing.
    List& get(const Key& key) { return *share(key); }
    // The same list as a shared reference, for a registration to record.
    const std::shared_ptr<List>& share(const Key& key) {
        for (const auto& e : entries_)
            if (e.first == key) return e.second;
        entries_.emplace_back(key, std::make_shared<List>());
        return entries_.back().second;
    }
    // Drops the entry of the key; false when there was none.
    bool erase(const Key& key) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    // The list under the key, or nullptr; never makes an entry.
    List* find(const Key& key) const {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
        return it == entries_.end() ? nullptr : it->second.get();
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Key& keyAt(std::size_t i) const { return entries_[i].first; }
    List& listAt(std::size_t i) const { return *entries_[i].second; }

private:
    std::vector<std::pair<Key, std::shared_ptr<List>>> entries_;
};

// The integer key of an actor type is its id; of a group, its id plus this,
// so type keys and group keys never meet.
inline constexpr int GROUP_KEY_OFFSET = 1000000;
inline int groupKey(int groupID) { return groupID + GROUP_KEY_OFFSET; }

// Every list of a running scene. Made empty by the scene load and dropped by
// the teardown; without a scene there are none and every runner does nothing.
struct SceneListeners {
    KeyedListeners<std::string, KeyStateListeners> whenKeyPressedListeners;
    bool hasKeyPressedListeners = false;
    EventListeners whenAnyKeyPressedListeners;
    EventListeners whenAnyKeyReleasedListeners;
    GamepadListeners whenAnyGamepadPressedListeners;
    GamepadListeners whenAnyGamepadReleasedListeners;
    // Keyed by the actor type or group object itself.
    KeyedListeners<base::ObjectRef, EventListeners> whenTypeGroupCreatedListeners;
    KeyedListeners<base::ObjectRef, EventListeners> whenTypeGroupDiesListeners;
    KeyedListeners<int, PositionListeners> typeGroupPositionListeners;
    KeyedListeners<int, KeyedListeners<int, EventListeners>> collisionListeners;
    KeyedListeners<base::ObjectRef, NoArgListeners> soundListeners;
    KeyedListeners<int, NoArgListeners> channelListeners;
    UpdateListeners whenUpdatedListeners;
    DrawListeners whenDrawingListeners;
    NoArgListeners whenMousePressedListeners;
    NoArgListeners whenMouseReleasedListeners;
    NoArgListeners whenMouseMovedListeners;
    NoArgListeners whenMouseDraggedListeners;
    BoolListeners whenPausedListeners;
    NoArgListeners fullscreenListeners;
    NoArgListeners screenSizeListeners;
    NoArgListeners gameScaleListeners;
    NoArgListeners whenSwipedListeners;
    EventListeners whenMTStartListeners;
    EventListeners whenMTDragListeners;
    EventListeners whenMTEndListeners;
    BoolListeners whenFocusChangedListeners;
    // The scene goes: a switch or a reload tears it down, or the run ends.
    NoArgListeners whenSceneEndsListeners;
    std::vector<std::shared_ptr<event::NativeListener>> nativeListeners;  // walked by Engine::events

    // addSceneCollisionListener's table work: the inner tables of both keys,
    // then the list under key1 then key2.
    EventListeners& collisionList(int key1, int key2) { return *sharedCollisionList(key1, key2); }
    const std::shared_ptr<EventListeners>& sharedCollisionList(int key1, int key2) {
        collisionListeners.get(key1);
        collisionListeners.get(key2);
        return collisionListeners.get(key1).share(key2);
    }
    // addKeyStateListener's table work.
    KeyStateListeners& keyStateList(const std::string& control) { return *sharedKeyStateList(control); }
    const std::shared_ptr<KeyStateListeners>& sharedKeyStateList(const std::string& control) {
        hasKeyPressedListeners = true;
        return whenKeyPressedListeners.share(control);
    }
};

}  // namespace trelvox::engine
