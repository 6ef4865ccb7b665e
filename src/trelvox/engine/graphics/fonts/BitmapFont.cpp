/*
 * Loads bitmap fonts, measures texts and draws them as tiles. A font comes either from a page with
 * an XML descriptor or from one image whose glyph cells are found by scanning; both ways end in
 * setGlyph, which adds a rectangle to the tileset and a symbol to the glyph map. Measuring and
 * drawing both read texts through nextCharacter and pass over characters without a glyph, so they
 * agree on which ones count. Fonts are shared by name in a store, and install must run before the
 * engine's font model can create them through its hook.
 */
#include "trelvox/engine/graphics/fonts/BitmapFont.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/display/ColorTransform.h"
#include "platform/render/BitmapDraw.h"
#include "trelvox/engine/Config.h"

namespace trelvox::engine::graphics::fonts {

using platform::display::BitmapData;
using platform::geom::Rectangle;

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code of "~x" and four hex digits at i, or -1.
int32_t escapeAt(std::string_view text, std::size_t i) {
    // All six characters must be there. "~x0041" builds up 0, 0, 4 and then 4 * 16 + 1 = 65. Four
    // digits reach at most 0xFFFF, so -1 cannot be mistaken for a code.
    if (i + 6 > text.size() || text[i] != '~' || text[i + 1] != 'x') return -1;
    int32_t code = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const int d = hexDigit(text[k]);
        if (d < 0) return -1;
        code = code * 16 + d;
    }
    return code;
}

// A missing attribute reads as 0, so a character without a page counts as being on page 0.
int32_t attribute(const pugi::xml_node& node, const char* name) { return node.attribute(name).as_int(0); }

bool isCharacterCode(long long code) { return code >= 0 && code <= 0x10FFFF; }

// The part of r inside a page of w x h.
Rectangle clipToPage(const Rectangle& r, int w, int h) {
    // Clamps both edges, not the width: x = -5 with width 20 becomes 0 to 15, width 15. A
    // rectangle wholly outside ends with width or height 0, which setGlyph raises to 1.
    const double x0 = std::clamp(r.x, 0.0, double(w)), x1 = std::clamp(r.x + r.width, 0.0, double(w));
    const double y0 = std::clamp(r.y, 0.0, double(h)), y1 = std::clamp(r.y + r.height, 0.0, double(h));
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

}  // namespace

// Needs i < text.size(), and moves i on by at least one byte, so loops that call it until the end
// finish on malformed text too.
char32_t nextCharacter(std::string_view text, std::size_t& i) {
    const int32_t escaped = escapeAt(text, i);
    if (escaped >= 0) {
        i += 6;
        return char32_t(escaped);
    }
    const auto b = static_cast<unsigned char>(text[i]);
    // Length by lead byte. Continuation bytes, 0xC0, 0xC1 and those from 0xF5 up cannot start a
    // character and get 0.
    std::size_t len = b < 0x80                  ? 1
                      : (b >= 0xC2 && b < 0xE0) ? 2
                      : (b >= 0xE0 && b < 0xF0) ? 3
                      : (b >= 0xF0 && b < 0xF5) ? 4
                                                : 0;
    if (len > 1 && i + len <= text.size()) {
        // The mask keeps the payload bits of the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3 <<
        // 6) | 0x29 gives 0xE9.
        char32_t code = b & (0xFF >> (len + 1));
        bool ok = true;
        for (std::size_t k = 1; k < len && ok; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            ok = (c & 0xC0) == 0x80;
            code = (code << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and codes past Unicode are not characters.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && code >= kLeast[len] && code <= 0x10FFFF && !(code >= 0xD800 && code < 0xE000)) {
            i += len;
            return code;
        }
    }
    // Reached by ASCII and by bytes that form no valid sequence. Such a byte stands for the code
    // of its own value, and reading goes on at the next one.
    ++i;
    return b;
}

// Turns "é" into "~x00E9", the form nextCharacter reads back to the same code.
std::string toPseudoUnicode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += char(b);
            ++i;
            continue;
        }
        // A "~x" escape already in the text is ASCII and copied as it is;
        // here only UTF-8 sequences remain.
        std::size_t at = i;
        const char32_t code = nextCharacter(text, at);
        // A byte of 0x80 or more that used up only itself was malformed, so the text is not sound
        // UTF-8 and is given back whole and unchanged.
        if (at - i < 2) return std::string(text);
        // Four hex digits cannot hold such a code, so it stays as UTF-8, which nextCharacter reads
        // as well.
        if (code > 0xFFFF) {
            out.append(text.substr(i, at - i));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "~x%04X", unsigned(code));
            out += buf;
        }
        i = at;
    }
    return out;
}

