#pragma once

#include <cstdint>
#include <span>

namespace platform::app {

// One row of the key table: a key's name, its KeyEvent code and the SDL key
// symbols that give it (0 for none: the key has no SDL symbol).
struct KeyRow {
    const char* name;
    int code;
    std::int32_t sdl;
    std::int32_t sdlAlt;  // the right-hand twin of a modifier, or 0
};

// Every named key, in the order of the key-name table the configuration uses:
// NUMBER_0-9, A-Z, NUMPAD_0-9, the keypad operators, F1-F15, then the others.
std::span<const KeyRow> keyTable();

// The KeyEvent code of an SDL key symbol; 0 when it has none.
int keyCodeFromSdl(std::int32_t sdlKey);
// The SDL symbol of a code (the left-hand one of a modifier); 0 for none.
std::int32_t sdlKeyFromCode(int code);

}  // namespace platform::app
