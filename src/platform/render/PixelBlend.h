#pragma once

#include <cstdint>
#include <vector>

namespace platform::render {

// Premultiplied ARGB32 pixels composed OVER others, with pixman's own
// rounding for a8r8g8b8 (a product x * a is (t + (t >> 8)) >> 8 with
// t = x * a + 0x80, sums saturate), so that drawing here instead of through
// pixman changes no pixel.

// Rows of w source pixels over w destination pixels, each source pixel first
// multiplied by the constant alpha (255 for none). Strides are in pixels.
void blendOver(std::uint32_t* dst, int dstStride, const std::uint32_t* src, int srcStride, int w, int h,
               std::uint8_t alpha);

// The ways of doing it: blendOver takes the first this machine runs; the
// others stay callable so that each can be checked against pixman.
enum class BlendKernel : std::uint8_t { AVX512, AVX2, SSE2, PORTABLE };
std::vector<BlendKernel> blendKernels();
void blendOver(BlendKernel kernel, std::uint32_t* dst, int dstStride, const std::uint32_t* src, int srcStride, int w,
               int h, std::uint8_t alpha);

}  // namespace platform::render
