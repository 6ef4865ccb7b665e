/*
 * Stores listeners by event type and runs those of one type in the order they were added. A type's
 * entry is erased with its last listener, so an empty map means no listeners at all, and that
 * change is what triggers listenersChanged. Entries share their function and alive flag with the
 * copies a running dispatch holds, which lets a removal take effect in the middle of it.
 */
#include "platform/display/EventDispatcher.h"

#include <algorithm>

namespace platform::display {

EventDispatcher::ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    // One counter serves all types, so an id is not reused after removal.
    ListenerId id = nextId_++;
    if (!listeners_) listeners_ = std::make_unique<Map>();
    // Must be read before the insertion below, which makes the map non-empty.
    bool first = listeners_->empty();
    (*listeners_)[type].push_back({id, std::make_shared<Listener>(std::move(listener)), std::make_shared<bool>(true)});
    if (first) listenersChanged(true);
    return id;
}

bool EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
    if (!listeners_) return false;
    auto it = listeners_->find(type);
    if (it == listeners_->end()) return false;
    auto& v = it->second;
    // The id is searched only under the given type; a valid id with another type gives false.
    auto e = std::find_if(v.begin(), v.end(), [id](const Entry& en) { return en.id == id; });
    if (e == v.end()) return false;
    *e->alive = false;
    // A running dispatch still owns the function through its copy, so a listener may remove itself
    // while executing.
    v.erase(e);
    if (v.empty()) {
        listeners_->erase(it);
        if (listeners_->empty()) listenersChanged(false);
    }
    return true;
}

void EventDispatcher::removeAllEventListeners(const std::string& type) {
    if (!listeners_) return;
    auto it = listeners_->find(type);
    if (it == listeners_->end()) return;
    for (auto& e : it->second) *e.alive = false;
    listeners_->erase(it);
    if (listeners_->empty()) listenersChanged(false);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    if (!listeners_) return false;
    auto it = listeners_->find(type);
    return it != listeners_->end() && !it->second.empty();
}

bool EventDispatcher::dispatchEvent(Event& event) {
    if (!listeners_) return false;
    auto it = listeners_->find(event.type());
    if (it == listeners_->end()) return false;
    // A snapshot, so listeners may add or remove listeners (or drop this
    // dispatcher's last owner) while we walk.
    std::vector<Entry> snapshot = it->second;
    event.target_ = this;
    event.currentTarget_ = this;
    // Clears a stop left from an earlier dispatch, so an event object can be sent again.
    event.stopped_ = false;
    bool ran = false;
    // From here on only the snapshot and the event are used, because a listener may have destroyed
    // this dispatcher.
    for (auto& e : snapshot) {
        if (!*e.alive) continue;
        ran = true;
        (*e.fn)(event);
        if (event.stopped_) break;
    }
    return ran;
}

bool EventDispatcher::dispatchEvent(const std::string& type) {
    Event e(type);
    return dispatchEvent(e);
}

}  // namespace platform::display
