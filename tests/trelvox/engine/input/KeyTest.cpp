// The key table: names, event codes and SDL symbols, and readable names.
#include <gtest/gtest.h>

#include <set>

#include "platform/app/KeyCodes.h"
#include "trelvox/engine/input/Key.h"

namespace {

using trelvox::engine::input::Key;

TEST(KeyTable, EveryNameGoesToItsCodeAndBackThroughTheWindowSymbol) {
    std::set<int> codes;
    std::set<std::string> names;
    for (const platform::app::KeyRow& row : platform::app::keyTable()) {
        EXPECT_EQ(Key::keyFromName(row.name), row.code) << row.name;
        EXPECT_TRUE(codes.insert(row.code).second) << "code twice: " << row.code;
        EXPECT_TRUE(names.insert(row.name).second) << "name twice: " << row.name;
        // The key the window reports for the code turns into the same code,
        // whose table name is the one we started from.
        const std::int32_t sdl = platform::app::sdlKeyFromCode(row.code);
        if (sdl == 0) continue;  // a key the window system has no symbol for
        EXPECT_EQ(platform::app::keyCodeFromSdl(sdl), row.code) << row.name;
        if (row.sdlAlt) {
            EXPECT_EQ(platform::app::keyCodeFromSdl(row.sdlAlt), row.code) << row.name;
        }
    }
    EXPECT_EQ(Key::keyboardNameMap().size(), 101u);
    EXPECT_EQ(names.size(), 101u);
    // Only the keypad-lock key has no symbol.
    EXPECT_EQ(platform::app::sdlKeyFromCode(21), 0);
}

TEST(KeyTable, NamesAreExactAndUnknownOnesGiveNoCode) {
    const std::pair<const char*, int> cases[] = {
        {"Z", 90}, {"ENTER", 13}, {"z", 0}, {"DIGIT_0", 0}, {"NUMBER_0", 48}, {"LEFTBRACKET", 219}, {"", 0},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(Key::keyFromName(name), code) << name;
}

TEST(KeyTable, ReadableNamesFollowTheirRulesInOrder) {
    const std::pair<int, std::string> cases[] = {
        {65, "A"},         {97, "a"},         {112, "p"},      {123, "F12"}, {126, "F15"},
        {96, "NUMPAD 0"},  {20, "CAPS LOCK"}, {33, "PAGE UP"}, {48, "0"},    {18, std::string(1, char(18))},
        {219, "\xC3\x9B"}, {-5, ""},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(Key::nameOfKey(code), name) << code;
}

TEST(KeyTable, ConstantsAreTheCharacterCodes) {
    EXPECT_EQ(Key::A, 97);
    EXPECT_EQ(Key::F1, 112);
    EXPECT_EQ(Key::ANY, -1);
    EXPECT_EQ(Key::NUMPAD_1, Key::A);
}

}  // namespace
