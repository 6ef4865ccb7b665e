// Named controls over keys, the mouse flags, the input step and the
// lifecycle of the input state.
#include "trelvox/engine/input/Input.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/engine/input/GestureAgent.h"
#include "trelvox/engine/input/Key.h"

namespace trelvox::engine::input {

using engine::Engine;

namespace {

// Key codes past this are the platform's own and never reach a control.
constexpr int kMaxKeyCode = 7000;

// A code past the end of the vector reads as not held, because _key grows only when a higher code
// goes down. With 66 entries, code 65 is looked up and code 200 is simply up.
bool keyHeld(const std::vector<bool>& keys, int code) {
    return code >= 0 && std::size_t(code) < keys.size() && keys[std::size_t(code)];
}

// Takes out one occurrence at most, and an absent code changes nothing.
void removeFirst(std::vector<int>& keys, int code) {
    auto it = std::find(keys.begin(), keys.end(), code);
    if (it != keys.end()) keys.erase(it);
}

}  // namespace

std::string KeyboardEventObject::toString() const {
    return "[KeyboardEvent type=\"" + type + "\" keyCode=" + std::to_string(keyCode) + "]";
}

// Only the type and the point id are written out; position and pressure have to be read from the
// fields.
std::string TouchEventObject::toString() const {
    return "[TouchEvent type=\"" + type + "\" touchPointID=" + std::to_string(touchPointID) + "]";
}

// ---- controls ----

ControlPtr Input::control(const std::string& controlName) {
    const ControlPtr* c = _controlMap.find(controlName);
    return c ? *c : nullptr;
}

// A name defined before keeps its Control object and only loses its bindings, keys and gamepad
// inputs alike, so pointers to it held elsewhere stay good. Only a new name gets a new object.
void Input::define(const std::string& controlName, const std::vector<int>& keys) {
    if (_controlMap.has(controlName))
        unmapControl(controlName);
    else
        _controlMap.set(controlName, std::make_shared<Control>(controlName));
    // Each code goes through mapKey, which also takes it from another control that had it.
    for (int code : keys) mapKey(code, controlName);
}

// A key drives one control at a time here, so binding it takes it from the old one first. If key
// 65 is held and moves from "left" to "right", "left" is released unless another input holds it,
// and "right" is pressed, without a new key event.
void Input::mapKey(int keyCode, const std::string& controlName) {
    // A name never defined binds nothing (and the key keeps its control).
    ControlPtr target = control(controlName);
    if (!target) return;
    auto it = _keyControlMap.find(keyCode);
    if (it != _keyControlMap.end()) {
        ControlPtr old = it->second;
        // The code must leave the list before the state is worked out again, since
        // controlStateUpdated reads that list and would still count the held key.
        removeFirst(old->keys, keyCode);
        controlStateUpdated(old);
    }
    target->keys.push_back(keyCode);
    controlStateUpdated(target);
    _keyControlMap[keyCode] = target;
}

void Input::unmapKey(int keyCode) {
    auto it = _keyControlMap.find(keyCode);
    if (it == _keyControlMap.end()) return;
    ControlPtr old = it->second;
    removeFirst(old->keys, keyCode);
    controlStateUpdated(old);
    // Erased by code and not through the iterator: controlStateUpdated may run listeners, and a
    // listener that unbinds this key would leave the iterator dangling.
    _keyControlMap.erase(keyCode);
}

// The pointer leads into the live control, so later mapKey and unmapKey calls show through it.
// Copy the list before changing bindings while walking it.
const std::vector<int>* Input::getKeys(const std::string& controlName) {
    const ControlPtr* c = _controlMap.find(controlName);
    return c ? &(*c)->keys : nullptr;
}

// Drops keys and gamepad inputs together, keeping the lists on the control and the two lookup maps
// in step. The control itself stays defined and can be bound again.
void Input::unmapControl(const std::string& controlName) {
    ControlPtr c = control(controlName);
    if (!c) return;
    while (!c->keys.empty()) {
        // The lookup entry goes first, because its code is read from the list element that the
        // next line removes.
        _keyControlMap.erase(c->keys.back());
        c->keys.pop_back();
    }
    while (!c->buttons.empty()) {
        _joyControlMap.remove(c->buttons.back()->id);
        c->buttons.pop_back();
    }
    // No input is left that could hold the control, so it is released outright instead of being
    // worked out again.
    if (c->down) controlReleased(c);
}

void Input::unmapKeyboardFromControl(const std::string& controlName) {
    ControlPtr c = control(controlName);
    if (!c) return;
    while (!c->keys.empty()) {
        _keyControlMap.erase(c->keys.back());
        c->keys.pop_back();
    }
    // Gamepad inputs are still bound, so the state is recomputed: a held pad button keeps the
    // control down, and otherwise it is released.
    controlStateUpdated(c);
}

// Puts a fresh Control under each configured name, replacing one already there. It fills the lists
// directly and not through mapKey, so loading runs no listeners and presses nothing, even for a
// key held at that moment.
void Input::loadInputConfig() {
    for (const engine::KeyBinding& binding : engine::Config::keys) {
        auto c = std::make_shared<Control>(binding.control);
        for (const std::string& name : binding.keyNames) c->keys.push_back(Key::keyFromName(name));
        _controlMap.set(binding.control, c);
        for (int code : c->keys) _keyControlMap[code] = c;
    }
}

// True for as long as the control is down, while pressed and released are marks that the next
// update clears. An undefined name reads as false in all three.
bool Input::check(const std::string& controlName) {
    ControlPtr c = control(controlName);
    return c && c->down;
}

bool Input::pressed(const std::string& controlName) {
    ControlPtr c = control(controlName);
    return c && c->pressed;
}

bool Input::released(const std::string& controlName) {
    ControlPtr c = control(controlName);
    return c && c->released;
}

// Keys, buttons and hats give 1, and an axis gives how far it is pushed, such as 0.4. A control
// that is up or not defined gives 0.
double Input::getButtonPressure(const std::string& controlName) {
    ControlPtr c = control(controlName);
    return c ? c->pressure : 0;
}

// Acts on the control alone and leaves _key as it was. The control then stays down until it is
// released, but any recomputation by controlStateUpdated, such as a rebinding, finds no real input
// behind it and releases it.
void Input::simulateKeyPress(const std::string& controlName) {
    if (ControlPtr c = control(controlName)) controlPressed(c, 1.0);
}

void Input::simulateKeyRelease(const std::string& controlName) {
    if (ControlPtr c = control(controlName)) controlReleased(c);
}

void Input::runKeyListeners(const Control& control, bool pressed, bool released) {
    Engine* e = Engine::engine;
    // Listeners of a control run only once the engine has its keyPollOccurred flag set; before
    // that the state still changes, but silently.
    if (!e || !e->keyPollOccurred || !e->listeners) return;
    if (engine::KeyStateListeners* list = e->listeners->whenKeyPressedListeners.find(control.name))
        Engine::invokeListeners3(*list, pressed, released);
}

// Only the change from up to down sets the mark and runs the listeners. A further press while
// down, from a second input for instance, just replaces the pressure.
void Input::controlPressed(const ControlPtr& control, double pressure) {
    if (!control) return;
    if (control->down) {
        control->pressure = pressure;
        return;
    }
    control->down = true;
    control->pressed = true;
    control->pressure = pressure;
    // update clears the marks of the controls in this list and no others, so whatever sets pressed
    // or released must also add the control here.
    _controlsToReset.push_back(control);
    runKeyListeners(*control, true, false);
}

// Does nothing for a control that is already up, so a repeated release gives no second mark. A
// press and release between two updates leaves both marks set, and the step sees a short tap.
void Input::controlReleased(const ControlPtr& control) {
    if (!control || !control->down) return;
    control->released = true;
    control->down = false;
    control->pressure = 0;
    _controlsToReset.push_back(control);
    // Runs last, so a listener that asks check or getButtonPressure already gets the released
    // state.
    runKeyListeners(*control, false, true);
}

// Works the state out from what is physically held, for use after bindings change. A held key
// gives 1, gamepad inputs may raise the value, and the control is then pressed or released only if
// that disagrees with its down flag. With no key held and a bound axis at 0.4, an idle control is
// pressed with 0.4.
void Input::controlStateUpdated(const ControlPtr& control) {
    double pressure = 0;
    for (int code : control->keys)
        if (keyHeld(_key, code)) pressure = 1;
    // The keys' result goes in as the starting value, so an axis at 0.4 cannot lower the 1 of a
    // held key.
    pressure = gamepadPressure(*control, pressure);
    control->pressure = pressure;
    if (pressure > 0 && !control->down)
        controlPressed(control, pressure);
    else if (pressure == 0 && control->down)
        controlReleased(control);
}

// ---- keyboard and mouse ----

void Input::onKeyDown(const platform::display::KeyboardEvent& event) {
    const int code = event.keyCode;
    // 0 is a key the table does not know; negative codes index nothing.
    if (code > kMaxKeyCode || code <= 0) return;
    // A repeated key-down for a held key does not press the control again, but the any-key
    // listeners below hear each event.
    if (!keyHeld(_key, code)) {
        // Grown on demand to one past the code, so code 65 on an empty vector makes 66 entries.
        // The range check above keeps it to 7001 at most.
        if (_key.size() <= std::size_t(code)) _key.resize(std::size_t(code) + 1, false);
        _key[std::size_t(code)] = true;
        auto it = _keyControlMap.find(code);
        if (it != _keyControlMap.end()) controlPressed(it->second, 1.0);
    }
    Engine* e = Engine::engine;
    if (e && e->listeners)
        Engine::invokeListeners2(e->listeners->whenAnyKeyPressedListeners,
                                 base::Value(std::make_shared<KeyboardEventObject>(event)));
}

void Input::onKeyUp(const platform::display::KeyboardEvent& event) {
    const int code = event.keyCode;
    if (code > kMaxKeyCode || code <= 0) return;
    // A key-up with no key-down before it leaves the controls alone, though the any-key listeners
    // are still told.
    if (keyHeld(_key, code)) {
        _key[std::size_t(code)] = false;
        auto it = _keyControlMap.find(code);
        if (it != _keyControlMap.end()) controlReleased(it->second);
    }
    Engine* e = Engine::engine;
    if (e && e->listeners)
        Engine::invokeListeners2(e->listeners->whenAnyKeyReleasedListeners,
                                 base::Value(std::make_shared<KeyboardEventObject>(event)));
}

namespace {

// A button goes down once (and marks it); it goes up every time asked.
bool buttonDown(bool& down, bool& pressed) {
    if (down) return false;
    down = true;
    pressed = true;
    return true;
}
// Clearing down lets the next buttonDown count as a new press; the released mark lasts until
// update.
void buttonUp(bool& down, bool& released) {
    down = false;
    released = true;
}

}  // namespace

bool Input::pointerAt(double stageX, double stageY) {
    // A zero screen scale (no screen yet) gives no position rather than infinities.
    if (Engine::screenScaleX == 0 || Engine::screenScaleY == 0) return false;
    // Takes off the screen's offset, then its scale. A stage x of 500 with offset 100 and scale 2
    // gives 200 game pixels.
    mouseX = (stageX - Engine::screenOffsetX) / Engine::screenScaleX;
    mouseY = (stageY - Engine::screenOffsetY) / Engine::screenScaleY;
    return true;
}

// Taken after the step, the pointer of a press that came with the move
// bringing it there (a touch screen's tap, a quick move and click) would be
// where the pointer was before. The first press of a step wins: what it
// pressed is where the step must see it, and a release in the same step
// belongs to that click.
void Input::takePointer(bool press) {
    if (_pointerHeld || !Engine::stage) return;
    // Only a press that got a position holds the pointer. A release moves it without holding, so a
    // press later in the same step can still put it where that press happened.
    if (pointerAt(Engine::stage->mouseX(), Engine::stage->mouseY()) && press) _pointerHeld = true;
}

void Input::onMouseDown() {
    // A second down without an up between them is no new press, so it takes no pointer either.
    if (buttonDown(mouseDown, mousePressed)) takePointer(true);
}
void Input::onMouseUp() {
    buttonUp(mouseDown, mouseReleased);
    takePointer(false);
}
void Input::onRightMouseDown() {
    if (buttonDown(rightMouseDown, rightMousePressed)) takePointer(true);
}
void Input::onRightMouseUp() {
    buttonUp(rightMouseDown, rightMouseReleased);
    takePointer(false);
}
void Input::onMiddleMouseDown() {
    if (buttonDown(middleMouseDown, middleMousePressed)) takePointer(true);
}
void Input::onMiddleMouseUp() {
    buttonUp(middleMouseDown, middleMouseReleased);
    takePointer(false);
}

// The delta is replaced and not summed: of several wheel events between two updates, the last one
// stands. update sets it back to 0.
void Input::onMouseWheel(int delta) {
    mouseWheel = true;
    mouseWheelDelta = delta;
}

// ---- lifecycle ----

void Input::enable() {
    if (!Engine::stage) return;
    if (_enabled) {
        // Enabled on this stage already; an engine on another stage (the
        // first one gone) gets the listeners there.
        if (_listenedStage.lock().get() == Engine::stage) return;
        removeListeners();
    }
    // The lambda below copies this pointer, so all the listeners go to one stage, the same one
    // that _listenedStage remembers.
    platform::display::Stage* stage = Engine::stage;
    // Held weakly so that a destroyed stage shows as null, both in the check above and in
    // removeListeners, instead of as a dangling pointer.
    _listenedStage = stage->weak_from_this();
    auto add = [stage](const std::string& type, platform::display::EventDispatcher::Listener fn) {
        // The type is kept beside the id because removeEventListener needs both.
        _stageListeners.emplace_back(type, stage->addEventListener(type, std::move(fn)));
    };
    auto key = [](void (*handler)(const platform::display::KeyboardEvent&)) {
        // The dispatcher hands over the base Event, so the cast picks out real keyboard events.
        // One with the right type name but another class is ignored.
        return [handler](platform::display::Event& e) {
            if (auto* k = dynamic_cast<platform::display::KeyboardEvent*>(&e)) handler(*k);
        };
    };
    auto plain = [](void (*handler)()) { return [handler](platform::display::Event&) { handler(); }; };
    add("keyDown", key(&Input::onKeyDown));
    add("keyUp", key(&Input::onKeyUp));
    add("mouseDown", plain(&Input::onMouseDown));
    add("mouseUp", plain(&Input::onMouseUp));
    add("mouseWheel", [](platform::display::Event& e) {
        if (auto* m = dynamic_cast<platform::display::MouseEvent*>(&e)) onMouseWheel(m->delta);
    });
    add("rightMouseDown", plain(&Input::onRightMouseDown));
    add("rightMouseUp", plain(&Input::onRightMouseUp));
    add("middleMouseDown", plain(&Input::onMiddleMouseDown));
    add("middleMouseUp", plain(&Input::onMiddleMouseUp));

    if (application && application->touchSupported()) {
        // Starts with an empty set of touches. Without touch support the optional stays unset, and
        // that is how readers tell the two cases apart.
        multiTouchPoints.emplace();
        auto touch = [](void (*handler)(const platform::display::TouchEvent&)) {
            return [handler](platform::display::Event& e) {
                if (auto* t = dynamic_cast<platform::display::TouchEvent*>(&e)) handler(*t);
            };
        };
        add("touchBegin", touch(&Input::onTouchBegin));
        add("touchMove", touch(&Input::onTouchMove));
        add("touchEnd", touch(&Input::onTouchEnd));
    }

    if (application) {
        // Remembered apart from application, so that the listener is taken off the object it was
        // added to even if application is changed later.
        _listenedApplication = application;
        _padListener = application->onGamepad.add([](const platform::app::GamepadEvent& g) { onGamepad(g); });
        // Pads connected before this point are registered by hand, since onGamepad drops input
        // events from a pad that has no state.
        for (const auto& [pad, info] : application->gamepads()) onJoystickConnected(pad, info.name, info.axisCount);
    }

    if (Engine::engine && Engine::engine->root) {
        engine::Universal* root = Engine::engine->root;
        _gestureAgent = std::make_shared<GestureAgent>(*root, GestureAgent::GESTURE);
        _listenedRoot = root->weak_from_this();
        _swipeListener = root->addEventListener(GestureEvent::GESTURE_SWIPE, [](platform::display::Event& e) {
            if (auto* g = dynamic_cast<GestureEvent*>(&e); g && g->extraPoint)
                onSwipe(g->extraPoint->x, g->extraPoint->y);
        });
    }

    // Only readings that belong to the old listeners start over. Controls, bindings and held keys
    // are left alone, so moving to another stage keeps them.
    swipedLeft = swipedRight = swipedUp = swipedDown = false;
    _swipeDirection = -1;
    mouseX = mouseY = 0;
    accelX = accelY = accelZ = 0;
    numTouches = 0;
    _enabled = true;
}

void Input::update() {
    // Swipe flags live for one step: a swipe noted since the last update is raised here, read by
    // the next step and cleared at the next call.
    swipedLeft = swipedRight = swipedUp = swipedDown = false;
    if (_swipeDirection >= 0) {
        switch (_swipeDirection) {
            case 0:
                swipedLeft = true;
                break;
            case 1:
                swipedRight = true;
                break;
            case 2:
                swipedUp = true;
                break;
            case 3:
                swipedDown = true;
                break;
            default:
                break;
        }
        Engine* e = Engine::engine;
        // Runs after the flag is set, so the listeners can read which way the swipe went.
        if (e && e->listeners) Engine::invokeListeners(e->listeners->whenSwipedListeners);
        _swipeDirection = -1;
    }

    if (application)
        if (auto a = application->accelerometer()) {
            accelX = (*a)[0];
            accelY = (*a)[1];
            accelZ = (*a)[2];
        }

    // Follows the stage's pointer even after a held press, because the step that had to see the
    // press position is over.
    if (Engine::stage) pointerAt(Engine::stage->mouseX(), Engine::stage->mouseY());
    _pointerHeld = false;

    // Clears the marks now that the step has read them. A control pressed and released in the same
    // step is listed twice, and clearing it again changes nothing.
    while (!_controlsToReset.empty()) {
        ControlPtr c = std::move(_controlsToReset.back());
        _controlsToReset.pop_back();
        c->pressed = false;
        c->released = false;
    }
    mousePressed = mouseReleased = false;
    rightMousePressed = rightMouseReleased = false;
    middleMousePressed = middleMouseReleased = false;
    mouseWheelDelta = 0;
}

// Each part checks for itself what is still there, so this also works when enable never ran or
// when the stage or root is already gone.
void Input::removeListeners() {
    if (auto stage = _listenedStage.lock())
        for (const auto& [type, id] : _stageListeners) stage->removeEventListener(type, id);
    _stageListeners.clear();
    _listenedStage.reset();
    if (_gestureAgent) _gestureAgent->detach();
    _gestureAgent.reset();
    if (auto root = _listenedRoot.lock()) root->removeEventListener(GestureEvent::GESTURE_SWIPE, _swipeListener);
    _listenedRoot.reset();
    _swipeListener = 0;
    // Left subscribed, the next enable would hear every pad event twice.
    if (_listenedApplication) _listenedApplication->onGamepad.remove(_padListener);
    // A plain pointer, unlike the weak ones above: the application has to live until this call.
    _listenedApplication = nullptr;
    _padListener = 0;
}

void Input::resetStatics() {
    // Comes first, while the stored ids and the objects they belong to are still known.
    removeListeners();

    mouseX = mouseY = 0;
    _pointerHeld = false;
    mouseWheel = false;
    mouseWheelDelta = 0;
    mouseDown = mousePressed = mouseReleased = false;
    rightMouseDown = rightMousePressed = rightMouseReleased = false;
    middleMouseDown = middleMousePressed = middleMouseReleased = false;
    accelX = accelY = accelZ = 0;
    multiTouchPoints.reset();
    numTouches = 0;
    swipedUp = swipedDown = swipedLeft = swipedRight = false;
    _enabled = false;
    _gestureAgent.reset();
    _swipeDirection = 0;
    _joySensitivity = DEFAULT_JOY_SENSITIVITY;
    _joyState.clear();
    _key.clear();
    _controlsToReset.clear();
    // These maps share their Control objects, so they are emptied together; otherwise a key or pad
    // id could still drive a control that can no longer be found by name. The
    // multipleGamepadsEnabled and application settings are kept.
    _controlMap.clear();
    _keyControlMap.clear();
    _joyControlMap.clear();
}

}  // namespace trelvox::engine::input