std::string upperCaseKeepingEscapes(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        // Upper-casing inside an escape would turn "~x" into "~X", which is no longer recognised.
        // Only ASCII letters change; the bytes of UTF-8 sequences are left alone.
        if (escapeAt(out, i) >= 0) {
            i += 6;
            continue;
        }
        if (out[i] >= 'a' && out[i] <= 'z') out[i] = char(out[i] - 'a' + 'A');
        ++i;
    }
    return out;
}

// ---- loading ----

void BitmapFont::reset() {
    tileset_.reset();
    numLetters_ = 0;
    glyphs_.clear();
    pages_.clear();
    maxHeight_ = 0;
    glyphString_.clear();
    lineSpacing = 0;
    base = 0;
}

void BitmapFont::dispose() { reset(); }

// Without a page the font ends up empty, the former glyphs gone.
BitmapFont& BitmapFont::loadAngelCode(platform::display::BitmapDataPtr page, const pugi::xml_document& descriptor) {
    reset();
    if (!page) return *this;
    // The size is read before the page is moved into the tileset, as the pointer is empty
    // afterwards.
    const int pageWidth = page->width(), pageHeight = page->height();
    tileset_ = std::make_shared<platform::display::Tileset>(std::move(page));
    pugi::xml_node chars;
    for (auto fontNode : descriptor.children("font")) {
        for (auto child : fontNode.children()) {
            const std::string_view name = child.name();
            if (name == "common") {
                lineSpacing = attribute(child, "lineHeight");
                base = attribute(child, "base");
            } else if (name == "chars") {
                chars = child;  // the last list counts
            } else if (name == "pages") {
                for (auto p : child.children("page")) pages_[attribute(p, "id")] = p.attribute("file").as_string();
            }
            // Kerning pairs are not read: texts are laid out by the advances
            // alone, as the game's texts were measured.
        }
    }
    if (!chars) return *this;
    int32_t n = 0;
    for (auto c : chars.children("char")) {
        const long long code = c.attribute("id").as_llong(0);
        // Only page 0 is loaded. A skipped character must not raise n, because n has to match the
        // place of its rectangle in the tileset.
        if (!isCharacterCode(code) || attribute(c, "page") != 0) continue;
        Rectangle rect{double(attribute(c, "x")), double(attribute(c, "y")), double(attribute(c, "width")),
                       double(attribute(c, "height"))};
        int32_t xoffset = attribute(c, "xoffset");
        int32_t advance = attribute(c, "xadvance");
        // The glyph's own width is the least it advances by.
        if (advance < rect.width) {
            // A width of 12 with offset 2 and advance 10 becomes advance 12 and offset 0. The
            // descriptor's width counts here, before clipping to the page.
            advance = int32_t(rect.width);
            xoffset = 0;
        }
        const int32_t yoffset = code == 32 ? 1 : attribute(c, "yoffset");
        glyphString_ += char32_t(code);
        setGlyph(char32_t(code), clipToPage(rect, pageWidth, pageHeight), n, xoffset, yoffset, advance);
        ++n;
    }
    return *this;
}

