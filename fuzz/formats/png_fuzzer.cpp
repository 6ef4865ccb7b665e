// Decodes one input as a PNG. Only ImageError may come out; a crash, a
// sanitizer report, another exception or an allocation past the limit is a
// finding. A decoded image must encode and decode again to the same pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/display/BitmapData.h"

using platform::display::BitmapData;
using platform::display::ImageError;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<BitmapData> image;
    try {
        image = BitmapData::decodePng(data, size, "fuzz.png");
    } catch (const ImageError&) {
        return 0;
    }
    if (!image || image->width() <= 0 || image->height() <= 0) std::abort();
    const std::size_t pixels = std::size_t(image->width()) * std::size_t(image->height());
    // The round trip costs an encode; keep it to images that stay fast.
    if (pixels > 256 * 256) return 0;
    auto again = BitmapData::decodePng(image->encodePng(), "again.png");
    if (again->width() != image->width() || again->height() != image->height() ||
        std::memcmp(again->pixels(), image->pixels(), pixels * 4) != 0)
        std::abort();
    return 0;
}
