// Bitmap fonts: reading texts with their escapes, building glyphs from a
// descriptor or a cell image, measuring and drawing lines.
#include "trelvox/engine/graphics/fonts/BitmapFont.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/TestFonts.h"
#include "trelvox/engine/graphics/fonts/DefaultFontGenerator.h"

namespace {

using trelvox::engine::graphics::fonts::BitmapFont;
using trelvox::engine::graphics::fonts::DefaultFontGenerator;
using trelvox::engine::graphics::fonts::nextCharacter;
using trelvox::engine::graphics::fonts::upperCaseKeepingEscapes;
using trelvox::testing::blockFont;
using trelvox::testing::blockFontFiles;
using trelvox::testing::loadFont;
namespace display = platform::display;

std::u32string codesOf(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) out += nextCharacter(text, i);
    return out;
}

TEST(TextCharacters, EscapesAndUtf8ReadAsOneCharacterAndNothingIsReadPastTheEnd) {
    struct Case {
        std::string text;
        std::u32string codes;
    };
    const std::vector<Case> cases = {
        {"AB", U"AB"},
        {"", U""},
        {"A~x00e9B", U"A\u00e9B"},
        {"~x00E9", U"\u00e9"},  // escapes made by the scripting API are upper-case
        {"~x20ac!", U"\u20ac!"},
        {"~x00e", U"~x00e"},  // cut at the end: its characters as they stand
        {"~x", U"~x"},
        {"~", U"~"},
        {"~X00E9", U"~X00E9"},  // only a lower-case x starts an escape
        {"~xyz12", U"~xyz12"},  // no digits: nothing is swallowed
        {"~~x0041", U"~A"},
        {"caf\xC3\xA9", U"caf\u00e9"},
        {"\xE2\x82\xAC", U"\u20ac"},
        {"\xC3", U"\u00c3"},                      // a sequence cut at the end
        {"\xC0\xAF", U"\u00c0\u00af"},            // overlong
        {"\xED\xA0\x80", U"\u00ed\u00a0\u0080"},  // a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(codesOf(c.text), c.codes) << c.text;
}

TEST(TextCharacters, UpperCasingKeepsEscapesWhole) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc xyz", "ABC XYZ"},
        {"caf~x00e9 ok", "CAF~x00e9 OK"},
        {"~xabcdx", "~xabcdX"},
        {"~x00e", "~X00E"},  // not an escape: upper-cased like any text
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(upperCaseKeepingEscapes(in), out) << in;
}

TEST(TextCharacters, NonAsciiCharactersAreWrittenAsEscapesThatReadBack) {
    using trelvox::engine::graphics::fonts::toPseudoUnicode;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc", "abc"},
        {"", ""},
        {"\xC3\xA9", "~x00E9"},
        {"caf\xC3\xA9 \xE2\x82\xAC"
         "5",
         "caf~x00E9 ~x20AC5"},
        {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},  // beyond four digits: kept as UTF-8
        {"ok \xC3( no", "ok \xC3( no"},              // not UTF-8: unchanged
        {"\xE9t\xE9", "\xE9t\xE9"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(toPseudoUnicode(in), out) << in;
        EXPECT_EQ(codesOf(toPseudoUnicode(in)), codesOf(in)) << in;
    }
}

TEST(BitmapFontDescriptor, GlyphsTakeTheirMetricsFromTheDescriptor) {
    auto font = blockFont({
        {'A', 8, 10, 6, 3, 2},  // wider than its advance: advances its width, no x offset
        {' ', 0, 0, 4, 0, 5},   // the space: no size, y offset 1
        {'B', 5, 9, 7, 1, 4},
        {'B', 6, 9, 9, 0, 0},     // a second B replaces the first
        {'C', 4, 4, 5, 0, 0, 1},  // on a page the font was not given
    });
    ASSERT_NE(font->glyph('A'), nullptr);
    EXPECT_EQ(font->glyph('A')->xadvance, 8);
    EXPECT_EQ(font->glyph('A')->xoffset, 0);
    EXPECT_EQ(font->glyph('A')->yoffset, 2);
    EXPECT_EQ(font->glyph(' ')->yoffset, 1);
    EXPECT_EQ(font->glyph('B')->xadvance, 9);
    EXPECT_EQ(font->glyph('B')->tileID, 3);
    EXPECT_EQ(font->glyph('C'), nullptr);
    EXPECT_EQ(font->get_numLetters(), 4);
    EXPECT_TRUE(font->containsCharacter('B'));
    EXPECT_FALSE(font->containsCharacter('C'));
    // The tallest glyph bottom: B's 9 + 4.
    EXPECT_EQ(font->getFontHeight(), 13);
    const auto& tiles = *font->getTileset();
    EXPECT_EQ(tiles.getRect(font->glyph(' ')->tileID).width, 1);
    EXPECT_EQ(tiles.getRect(font->glyph(' ')->tileID).height, 1);
}

