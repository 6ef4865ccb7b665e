#pragma once

#include <memory>

#include "trelvox/graphics/fonts/BitmapFont.h"

namespace trelvox::graphics::fonts {

// The font labels fall back on when the data gives them none: printable
// ASCII in a small pixel style, white on transparent, seven pixels high.
class DefaultFontGenerator {
public:
    // Builds the font once and stores it as "default"; later calls return it.
    static std::shared_ptr<BitmapFont> generateAndStoreDefaultFont();
    // The cell image the font is read from, and the letters of its cells.
    static platform::display::BitmapDataPtr cellImage();
    static std::string letters();
};

// The glyphs of a font resource: its bitmap font, or the built-in one when
// it has none loaded.
std::shared_ptr<BitmapFont> glyphFontOf(const models::Font& resource);

}  // namespace trelvox::graphics::fonts
