// links: compiler trelvox
// Reading one JSON object of n keys, at n and 2n, through every reader of
// JSON the project has: the engine's configuration, the compiler's sources
// (with the line of every value), the save format (whose maps are lists of
// pairs), and a whole build of a behaviour of n attributes given n values.
// Linear readers take twice as long for twice the keys; the peer, nlohmann's
// ordered_json that searched its keys one by one, takes four times as long.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "compiler/Compiler.h"
#include "compiler/Source.h"
#include "trelvox/engine/Config.h"
#include "trelvox/utils/SaveFormat.h"

namespace {

// Keys of one length, so that a search that compares them one by one has to
// look into each.
std::string key(int i) {
    std::string digits = std::to_string(i);
    return "key" + std::string(7 - digits.size(), '0') + digits;
}

std::string objectText(int n) {
    std::string text = "{";
    for (int i = 0; i < n; ++i) text += (i ? ",\n\"" : "\n\"") + key(i) + "\": " + std::to_string(i);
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
    for (int i = 0; i < state.range(0); ++i) data.set(key(i), trelvox::base::Value(i));
    const std::string text = trelvox::utils::SaveFormat::encode(data);
    for (auto _ : state) benchmark::DoNotOptimize(trelvox::utils::SaveFormat::decode(text, "big.save"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A game of one scene whose behaviour has n attributes, each given a value.
void BM_CompileBehaviourValues(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "trelvox-bench-values-XXXXXX").string();
    if (!::mkdtemp(folder.data())) throw std::runtime_error("mkdtemp failed");
    const fs::path root = folder;
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file, std::ios::binary) << text;
    };
    const int n = int(state.range(0));
    std::string attributes, values;
    for (int i = 0; i < n; ++i) {
        attributes += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(i) + R"(, "name": ")" + key(i) +
                      R"(", "type": "number"})";
        values += (i ? ",\"" : "\"") + key(i) + "\": " + std::to_string(i);
    }
    write("game.json", R"({"initialScene": 0})");
    write("behaviors/b.json", R"({"behaviors": [{"id": 1, "name": "B", "class": "scripts.B", "type": "scene",
        "attributes": [)" + attributes +
                                  "]}]}");
    write("scenes/s.json", R"({"id": 0, "name": "S", "size": [64, 48], "behaviors": [{"behavior": "B",
        "values": {)" + values +
                               "}}]}");
    for (auto _ : state) benchmark::DoNotOptimize(compiler::compileGame(root));
    fs::remove_all(root);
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
BENCHMARK(BM_CompileBehaviourValues)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedJsonPeer)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
