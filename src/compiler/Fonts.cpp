#include "compiler/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace compiler {

namespace {

std::string hexCode(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

std::string xmlAttribute(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

struct Glyph {
    char32_t code;
    int width, height, left, top, advance;
    std::vector<std::uint8_t> coverage;  // width × height, row by row
    std::vector<std::uint8_t> rim;       // the outline's coverage, when there is one
    int x = 0, y = 0;                    // place on the page
};

// The glyph grown by `r` pixels on every side, its rim the coverage widened
// by a disc of radius r: the strongest coverage within reach of each pixel.
void addRim(Glyph& g, int r) {
    if (g.width == 0 || g.height == 0) return;
    const int w = g.width + 2 * r, h = g.height + 2 * r;
    std::vector<std::uint8_t> grown(std::size_t(w) * std::size_t(h), 0), rim(grown.size(), 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            grown[std::size_t(y + r) * std::size_t(w) + std::size_t(x + r)] =
                g.coverage[std::size_t(y) * std::size_t(g.width) + std::size_t(x)];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h || dx * dx + dy * dy > r * r + r) continue;
                    best = std::max(best, grown[std::size_t(sy) * std::size_t(w) + std::size_t(sx)]);
                }
            rim[std::size_t(y) * std::size_t(w) + std::size_t(x)] = best;
        }
    g.coverage = std::move(grown);
    g.rim = std::move(rim);
    g.width = w;
    g.height = h;
    g.left -= r;
    g.top += r;
    g.advance += r;
}

// One pixel of a glyph: the fill over the rim, straight (not premultiplied).
std::uint32_t glyphPixel(std::uint32_t fill, std::uint32_t a, std::uint32_t rimColor, std::uint32_t rimA) {
    const double af = a / 255.0, ar = rimA / 255.0 * (1 - af), out = af + ar;
    if (out <= 0) return rimColor;
    auto channel = [&](int shift) {
        double v = (((fill >> shift) & 0xFF) * af + ((rimColor >> shift) & 0xFF) * ar) / out;
        return std::uint32_t(std::lround(v)) << shift;
    };
    return (std::uint32_t(std::lround(out * 255)) << 24) | channel(16) | channel(8) | channel(0);
}

// 26.6 fixed point to whole pixels, rounded.
int pixelsOf(FT_Pos v) { return int((v + 32) >> 6); }

}  // namespace

std::vector<char32_t> baseCharacters() {
    std::vector<char32_t> out;
    for (char32_t c = 0x20; c <= 0x7E; ++c) out.push_back(c);
    for (char32_t c = 0xA0; c <= 0xFF; ++c) out.push_back(c);
    out.push_back(0x2019);
    return out;
}

FontFace::FontFace(std::vector<std::uint8_t> bytes, std::string shown, const Node& at)
    : bytes_(std::move(bytes)), shown_(std::move(shown)) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) at.fail("FreeType could not be started");
    library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes_.data(), FT_Long(bytes_.size()), 0, &face) != 0) {
        FT_Done_FreeType(library);
        library_ = nullptr;
        at.fail(shown_ + " is not a TrueType or OpenType font");
    }
    face_ = face;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        face_ = library_ = nullptr;
        at.fail(shown_ + " is not a scalable font");
    }
}

