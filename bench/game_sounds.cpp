// links: compiler
// The game's own sounds (game/resources/sounds.json and its recipes), built
// on their own as the build makes them: rendered, encoded and checked. The
// peer is the whole game folder built in the same run, so the ratio of the
// two is the share of the game's build that goes to its sounds.
// "x_real_time" is seconds of sound made per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "compiler/Compiler.h"
#include "platform/audio/Sound.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGame = fs::path(TRELVOX_SOURCE_DIR) / "game";

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// The sound sources in a game of one empty scene, written once per process.
class SoundsAlone {
public:
    SoundsAlone() {
        std::string tmpl = (fs::temp_directory_path() / "trelvox-bench-sounds-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        root_ = tmpl;
        write(root_ / "config/game-config.json", R"({"stageWidth": 640, "stageHeight": 480, "scales": ["1x"]})");
        write(root_ / "game.json", R"({"initialScene": 0})");
        write(root_ / "scenes/start.json", R"({"id": 0, "name": "Start", "size": [640, 480]})");
        fs::create_directories(root_ / "resources");
        fs::copy_file(kGame / "resources/sounds.json", root_ / "resources/sounds.json");
        fs::copy(kGame / "sounds", root_ / "sounds", fs::copy_options::recursive);
    }
    ~SoundsAlone() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

const SoundsAlone& soundsAlone() {
    static const SoundsAlone s;
    return s;
}

// Seconds of every sound a build made.
double secondsOf(const compiler::GameFiles& files) {
    double seconds = 0;
    for (const auto& [path, bytes] : files)
        if (path.ends_with(".ogg")) {
            auto sound = platform::audio::Sound::fromBytes(bytes, path);
            seconds += double(sound->frames()) / sound->sampleRate();
        }
    return seconds;
}

void BM_GameSounds(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        auto files = compiler::compileGame(soundsAlone().root());
        benchmark::DoNotOptimize(files.size());
        state.PauseTiming();
        seconds = secondsOf(files);
        state.ResumeTiming();
    }
    state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GameSounds)->Unit(benchmark::kSecond)->Iterations(1);

void BM_WholeGamePeer(benchmark::State& state) {
    for (auto _ : state) {
        auto files = compiler::compileGame(kGame);
        benchmark::DoNotOptimize(files.size());
    }
}
BENCHMARK(BM_WholeGamePeer)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