TEST(BitmapFontDescriptor, PagesAndLineMetricsAreReadKerningPairsAreNot) {
    auto files = blockFontFiles({{'A', 4, 4, 5}, {'V', 4, 4, 5}}, 17, {{'A', 'V', -2}, {'V', 'A', 3}});
    auto font = loadFont(files.page, files.descriptor);
    EXPECT_EQ(font->lineSpacing, 17);
    ASSERT_EQ(font->pages().size(), 1u);
    EXPECT_EQ(font->pages().at(0), "blocks.png");
    EXPECT_EQ(font->getTextWidth("AV"), 10);
    EXPECT_EQ(font->getTextWidth("VA"), 10);
}

TEST(BitmapFontDescriptor, GlyphRectanglesAreClippedToTheirPage) {
    auto page = std::make_shared<display::BitmapData>(20, 10, true, 0);
    auto font = loadFont(page,
                         "<font><chars>"
                         "<char id=\"65\" x=\"15\" y=\"6\" width=\"10\" height=\"10\" xadvance=\"10\"/>"
                         "<char id=\"66\" x=\"-5\" y=\"-5\" width=\"8\" height=\"8\" xadvance=\"8\"/>"
                         "<char id=\"67\" x=\"40\" y=\"2\" width=\"5\" height=\"5\" xadvance=\"5\"/>"
                         "<char id=\"-3\" x=\"0\" y=\"0\" width=\"5\" height=\"5\" xadvance=\"5\"/>"
                         "<char id=\"68\" x=\"junk\" width=\"3\" height=\"2\" xadvance=\"4\"/>"
                         "</chars></font>");
    const auto& tiles = *font->getTileset();
    auto rect = [&](char32_t c) { return tiles.getRect(font->glyph(c)->tileID); };
    EXPECT_EQ(rect('A').x, 15);
    EXPECT_EQ(rect('A').width, 5);
    EXPECT_EQ(rect('A').height, 4);
    EXPECT_EQ(rect('B').x, 0);
    EXPECT_EQ(rect('B').width, 3);
    EXPECT_EQ(rect('B').height, 3);
    // Wholly outside: the 1 x 1 of an empty glyph, at the page's edge.
    EXPECT_EQ(rect('C').width, 1);
    EXPECT_EQ(rect('C').x, 20);
    // A negative id is no character; an unreadable attribute counts as 0.
    EXPECT_EQ(font->get_numLetters(), 4);
    EXPECT_EQ(rect('D').x, 0);
    EXPECT_EQ(font->glyph('D')->xadvance, 4);
}

