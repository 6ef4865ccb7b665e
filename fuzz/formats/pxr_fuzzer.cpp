// Decodes one input as an image's pixel-run form. Only ImageError may come
// out; a crash, a sanitizer report, another exception or an allocation past
// the limit is a finding. A decoded image must have its premultiplied form
// right, and encode and decode again to the same pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/display/BitmapData.h"
#include "platform/display/Premultiplied.h"

using platform::display::BitmapData;
using platform::display::ImageError;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<BitmapData> image;
    try {
        image = BitmapData::decodeRuns(data, size, "fuzz.pxr");
    } catch (const ImageError&) {
        return 0;
    }
    if (!image || image->width() <= 0 || image->height() <= 0) std::abort();
    const std::size_t pixels = std::size_t(image->width()) * std::size_t(image->height());
    if (pixels > 512 * 512) return 0;
    for (std::size_t i = 0; i < pixels; ++i)
        if (image->premultiplied()[i] != platform::display::premultiply(image->pixels()[i])) std::abort();
    auto again = BitmapData::decodeRuns(image->encodeRuns(), "again.pxr");
    if (again->width() != image->width() || again->height() != image->height() ||
        std::memcmp(again->pixels(), image->pixels(), pixels * 4) != 0)
        std::abort();
    return 0;
}
