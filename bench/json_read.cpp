// links: compiler trelvox
// Reading one JSON object of n keys, at n and 2n, through every reader of
// JSON the project has: the engine's configuration, the compiler's sources
// (with the line of every value) and the save format (whose maps are lists
// of pairs). Linear readers take twice as long for twice the keys; the peer,
// nlohmann's ordered_json that searched its keys one by one, takes four
// times as long.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "compiler/Source.h"
#include "trelvox/engine/Config.h"
#include "trelvox/utils/SaveFormat.h"

namespace {

std::string objectText(int n) {
    std::string text = "{";
    for (int i = 0; i < n; ++i) text += (i ? ",\n\"key" : "\n\"key") + std::to_string(i) + "\": " + std::to_string(i);
    return text + "}";
}

void BM_Configuration(benchmark::State& state) {
    const std::string text = objectText(int(state.range(0)));
    for (auto _ : state) {
        trelvox::engine::Config::loadFromString(text);
        benchmark::DoNotOptimize(trelvox::engine::Config::data);
    }
    trelvox::engine::Config::reset();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CompilerSource(benchmark::State& state) {
    const std::string text = objectText(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(compiler::SourceFile::parse(text, "big.json"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Save(benchmark::State& state) {
    trelvox::base::ValueMap data;
    for (int i = 0; i < state.range(0); ++i) data.set("key" + std::to_string(i), trelvox::base::Value(i));
    const std::string text = trelvox::utils::SaveFormat::encode(data);
    for (auto _ : state) benchmark::DoNotOptimize(trelvox::utils::SaveFormat::decode(text, "big.save"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The peer: the ordered object type the readers used before.
void BM_OrderedJsonPeer(benchmark::State& state) {
    const std::string text = objectText(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Configuration)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompilerSource)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedJsonPeer)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
