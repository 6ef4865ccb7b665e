// Breaking texts into a label's rows: by word and by character, never
// dropping a word or a character, always ending.
#include "trelvox/engine/graphics/fonts/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestFonts.h"

namespace {

using trelvox::engine::graphics::fonts::alignRow;
using trelvox::engine::graphics::fonts::breakText;
using trelvox::engine::graphics::fonts::TextAlign;
using trelvox::engine::graphics::fonts::TextLayoutOptions;

// Feeds texts and options to the row breaker, with a font of 10 pixels a character, and compares
// the rows and widths with a table. The option fields come last and have defaults, so a case
// spells out only those up to the last one it changes. A second test breaks a long generated text
// and puts the rows together again, to show that nothing is lost or repeated. The last one checks
// the alignment arithmetic alone.
struct Case {
    const char* what;
    std::string text;
    int fieldWidth;
    std::vector<std::string> rows;
    std::vector<int> widths;
    bool wordWrap = true;
    bool multiLine = true;
    bool fixedWidth = true;
    int letterSpacing = 0;
};

TEST(TextLayout, TextsBreakIntoRowsOfTheirWidths) {
    // Every character advances 10 pixels.
    auto font = trelvox::testing::monoFont(10, 12);
    // The word fit counts a space after each word, even the last: "aaaa bbbb " needs 100, so a
    // field of 90 breaks it. With a letter spacing of 2, "aa bb" and its space need 6 * 12 - 2 =
    // 70, so 69 is too narrow. The reported width leaves that space out: 5 * 12 - 2 = 58. Breaking
    // by character makes no such allowance, so 75 holds seven characters.
    const std::vector<Case> cases = {
        {"plain", "aaaa bbbb cccc", 100, {"aaaa bbbb", "cccc"}, {90, 40}},
        {"the fit counts a trailing space", "aaaa bbbb cccc", 90, {"aaaa", "bbbb", "cccc"}, {40, 40, 40}},
        {"escapes count as one character", "caf~x00e9 au lait", 100, {"caf~x00e9 au", "lait"}, {70, 40}},
        {"an escape cut at the end is its characters", "ab ~x00e", 100, {"ab ~x00e"}, {80}},
        {"a word wider than the field has a row of its own",
         "aa bbbbbbbbbbbb cc",
         50,
         {"aa", "bbbbbbbbbbbb", "cc"},
         {20, 120, 20}},
        {"a first word too wide", "bbbbbbbbbbbb cc", 50, {"bbbbbbbbbbbb", "cc"}, {120, 20}},
        {"spaces only", "   ", 100, {"   "}, {30}},
        {"spaces only in a field narrower than a space", "   ", 5, {""}, {0}},
        {"two spaces in a row are kept", "ab  cd", 100, {"ab  cd"}, {60}},
        {"empty", "", 100, {""}, {0}},
        {"lines", "ab\n\ncd", 100, {"ab", "", "cd"}, {20, 0, 20}},
        {"one row without multiLine", "aaaa bbbb cccc\nzz", 100, {"aaaa bbbb"}, {90}, true, false},
        {"a too-wide word without multiLine", "bbbbbbbbbbbb cc", 50, {"bbbbbbbbbbbb"}, {120}, true, false},
        {"by character", "abcdefghij", 75, {"abcdefg", "hij"}, {70, 30}, false},
        {"by character, keeping the spaces", "ab cd ef", 35, {"ab ", "cd ", "ef"}, {30, 30, 20}, false},
        {"by character, escapes stay whole", "ab~x00e9cd", 25, {"ab", "~x00e9c", "d"}, {20, 20, 10}, false},
        {"by character, each too wide", "ab", 5, {"a", "b"}, {10, 10}, false},
        {"by character, one row without multiLine", "abcdefghij", 75, {"abcdefg"}, {70}, false, false},
        {"not fixed: a row per line", "aaaa bbbb cccc\nxx", 1, {"aaaa bbbb cccc", "xx"}, {140, 20}, true, true, false},
        {"letter spacing counts in the fit", "aa bb", 69, {"aa", "bb"}, {22, 22}, true, true, true, 2},
        {"letter spacing counts in the fit, fitting", "aa bb", 70, {"aa bb"}, {58}, true, true, true, 2},
    };
    for (const auto& c : cases) {
        TextLayoutOptions o;
        o.fieldWidth = c.fieldWidth;
        o.wordWrap = c.wordWrap;
        o.multiLine = c.multiLine;
        o.fixedWidth = c.fixedWidth;
        o.letterSpacing = c.letterSpacing;
        const auto r = breakText(*font, c.text, o);
        EXPECT_EQ(r.rows, c.rows) << c.what;
        EXPECT_EQ(r.widths, std::vector<int32_t>(c.widths.begin(), c.widths.end())) << c.what;
        // The reported width is the field or the widest row, whichever is greater: 120 for a
        // twelve-letter word in a field of 50.
        int widest = c.fieldWidth;
        for (int w : c.widths) widest = std::max(widest, w);
        EXPECT_EQ(r.maxWidth, widest) << c.what;
    }
}

TEST(TextLayout, EveryCharacterOfALongTextIsShownOnceInOrder) {
    auto font = trelvox::testing::monoFont(10, 12);
    std::string text;
    // Words have 1 to 13 letters, so some are too wide even for a field of 100, and every seventh
    // is followed by two spaces. The field of 1 is narrower than a single character, where a
    // breaker that waits for a fit would not end.
    for (int i = 0; i < 200; ++i)
        text += std::string(std::size_t(1 + i % 13), char('a' + i % 26)) + (i % 7 ? " " : "  ");
    for (bool words : {true, false})
        for (int field : {1, 35, 100, 1000}) {
            TextLayoutOptions o;
            o.fieldWidth = field;
            o.wordWrap = words;
            o.multiLine = true;
            std::string shown;
            for (const auto& row : breakText(*font, text, o).rows) shown += row;
            // Word wrap may drop spaces at a break, so only the letters are compared. Breaking by
            // character must keep the spaces too, hence the stricter check below.
            auto letters = [](const std::string& s) {
                std::string out;
                for (char c : s)
                    if (c != ' ') out += c;
                return out;
            };
            EXPECT_EQ(letters(shown), letters(text)) << "words " << words << " field " << field;
            if (!words) {
                EXPECT_EQ(shown, text) << "field " << field;
            }
        }
}

TEST(TextLayout, RowsAlignInsideTheirBlock) {
    EXPECT_EQ(alignRow(TextAlign::CENTER, 100, 40), 30);
    // An odd remainder is rounded down: 59 / 2 gives 29.
    EXPECT_EQ(alignRow(TextAlign::CENTER, 100, 41), 29);
    EXPECT_EQ(alignRow(TextAlign::RIGHT, 100, 40), 60);
    // Values that name no alignment behave as left.
    for (int other : {TextAlign::LEFT, 0, -1, 4}) EXPECT_EQ(alignRow(other, 100, 40), 0) << other;
}

}  // namespace
