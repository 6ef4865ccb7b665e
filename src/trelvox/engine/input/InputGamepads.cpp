// Gamepads: their inputs by id, the held state per pad, and saved binding sets.
#include <cmath>
#include <cstdlib>

#include "platform/app/Application.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::engine::input {

using engine::Engine;

namespace {

// The integer at the start of the text (after blanks); 0 when there is none.
int readInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // Either sign is stepped over, but only a minus makes the result negative.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long v = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // Once v reaches the bound, further digits are read but not added, so text of any length
        // cannot overflow the long long.
        if (v < 1000000000) v = v * 10 + (text[i] - '0');
    }
    if (!any) return 0;
    return int(negative ? -v : v);
}

// Shared by the whole process and never emptied here. One id always gives the same object, which
// takeFromItsControl depends on when it looks for a button by pointer.
base::OrderedMap<JoystickButtonPtr>& cache() {
    static base::OrderedMap<JoystickButtonPtr> c;
    return c;
}

// Null when there is no engine or it has no listeners, so callers test one pointer.
engine::SceneListeners* sceneListeners() {
    Engine* e = Engine::engine;
    return e ? e->listeners.get() : nullptr;
}

}  // namespace

// Turns an id into pad, kind, index and direction. With several gamepads enabled, "2, +axis 1"
// becomes pad 2, AXIS, index 1, direction 1. The result is cached, so an id is parsed once, under
// the multipleGamepadsEnabled setting of that moment.
JoystickButtonPtr JoystickButton::fromID(const std::string& id) {
    if (JoystickButtonPtr* hit = cache().find(id)) return *hit;
    auto b = std::make_shared<JoystickButton>();
    b->id = id;
    int pad = 0;
    std::string rest = id;
    if (Input::multipleGamepadsEnabled) {
        // An id without a pad number is taken as pad 0's.
        std::size_t comma = id.find(',');
        if (comma != std::string::npos) {
            pad = readInt(id.substr(0, comma));
            // Skips the comma and the blank that padPrefix writes. The length test is needed for
            // an id that ends at its comma, where substr would start past the end and throw.
            rest = comma + 2 <= id.size() ? id.substr(comma + 2) : "";
        }
    }
    if (rest.find("axis") != std::string::npos) {
        // The index is whatever follows the last blank, and without a blank it is 0.
        std::size_t space = rest.rfind(' ');
        int index = readInt(space == std::string::npos ? "" : rest.substr(space + 1));
        // Only a leading plus means the positive side; anything else is taken as the negative one.
        b->a = {pad, AXIS, index, !rest.empty() && rest[0] == '+' ? 1 : -1};
    } else if (rest.find("hat") != std::string::npos) {
        // The first word names the direction. Index 0 is left and right, index 1 is up and down,
        // with right and down positive, the same layout onJoyHatMove stores in hatState.
        std::string word = rest.substr(0, rest.find(' '));
        if (word == "down")
            b->a = {pad, HAT, 1, 1};
        else if (word == "left")
            b->a = {pad, HAT, 0, -1};
        else if (word == "right")
            b->a = {pad, HAT, 0, 1};
        else if (word == "up")
            b->a = {pad, HAT, 1, -1};
        else
            b->a = {pad, HAT, 0, 0};
    } else {
        // Any other id is a plain button number, so "7" is button 7.
        b->a = {pad, BUTTON, readInt(rest)};
    }
    cache().set(id, b);
    return b;
}

// The handlers build their ids with this, and fromID and withoutPad take it apart again, so the
// comma and single blank must stay the same in all three.
std::string Input::padPrefix(int pad) { return multipleGamepadsEnabled ? std::to_string(pad) + ", " : ""; }

// With one set of bindings for all pads, the pad number is dropped: "1, 3" becomes "3". With
// several gamepads the id stays whole.
std::string Input::withoutPad(const std::string& id) {
    if (multipleGamepadsEnabled) return id;
    std::size_t at = id.find(", ");
    return at == std::string::npos ? id : id.substr(at + 2);
}

// The pointer leads into a std::map, so it survives other pads coming and going and ends only when
// its own entry is erased.
JoystickState* Input::joystickState(int pad) {
    auto it = _joyState.find(pad);
    return it == _joyState.end() ? nullptr : &it->second;
}

