/*
 * Runs a fixed table of SDL key symbols through keyCodeFromSdl and compares each result with the
 * number listed beside it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/KeyCodes.h"

namespace {

// Codes go by key and not by character: SDLK_a has the value 97, that of the small letter, yet
// gives 65, the capital.
TEST(KeyCodes, MapsWindowKeysToTheDesktopNumbering) {
    struct Case {
        SDL_Keycode key;
        int code;
    };
    // Left and right Shift share 16 and both Ctrl keys share 17, so the code alone does not tell
    // the side. Keypad digits stay apart from the top row: 0 gives 48 there and 96 on the keypad.
    // The last row is a key without a code, which gives 0.
    const Case cases[] = {
        {SDLK_a, 65},
        {SDLK_z, 90},
        {SDLK_0, 48},
        {SDLK_9, 57},
        {SDLK_KP_0, 96},
        {SDLK_KP_9, 105},
        {SDLK_KP_MULTIPLY, 106},
        {SDLK_KP_PLUS, 107},
        {SDLK_KP_ENTER, 108},
        {SDLK_KP_MINUS, 109},
        {SDLK_KP_PERIOD, 110},
        {SDLK_KP_DIVIDE, 111},
        {SDLK_F1, 112},
        {SDLK_F12, 123},
        {SDLK_F13, 124},
        {SDLK_F15, 126},
        {SDLK_LEFT, 37},
        {SDLK_UP, 38},
        {SDLK_RIGHT, 39},
        {SDLK_DOWN, 40},
        {SDLK_LSHIFT, 16},
        {SDLK_RSHIFT, 16},
        {SDLK_LCTRL, 17},
        {SDLK_RCTRL, 17},
        {SDLK_LALT, 18},
        {SDLK_LGUI, 15},
        {SDLK_RETURN, 13},
        {SDLK_SPACE, 32},
        {SDLK_ESCAPE, 27},
        {SDLK_BACKSPACE, 8},
        {SDLK_TAB, 9},
        {SDLK_CAPSLOCK, 20},
        {SDLK_PAGEUP, 33},
        {SDLK_PAGEDOWN, 34},
        {SDLK_END, 35},
        {SDLK_HOME, 36},
        {SDLK_INSERT, 45},
        {SDLK_DELETE, 46},
        {SDLK_SEMICOLON, 186},
        {SDLK_EQUALS, 187},
        {SDLK_COMMA, 188},
        {SDLK_MINUS, 189},
        {SDLK_PERIOD, 190},
        {SDLK_SLASH, 191},
        {SDLK_BACKQUOTE, 192},
        {SDLK_LEFTBRACKET, 219},
        {SDLK_BACKSLASH, 220},
        {SDLK_RIGHTBRACKET, 221},
        {SDLK_QUOTE, 222},
        {SDLK_NUMLOCKCLEAR, 144},
        {SDLK_PAUSE, 19},
        {SDLK_AUDIOPLAY, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::app::keyCodeFromSdl(c.key), c.code) << SDL_GetKeyName(c.key);
}

}  // namespace
