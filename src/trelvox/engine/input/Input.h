#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/InputEvents.h"
#include "trelvox/base/OrderedMap.h"
#include "trelvox/base/Value.h"
#include "trelvox/engine/input/Control.h"

namespace platform::app {
class Application;
struct GamepadEvent;
}  // namespace platform::app

namespace trelvox::engine::input {

class GestureAgent;
class GestureEvent;

// A keyboard event as scripts see it (the any-key listeners get one).
class KeyboardEventObject : public base::Object {
public:
    explicit KeyboardEventObject(const platform::display::KeyboardEvent& e)
        : type(e.type()),
          keyCode(e.keyCode),
          shiftKey(e.shiftKey),
          ctrlKey(e.ctrlKey),
          altKey(e.altKey),
          commandKey(e.commandKey) {}
    std::string typeName() const override { return "KeyboardEvent"; }
    std::string toString() const override;
    std::string type;
    int keyCode;
    bool shiftKey, ctrlKey, altKey, commandKey;
};

// A touch event as scripts see it (the multi-touch listeners and
// multiTouchPoints hold these).
class TouchEventObject : public base::Object {
public:
    explicit TouchEventObject(const platform::display::TouchEvent& e)
        : type(e.type()), touchPointID(e.touchPointID), stageX(e.stageX), stageY(e.stageY), pressure(e.pressure) {}
    std::string typeName() const override { return "TouchEvent"; }
    std::string toString() const override;
    std::string type;
    std::int64_t touchPointID;
    double stageX, stageY, pressure;
};

// The input state of the process: named controls over keys and gamepads,
// the mouse, touches, swipes and the accelerometer. Platform events only set
// held states and one-step marks between frames; the engine's step reads
// them and update(), after every step, clears the marks and takes the
// pointer. A press or release takes the pointer where it happened, so that
// the step hearing it sees it there.
class Input {
public:
    Input() = delete;

    // ---- state read by the engine, actors and scripts ----
    // Game-screen pixels, taken by update and by a press or a release.
    static inline double mouseX = 0, mouseY = 0;
    static inline bool mouseWheel = false;
    static inline int mouseWheelDelta = 0;
    static inline bool mouseDown = false, mousePressed = false, mouseReleased = false;
    static inline bool rightMouseDown = false, rightMousePressed = false, rightMouseReleased = false;
    static inline bool middleMouseDown = false, middleMousePressed = false, middleMouseReleased = false;
    static inline double accelX = 0, accelY = 0, accelZ = 0;
    // Live touches by the text of their id; none without touch support.
    static inline std::optional<base::OrderedMap<base::Value>> multiTouchPoints;
    static inline int numTouches = 0;
    static inline bool swipedUp = false, swipedDown = false, swipedLeft = false, swipedRight = false;
    static inline bool multipleGamepadsEnabled = false;
    // The axis dead zone.
    static constexpr double DEFAULT_JOY_SENSITIVITY = 0.12;

    // Where gamepads, touch support and the accelerometer come from; keys and
    // the pointer come through Engine::stage. None in tests that feed events.
    static inline platform::app::Application* application = nullptr;

    // ---- controls ----
    static void define(const std::string& controlName, const std::vector<int>& keys);
    static void mapKey(int keyCode, const std::string& controlName);
    static void unmapKey(int keyCode);
    // The control's key list itself; null for a name that is not defined.
    static const std::vector<int>* getKeys(const std::string& controlName);
    static void unmapControl(const std::string& controlName);
    static void unmapKeyboardFromControl(const std::string& controlName);
    static void loadInputConfig();
    static bool check(const std::string& controlName);
    static bool pressed(const std::string& controlName);
    static bool released(const std::string& controlName);
    static double getButtonPressure(const std::string& controlName);
    static void simulateKeyPress(const std::string& controlName);
    static void simulateKeyRelease(const std::string& controlName);
    static void controlPressed(const ControlPtr& control, double pressure);
    static void controlReleased(const ControlPtr& control);
    static void controlStateUpdated(const ControlPtr& control);
    // The control of that name, or null.
    static ControlPtr control(const std::string& controlName);

    // ---- lifecycle ----
    static void enable();
    static void enableJoystick() {}
    static bool enabled() { return _enabled; }
    static void update();
    static void resetStatics();

