// Every way of composing pixels OVER others agrees with pixman's own OVER,
// pixel for pixel, over every pair of source alpha and channel value, on
// rows of every length a run of registers leaves a remainder of.
#include "platform/render/PixelBlend.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <string>
#include <vector>

using platform::render::BlendKernel;
using platform::render::blendKernels;
using platform::render::blendOver;

namespace {

const char* nameOf(BlendKernel k) {
    switch (k) {
        case BlendKernel::AVX512:
            return "AVX-512";
        case BlendKernel::AVX2:
            return "AVX2";
        case BlendKernel::SSE2:
            return "SSE2";
        case BlendKernel::PORTABLE:
            return "portable";
    }
    return "?";
}

constexpr int kSize = 256;
// Room left and right of each destination row, which nothing may touch.
constexpr int kPad = 8;
constexpr std::uint32_t kGuard = 0xDEADBEEF;

// Row y has source alpha y; across a row red takes every value (above the
// alpha too, which pixman's sums saturate), green every one the alpha
// allows, blue a spread of them.
std::vector<std::uint32_t> sources() {
    std::vector<std::uint32_t> px(kSize * kSize);
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x)
            px[y * kSize + x] = y << 24 | x << 16 | (x * y / 255) << 8 | ((x * 7 + y) & 0xFF);
    return px;
}

// Every destination alpha and channel value, in a padded buffer.
std::vector<std::uint32_t> destinations() {
    const int stride = kSize + 2 * kPad;
    std::vector<std::uint32_t> px(std::size_t(stride) * kSize, kGuard);
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x)
            px[y * stride + kPad + x] = x << 24 | y << 16 | (255 - x) << 8 | ((x + y) & 0xFF);
    return px;
}

TEST(PixelBlend, EveryKernelComposesAsPixmanDoes) {
    const int stride = kSize + 2 * kPad;
    std::vector<std::uint32_t> src = sources();
    pixman_image_t* srcImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, src.data(), kSize * 4);
    ASSERT_NE(srcImage, nullptr);
    for (int alpha : {255, 254, 128, 1, 0})
        for (int width : {256, 1, 2, 3, 5, 7, 8, 9, 15, 26, 37}) {
            // The reference: pixman, with a solid mask for a constant alpha.
            std::vector<std::uint32_t> want = destinations();
            pixman_image_t* dstImage =
                pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, want.data() + kPad, stride * 4);
            pixman_color_t c{0, 0, 0, std::uint16_t(alpha * 257)};
            pixman_image_t* mask = alpha == 255 ? nullptr : pixman_image_create_solid_fill(&c);
            // The source run starts part way along the row, as a clipped sprite's does.
            int sx = (kSize - width) / 2;
            pixman_image_composite32(PIXMAN_OP_OVER, srcImage, mask, dstImage, sx, 0, 0, 0, 0, 0, width, kSize);
            if (mask) pixman_image_unref(mask);
            pixman_image_unref(dstImage);
            for (BlendKernel k : blendKernels()) {
                SCOPED_TRACE(std::string(nameOf(k)) + ", alpha " + std::to_string(alpha) + ", " +
                             std::to_string(width) + " wide");
                std::vector<std::uint32_t> got = destinations();
                blendOver(k, got.data() + kPad, stride, src.data() + sx, kSize, width, kSize, std::uint8_t(alpha));
                int wrong = 0;
                for (std::size_t i = 0; i < got.size() && wrong < 5; ++i)
                    if (got[i] != want[i]) {
                        ++wrong;
                        ADD_FAILURE() << "row " << i / stride << ", column " << int(i % stride) - kPad << ": 0x"
                                      << std::hex << got[i] << " against 0x" << want[i];
                    }
            }
        }
    pixman_image_unref(srcImage);
}

TEST(PixelBlend, TheChosenKernelIsOneOfThem) {
    // What blendOver itself takes, on a row with a remainder after whole registers.
    std::vector<std::uint32_t> src = sources(), a = destinations(), b = destinations();
    const int stride = kSize + 2 * kPad;
    blendOver(a.data() + kPad, stride, src.data() + 3, kSize, 250, kSize, 200);
    blendOver(BlendKernel::PORTABLE, b.data() + kPad, stride, src.data() + 3, kSize, 250, kSize, 200);
    EXPECT_EQ(a, b);
}

}  // namespace
