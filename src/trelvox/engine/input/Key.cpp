/*
 * Translates between key names and key codes, and turns character codes into UTF-8 text.
 * keyFromName searches a map built from the platform's key table, while nameOfKey works from its
 * own ranges and switch and leaves the remaining codes to charText.
 */
#include "trelvox/engine/input/Key.h"

#include "platform/app/KeyCodes.h"

namespace trelvox::engine::input {

const base::OrderedMap<int>& Key::keyboardNameMap() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const base::OrderedMap<int> map = [] {
        base::OrderedMap<int> m;
        for (const platform::app::KeyRow& r : platform::app::keyTable()) m.set(r.name, r.code);
        return m;
    }();
    return map;
}

// An unknown name gives 0.
int Key::keyFromName(const std::string& name) {
    const int* code = keyboardNameMap().find(name);
    return code ? *code : 0;
}

// The first test that fits decides: 97 gives "a", 123 gives "F12".
std::string Key::nameOfKey(int code) {
    if (code >= 97 && code <= 122) return std::string(1, char(code));
    // Appended: GCC 12 misreads a literal put before a temporary text.
    if (code >= 112 && code <= 126) return std::string("F").append(std::to_string(code - 111));
    if (code >= 96 && code <= 105) return std::string("NUMPAD ").append(std::to_string(code - 96));
    switch (code) {
        case 8:
            return "BACKSPACE";
        case 9:
            return "TAB";
        case 13:
            return "ENTER";
        case 15:
            return "COMMAND";
        case 16:
            return "SHIFT";
        case 17:
            return "CONTROL";
        case 20:
            return "CAPS LOCK";
        case 27:
            return "ESCAPE";
        case 32:
            return "SPACE";
        case 33:
            return "PAGE UP";
        case 34:
            return "PAGE DOWN";
        case 35:
            return "END";
        case 36:
            return "HOME";
        case 37:
            return "LEFT";
        case 38:
            return "UP";
        case 39:
            return "RIGHT";
        case 40:
            return "DOWN";
        case 45:
            return "INSERT";
        case 46:
            return "DELETE";
        default:
            break;
    }
    // A code with no name above is shown as its character, so 65 gives "A".
    return charText(code);
}

std::string Key::charText(int code) {
    // Codes past ASCII become UTF-8; negative codes and those past Unicode give no text.
    if (code < 0) return "";
    const auto c = static_cast<std::uint32_t>(code);
    // Code 0 gives a string of one zero character, not an empty one.
    if (c < 0x80) return std::string(1, char(c));
    std::string out;
    if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        // Surrogates are not characters by themselves and have no valid UTF-8 form.
        if (c >= 0xD800 && c <= 0xDFFF) return "";
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
    } else {
        return "";
    }
    // The last byte is shared by the two, three and four byte forms and carries the low six bits:
    // 0xE9 becomes C3 A9, 0x20AC becomes E2 82 AC.
    out += char(0x80 | (c & 0x3F));
    return out;
}

}  // namespace trelvox::engine::input
