#pragma once

// Bitmap fonts for tests: block fonts described glyph by glyph, whose glyphs
// are solid white rectangles, and DejaVu Sans rasterised by the compiler.

#include <pugixml.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "compiler/Fonts.h"
#include "compiler/Source.h"
#include "platform/display/BitmapData.h"
#include "trelvox/engine/graphics/fonts/BitmapFont.h"

namespace trelvox::testing {

struct GlyphSpec {
    char32_t code;
    int width, height;
    int xadvance;
    int xoffset = 0;
    int yoffset = 0;
    int page = 0;
};

struct KerningSpec {
    char32_t first, second;
    int amount;
};

// A descriptor and its page: the glyphs side by side on one row with a clear
// column between them, each a solid white block.
struct BlockFontFiles {
    std::string descriptor;
    std::shared_ptr<platform::display::BitmapData> page;
};

inline BlockFontFiles blockFontFiles(const std::vector<GlyphSpec>& glyphs, int lineHeight = 0,
                                     const std::vector<KerningSpec>& kernings = {}) {
    int x = 1, height = 1;
    std::string chars;
    for (const auto& g : glyphs) {
        chars += "<char id=\"" + std::to_string(unsigned(g.code)) + "\" x=\"" + std::to_string(x) +
                 "\" y=\"1\" width=\"" + std::to_string(g.width) + "\" height=\"" + std::to_string(g.height) +
                 "\" xoffset=\"" + std::to_string(g.xoffset) + "\" yoffset=\"" + std::to_string(g.yoffset) +
                 "\" xadvance=\"" + std::to_string(g.xadvance) + "\" page=\"" + std::to_string(g.page) + "\"/>";
        x += g.width + 1;
        height = std::max(height, g.height + 2);
    }
    std::string kerns;
    for (const auto& k : kernings)
        kerns += "<kerning first=\"" + std::to_string(unsigned(k.first)) + "\" second=\"" +
                 std::to_string(unsigned(k.second)) + "\" amount=\"" + std::to_string(k.amount) + "\"/>";
    BlockFontFiles out;
    out.descriptor = "<font><info face=\"Blocks\" lspace=\"0\"/><common lineHeight=\"" + std::to_string(lineHeight) +
                     "\" base=\"0\"/><pages><page id=\"0\" file=\"blocks.png\"/></pages><chars>" + chars +
                     "</chars><kernings>" + kerns + "</kernings></font>";
    out.page = std::make_shared<platform::display::BitmapData>(x, height, true, 0);
    x = 1;
    for (const auto& g : glyphs) {
        out.page->fillRect({double(x), 1, double(g.width), double(g.height)}, 0xFFFFFFFF);
        x += g.width + 1;
    }
    return out;
}

inline std::shared_ptr<engine::graphics::fonts::BitmapFont> loadFont(
    const std::shared_ptr<platform::display::BitmapData>& page, const std::string& descriptor) {
    pugi::xml_document doc;
    doc.load_string(descriptor.c_str());
    auto font = std::make_shared<engine::graphics::fonts::BitmapFont>();
    font->loadAngelCode(page, doc);
    return font;
}

inline std::shared_ptr<engine::graphics::fonts::BitmapFont> blockFont(const std::vector<GlyphSpec>& glyphs,
                                                                      int lineHeight = 0,
                                                                      const std::vector<KerningSpec>& kernings = {}) {
    BlockFontFiles files = blockFontFiles(glyphs, lineHeight, kernings);
    return loadFont(files.page, files.descriptor);
}

// Every printable ASCII character and é (0xE9), each advancing `advance`
// pixels, `height` high, drawn as a block one pixel narrower than its
// advance; the space is empty.
inline std::shared_ptr<engine::graphics::fonts::BitmapFont> monoFont(int advance = 10, int height = 12) {
    std::vector<GlyphSpec> glyphs{{32, 0, 0, advance}};
    for (char32_t c = 33; c < 127; ++c) glyphs.push_back({c, advance - 1, height, advance});
    glyphs.push_back({0xE9, advance - 1, height, advance});
    return blockFont(glyphs);
}

// DejaVu Sans at `pixels` pixels per em, its printable ASCII and Latin-1, as
// the data compiler makes game fonts.
inline std::shared_ptr<engine::graphics::fonts::BitmapFont> dejaVuFont(int pixels) {
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto source = compiler::SourceFile::parse("{}", "test-font.json");
    const compiler::Node at(source, &source->root(), "font");
    compiler::FontFace face(std::move(bytes), "DejaVuSans.ttf", at);
    compiler::BitmapFontFiles files = face.rasterise(pixels, compiler::baseCharacters(), "font.png", at);
    return loadFont(std::make_shared<platform::display::BitmapData>(files.page), files.descriptor);
}

}  // namespace trelvox::testing
