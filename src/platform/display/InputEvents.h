#pragma once

#include <cstdint>
#include <string>

#include "platform/display/EventDispatcher.h"

namespace platform::display {

// A pointer event as display objects hear it: "mouseMove", "mouseDown",
// "mouseUp", "rightMouseDown", "rightMouseUp", "middleMouseDown",
// "middleMouseUp", "mouseWheel". Stage coordinates are stage pixels; local
// ones are in the coordinates of the object it was dispatched on.
class MouseEvent : public Event {
public:
    explicit MouseEvent(std::string type) : Event(std::move(type)) {}
    double stageX = 0, stageY = 0;
    double localX = 0, localY = 0;
    bool buttonDown = false;  // the left button is held
    int delta = 0;            // "mouseWheel": steps, positive away from the user
    bool shiftKey = false, ctrlKey = false, altKey = false;
};

// "keyDown" and "keyUp"; keyCode uses the desktop numbering of KeyEvent.
class KeyboardEvent : public Event {
public:
    explicit KeyboardEvent(std::string type) : Event(std::move(type)) {}
    int keyCode = 0;
    std::int32_t nativeKey = 0;
    bool shiftKey = false, ctrlKey = false, altKey = false, commandKey = false;
    bool repeat = false;
};

// "touchBegin", "touchMove" and "touchEnd" of one touch point.
class TouchEvent : public Event {
public:
    explicit TouchEvent(std::string type) : Event(std::move(type)) {}
    std::int64_t touchPointID = 0;
    double stageX = 0, stageY = 0;
    double localX = 0, localY = 0;
    double pressure = 1;
};

}  // namespace platform::display
