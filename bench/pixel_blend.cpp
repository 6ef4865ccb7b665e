// links: platform_render
// One 26 x 37 sprite with clear corners composed OVER a frame, at a constant
// alpha or none: each of the renderer's kernels against pixman's own
// composite of the same pixels, its per-call setup included, as the peer.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "platform/render/PixelBlend.h"

using platform::render::BlendKernel;

namespace {

constexpr int kW = 26, kH = 37, kFrame = 640;

struct Pixels {
    std::vector<std::uint32_t> src = std::vector<std::uint32_t>(kW * kH), dst = std::vector<std::uint32_t>(kFrame * 64);
    Pixels() {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                double dx = (x - 13.0) / 13, dy = (y - 18.0) / 18.5;
                src[std::size_t(y * kW + x)] = dx * dx + dy * dy < 1 ? 0xFFFFCCE5u : 0;
            }
        for (std::size_t i = 0; i < dst.size(); ++i) dst[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    }
};

void BM_Kernel(benchmark::State& state) {
    auto kernels = platform::render::blendKernels();
    if (std::size_t(state.range(0)) >= kernels.size()) {
        state.SkipWithError("not on this machine");
        return;
    }
    BlendKernel k = kernels[std::size_t(state.range(0))];
    auto alpha = std::uint8_t(state.range(1));
    Pixels p;
    int i = 0;
    for (auto _ : state) {
        // A new place each time, as sprites land.
        int x = (i * 37) % (kFrame - kW), y = (i * 5) % (64 - kH);
        platform::render::blendOver(k, p.dst.data() + y * kFrame + x, kFrame, p.src.data(), kW, kW, kH, alpha);
        benchmark::DoNotOptimize(p.dst.data());
        ++i;
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_Pixman(benchmark::State& state) {
    auto alpha = std::uint8_t(state.range(1));
    Pixels p;
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, p.src.data(), kW * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kFrame, 64, p.dst.data(), kFrame * 4);
    pixman_color_t c{0, 0, 0, std::uint16_t(alpha * 257)};
    pixman_image_t* mask = alpha == 255 ? nullptr : pixman_image_create_solid_fill(&c);
    int i = 0;
    for (auto _ : state) {
        int x = (i * 37) % (kFrame - kW), y = (i * 5) % (64 - kH);
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, x, y, kW, kH);
        benchmark::DoNotOptimize(p.dst.data());
        ++i;
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(dst);
    pixman_image_unref(src);
}

// range(0): the kernel, fastest first (AVX-512, AVX2, SSE2, portable where the machine has them); range(1): the alpha.
BENCHMARK(BM_Kernel)->ArgsProduct({{0, 1, 2, 3}, {255, 128}});
BENCHMARK(BM_Pixman)->ArgsProduct({{0}, {255, 128}});

}  // namespace