// Looks at the stored state of each input bound to the control and returns the strongest, starting
// from the pressure passed in. Inputs of a pad that is not connected add nothing.
double Input::gamepadPressure(const Control& control, double pressure) {
    for (const JoystickButtonPtr& b : control.buttons) {
        const JoystickState* s = joystickState(b->at(JoystickButton::DEVICE));
        if (!s) continue;
        const int index = b->at(2);
        const int direction = b->at(3);
        switch (b->at(JoystickButton::TYPE)) {
            case JoystickButton::BUTTON:
                // The vector grows only as buttons report, so a button not heard from yet is past
                // its end and counts as up.
                if (index >= 0 && std::size_t(index) < s->buttonState.size() && s->buttonState[std::size_t(index)])
                    pressure = 1;
                break;
            case JoystickButton::HAT:
                if ((index == 0 || index == 1) && s->hatState[std::size_t(index)] == direction) pressure = 1;
                break;
            case JoystickButton::AXIS:
                // The stored side must match the bound one, so a stick pushed to +0.6 feeds "+axis
                // 0" and not "-axis 0". The pressure keeps its sign in the state, hence the fabs.
                if (index >= 0 && std::size_t(index) < s->axisState.size() &&
                    s->axisState[std::size_t(index)] == direction)
                    pressure = std::max(pressure, std::fabs(s->axisPressure[std::size_t(index)]));
                break;
            default:
                break;
        }
    }
    return pressure;
}

// Removes the input from the control's list before recomputing, so a control held only by this
// button is released. The _joyControlMap entry is left for the caller, which overwrites or removes
// it.
JoystickButtonPtr Input::takeFromItsControl(const std::string& id) {
    JoystickButtonPtr button = JoystickButton::fromID(id);
    if (ControlPtr* old = _joyControlMap.find(id)) {
        // A copy of the pointer, because controlStateUpdated can run listeners, and the map entry
        // might change under a reference.
        ControlPtr c = *old;
        auto it = std::find(c->buttons.begin(), c->buttons.end(), button);
        if (it != c->buttons.end()) c->buttons.erase(it);
        controlStateUpdated(c);
    }
    return button;
}

// An input drives one control at a time, so it leaves its old one first. An undefined control name
// returns before that, and the old binding stays.
void Input::mapJoystickButton(const std::string& rawID, const std::string& controlName) {
    ControlPtr target = control(controlName);
    if (!target) return;
    const std::string id = withoutPad(rawID);
    JoystickButtonPtr button = takeFromItsControl(id);
    target->buttons.push_back(button);
    // The button is in the list by now, so one that is already held presses the new control at
    // once.
    controlStateUpdated(target);
    _joyControlMap.set(id, target);
}

void Input::unmapJoystickButton(const std::string& rawID) {
    const std::string id = withoutPad(rawID);
    takeFromItsControl(id);
    _joyControlMap.remove(id);
}

void Input::unmapJoystickFromControl(const std::string& controlName) {
    ControlPtr c = control(controlName);
    if (!c) return;
    while (!c->buttons.empty()) {
        _joyControlMap.remove(c->buttons.back()->id);
        c->buttons.pop_back();
    }
    // Keys may still be bound, so a held key keeps the control down.
    controlStateUpdated(c);
}

// Stores each binding as input id to control name, plus the dead zone. Keyboard bindings are not
// part of the record.
void Input::saveJoystickConfig(const std::string& name) {
    auto bindings = std::make_shared<base::ValueMap>();
    for (const auto& [id, c] : _joyControlMap) bindings->set(id, base::Value(c->name));
    base::ValueMap record;
    record.set("_joyControlMap", base::Value(bindings));
    record.set("_joySensitivity", base::Value(_joySensitivity));
    utils::Utils::saveMap(record, "_jc-" + name, nullptr);
}

