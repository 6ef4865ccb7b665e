#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "trelvox/base/OrderedMap.h"

namespace trelvox::engine::input {

// Key codes for scripts and the engine, and the key names of the
// configuration's "keys" section. The letter constants are the lower-case
// character codes; the name table gives the event codes (letters 65-90).
class Key {
public:
    static constexpr int ANY = -1;
    static constexpr int LEFT = 37, UP = 38, RIGHT = 39, DOWN = 40;
    static constexpr int ENTER = 13, CONTROL = 17, COMMAND = 15, SPACE = 32, SHIFT = 16;
    static constexpr int BACKSPACE = 8, CAPS_LOCK = 20, DELETE = 46, END = 35, ESCAPE = 27, HOME = 36;
    static constexpr int INSERT = 45, TAB = 9, PAGE_DOWN = 34, PAGE_UP = 33;
    static constexpr int LEFT_SQUARE_BRACKET = 219, RIGHT_SQUARE_BRACKET = 221;
    static constexpr int A = 97, B = 98, C = 99, D = 100, E = 101, F = 102, G = 103, H = 104, I = 105, J = 106, K = 107,
                         L = 108, M = 109, N = 110, O = 111, P = 112, Q = 113, R = 114, S = 115, T = 116, U = 117,
                         V = 118, W = 119, X = 120, Y = 121, Z = 122;
    static constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119, F9 = 120,
                         F10 = 121, F11 = 122, F12 = 123, F13 = 124, F14 = 125, F15 = 126;
    static constexpr int DIGIT_0 = 48, DIGIT_1 = 49, DIGIT_2 = 50, DIGIT_3 = 51, DIGIT_4 = 52, DIGIT_5 = 53,
                         DIGIT_6 = 54, DIGIT_7 = 55, DIGIT_8 = 56, DIGIT_9 = 57;
    static constexpr int NUMPAD_0 = 96, NUMPAD_1 = 97, NUMPAD_2 = 98, NUMPAD_3 = 99, NUMPAD_4 = 100, NUMPAD_5 = 101,
                         NUMPAD_6 = 102, NUMPAD_7 = 103, NUMPAD_8 = 104, NUMPAD_9 = 105;
    static constexpr int NUMPAD_ADD = 107, NUMPAD_DECIMAL = 110, NUMPAD_DIVIDE = 111, NUMPAD_ENTER = 108,
                         NUMPAD_MULTIPLY = 106, NUMPAD_SUBTRACT = 109;

    // Key name -> event code, in the table's order (101 entries).
    static const base::OrderedMap<int>& keyboardNameMap();
    // The code of a name of the table; 0 for any other (names are case-sensitive).
    static int keyFromName(const std::string& name);
    // A readable name for a code.
    static std::string nameOfKey(int code);
    // The text of the one character of that code (UTF-8).
    static std::string charText(int code);
};

}  // namespace trelvox::engine::input
