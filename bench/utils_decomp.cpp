// links: trelvox_utils
// Convex decomposition of a 200-vertex concave outline (a star with deep
// notches, as a drawn terrain outline can be).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "trelvox/utils/PolyDecompBayazit.h"

using trelvox::utils::PolyDecompBayazit;

static std::vector<PolyDecompBayazit::Point> outline(int n) {
    std::vector<PolyDecompBayazit::Point> pts;
    for (int k = 0; k < n; ++k) {
        double a = k * 2 * 3.141592653589793 / n;
        double r = (k % 2 ? 400 : 250) + 60 * std::sin(k * 0.37);
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

static void BM_Decompose200(benchmark::State& state) {
    auto pts = outline(200);
    std::size_t pieces = 0;
    for (auto _ : state) {
        pieces = 0;
        PolyDecompBayazit poly(pts);
        poly.decompose([&](const PolyDecompBayazit&) { ++pieces; });
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = double(pieces);
}
BENCHMARK(BM_Decompose200)->Unit(benchmark::kMicrosecond);