// The image must not be empty, since its top left pixel sets the background colour. Cells are
// listed row by row from the left, the order in which loadPixelizer hands out the letters.
platform::display::BitmapDataPtr BitmapFont::prepareBitmapData(const BitmapData& image, std::vector<Rectangle>& cells) {
    const int w = image.width(), h = image.height();
    const uint32_t background = image.getPixel32(0, 0);
    const uint32_t backgroundRgb = background & 0xFFFFFF;
    auto isBackground = [&](int x, int y) { return (image.getPixel32(x, y) & 0xFFFFFF) == backgroundRgb; };
    for (int y = 0; y < h;) {
        int rowHeight = 0;
        for (int x = 0; x < w;) {
            if (isBackground(x, y)) {
                ++x;
                continue;
            }
            // Width is measured along the cell's top row and height down its left column, so a
            // background pixel on either of these edges ends the cell early.
            int cw = 0, ch = 0;
            while (x + cw < w && !isBackground(x + cw, y)) ++cw;
            while (y + ch < h && !isBackground(x, y + ch)) ++ch;
            cells.push_back({double(x), double(y), double(cw), double(ch)});
            rowHeight = std::max(rowHeight, ch);
            maxHeight_ = std::max(maxHeight_, ch);
            // Steps over the cell and a gap of one pixel: a cell at 1 with width 8 continues the
            // scan at 10.
            x += cw + 1;
        }
        // Goes below the tallest cell of the row. A line without cells has height 0 and moves the
        // scan down by one.
        y += rowHeight + 1;
    }
    // Clears the background in a copy, leaving the caller's image as it was. This compares alpha
    // too, unlike the scan above, which looks at the colour alone.
    auto out = image.clone();
    uint32_t* px = out->mutablePixels();
    for (std::size_t i = 0, n = std::size_t(w) * std::size_t(h); i < n; ++i)
        if (px[i] == background) px[i] = 0;
    return out;
}

BitmapFont& BitmapFont::loadPixelizer(const BitmapData& image, std::string_view letters) {
    reset();
    std::vector<char32_t> codes;
    for (std::size_t i = 0; i < letters.size();) codes.push_back(nextCharacter(letters, i));
    glyphString_.assign(codes.begin(), codes.end());
    if (image.width() == 0 || image.height() == 0) return *this;
    std::vector<Rectangle> cells;
    tileset_ = std::make_shared<platform::display::Tileset>(prepareBitmapData(image, cells));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Cells beyond the letters share code 0, each replacing the symbol before it. Letters
        // beyond the cells stay in glyphString_ but have no glyph.
        const char32_t code = i < codes.size() ? codes[i] : 0;
        setGlyph(code, cells[i], int32_t(i), 0, 0, int32_t(cells[i].width));
    }
    return *this;
}

// The tileID must be the place of the rectangle added here, which is why both loaders count from 0
// on a freshly reset font. A repeated code replaces the symbol, but its rectangle and the count in
// numLetters_ remain.
void BitmapFont::setGlyph(char32_t code, Rectangle rect, int32_t tileID, int32_t xoffset, int32_t yoffset,
                          int32_t xadvance) {
    if (rect.width == 0) rect.width = 1;
    if (rect.height == 0) rect.height = 1;
    if (!tileset_) tileset_ = std::make_shared<platform::display::Tileset>(nullptr);
    tileset_->addRect(rect);
    glyphs_[code] = FontSymbol{xoffset, yoffset, xadvance, tileID};
    ++numLetters_;
    // Offsets come from the descriptor as they stand: the sum may pass the int range.
    const int64_t bottom = int64_t(std::floor(rect.height)) + yoffset;
    if (bottom > maxHeight_) maxHeight_ = int32_t(std::min<int64_t>(bottom, std::numeric_limits<int32_t>::max()));
}

// ---- reading ----

const FontSymbol* BitmapFont::glyph(char32_t code) const {
    auto it = glyphs_.find(code);
    return it == glyphs_.end() ? nullptr : &it->second;
}

bool BitmapFont::containsCharacter(char32_t code) const { return glyphString_.find(code) != std::u32string::npos; }

void TextMeasure::add(char32_t code) {
    const FontSymbol* g = font_->glyph(code);
    // A character without a glyph adds neither an advance nor a letter space, just as render skips
    // it.
    if (!g) return;
    advances_ += g->xadvance;
    ++glyphs_;
}

