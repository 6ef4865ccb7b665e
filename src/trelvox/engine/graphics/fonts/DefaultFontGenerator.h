#pragma once

#include <memory>
#include <string>

#include "trelvox/engine/graphics/fonts/BitmapFont.h"

namespace trelvox::engine::graphics::fonts {

// The font labels fall back on when the data gives them none: printable
// ASCII but the backtick in a small pixel style, white on transparent, seven
// pixels high, read from 96 glyph records.
class DefaultFontGenerator {
public:
    // Builds the font once and stores it as "default"; later calls return it.
    static std::shared_ptr<BitmapFont> generateAndStoreDefaultFont();
    // The glyph records, one after another: the letter, its width and height
    // as one digit each, then width x height of "0" and "1", row by row.
    static const std::string& fontData();
    // The cell image the font is read from (record k at (1 + 7k, 1) on grey,
    // its "1" white and its "0" transparent), and the letters of its cells.
    static platform::display::BitmapDataPtr cellImage();
    static std::string letters();
};

// The glyphs of a font resource: its bitmap font, or the built-in one when
// it has none loaded.
std::shared_ptr<BitmapFont> glyphFontOf(const models::Font& resource);

}  // namespace trelvox::engine::graphics::fonts
