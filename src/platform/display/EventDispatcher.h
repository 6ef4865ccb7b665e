#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::display {

class EventDispatcher;

// An event travels by its type name ("enterFrame", "resize", "mouseDown", ...).
// Mouse and key events derive from this and add their fields.
class Event {
public:
    explicit Event(std::string type) : type_(std::move(type)) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    // Where the event was dispatched, and whose listeners are running now.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    // Stops the remaining listeners of the current dispatch.
    void stopImmediatePropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    friend class EventDispatcher;
    std::string type_;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopped_ = false;
};

class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;
    using ListenerId = std::uint64_t;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Listeners run in the order added. The id removes the listener again.
    ListenerId addEventListener(const std::string& type, Listener listener);
    // Returns false when no such listener was registered for the type.
    bool removeEventListener(const std::string& type, ListenerId id);
    void removeAllEventListeners(const std::string& type);
    bool hasEventListener(const std::string& type) const;
    // Whether any listener of any type is registered.
    bool hasAnyListener() const { return listeners_ && !listeners_->empty(); }

    // Runs the listeners registered for event.type() at the time of the call;
    // one removed during the dispatch does not run, one added does not run
    // until the next dispatch. Returns true when any listener ran.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(const std::string& type);

protected:
    // Called when the first listener of any type is added (true) and when
    // the last one is removed (false).
    virtual void listenersChanged(bool any) { (void)any; }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> fn;
        std::shared_ptr<bool> alive;
    };
    using Map = std::map<std::string, std::vector<Entry>, std::less<>>;
    // Made on the first listener: most display objects never have one, and
    // the frame's walk reads past this field.
    std::unique_ptr<Map> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace platform::display
