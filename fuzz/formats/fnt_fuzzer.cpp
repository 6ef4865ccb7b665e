// Reads one input as a bitmap-font descriptor (AngelCode BMFont, XML form):
// parsed as the font resource parses it, asked whether it sets a letter
// spacing, then walked as a bitmap font reads its glyphs (the common line
// height, the last chars list, every char's attributes as decimal integers).
// A crash, a sanitizer report, an exception or a hang is a finding.
#include <pugixml.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

#include "trelvox/base/Trace.h"
#include "trelvox/models/Font.h"

namespace {

int64_t glyphs(const pugi::xml_document& doc) {
    int64_t sum = 0;
    pugi::xml_node chars;
    for (auto font : doc.children("font"))
        for (auto child : font.children()) {
            std::string_view name = child.name();
            if (name == "common") sum += child.attribute("lineHeight").as_int();
            if (name == "chars") chars = child;
        }
    for (auto c : chars.children("char"))
        for (const char* key : {"x", "y", "width", "height", "xoffset", "yoffset", "id", "xadvance"})
            sum += c.attribute(key).as_int();
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Traces are formatted as in a run, then dropped.
    static const bool quiet = (trelvox::base::setTraceSink([](std::string_view, int, std::string_view) {}), true);
    (void)quiet;
    static const trelvox::models::Font font(1, 0, "Fuzz", false);
    auto doc = trelvox::models::Font::parseDescriptor(std::vector<std::uint8_t>(data, data + size),
                                                      "assets/graphics/1x/font-1.fnt");
    if (!doc) return 0;
    (void)font.isBitmapFont(doc.get());
    volatile int64_t sink = glyphs(*doc);
    (void)sink;
    return 0;
}