    // ---- platform handlers ----
    static void onKeyDown(const platform::display::KeyboardEvent& event);
    static void onKeyUp(const platform::display::KeyboardEvent& event);
    // A press or a release takes the stage's pointer, where the platform
    // puts it before it sends the event.
    static void onMouseDown();
    static void onMouseUp();
    static void onRightMouseDown();
    static void onRightMouseUp();
    static void onMiddleMouseDown();
    static void onMiddleMouseUp();
    static void onMouseWheel(int delta);
    static void onTouchBegin(const platform::display::TouchEvent& event);
    static void onTouchMove(const platform::display::TouchEvent& event);
    static void onTouchEnd(const platform::display::TouchEvent& event);
    // The recogniser's "gesture_swipe", with its velocity.
    static void onSwipe(double velocityX, double velocityY);
    static GestureAgent* gestureAgent() { return _gestureAgent.get(); }

    // ---- gamepads ----
    static void mapJoystickButton(const std::string& id, const std::string& controlName);
    static void unmapJoystickButton(const std::string& id);
    static void unmapJoystickFromControl(const std::string& controlName);
    static void setJoySensitivity(double value) { _joySensitivity = value; }
    static double joySensitivity() { return _joySensitivity; }
    static void saveJoystickConfig(const std::string& name);
    static void loadJoystickConfig(const std::string& name);
    static void clearJoystickConfig();
    static void joyPress(const std::string& id, double pressure);
    static void joyRelease(const std::string& id);
    static void onJoystickConnected(int pad, const std::string& name, int axisCount);
    static void onJoystickDisconnected(int pad);
    static void onJoyAxisMove(JoystickState& state, int axis, double value);
    static void onJoyHatMove(JoystickState& state, int hat, int position);
    static void onJoyButtonDown(JoystickState& state, int button);
    static void onJoyButtonUp(JoystickState& state, int button);
    static void onJoyBallMove(JoystickState&, int, double, double) {}
    // A platform pad event, routed to its pad's state.
    static void onGamepad(const platform::app::GamepadEvent& event);
    // The state of a connected pad, or null.
    static JoystickState* joystickState(int pad);
    // The gamepad input id bound to the control, as mapJoystickButton stores them.
    static const base::OrderedMap<ControlPtr>& joyControlMap() { return _joyControlMap; }

private:
    // Takes away what enable registered.
    static void removeListeners();
    // The pointer at a stage point, in game-screen pixels; false without a screen.
    static bool pointerAt(double stageX, double stageY);
    // The stage's pointer, where a button went down (press) or up, for the coming step.
    static void takePointer(bool press);
    static std::string padPrefix(int pad);
    static void runKeyListeners(const Control& control, bool pressed, bool released);
    // Gamepad inputs' share of controlStateUpdated.
    static double gamepadPressure(const Control& control, double pressure);
    static std::string withoutPad(const std::string& id);
    // The id's input, taken off the control it drives (which is updated).
    static JoystickButtonPtr takeFromItsControl(const std::string& id);

    static inline bool _enabled = false;
    // A press has put the pointer where it happened: the coming step sees it
    // there, whatever moves or releases follow before it.
    static inline bool _pointerHeld = false;
    static inline std::shared_ptr<GestureAgent> _gestureAgent;
    static inline int _swipeDirection = 0;
    static inline double _joySensitivity = DEFAULT_JOY_SENSITIVITY;
    static inline std::map<int, JoystickState> _joyState;
    static inline std::vector<bool> _key;
    static inline std::vector<ControlPtr> _controlsToReset;
    static inline base::OrderedMap<ControlPtr> _controlMap;
    static inline std::map<int, ControlPtr> _keyControlMap;
    static inline base::OrderedMap<ControlPtr> _joyControlMap;
    // What enable registered, for resetStatics to take away.
    static inline std::weak_ptr<platform::display::DisplayObject> _listenedStage;
    static inline std::vector<std::pair<std::string, platform::display::EventDispatcher::ListenerId>> _stageListeners;
    static inline std::weak_ptr<platform::display::DisplayObject> _listenedRoot;
    static inline platform::display::EventDispatcher::ListenerId _swipeListener = 0;
    static inline platform::app::Application* _listenedApplication = nullptr;
    static inline std::uint64_t _padListener = 0;
};

}  // namespace trelvox::engine::input
