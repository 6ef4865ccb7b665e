#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "trelvox/engine/graphics/fonts/BitmapFont.h"

namespace trelvox::engine::graphics::fonts {

// Horizontal alignment of a label's rows; any other value aligns left.
struct TextAlign {
    static constexpr int32_t LEFT = 1;
    static constexpr int32_t RIGHT = 2;
    static constexpr int32_t CENTER = 3;
};

struct TextLayoutOptions {
    int32_t fieldWidth = 1;  // at least 1
    bool fixedWidth = true;  // break rows at the field width
    bool wordWrap = true;    // break between words, else between characters
    bool multiLine = false;  // every row, else the first one only
    int32_t letterSpacing = 0;
    double fontScale = 1.0;
};

struct TextRows {
    std::vector<std::string> rows;
    std::vector<int32_t> widths;  // of each row, as the font measures it
    int32_t maxWidth = 0;         // the field width or the widest row, whichever is more
};

// Breaks a text into the rows a label shows. Lines end at newlines. With a
// fixed width, a word goes on the row while it and one trailing space fit;
// a word wider than the field on its own takes a row of its own, and in
// character mode a line is cut wherever the next character would not fit.
// Nothing is dropped but the spaces a row breaks at (and, without
// multiLine, every row after the first); the "~x" escapes stay whole.
TextRows breakText(const BitmapFont& font, std::string_view text, const TextLayoutOptions& options);

// Where a row of width w starts inside a block of the given width.
int32_t alignRow(int32_t alignment, int32_t blockWidth, int32_t w);

}  // namespace trelvox::engine::graphics::fonts
