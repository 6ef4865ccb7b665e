// How much memory a PNG may cost before its pixels are known to be there.
// Measured through the sanitizer's allocator, so these tests skip in a build
// without AddressSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"

extern "C" {
// Weak declarations let the file link without the sanitizer runtime. The addresses are then null,
// so they may be called only after canMeasure has returned true.
__attribute__((weak)) std::size_t __sanitizer_get_current_allocated_bytes();
__attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                                    void (*)(const volatile void*));
}

namespace {

using platform::display::BitmapData;
using platform::display::ImageError;

// ---- PNG files written byte by byte (1-bit gray, stored deflate blocks) ----

std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
    // Works bit by bit on the reflected polynomial. 0u - (c & 1u) is all ones when the low bit is
    // set and zero otherwise, so the polynomial is mixed in only for a set bit, without a branch.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// High byte first, the order PNG uses for its numbers and zlib for its closing checksum.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, std::uint32_t(data.size()));
    // Taken after the length is written, because a chunk's CRC covers the type and the data but
    // not the length. An empty chunk such as IEND still has four type bytes to sum.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(&out[start], out.size() - start));
}

// A zlib stream of stored (uncompressed) blocks.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::size_t pos = 0;
    // The body runs once even for empty input, since a deflate stream needs a final block.
    do {
        // A stored block holds its length in 16 bits, hence at most 65535 bytes; 70000 bytes
        // become blocks of 65535 and 4465.
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(std::uint8_t(n));
        z.push_back(std::uint8_t(n >> 8));
        // The length is followed by its complement, both low byte first, unlike the rest of the
        // file.
        z.push_back(std::uint8_t(~n));
        z.push_back(std::uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes, with b in the high half.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, b << 16 | a);
    return z;
}

// Each row in raw must start with its filter byte. The row count is not compared with height, so a
// test can claim more rows than it supplies.
std::vector<std::uint8_t> grayPng(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});  // 1 bit, gray, deflate, no filter, not interlaced
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", {});
    return out;
}

// ---- The largest number of bytes held at once while a call runs ----

std::atomic<bool> gTracking{false};
std::atomic<std::size_t> gPeak{0};

// Allocations on several threads may race here. A failed exchange reloads peak, so the loop ends
// once the stored value is at least now. Nothing in the hook allocates, which would call it again.
void onMalloc(const volatile void*, std::size_t) {
    if (!gTracking) return;
    std::size_t now = __sanitizer_get_current_allocated_bytes();
    std::size_t peak = gPeak;
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {}
}
void onFree(const volatile void*) {}

bool canMeasure() {
    // The static runs the installation once per process, and the && chain tests both addresses
    // before the call.
    static const bool installed = __sanitizer_get_current_allocated_bytes &&
                                  __sanitizer_install_malloc_and_free_hooks &&
                                  __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
}

// The peak restarts at the current level before tracking begins, so neither an earlier measurement
// nor memory already held, such as the input file, counts. Without any growth the result is 0.
template <class F>
std::size_t peakBytesAbove(F&& f) {
    std::size_t base = __sanitizer_get_current_allocated_bytes();
    gPeak = base;
    gTracking = true;
    f();
    gTracking = false;
    return gPeak - base;
}

constexpr std::size_t MiB = 1024 * 1024;

TEST(PngMemory, HeaderClaimingAHugeImageOverAFewBytesIsRefusedCheaply) {
    if (!canMeasure()) GTEST_SKIP() << "needs AddressSanitizer's allocator";
    // 16384 x 16384 pixels claimed, one row of data given: 1 GiB of pixels if believed.
    std::vector<std::uint8_t> file = grayPng(16384, 16384, std::vector<std::uint8_t>(1 + 16384 / 8, 0));
    std::size_t peak = peakBytesAbove([&] {
        try {
            BitmapData::decodePng(file, "huge.png");
            ADD_FAILURE() << "a file of one row decoded as 16384 rows";
        } catch (const ImageError& e) {
            EXPECT_NE(std::string(e.what()).find("huge.png"), std::string::npos) << e.what();
        }
    });
    EXPECT_LT(peak, 16 * MiB);
}

TEST(PngMemory, DecodedPixelsAreHeldOnce) {
    if (!canMeasure()) GTEST_SKIP() << "needs AddressSanitizer's allocator";
    const std::uint32_t side = 2048;  // 16 MiB of ARGB pixels
    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < side; ++y) {
        raw.push_back(0);  // filter: none
        // The leftmost pixel is the high bit: 0x0F gives four black then four white pixels, 0xAA
        // alternates starting with white. The pixel checks below rely on this.
        for (std::uint32_t x = 0; x < side / 8; ++x) raw.push_back(y % 2 ? 0xAA : 0x0F);
    }
    std::vector<std::uint8_t> file = grayPng(side, side, raw);
    std::shared_ptr<BitmapData> image;
    std::size_t peak = peakBytesAbove([&] { image = BitmapData::decodePng(file, "big.png"); });
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width(), int(side));
    EXPECT_EQ(image->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(image->getPixel32(4, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image->getPixel32(0, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image->getPixel32(1, 1), 0xFF000000u);
    const std::size_t pixelBytes = std::size_t(side) * side * 4;
    // The limit is 24 MiB for 16 MiB of pixels. A second full copy would reach 32 MiB and fail,
    // while the inflated 1-bit rows, about half a MiB, fit in the margin.
    EXPECT_LT(peak, pixelBytes + pixelBytes / 2);
}

}  // namespace