void Input::loadJoystickConfig(const std::string& name) {
    // Old bindings go before the new ones are known, so a name with nothing stored ends with no
    // gamepad bindings and the default dead zone.
    clearJoystickConfig();
    base::ValueMap record;
    // The callback refers to the local record and to name, so it relies on loadMap calling it
    // before returning.
    utils::Utils::loadMap(record, "_jc-" + name, [&record, &name](bool) {
        if (utils::Utils::mapCount(record) < 1) return;
        // A stored record is outside input: entries that are not an id and the
        // name of a defined control are passed over, and said so.
        const base::Value* bindings = record.find("_joyControlMap");
        if (bindings && bindings->isMap()) {
            for (const auto& [id, controlName] : *bindings->mapRef()) {
                ControlPtr c = controlName.isText() ? control(controlName.text()) : nullptr;
                if (!c) {
                    TRACE("Joystick config " + name + ": no control " + controlName.toString() + " for " + id);
                    continue;
                }
                // A record saved with pad numbers is fitted to the current setting, so the ids
                // match those the handlers build now.
                const std::string key = withoutPad(id);
                _joyControlMap.set(key, c);
                c->buttons.push_back(JoystickButton::fromID(key));
            }
        } else if (bindings) {
            TRACE("Joystick config " + name + ": _joyControlMap is not a map");
        }
        const base::Value* sensitivity = record.find("_joySensitivity");
        // A record without a usable number gets 0 and not the default, and then any axis value
        // other than 0 counts as a push.
        const double s = sensitivity && sensitivity->isNumber() ? sensitivity->asNumber() : 0;
        // A dead zone that is not a number would press or release every axis at random.
        _joySensitivity = std::isfinite(s) ? s : 0;
    });
}

void Input::clearJoystickConfig() {
    // Both sides of the binding are emptied: the lists on the controls here, the lookup by id on
    // the next line.
    for (const auto& [name, c] : _controlMap) c->buttons.clear();
    _joyControlMap.clear();
    _joySensitivity = DEFAULT_JOY_SENSITIVITY;
}

// The any-gamepad listeners get the id even when nothing is bound to it, so a script can use them
// to ask the player for a button.
void Input::joyPress(const std::string& id, double pressure) {
    if (ControlPtr* c = _joyControlMap.find(id)) controlPressed(*c, pressure);
    if (auto* l = sceneListeners()) Engine::invokeListeners2(l->whenAnyGamepadPressedListeners, id);
}

void Input::joyRelease(const std::string& id) {
    if (ControlPtr* c = _joyControlMap.find(id)) controlReleased(*c);
    if (auto* l = sceneListeners()) Engine::invokeListeners2(l->whenAnyGamepadReleasedListeners, id);
}

void Input::onJoyButtonDown(JoystickState& state, int button) {
    if (button < 0) return;
    // Buttons are not counted on connection, so the vector grows to the highest one seen: button 3
    // makes it four long.
    if (state.buttonState.size() <= std::size_t(button)) state.buttonState.resize(std::size_t(button) + 1, false);
    // Stored before joyPress, so a listener that changes bindings gets a recomputation that
    // already counts this button.
    state.buttonState[std::size_t(button)] = true;
    joyPress(padPrefix(state.pad) + std::to_string(button), 1);
}

void Input::onJoyButtonUp(JoystickState& state, int button) {
    if (button < 0) return;
    if (state.buttonState.size() <= std::size_t(button)) state.buttonState.resize(std::size_t(button) + 1, false);
    state.buttonState[std::size_t(button)] = false;
    joyRelease(padPrefix(state.pad) + std::to_string(button));
}

void Input::onJoyAxisMove(JoystickState& state, int axis, double value) {
    if (axis < 0) return;
    const double s = _joySensitivity;
    // Reduces the value to a side. With a dead zone of 0.12, a value of 0.5 gives 1, -0.5 gives
    // -1, and 0.12 itself is still 0.
    const int now = value < -s ? -1 : value > s ? 1 : 0;
    const auto i = std::size_t(axis);
    const int old = i < state.axisState.size() ? state.axisState[i] : 0;
    const std::string plus = padPrefix(state.pad) + "+axis " + std::to_string(axis);
    const std::string minus = padPrefix(state.pad) + "-axis " + std::to_string(axis);
    // Staying on one side is no new press; only the bound control's pressure follows the stick.
    if (now == old) {
        if (now != 0)
            if (ControlPtr* c = _joyControlMap.find(now == 1 ? plus : minus)) (*c)->pressure = std::fabs(value);
    } else {
        // The side being left is released before the new one is pressed. A jump from -0.8 to 0.9
        // releases "-axis" and then presses "+axis", so a control bound to both gets a release and
        // a fresh press.
        if (old == 1) joyRelease(plus);
        if (old == -1) joyRelease(minus);
        if (now == 1) joyPress(plus, std::fabs(value));
        if (now == -1) joyPress(minus, std::fabs(value));
    }
    // An axis beyond the count given on connection is accepted by growing the vectors.
    if (state.axisState.size() <= i) state.axisState.resize(i + 1, 0);
    if (state.axisPressure.size() <= i) state.axisPressure.resize(i + 1, 0);
    state.axisState[i] = now;
    state.axisPressure[i] = value;
}

