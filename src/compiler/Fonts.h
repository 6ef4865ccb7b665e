#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiler/Art.h"

namespace compiler {

// The characters every generated font holds: printable Latin-1 (the
// no-break space included) and the typographic apostrophe U+2019.
std::vector<char32_t> baseCharacters();

// A bitmap font made from a TrueType or OpenType font: the descriptor the
// engine's font reader parses (AngelCode BMFont, XML form) and its one page.
// The engine reads the descriptor's lineHeight as the space a label adds
// between rows below the glyphs' height (`glyphHeight`, the lowest glyph
// bottom below a row's top), so the descriptor holds what puts rows
// `lineHeight` apart: the font's line height, or the glyphs' height where
// that is more.
struct BitmapFontFiles {
    std::string descriptor;
    BitmapData page{0, 0};
    int lineHeight = 0;
    int glyphHeight = 0;
};

// A rim round every glyph, so that one font reads on light and dark alike.
struct FontOutline {
    int width = 0;            // pixels; 0 draws none
    std::uint32_t color = 0;  // 0xRRGGBB
};

// A font file loaded once and rasterised at several sizes.
class FontFace {
public:
    // `at` names the source field in errors; the bytes are the font file.
    FontFace(std::vector<std::uint8_t> bytes, std::string shown, const Node& at);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Glyphs of `characters` (ascending, no repeats) at `pixels` pixels per
    // em; every character must have a glyph in the font. `pageFile` is the
    // page name written in the descriptor; the glyphs are drawn in `color`
    // (0xRRGGBB), their coverage as alpha. With an outline of `outline.width`
    // pixels, each glyph stands on its shape widened by that much in the
    // outline's colour, and advances that much further.
    BitmapFontFiles rasterise(int pixels, const std::vector<char32_t>& characters, const std::string& pageFile,
                              const Node& at, std::uint32_t color = 0xFFFFFF, FontOutline outline = {}) const;

private:
    std::vector<std::uint8_t> bytes_;
    std::string shown_;
    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
};

}  // namespace compiler
