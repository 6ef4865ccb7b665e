// links: trelvox_game compiler platform_render
// The heaviest frame of a board's end: the victory, 500 ms in, with its 125
// firework particles, the 12 tokens flying to the next-level button and the
// syringe's three stars, run by the game's own level-flow scripts on the
// game's own behaviour definitions. A frame is one engine step and the
// engine's drawing pass (BM_VictoryFrame), and the same with the frame
// painted whole by the software renderer (BM_VictoryFramePainted) or as a
// window paints it, only what changed since the frame before
// (BM_VictoryFrameRepainted, from the frame as the set-up left it). The peer is the
// engine's frame of an empty scene of the same game, measured alike in the
// same run (BM_EmptySceneFrame, BM_EmptySceneFramePainted): report the
// ratio of the two.
//
// Each iteration rebuilds the board and plays it to 500 ms after the
// victory untimed, then times the 10 frames up to 600 ms, the stretch in
// which every token, particle and star is alive; the time is per frame,
// over 200 such stretches.
//
//   bench_victory_frame [--source=REPO] [benchmark options]
// Without --source the repository is three levels above this benchmark
// (build/<name>/bench/bench_victory_frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "EngineRun.h"
#include "GameScripts.h"
#include "compiler/Compiler.h"
#include "game/Scripts.h"
#include "platform/assets/AssetSource.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/render/Surface.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"
#include "trelvox/base/Trace.h"
#include "trelvox/behavior/BehaviorFactory.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/GameAssets.h"

namespace {

namespace fs = std::filesystem;
using trelvox::base::Value;

fs::path sourceDir;
using trelvox::behavior::Script;
using trelvox::engine::Engine;

std::string png(int w, int h, std::uint32_t argb) {
    platform::display::BitmapData img(w, h, true, argb);
    const auto bytes = img.encodePng();
    return std::string(bytes.begin(), bytes.end());
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An actor type on its own image (drawn below), with an event script or behaviours.
std::string type(int id, const std::string& name, const std::string& extra = "") {
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name +
           R"(", "physics": "simple", "sprite": {"id": )" + std::to_string(1000 + id) +
           R"(, "animations": [{"id": 0, "name": "idle", "image": "../art/)" + name + R"(-{scale}.png"}]})" + extra +
           "}";
}

std::string events(int id) { return R"(, "eventBehavior": "ActorEvents_)" + std::to_string(id) + R"(")"; }

// The board's sources, compiled in the run: the level-flow definitions of
// the game and a board scene (0) beside an
// empty scene (1).
compiler::GameFiles compileBoard() {
    const fs::path dir = fs::temp_directory_path() / ("trelvox-bench-victory-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((dir / file).parent_path());
        std::ofstream(dir / file, std::ios::binary) << text;
    };
    write("config/game-config.json", R"({"stageWidth": 640, "stageHeight": 480, "scales": ["1x"]})");
    write("game.json", R"({"initialScene": 1, "groups": [{"id": 5, "name": "Cards"}], "attributes": {
        "LevelNumber": {"type": "number", "default": 0}, "MedalsPerLevel": {"type": "list", "default": []},
        "ScorePerLevel": {"type": "list", "default": []}, "TempList": {"type": "list", "default": []}}})");
    const std::string definitions = readFile(sourceDir / "game/behaviors/levelflow.json");
    if (definitions.empty()) throw std::runtime_error("no game/behaviors/levelflow.json under " + sourceDir.string());
    write("behaviors/levelflow.json", definitions);
    write("behaviors/neighbours.json", R"({"behaviors": [
        {"id": 904, "name": "Sound_Manager", "class": "scripts.Design_84_84_SoundManager", "type": "scene"},
        {"id": 908, "name": "TextHelp_Code", "class": "scripts.ActorEvents_537", "type": "actor"},
        {"id": 912, "name": "ActorEvents_722", "class": "scripts.ActorEvents_537", "type": "actor", "event": true}]})");
    struct Art {
        const char* name;
        int w, h;
        std::uint32_t argb;
    };
    for (Art a : {Art{"Token", 16, 16, 0xFFFFCC00}, Art{"Sparkle", 8, 8, 0xFFFFFFFF}, Art{"Burst", 6, 6, 0xFFFF4040},
                  Art{"Picture", 200, 100, 0xC0FFFFFF}, Art{"Syringe", 40, 180, 0x80C0C0FF},
                  Art{"Mark", 10, 2, 0xFF000000}, Art{"Star", 24, 24, 0xFFFFD700}, Art{"Text", 8, 8, 0xFF000000},
                  Art{"Button", 48, 48, 0xFF40C040}, Art{"Banner", 120, 40, 0xFF4040C0}})
        write(std::string("art/") + a.name + "-1x.png", png(a.w, a.h, a.argb));
    write("resources/types.json",
          "{\"actorTypes\": [" + type(201, "Token", events(201)) + ",\n" + type(263, "Sparkle", events(263)) + ",\n" +
              type(447, "Burst", events(447)) + ",\n" + type(450, "Picture") + ",\n" +
              type(453, "Syringe", R"(, "behaviors": [{"behavior": "Syringe_Code"}])") + ",\n" +
              type(459, "Mark", events(459)) + ",\n" + type(486, "Star", events(486)) + ",\n" +
              type(537, "Text", R"(, "behaviors": [{"behavior": "TextHelp_Code"}])") + ",\n" +
              type(163, "Button", events(163)) + ",\n" + type(722, "Banner", events(722)) + "]}");
    const std::string layers = R"([{"id": 0, "name": "zelkov"}, {"id": 1, "name": "grille"}, {"id": 2, "name": "bulle"},
        {"id": 3, "name": "text"}, {"id": 4, "name": "black"}, {"id": 5, "name": "TILES"}, {"id": 6, "name": "infection"},
        {"id": 7, "name": "backShadow"}, {"id": 8, "name": "Layer 0"}])";
    write("scenes/board.json", R"({"id": 0, "name": "Board", "size": [640, 480], "layers": )" + layers +
                                   R"(, "behaviors": [{"behavior": "Sound_Manager"}, {"behavior": "Board_LevelManager"},
        {"behavior": "Board_Victory"},
        {"behavior": "Layer_Manager", "values": {"sceneFade": "infection"}},
        {"behavior": "Level_Number", "values": {"Level to unlock": 3}}]})");
    write("scenes/empty.json",
          R"({"id": 1, "name": "Empty", "size": [640, 480], "layers": [{"id": 0, "name": "Main"}]})");
    compiler::GameFiles files = compiler::compileGame(dir);
    fs::remove_all(dir);
    return files;
}

