// Decodes one input as a PNG, as given and with its chunk checksums repaired.
// Only ImageError may come out; a crash, a sanitizer report, another
// exception or an allocation past the limit is a finding. A decoded image
// must encode and decode again to the same pixels.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Checksums.h"
#include "platform/display/BitmapData.h"

using platform::display::BitmapData;
using platform::display::ImageError;

namespace {

void decode(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<BitmapData> image;
    try {
        image = BitmapData::decodePng(data, size, "fuzz.png");
    } catch (const ImageError&) {
        return;
    }
    if (!image || image->width() <= 0 || image->height() <= 0) std::abort();
    const std::size_t pixels = std::size_t(image->width()) * std::size_t(image->height());
    // The round trip costs an encode; keep it to images that stay fast.
    if (pixels > 256 * 256) return;
    auto again = BitmapData::decodePng(image->encodePng(), "again.png");
    if (again->width() != image->width() || again->height() != image->height() ||
        std::memcmp(again->pixels(), image->pixels(), pixels * 4) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode(data, size);
    std::vector<std::uint8_t> repaired = fuzzing::repairPng(data, size);
    if (!std::equal(repaired.begin(), repaired.end(), data)) decode(repaired.data(), repaired.size());
    return 0;
}
