#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Tilemap.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "trelvox/models/Font.h"

namespace pugi {
class xml_document;
}

namespace trelvox::engine::graphics::fonts {

// One glyph, in atlas pixels.
struct FontSymbol {
    int32_t xoffset = 0;
    int32_t yoffset = 0;
    int32_t xadvance = 0;
    int32_t tileID = 0;
};

// The next character of a text from byte `i`, which moves past it. A "~x"
// and four hexadecimal digits is one character of that code; a "~" without
// four digits after its "x" is itself. A well-formed UTF-8 sequence is one
// character; any other byte stands for itself.
char32_t nextCharacter(std::string_view text, std::size_t& i);
// Each character of a UTF-8 text from 128 to 0xFFFF written as "~x" and
// four upper-case hex digits. Characters beyond stay as UTF-8, which
// nextCharacter reads whole; no four digits could name them. A text that is
// not valid UTF-8 is returned as it is.
std::string toPseudoUnicode(std::string_view text);
// ASCII letters upper-cased; the "~x" escapes stay as they are, so they
// still read as their characters.
std::string upperCaseKeepingEscapes(std::string_view text);

// A font whose glyphs are rectangles of one atlas bitmap, each with an
// offset and a pen advance; a descriptor's kerning pairs are not read.
// Built from an AngelCode descriptor and its page, or from a cell image whose
// cells are parted by a background colour (the built-in font).
class BitmapFont : public models::BitmapFontPort {
public:
    bool isDefault = false;
    // The descriptor's line height; 0 for a font not built from a descriptor.
    int32_t lineSpacing = 0;
    // The descriptor's baseline below the line's top.
    int32_t base = 0;

    // The glyphs of page 0 are the given page's: the caller supplies it.
    // Glyphs of other pages are left out rather than drawn from the wrong
    // image, and every glyph rectangle is clipped to its page.
    BitmapFont& loadAngelCode(platform::display::BitmapDataPtr page, const pugi::xml_document& descriptor);
    // Cells found row by row in `image`, named in order by `letters` (one
    // character each, read as nextCharacter reads); cells beyond the letters
    // are registered under code 0.
    BitmapFont& loadPixelizer(const platform::display::BitmapData& image, std::string_view letters);
    // The cell rectangles of a cell image, appended to `cells`, and the image
    // with its background made transparent.
    platform::display::BitmapDataPtr prepareBitmapData(const platform::display::BitmapData& image,
                                                       std::vector<platform::geom::Rectangle>& cells);

    // A rectangle of no width or height becomes 1 wide or high.
    void setGlyph(char32_t code, platform::geom::Rectangle rect, int32_t tileID, int32_t xoffset = 0,
                  int32_t yoffset = 0, int32_t xadvance = 0);
    void reset();
    void dispose();

    // One tile per visible glyph at (x, y) onwards; the map must show this
    // font's tileset.
    void render(platform::display::Tilemap& map, std::string_view text, double alpha, int32_t x, int32_t y,
                int32_t letterSpacing, double fontScale) const;
    // The text drawn over the target's content, tinted by `color` when
    // useColor is set.
    void renderToImg(platform::display::BitmapData& target, std::string_view text, int32_t color, double alpha,
                     int32_t x, int32_t y, int32_t letterSpacing, double fontScale, bool useColor = true) const;

    // The scaled advances of the glyphs, rounded half up, plus
    // the spacing between each two glyphs: exactly what render covers.
    int32_t getTextWidth(const std::string& text, int32_t letterSpacing = 0, double fontScale = 1.0) const override;
    int32_t getFontHeight() const override { return maxHeight_; }
    int32_t get_numLetters() const { return numLetters_; }
    bool containsCharacter(char32_t code) const;
    const FontSymbol* glyph(char32_t code) const;
    const platform::display::TilesetPtr& getTileset() const { return tileset_; }
    // The page files the descriptor lists, by page id.
    const std::map<int32_t, std::string>& pages() const { return pages_; }

    static int32_t toARGB(int32_t rgb, int32_t alpha) { return int32_t(uint32_t(rgb) + uint32_t(alpha) * 0x1000000u); }

    static void store(const std::string& name, std::shared_ptr<BitmapFont> font);
    static std::shared_ptr<BitmapFont> fetch(const std::string& name);
    // Makes the font resources build their glyphs with this class.
    static void install();

private:
    std::unordered_map<char32_t, FontSymbol> glyphs_;
    std::map<int32_t, std::string> pages_;
    int32_t numLetters_ = 0;
    platform::display::TilesetPtr tileset_;
    std::u32string glyphString_;
    int32_t maxHeight_ = 0;

    static std::map<std::string, std::shared_ptr<BitmapFont>>& storedFonts();
};

// Measures a text one character at a time, as BitmapFont::getTextWidth
// measures it whole, so that breaking a line costs one pass.
class TextMeasure {
public:
    TextMeasure(const BitmapFont& font, int32_t letterSpacing, double fontScale)
        : font_(&font), spacing_(letterSpacing), scale_(fontScale) {}
    void add(char32_t code);
    void add(std::string_view text);
    int32_t width() const;
    bool empty() const { return glyphs_ == 0; }

private:
    const BitmapFont* font_;
    int32_t spacing_;
    double scale_;
    int64_t advances_ = 0;
    int32_t glyphs_ = 0;
};

}  // namespace trelvox::engine::graphics::fonts