TEST(BitmapFontDescriptor, MetricsAtTheEndOfTheIntRangeSaturate) {
    auto page = std::make_shared<display::BitmapData>(8, 8, true, 0);
    auto font = loadFont(page,
                         "<font><chars>"
                         "<char id=\"65\" width=\"3\" height=\"3\" yoffset=\"99999999999\" xadvance=\"2147483647\"/>"
                         "<char id=\"66\" width=\"3\" height=\"3\" xadvance=\"2147483647\"/>"
                         "</chars></font>");
    EXPECT_EQ(font->getFontHeight(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(font->getTextWidth("AB", 1), std::numeric_limits<int32_t>::max());
}

TEST(BitmapFontDescriptor, AFontWithoutPageOrGlyphsIsEmpty) {
    pugi::xml_document doc;
    doc.load_string("<font><chars><char id=\"65\" width=\"3\" height=\"3\" xadvance=\"3\"/></chars></font>");
    BitmapFont none;
    none.loadAngelCode(nullptr, doc);
    EXPECT_EQ(none.get_numLetters(), 0);
    EXPECT_EQ(none.getFontHeight(), 0);
    EXPECT_EQ(none.getTextWidth("AAA", 2), 0);
}

TEST(BitmapFontMeasure, WidthsOfTexts) {
    auto font = blockFont({{'A', 9, 12, 10}, {'B', 9, 12, 10}, {0xE9, 9, 12, 10}, {' ', 0, 0, 10}, {'s', 6, 8, 7}}, 0,
                          {{'A', 'B', -3}});
    struct Case {
        std::string text;
        int spacing;
        double scale;
        int width;
    };
    const std::vector<Case> cases = {
        {"", 5, 1, 0},
        {"B", 5, 1, 10},
        {"BA", 5, 1, 25},
        {"BA~x00e9", 7, 1, 44},  // the escape is one glyph, spaced once
        {"B\x01"
         "A",
         3, 1, 23},         // a character without a glyph is neither measured nor spaced
        {"AB", 0, 1, 20},   // the pair's kerning is not read
        {"s", 0, 1.5, 11},  // 10.5 rounds half up
        {"B A", 0, 2, 60},
        {"~x00e", 0, 1, 0},  // a cut escape: characters without glyphs
    };
    for (const auto& c : cases) EXPECT_EQ(font->getTextWidth(c.text, c.spacing, c.scale), c.width) << c.text;
}

TEST(BitmapFontMeasure, TheMeasuredWidthIsTheDrawnWidth) {
    // Glyphs fill their whole advance, so the drawn pixels end where the pen does.
    auto font = blockFont({{'A', 10, 6, 10}, {'B', 7, 6, 7}, {0xE9, 4, 6, 4}, {' ', 0, 0, 5}}, 0, {{'A', 'B', -3}});
    struct Case {
        std::string text;
        int spacing;
        double scale;
    };
    const std::vector<Case> cases = {
        {"AB", 0, 1}, {"AB", 3, 1}, {"A~x00e9B", 4, 1}, {"B B A", 2, 1}, {"BAB", 1, 2}, {"A~x00e9", 6, 2},
    };
    for (const auto& c : cases) {
        const int w = font->getTextWidth(c.text, c.spacing, c.scale);
        display::BitmapData img(w + 20, 20, true, 0);
        font->renderToImg(img, c.text, 0xFFFFFF, 1, 0, 0, c.spacing, c.scale);
        int right = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if ((img.getPixel32(x, y) >> 24) != 0) right = x;
        EXPECT_EQ(right + 1, w) << c.text << " spacing " << c.spacing << " scale " << c.scale;
    }
}

TEST(BitmapFontDraw, OneTilePerVisibleGlyphAtItsOffset) {
    auto font = blockFont({{'A', 4, 5, 6, 1, 2}, {' ', 0, 0, 3}, {'B', 4, 5, 5}});
    display::Tilemap map(100, 20, font->getTileset());
    font->render(map, "A B?A", 0.5, 10, 20, 2, 2);
    ASSERT_EQ(map.numTiles(), 3);
    // The pen: 10; A at +2, then 12 + 2; the space 6 + 2; B; "?" has no glyph; A.
    const std::vector<std::pair<double, double>> at = {{12, 24}, {32, 20}, {46, 24}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(map.getTileAt(i)->x, at[std::size_t(i)].first) << i;
        EXPECT_EQ(map.getTileAt(i)->y, at[std::size_t(i)].second) << i;
        EXPECT_EQ(map.getTileAt(i)->scaleX, 2);
        EXPECT_EQ(map.getTileAt(i)->alpha, 0.5);
    }
}

TEST(BitmapFontDraw, RenderToImageTintsWhiteGlyphsAndKeepsWhatWasThere) {
    auto font = blockFont({{'A', 3, 3, 4}});
    display::BitmapData img(10, 5, true, 0xFF000080);
    font->renderToImg(img, "A", 0xFF8000, 1, 1, 0, 0, 1);
    EXPECT_EQ(img.getPixel32(1, 1), 0xFFFF8000u);
    EXPECT_EQ(img.getPixel32(6, 1), 0xFF000080u);
    font->renderToImg(img, "A", 0xFF8000, 1, 5, 0, 0, 1, false);
    EXPECT_EQ(img.getPixel32(6, 1), 0xFFFFFFFFu);
}

TEST(BitmapFontCells, CellsAreFoundRowByRowAndNamedInOrder) {
    // Grey background; three cells on one band, one on the next.
    display::BitmapData image(12, 9, true, 0xFF888888);
    image.fillRect({1, 1, 2, 3}, 0xFFFFFFFF);
    image.fillRect({4, 1, 3, 2}, 0x00000000);
    image.fillRect({8, 1, 1, 1}, 0xFFFFFFFF);
    image.fillRect({1, 5, 4, 3}, 0xFFFFFFFF);
    BitmapFont font;
    font.loadPixelizer(image, "ab~x00e9");
    ASSERT_EQ(font.get_numLetters(), 4);
    EXPECT_EQ(font.glyph('a')->xadvance, 2);
    EXPECT_EQ(font.glyph('b')->xadvance, 3);
    EXPECT_EQ(font.glyph(0xE9)->xadvance, 1);
    EXPECT_EQ(font.glyph(0)->xadvance, 4);  // more cells than letters
    EXPECT_EQ(font.getFontHeight(), 3);
    // The background is transparent in the font's own copy; cells keep their pixels.
    const auto& page = *font.getTileset()->bitmapData();
    EXPECT_EQ(page.getPixel32(0, 0), 0u);
    EXPECT_EQ(page.getPixel32(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image.getPixel32(0, 0), 0xFF888888u);
}

TEST(BuiltInFont, NinetySixRecordsOfPrintableAsciiButTheBacktickSevenPixelsHigh) {
    // Every record: a letter, its width and height as digits, and that many bits.
    const std::string& data = DefaultFontGenerator::fontData();
    std::size_t records = 0, at = 0;
    while (at + 3 <= data.size()) {
        const int w = data[at + 1] - '0', h = data[at + 2] - '0';
        EXPECT_TRUE(w >= 2 && w <= 6 && (h == 6 || h == 7)) << "record " << records;
        const std::string bits = data.substr(at + 3, std::size_t(w * h));
        EXPECT_EQ(bits.find_first_not_of("01"), std::string::npos) << "record " << records;
        at += 3 + std::size_t(w * h);
        ++records;
    }
    EXPECT_EQ(at, data.size());
    EXPECT_EQ(records, 96u);
    const auto image = DefaultFontGenerator::cellImage();
    EXPECT_EQ(image->width(), 700);
    EXPECT_EQ(image->height(), 9);
    EXPECT_EQ(image->getPixel32(0, 0), 0xFF888888u);

    auto font = DefaultFontGenerator::generateAndStoreDefaultFont();
    EXPECT_EQ(font, BitmapFont::fetch("default"));
    EXPECT_EQ(font, DefaultFontGenerator::generateAndStoreDefaultFont());
    EXPECT_EQ(font->getFontHeight(), 7);
    EXPECT_EQ(font->get_numLetters(), 96);
    // The cell a character's glyph comes from: its code's place, the last
    // place for the backslash; "}" and the apostrophe, met twice, keep their
    // second cell.
    auto cellOf = [](char32_t c) {
        if (c == '\\') return 95;
        if (c == '\'') return '`' - 32;
        return int(c) - 32;
    };
    for (char32_t c = 32; c < 127; ++c) {
        if (c == '`') {
            EXPECT_EQ(font->glyph(c), nullptr);
            EXPECT_FALSE(font->containsCharacter(c));
            continue;
        }
        ASSERT_NE(font->glyph(c), nullptr) << char(c);
        EXPECT_GE(font->glyph(c)->xadvance, 2) << char(c);
        EXPECT_LE(font->glyph(c)->xadvance, 6) << char(c);
        EXPECT_EQ(font->getTileset()->getRect(font->glyph(c)->tileID).x, 1 + 7 * double(cellOf(c))) << char(c);
    }
    EXPECT_EQ(font->getTextWidth("Hi"), 12);
    EXPECT_EQ(font->getTextWidth("a`b"), font->getTextWidth("ab"));
    EXPECT_EQ(BitmapFont::fetch("never stored"), nullptr);
}

}  // namespace