void Input::onJoyHatMove(JoystickState& state, int, int position) {
    using G = platform::app::GamepadEvent;
    // The position is a set of bits, so a diagonal sets both x and y: right with up gives 1 and
    // -1. Left is tested before right, and up before down.
    const int x = (position & G::kHatLeft) ? -1 : (position & G::kHatRight) ? 1 : 0;
    const int y = (position & G::kHatUp) ? -1 : (position & G::kHatDown) ? 1 : 0;
    const std::string prefix = padPrefix(state.pad);
    // The two directions are compared apart. Moving from right to right with up presses only "up
    // hat", while "right hat" stays down.
    if (x != state.hatState[0]) {
        if (state.hatState[0] == 1) joyRelease(prefix + "right hat");
        if (state.hatState[0] == -1) joyRelease(prefix + "left hat");
        if (x == 1) joyPress(prefix + "right hat", 1);
        if (x == -1) joyPress(prefix + "left hat", 1);
    }
    if (y != state.hatState[1]) {
        if (state.hatState[1] == 1) joyRelease(prefix + "down hat");
        if (state.hatState[1] == -1) joyRelease(prefix + "up hat");
        if (y == 1) joyPress(prefix + "down hat", 1);
        if (y == -1) joyPress(prefix + "up hat", 1);
    }
    // One pair is kept per pad whatever the hat's index, so it holds the last position reported.
    state.hatState = {x, y};
}

// Starts the pad with nothing pressed and its axes at rest. A pad number already known has its old
// state replaced.
void Input::onJoystickConnected(int pad, const std::string& name, int axisCount) {
    TRACE("Connected Joystick: " + name);
    JoystickState s;
    s.pad = pad;
    s.name = name;
    // A negative count is raised to 0 first, since converting it to size_t would ask for an
    // enormous vector.
    s.axisState.assign(std::size_t(std::max(0, axisCount)), 0);
    s.axisPressure.assign(std::size_t(std::max(0, axisCount)), 0);
    _joyState[pad] = std::move(s);
}

void Input::onJoystickDisconnected(int pad) {
    auto it = _joyState.find(pad);
    if (it == _joyState.end()) return;
    TRACE("Disconnected Joystick: " + it->second.name);
    // Pointers handed out by joystickState for this pad end here, and the name had to be read
    // before the erase.
    _joyState.erase(it);
}

void Input::onGamepad(const platform::app::GamepadEvent& g) {
    using T = platform::app::GamepadEvent::Type;
    // Connecting and disconnecting are handled before the lookup, because they create and remove
    // the very state that the other events need.
    if (g.type == T::Connected) {
        onJoystickConnected(g.pad, g.name, g.axisCount);
        return;
    }
    if (g.type == T::Disconnected) {
        onJoystickDisconnected(g.pad);
        return;
    }
    JoystickState* s = joystickState(g.pad);
    // Input from a pad that was never registered, or is already gone, is dropped.
    if (!s) return;
    switch (g.type) {
        case T::AxisMove:
            onJoyAxisMove(*s, g.index, g.value);
            break;
        case T::ButtonDown:
            onJoyButtonDown(*s, g.index);
            break;
        case T::ButtonUp:
            onJoyButtonUp(*s, g.index);
            break;
        case T::HatMove:
            onJoyHatMove(*s, g.index, g.hat);
            break;
        case T::BallMove:
            onJoyBallMove(*s, g.index, g.dx, g.dy);
            break;
        default:
            break;
    }
}

}  // namespace trelvox::engine::input
