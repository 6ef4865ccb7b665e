#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform::app {

enum class MouseButton { None, Left, Middle, Right };

// Positions are in window pixels, which are stage pixels (the stage follows
// the window and the platform does no scaling of its own).
struct MouseEvent {
    enum class Type { Move, Down, Up, Wheel };
    Type type = Type::Move;
    double x = 0;
    double y = 0;
    MouseButton button = MouseButton::None;  // Down and Up
    int clickCount = 1;                      // Down and Up
    double deltaX = 0;                       // Wheel: steps, positive right
    double deltaY = 0;                       // Wheel: steps, positive away from the user
    bool leftDown = false;                   // the left button is held after this event
};

// keyCode uses the common desktop numbering: letters 65-90, digits 48-57,
// keypad 96-111, F1-F15 112-126, arrows 37-40, shift 16, control 17, alt 18,
// command 15. 0 for a key without a code there.
struct KeyEvent {
    enum class Type { Down, Up };
    Type type = Type::Down;
    int keyCode = 0;
    std::int32_t nativeKey = 0;  // the window system's own key symbol
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool command = false;
    bool repeat = false;  // a held key repeating
};

struct TouchEvent {
    enum class Type { Begin, Move, End };
    Type type = Type::Begin;
    std::int64_t id = 0;  // one touch point from begin to end
    double x = 0;
    double y = 0;
    double pressure = 1;
};

// Hat positions are bit sets of kHatUp, kHatRight, kHatDown, kHatLeft.
struct GamepadEvent {
    enum class Type { Connected, Disconnected, AxisMove, ButtonDown, ButtonUp, HatMove, BallMove };
    static constexpr int kHatUp = 1;
    static constexpr int kHatRight = 2;
    static constexpr int kHatDown = 4;
    static constexpr int kHatLeft = 8;
    Type type = Type::Connected;
    int pad = 0;            // stays the same while the pad is connected
    std::string name;       // Connected
    int axisCount = 0;      // Connected
    int index = 0;          // axis, button, hat or ball number
    double value = 0;       // AxisMove: about -1 to 1
    int hat = 0;            // HatMove
    double dx = 0, dy = 0;  // BallMove
};

struct WindowEvent {
    enum class Type { Resize, FocusIn, FocusOut, Minimize, Restore, Maximize, FullScreen, Close };
    Type type = Type::Resize;
    int width = 0;  // Resize: the new size
    int height = 0;
};

using PlatformEvent = std::variant<MouseEvent, KeyEvent, TouchEvent, GamepadEvent, WindowEvent>;

// Ordered callbacks. A callback may remove itself or others, or add new ones,
// while the signal is emitted: removed ones do not run, added ones wait for
// the next emit.
template <class E>
class Signal {
public:
    using Callback = std::function<void(const E&)>;
    using Id = std::uint64_t;

    Id add(Callback cb) {
        entries_.push_back({nextId_, std::make_shared<Callback>(std::move(cb))});
        return nextId_++;
    }
    bool remove(Id id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->id == id) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

    void emit(const E& event) {
        std::vector<Entry> snapshot = entries_;
        for (const auto& e : snapshot) {
            if (!contains(e.id)) continue;
            if (*e.fn) (*e.fn)(event);
        }
    }

private:
    struct Entry {
        Id id;
        std::shared_ptr<Callback> fn;
    };
    bool contains(Id id) const {
        for (const auto& e : entries_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> entries_;
    Id nextId_ = 1;
};

}  // namespace platform::app
