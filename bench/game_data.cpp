// links: compiler
// Compiling the game's own sources (game/: every scene, the art rendered at
// both scales, the fonts drawn, the sounds rendered and encoded) against the
// demo game's (one empty scene) in the same run: the ratio is what the whole
// data set costs a build. The counters give the compiled folder's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "compiler/Compiler.h"

namespace {

void compile(benchmark::State& state, const std::filesystem::path& sources) {
    std::size_t files = 0, bytes = 0;
    for (auto _ : state) {
        auto out = compiler::compileGame(sources);
        files = out.size();
        bytes = 0;
        for (const auto& [path, file] : out) bytes += file.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["files"] = double(files);
    state.counters["MB"] = double(bytes) / 1e6;
}

void BM_CompileTheGame(benchmark::State& state) { compile(state, std::string(TRELVOX_SOURCE_DIR) + "/game"); }
// A whole build takes seconds: a few runs are enough.
BENCHMARK(BM_CompileTheGame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CompileTheDemo(benchmark::State& state) {
    compile(state, std::string(TRELVOX_SOURCE_DIR) + "/tests/fixtures/demo-game");
}
BENCHMARK(BM_CompileTheDemo)->Unit(benchmark::kMillisecond);

}  // namespace