void TextMeasure::add(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) add(nextCharacter(text, i));
}

int32_t TextMeasure::width() const {
    // Rounds the scaled sum once, then adds the unscaled spacing between glyphs. Advances 10 and
    // 11 at scale 1.5 give 31.5, rounded to 32; spacing 2 makes 34.
    double w = std::floor(scale_ * double(advances_) + 0.5);
    if (glyphs_ > 1) w += double(spacing_) * double(glyphs_ - 1);
    constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    // Converting NaN or a value outside the range to an integer is undefined, so both are caught
    // first.
    return std::isnan(w) ? 0 : int32_t(std::clamp(w, lo, hi));
}

int32_t BitmapFont::getTextWidth(const std::string& text, int32_t letterSpacing, double fontScale) const {
    TextMeasure m(*this, letterSpacing, fontScale);
    m.add(text);
    return m.width();
}

// ---- drawing ----

void BitmapFont::render(platform::display::Tilemap& map, std::string_view text, double alpha, int32_t x, int32_t y,
                        int32_t letterSpacing, double fontScale) const {
    double penX = x;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t code = nextCharacter(text, i);
        const FontSymbol* g = glyph(code);
        if (!g) continue;
        // A space gets no tile but still moves the pen.
        if (code != 32) {
            auto tile = std::make_shared<platform::display::Tile>(g->tileID, g->xoffset * fontScale + penX,
                                                                  g->yoffset * fontScale + y, fontScale, fontScale);
            tile->alpha = alpha;
            map.addTile(std::move(tile));
        }
        // The pen stays fractional and the spacing is not scaled: from 10, advance 8 at scale 2
        // with spacing 1 leads to 27.
        penX += g->xadvance * fontScale + letterSpacing;
    }
}

void BitmapFont::renderToImg(BitmapData& target, std::string_view text, int32_t color, double alpha, int32_t x,
                             int32_t y, int32_t letterSpacing, double fontScale, bool useColor) const {
    if (!tileset_) return;
    platform::display::Tilemap map(target.width(), target.height(), tileset_, engine::Config::antialias);
    render(map, text, alpha, x, y, letterSpacing, fontScale);
    platform::display::ColorTransform tint;
    // The colour multiplies the glyph's own, so white glyphs take it exactly: 0xFF8000 gives 1,
    // about 0.5 and 0. Bits above the red byte are ignored; opacity comes from alpha through the
    // tiles.
    if (useColor) {
        tint.redMultiplier = double((color >> 16) & 0xFF) / 255;
        tint.greenMultiplier = double((color >> 8) & 0xFF) / 255;
        tint.blueMultiplier = double(color & 0xFF) / 255;
    }
    platform::render::draw(target, map, {}, useColor ? &tint : nullptr);
    map.removeTiles();
}

// ---- the store ----

std::map<std::string, std::shared_ptr<BitmapFont>>& BitmapFont::storedFonts() {
    // Made at the first call, so the store is ready however early it is used.
    static std::map<std::string, std::shared_ptr<BitmapFont>> fonts;
    return fonts;
}

void BitmapFont::store(const std::string& name, std::shared_ptr<BitmapFont> font) {
    // A font already under this name is replaced; those who still hold the old one keep it alive.
    storedFonts()[name] = std::move(font);
}

std::shared_ptr<BitmapFont> BitmapFont::fetch(const std::string& name) {
    auto& fonts = storedFonts();
    // Looks up with find, as operator[] would add an empty entry for an unknown name.
    auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : it->second;
}

void BitmapFont::install() {
    // The hook returns a font even when no page is given; it then has no glyphs.
    models::Font::makeBitmapFont = [](std::shared_ptr<BitmapData> page, const pugi::xml_document& descriptor,
                                      bool isDefault) -> std::shared_ptr<models::BitmapFontPort> {
        auto font = std::make_shared<BitmapFont>();
        font->loadAngelCode(std::move(page), descriptor);
        font->isDefault = isDefault;
        return font;
    };
}

}  // namespace trelvox::engine::graphics::fonts
