#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace trelvox::engine::input {

// One gamepad input parsed from its id text: "3" (button 3), "+axis 0" and
// "-axis 0" (the two sides of axis 0), "left hat", "right hat", "up hat",
// "down hat", each with "PAD, " in front when several pads are told apart.
// One object per id: fromID caches them for the process.
class JoystickButton {
public:
    static constexpr int DEVICE = 0, TYPE = 1;
    static constexpr int AXIS = 0, HAT = 1, BUTTON = 2, BALL = 3;
    static constexpr int UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3;

    std::string id;
    // [pad, kind, index, direction]; a button has only the first three.
    std::vector<int> a;

    // Entry i of a, 0 when missing.
    int at(std::size_t i) const { return i < a.size() ? a[i] : 0; }
    bool equals(const JoystickButton& other) const { return id == other.id; }

    static std::shared_ptr<JoystickButton> fromID(const std::string& id);
};
using JoystickButtonPtr = std::shared_ptr<JoystickButton>;

// The held state of one connected pad.
struct JoystickState {
    int pad = 0;
    std::string name;
    std::array<int, 2> hatState{0, 0};  // horizontal, vertical: -1, 0 or 1
    std::vector<int> axisState;         // -1, 0 or 1 by axis, outside the dead zone
    std::vector<double> axisPressure;   // the last raw value by axis
    std::vector<bool> buttonState;      // held buttons by number
};

// A named control, bound to keys and gamepad inputs.
struct Control {
    explicit Control(std::string n) : name(std::move(n)) {}
    std::string name;
    std::vector<int> keys;
    std::vector<JoystickButtonPtr> buttons;
    bool pressed = false;
    bool released = false;
    bool down = false;
    double pressure = 0;
};
using ControlPtr = std::shared_ptr<Control>;

}  // namespace trelvox::engine::input
