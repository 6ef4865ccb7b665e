// Reads one input as a bitmap-font descriptor (AngelCode BMFont, XML form):
// parsed as the font resource parses it, asked whether it sets a letter
// spacing, loaded as a bitmap font over a small page, measured and drawn.
// A crash, a sanitizer report, an exception or a hang is a finding.
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/BitmapData.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/graphics/fonts/BitmapFont.h"
#include "trelvox/models/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Traces are formatted as in a run, then dropped.
    static const bool quiet = (trelvox::base::setTraceSink([](std::string_view, int, std::string_view) {}), true);
    (void)quiet;
    static const trelvox::models::Font font(1, 0, "Fuzz", false);
    // Smaller than most descriptors' glyph rectangles, so clipping is exercised.
    static const auto page = std::make_shared<platform::display::BitmapData>(24, 16, true, 0xFFFFFFFF);
    auto doc = trelvox::models::Font::parseDescriptor(std::vector<std::uint8_t>(data, data + size),
                                                      "assets/graphics/1x/font-1.fnt");
    if (!doc) return 0;
    (void)font.isBitmapFont(doc.get());
    trelvox::engine::graphics::fonts::BitmapFont glyphs;
    glyphs.loadAngelCode(page, *doc);
    const char* text = "Ag ~x00E9~x20AC\xC3\xA9 W";
    volatile int32_t width = glyphs.getTextWidth(text, 1, 1.5), height = glyphs.getFontHeight();
    (void)width;
    (void)height;
    platform::display::BitmapData target(32, 24, true, 0);
    glyphs.renderToImg(target, text, 0xFF8040, 1.0, -3, 2, 1, 1.5);
    return 0;
}