const compiler::GameFiles& board() {
    static const compiler::GameFiles files = compileBoard();
    return files;
}

enum class Paint { NONE, WHOLE, CHANGES };

// An engine on a 640 x 480 stage running the compiled board game with the
// game's scripts, on a virtual clock.
class Run {
public:
    Engine& engine() { return run.engine(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine().update(Engine::STEP_SIZE);
    }
    void load(int scene) {
        engine().cleanup();
        engine().loadScene(scene);
    }
    // The board 500 ms after its victory: the gauge full with its three
    // stars, the next-level button in place, then the show.
    void toVictory() {
        load(0);
        auto create = [&](int id, double x, double y, const char* layer) {
            return Script::createRecycledActorOnLayer(Script::getActorType(id), x, y, *engine().getLayerByName(layer));
        };
        create(163, 497, 252, "bulle");
        auto syringe = create(453, 501, 36, "TILES");
        steps(20);
        syringe->say("Syringe_Code", "_customBlock_SetJaugeHeight", {Value(21), Value(5)});
        syringe->say("Syringe_Code", "_customBlock_CreateGoldStar");
        steps(150);
        Script::shoutToScene("_customEvent_Victory");
        steps(50);
    }
    // One timed frame: a step and the drawing pass, painted whole, painted
    // as a window paints it (only what changed since the last frame) or not.
    void frame(Paint paint) {
        engine().update(Engine::STEP_SIZE);
        engine().draw();
        if (paint == Paint::WHOLE) {
            surface.clear(0xFF000000);
            renderer.render(*stage, surface, {});
        } else if (paint == Paint::CHANGES) {
            renderer.repaint(*stage, surface, 0xFF000000, painted);
        }
        benchmark::DoNotOptimize(surface.pixel(320, 240));
    }

    platform::system::VirtualClock clock;
    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(640, 480);
    bench::GameScripts scripts;
    bench::EngineRun run{*stage, clock, board()};
    platform::render::Surface surface{640, 480};
    platform::render::SoftwareRenderer renderer;
    platform::render::PaintedFrame painted;
};

constexpr int kTimedFrames = 10;
// Each victory is set up anew, untimed: a fixed count keeps the run short.
constexpr int kIterations = 200;

template <class Setup>
void timeFrames(benchmark::State& state, Run& run, Setup setup, Paint painted) {
    for (auto _ : state) {
        setup();
        // The frame as it stands, untimed: the timed ones draw what changes from it.
        if (painted == Paint::CHANGES) run.renderer.repaint(*run.stage, run.surface, 0xFF000000, run.painted);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTimedFrames; ++i) run.frame(painted);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count() / kTimedFrames);
    }
}

void victory(benchmark::State& state, Paint painted) {
    Run run;
    timeFrames(
        state, run, [&] { run.toVictory(); }, painted);
    const auto alive = [](int id) {
        std::size_t n = 0;
        for (const auto& a : Script::getActorsOfType(Script::getActorType(id))) n += a->isAlive();
        return double(n);
    };
    state.counters["particles"] = alive(447);
    state.counters["tokens"] = alive(201);
    state.counters["stars"] = alive(486);
}

void empty(benchmark::State& state, Paint painted) {
    Run run;
    timeFrames(
        state, run, [&] { run.load(1); }, painted);
}

void BM_VictoryFrame(benchmark::State& state) { victory(state, Paint::NONE); }
void BM_EmptySceneFrame(benchmark::State& state) { empty(state, Paint::NONE); }
void BM_VictoryFramePainted(benchmark::State& state) { victory(state, Paint::WHOLE); }
void BM_EmptySceneFramePainted(benchmark::State& state) { empty(state, Paint::WHOLE); }
void BM_VictoryFrameRepainted(benchmark::State& state) { victory(state, Paint::CHANGES); }
void BM_EmptySceneFrameRepainted(benchmark::State& state) { empty(state, Paint::CHANGES); }

BENCHMARK(BM_VictoryFrame)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptySceneFrame)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VictoryFramePainted)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptySceneFramePainted)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VictoryFrameRepainted)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptySceneFrameRepainted)->UseManualTime()->Iterations(kIterations)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--source=", 0) == 0)
            sourceDir = arg.substr(9);
        else
            rest.push_back(argv[i]);
    }
    if (sourceDir.empty()) {
        std::error_code ec;
        sourceDir = fs::canonical("/proc/self/exe", ec).parent_path().parent_path().parent_path().parent_path();
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_victory_frame: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
