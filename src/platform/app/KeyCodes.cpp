/*
 * Maps keys both ways between the KeyEvent codes and SDL's key symbols, with one constant table as
 * the only source. SDL to code goes through a hash map built from the table on first use; code to
 * SDL scans the table itself. Both directions answer 0 for a key they do not know, so 0 can never
 * be a real code or symbol here. A key added to the table is picked up by both lookups without
 * further changes.
 */
#include "platform/app/KeyCodes.h"

#include <SDL.h>

#include <unordered_map>

namespace platform::app {

namespace {

// Columns are name, code, SDL symbol and second SDL symbol. Row order is what keyTable() hands
// out, so a new row must keep to the order promised in the header. Codes are unique, which the
// first-match scan in sdlKeyFromCode relies on.
constexpr KeyRow kRows[] = {
    {"NUMBER_0", 48, SDLK_0, 0},
    {"NUMBER_1", 49, SDLK_1, 0},
    {"NUMBER_2", 50, SDLK_2, 0},
    {"NUMBER_3", 51, SDLK_3, 0},
    {"NUMBER_4", 52, SDLK_4, 0},
    {"NUMBER_5", 53, SDLK_5, 0},
    {"NUMBER_6", 54, SDLK_6, 0},
    {"NUMBER_7", 55, SDLK_7, 0},
    {"NUMBER_8", 56, SDLK_8, 0},
    {"NUMBER_9", 57, SDLK_9, 0},
    {"A", 65, SDLK_a, 0},
    {"B", 66, SDLK_b, 0},
    {"C", 67, SDLK_c, 0},
    {"D", 68, SDLK_d, 0},
    {"E", 69, SDLK_e, 0},
    {"F", 70, SDLK_f, 0},
    {"G", 71, SDLK_g, 0},
    {"H", 72, SDLK_h, 0},
    {"I", 73, SDLK_i, 0},
    {"J", 74, SDLK_j, 0},
    {"K", 75, SDLK_k, 0},
    {"L", 76, SDLK_l, 0},
    {"M", 77, SDLK_m, 0},
    {"N", 78, SDLK_n, 0},
    {"O", 79, SDLK_o, 0},
    {"P", 80, SDLK_p, 0},
    {"Q", 81, SDLK_q, 0},
    {"R", 82, SDLK_r, 0},
    {"S", 83, SDLK_s, 0},
    {"T", 84, SDLK_t, 0},
    {"U", 85, SDLK_u, 0},
    {"V", 86, SDLK_v, 0},
    {"W", 87, SDLK_w, 0},
    {"X", 88, SDLK_x, 0},
    {"Y", 89, SDLK_y, 0},
    {"Z", 90, SDLK_z, 0},
    {"NUMPAD_0", 96, SDLK_KP_0, 0},
    {"NUMPAD_1", 97, SDLK_KP_1, 0},
    {"NUMPAD_2", 98, SDLK_KP_2, 0},
    {"NUMPAD_3", 99, SDLK_KP_3, 0},
    {"NUMPAD_4", 100, SDLK_KP_4, 0},
    {"NUMPAD_5", 101, SDLK_KP_5, 0},
    {"NUMPAD_6", 102, SDLK_KP_6, 0},
    {"NUMPAD_7", 103, SDLK_KP_7, 0},
    {"NUMPAD_8", 104, SDLK_KP_8, 0},
    {"NUMPAD_9", 105, SDLK_KP_9, 0},
    {"NUMPAD_MULTIPLY", 106, SDLK_KP_MULTIPLY, 0},
    {"NUMPAD_ADD", 107, SDLK_KP_PLUS, 0},
    {"NUMPAD_ENTER", 108, SDLK_KP_ENTER, 0},
    {"NUMPAD_SUBTRACT", 109, SDLK_KP_MINUS, 0},
    {"NUMPAD_DECIMAL", 110, SDLK_KP_PERIOD, 0},
    {"NUMPAD_DIVIDE", 111, SDLK_KP_DIVIDE, 0},
    {"F1", 112, SDLK_F1, 0},
    {"F2", 113, SDLK_F2, 0},
    {"F3", 114, SDLK_F3, 0},
    {"F4", 115, SDLK_F4, 0},
    {"F5", 116, SDLK_F5, 0},
    {"F6", 117, SDLK_F6, 0},
    {"F7", 118, SDLK_F7, 0},
    {"F8", 119, SDLK_F8, 0},
    {"F9", 120, SDLK_F9, 0},
    {"F10", 121, SDLK_F10, 0},
    {"F11", 122, SDLK_F11, 0},
    {"F12", 123, SDLK_F12, 0},
    {"F13", 124, SDLK_F13, 0},
    {"F14", 125, SDLK_F14, 0},
    {"F15", 126, SDLK_F15, 0},
    {"BACKSPACE", 8, SDLK_BACKSPACE, 0},
    {"TAB", 9, SDLK_TAB, 0},
    {"ALTERNATE", 18, SDLK_LALT, SDLK_RALT},
    {"ENTER", 13, SDLK_RETURN, 0},
    {"COMMAND", 15, SDLK_LGUI, SDLK_RGUI},
    {"SHIFT", 16, SDLK_LSHIFT, SDLK_RSHIFT},
    {"CONTROL", 17, SDLK_LCTRL, SDLK_RCTRL},
    {"BREAK", 19, SDLK_PAUSE, 0},
    {"CAPS_LOCK", 20, SDLK_CAPSLOCK, 0},
    {"NUMPAD", 21, 0, 0},
    {"ESCAPE", 27, SDLK_ESCAPE, 0},
    {"SPACE", 32, SDLK_SPACE, 0},
    {"PAGE_UP", 33, SDLK_PAGEUP, 0},
    {"PAGE_DOWN", 34, SDLK_PAGEDOWN, 0},
    {"END", 35, SDLK_END, 0},
    {"HOME", 36, SDLK_HOME, 0},
    {"LEFT", 37, SDLK_LEFT, 0},
    {"RIGHT", 39, SDLK_RIGHT, 0},
    {"UP", 38, SDLK_UP, 0},
    {"DOWN", 40, SDLK_DOWN, 0},
    {"INSERT", 45, SDLK_INSERT, 0},
    {"DELETE", 46, SDLK_DELETE, 0},
    {"NUMLOCK", 144, SDLK_NUMLOCKCLEAR, 0},
    {"SEMICOLON", 186, SDLK_SEMICOLON, 0},
    {"EQUAL", 187, SDLK_EQUALS, 0},
    {"COMMA", 188, SDLK_COMMA, 0},
    {"MINUS", 189, SDLK_MINUS, 0},
    {"PERIOD", 190, SDLK_PERIOD, 0},
    {"SLASH", 191, SDLK_SLASH, 0},
    {"BACKQUOTE", 192, SDLK_BACKQUOTE, 0},
    {"LEFTBRACKET", 219, SDLK_LEFTBRACKET, 0},
    {"BACKSLASH", 220, SDLK_BACKSLASH, 0},
    {"RIGHTBRACKET", 221, SDLK_RIGHTBRACKET, 0},
    {"QUOTE", 222, SDLK_QUOTE, 0},
};

}  // namespace

std::span<const KeyRow> keyTable() { return kRows; }

int keyCodeFromSdl(std::int32_t key) {
    // Built once, on the first call; C++ makes the initialisation of a local static thread-safe,
    // and the map is only read afterwards.
    static const std::unordered_map<std::int32_t, int> bySdl = [] {
        std::unordered_map<std::int32_t, int> m;
        for (const KeyRow& r : kRows) {
            // Zero means no symbol and is left out, so the NUMPAD row (code 21) adds nothing to
            // the map. emplace keeps the first entry, so if two rows ever shared a symbol the
            // earlier one would win.
            if (r.sdl) m.emplace(r.sdl, r.code);
            // Both twins of a modifier lead to one code: SDLK_LSHIFT and SDLK_RSHIFT both give 16.
            if (r.sdlAlt) m.emplace(r.sdlAlt, r.code);
        }
        return m;
    }();
    if (key == 0) return 0;
    auto it = bySdl.find(key);
    return it == bySdl.end() ? 0 : it->second;
}

// Not a full inverse of keyCodeFromSdl: SDLK_RSHIFT gives 16, and 16 gives back SDLK_LSHIFT. Code
// 21 is in the table but still yields 0, the same answer as for an unknown code.
std::int32_t sdlKeyFromCode(int code) {
    for (const KeyRow& r : kRows)
        if (r.code == code) return r.sdl;
    return 0;
}

}  // namespace platform::app