FontFace::~FontFace() {
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

BitmapFontFiles FontFace::rasterise(int pixels, const std::vector<char32_t>& characters, const std::string& pageFile,
                                    const Node& at, std::uint32_t color, FontOutline outline) const {
    auto face = static_cast<FT_Face>(face_);
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0)
        at.fail(shown_ + " cannot be set to " + std::to_string(pixels) + " pixels");
    std::vector<Glyph> glyphs;
    glyphs.reserve(characters.size());
    for (char32_t c : characters) {
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(c));
        if (index == 0) at.fail(shown_ + " has no glyph for " + hexCode(c));
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
            at.fail(shown_ + " cannot draw the glyph of " + hexCode(c));
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.rows > 0 && bm.width > 0)
            at.fail(shown_ + " draws " + hexCode(c) + " in a pixel mode other than grey levels");
        Glyph g{c, int(bm.width), int(bm.rows), slot->bitmap_left, slot->bitmap_top, pixelsOf(slot->advance.x), {}, {}};
        g.coverage.resize(std::size_t(g.width) * std::size_t(g.height));
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                g.coverage[std::size_t(y) * std::size_t(g.width) + std::size_t(x)] =
                    bm.buffer[std::ptrdiff_t(y) * bm.pitch + x];
        if (outline.width > 0) addRim(g, outline.width);
        glyphs.push_back(std::move(g));
    }

    // Rows of glyphs with a pixel between them. The pixel at (0, 0) stays
    // clear: the engine widens empty glyphs (the no-break space) to 1 by 1
    // there.
    long long area = 0;
    int widest = 0;
    for (auto& g : glyphs) {
        area += (long long)(g.width + 1) * (g.height + 1);
        widest = std::max(widest, g.width);
    }
    int pageWidth = 64;
    while ((long long)pageWidth * pageWidth < area * 5 / 4 || pageWidth < widest + 2) pageWidth *= 2;
    int x = 1, y = 1, rowHeight = 0;
    for (auto& g : glyphs) {
        if (g.width == 0 || g.height == 0) continue;
        if (x + g.width + 1 > pageWidth) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + 1;
        rowHeight = std::max(rowHeight, g.height);
    }
    int pageHeight = y + rowHeight + 1;
    if (pageWidth > kMaxImageSide || pageHeight > kMaxImageSide)
        at.fail("the glyphs of " + shown_ + " at " + std::to_string(pixels) + " pixels do not fit one page");

    BitmapFontFiles out;
    // Glyphs of one colour whose coverage is their alpha; the clear pixels
    // share the colour, so that smoothing does not darken the edges.
    // With an outline they share the outline's colour, which is a glyph's edge.
    const std::uint32_t rgb = color & 0xFFFFFF, rimRgb = outline.color & 0xFFFFFF;
    out.page = BitmapData(pageWidth, pageHeight, true, outline.width > 0 ? rimRgb : rgb);
    std::uint32_t* px = out.page.mutablePixels();
    for (auto& g : glyphs)
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const std::size_t at = std::size_t(gy) * std::size_t(g.width) + std::size_t(gx);
                std::uint32_t a = g.coverage[at];
                px[std::size_t(g.y + gy) * std::size_t(pageWidth) + std::size_t(g.x + gx)] =
                    g.rim.empty() ? (a << 24) | rgb : glyphPixel(rgb, a, rimRgb, g.rim[at]);
            }

    // The baseline lies one ascender below a row's top, or lower where a
    // glyph (a capital's accent) rises above the ascender: the engine cuts
    // what a label's first row draws above its top.
    int baseline = pixelsOf(face->size->metrics.ascender);
    for (auto& g : glyphs)
        if (g.width > 0 && g.height > 0) baseline = std::max(baseline, g.top);
    // The height the engine gives the font: the lowest glyph bottom below
    // the row's top, an empty glyph counting 1 high (the space 1 lower).
    int glyphHeight = 0;
    for (auto& g : glyphs) {
        bool empty = g.width == 0 || g.height == 0;
        int yoffset = g.code == 32 ? 1 : empty ? 0 : baseline - g.top;
        glyphHeight = std::max(glyphHeight, std::max(g.height, 1) + yoffset);
    }
    // Rows one line height apart, and never closer than the glyphs are high.
    out.glyphHeight = glyphHeight;
    out.lineHeight = std::max(pixelsOf(face->size->metrics.height), glyphHeight);
    const int rowGap = out.lineHeight - glyphHeight;
    std::string family = face->family_name ? face->family_name : "";
    std::string& d = out.descriptor;
    d += "<?xml version=\"1.0\"?>\n<font>\n";
    d += "  <info face=\"" + xmlAttribute(family) + "\" size=\"" + std::to_string(pixels) +
         "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" "
         "padding=\"0,0,0,0\" spacing=\"1,1\" lspace=\"0\"/>\n";
    d += "  <common lineHeight=\"" + std::to_string(rowGap) + "\" base=\"" + std::to_string(baseline) + "\" scaleW=\"" +
         std::to_string(pageWidth) + "\" scaleH=\"" + std::to_string(pageHeight) + "\" pages=\"1\" packed=\"0\"/>\n";
    d += "  <pages>\n    <page id=\"0\" file=\"" + xmlAttribute(pageFile) + "\"/>\n  </pages>\n";
    d += "  <chars count=\"" + std::to_string(glyphs.size()) + "\">\n";
    for (auto& g : glyphs) {
        bool empty = g.width == 0 || g.height == 0;
        d += "    <char id=\"" + std::to_string(unsigned(g.code)) + "\" x=\"" + std::to_string(empty ? 0 : g.x) +
             "\" y=\"" + std::to_string(empty ? 0 : g.y) + "\" width=\"" + std::to_string(g.width) + "\" height=\"" +
             std::to_string(g.height) + "\" xoffset=\"" + std::to_string(empty ? 0 : g.left) + "\" yoffset=\"" +
             std::to_string(empty ? 0 : baseline - g.top) + "\" xadvance=\"" + std::to_string(g.advance) +
             "\" page=\"0\" chnl=\"15\"/>\n";
    }
    d += "  </chars>\n</font>\n";
    return out;
}

}  // namespace compiler
