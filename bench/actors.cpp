// links: trelvox_engine compiler platform_app
// Actors through the whole engine.
//
// BM_ActorBunnymark: the bunnymark workload of bench_bunnymark made of
// actors: a compiled game with one actor type whose sprite is the 26 x 37
// bunny, N actors created in its 640 x 480 scene through the actor API,
// each moved every engine step by an update listener of its own (velocity,
// gravity, bouncing at the edges), animated, and drawn every frame on the
// scene's layer, through the application's real frame path. Headless, the
// clock moves 1/60 s a frame, so the engine runs the steps of a game at 60
// frames a second; windowed, the real clock drives it. "Time" is the median
// of 200 frames after 50 of warm-up, as the LÖVE peer measures; p95_ms the
// 95th percentile and max_ms the worst of the 200. Beside them, the engine
// steps the frames ran (steps_median, steps_mean, steps_max) and the time per
// step (ms_per_step): on the real clock a slow frame makes the next one run
// more steps to catch up, up to 20 (the 200 ms cap), so the frame time alone
// measures the catch-up as much as a frame.
//
// BM_ActorEngineFrame: the same actors, the engine's frame alone (its
// steps, actor pass and drawing listeners), without the frame path.
//
// BM_ActorGrowth: the bunnymark's frames while its scene fills, 250 new
// bunnies made in each frame up to 50,000, through the frame path. stall_ms
// is the most a frame took over the median of the 8 around it (a stall
// where the memory for new actors is found would show there);
// make_median_ms and make_max_ms are the processor time of making each
// frame's 250, page faults included.
//
// BM_ActorsOfTypeWalk: a script's loop over the N actors of one type
// (Engine::getActorsOfType, a copy, so the loop may make and take away
// actors), reading each one's position; BM_ActorsOfTypeLiveList walks the
// engine's own list in its place, the peer that shows what the copy costs.
//
// BM_SceneOf1000Actors: a scene of 1,000 actor placements loaded and built
// (read from its data file, actors made, placed on their layer and sorted),
// per iteration; the teardown before each load is not timed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "EngineRun.h"
#include "FrameBench.h"

#include "compiler/Compiler.h"
#include "platform/assets/AssetSource.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/EngineListeners.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/actor/ActorType.h"

namespace {

namespace fs = std::filesystem;
using namespace trelvox::engine;
using platform::display::BitmapData;

std::vector<std::uint8_t> bunnyPng() {
    BitmapData img(26, 37, true, 0);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 26; ++x) {
            double dx = x - 13.0, dy = y - 18.0;
            if (dx * dx / 169 + dy * dy / 324 < 1) img.setPixel32(x, y, 0xFFFFCCE5);
        }
    return img.encodePng();
}

// The bunny game's sources, compiled in the run: one actor type, one scene
// of `placements` bunnies on one layer.
compiler::GameFiles compileBunnyGame(int placements) {
    const fs::path dir = fs::temp_directory_path() / ("trelvox-bench-actors-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((dir / file).parent_path());
        std::ofstream(dir / file, std::ios::binary) << text;
    };
    write("config/game-config.json", R"({"stageWidth": 640, "stageHeight": 480, "scales": ["1x"]})");
    write("game.json", R"({"initialScene": 0})");
    const auto png = bunnyPng();
    write("art/bunny-1x.png", std::string(png.begin(), png.end()));
    write("resources/actors.json", R"({"actorTypes": [{"id": 1, "name": "Bunny", "physics": "simple",
        "sprite": {"id": 2, "animations": [{"id": 0, "name": "idle", "image": "../art/bunny-{scale}.png",
                                            "durations": [100], "origin": [0, 0]}]}}]})");
    std::string actors;
    std::mt19937 rng(11);
    for (int i = 0; i < placements; ++i) {
        if (i) actors += ",";
        actors += R"({"type": "Bunny", "layer": "Main", "x": )" + std::to_string(rng() % 614) + R"(, "y": )" +
                  std::to_string(rng() % 443) + R"(, "order": )" + std::to_string(placements - 1 - i) + "}";
    }
    write("scenes/main.json", R"({"id": 0, "name": "Main", "size": [640, 480], "layers": [{"id": 0, "name": "Main"}],
                                  "actors": [)" +
                                  actors + "]}");
    compiler::GameFiles files = compiler::compileGame(dir);
    fs::remove_all(dir);
    return files;
}

const compiler::GameFiles& emptyBunnyGame() {
    static const compiler::GameFiles files = compileBunnyGame(0);
    return files;
}

// The bunnies' random numbers in [0, 1).
struct BunnyRandom {
    std::mt19937 rng{7};
    double operator()() { return std::uniform_real_distribution<double>(0, 1)(rng); }
};

// N bunnies made through the actor API, each moved by its own update listener.
void addBunnies(Engine& engine, int n, BunnyRandom& random) {
    auto type =
        std::dynamic_pointer_cast<trelvox::models::actor::ActorType>(trelvox::data::Data::get().resources.get(1));
    for (int i = 0; i < n; ++i) {
        ActorPtr a = engine.createActorOfType(type, random() * 614, random() * 443, 0);
        Actor* actor = a.get();
        a->whenUpdatedListeners.add(
            [b = bench::BunnyMotion{a->getX(false), a->getY(false), random() * 5, random() * 5 - 2.5}, actor, &random](
                double, Actor::UpdatedListeners&) mutable {
                b.step(random);
                actor->setXY(b.x, b.y);
            });
    }
}

bench::FrameRun bunnymark(platform::app::Application& app, int n, int warmUp, int count) {
    bench::EngineRun run(app.stage(), app.clock(), emptyBunnyGame());
    BunnyRandom random;
    addBunnies(run.engine(), n, random);
    int steps = 0;
    run.engine().listeners->whenUpdatedListeners.add([&steps](double, UpdateListeners&) { ++steps; });
    return bench::timeFrames([&] { app.step(); }, warmUp, count, [&steps] { return std::exchange(steps, 0); });
}

const bool registered = [] {
    // Headless, the virtual clock moves one 60th of a second a frame.
    bench::registerFrameBenchmarks("BM_ActorBunnymark", bunnymark, 60);
    return true;
}();

// The engine's part of a bunnymark frame alone: the steps of a 60th of a
// second (one or two), the actor pass and the drawing listeners, without
// painting the frame. Time is per frame.
void BM_ActorEngineFrame(benchmark::State& state) {
    auto app = bench::openApplication(false, bench::unpaced(60));
    bench::EngineRun run(app->stage(), app->clock(), emptyBunnyGame());
    Engine& engine = run.engine();
    BunnyRandom random;
    addBunnies(engine, int(state.range(0)), random);
    double now = engine.now();
    for (auto _ : state) engine.advanceFrame(now += 1000.0 / 60);
}
BENCHMARK(BM_ActorEngineFrame)->ArgName("n")->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_ActorGrowth(benchmark::State& state) {
    constexpr int kEach = 250, kTo = 50000, kAround = 4;
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        auto app = bench::openApplication(false, bench::unpaced(60));
        bench::EngineRun run(app->stage(), app->clock(), emptyBunnyGame());
        BunnyRandom random;
        std::vector<double> frames, making;
        for (int made = 0; made < kTo; made += kEach) {
            const auto t0 = Clock::now();
            const double cpu0 = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
            addBunnies(run.engine(), kEach, random);
            making.push_back(bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpu0);
            app->step();
            frames.push_back(ms(Clock::now() - t0));
        }
        // The frames grow with the scene: a stall is a frame over those around it.
        double stall = 0;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            std::vector<double> around;
            for (std::size_t k = f >= kAround ? f - kAround : 0; k <= std::min(frames.size() - 1, f + kAround); ++k)
                if (k != f) around.push_back(frames[k]);
            std::sort(around.begin(), around.end());
            stall = std::max(stall, frames[f] - bench::percentile(around, 0.5));
        }
        std::sort(frames.begin(), frames.end());
        std::sort(making.begin(), making.end());
        state.SetIterationTime(bench::percentile(frames, 0.5) / 1000);
        state.counters["median_ms"] = bench::percentile(frames, 0.5);
        state.counters["max_ms"] = frames.back();
        state.counters["stall_ms"] = stall;
        state.counters["make_median_ms"] = bench::percentile(making, 0.5);
        state.counters["make_max_ms"] = making.back();
    }
}
BENCHMARK(BM_ActorGrowth)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

std::shared_ptr<trelvox::models::actor::ActorType> bunnyType() {
    return std::dynamic_pointer_cast<trelvox::models::actor::ActorType>(trelvox::data::Data::get().resources.get(1));
}

void BM_ActorsOfTypeWalk(benchmark::State& state) {
    auto app = bench::openApplication(false, bench::unpaced(60));
    bench::EngineRun run(app->stage(), app->clock(), emptyBunnyGame());
    BunnyRandom random;
    addBunnies(run.engine(), int(state.range(0)), random);
    const auto type = bunnyType();
    for (auto _ : state) {
        double sum = 0;
        for (const ActorPtr& a : run.engine().getActorsOfType(type)) sum += a->getX(false);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ActorsOfTypeWalk)->ArgName("n")->Arg(40)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ActorsOfTypeLiveList(benchmark::State& state) {
    auto app = bench::openApplication(false, bench::unpaced(60));
    bench::EngineRun run(app->stage(), app->clock(), emptyBunnyGame());
    BunnyRandom random;
    addBunnies(run.engine(), int(state.range(0)), random);
    const auto type = bunnyType();
    for (auto _ : state) {
        double sum = 0;
        for (const ActorPtr& a : run.engine().actors->actorsOfType[type->ID]) sum += a->getX(false);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ActorsOfTypeLiveList)->ArgName("n")->Arg(40)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SceneOf1000Actors(benchmark::State& state) {
    static const compiler::GameFiles files = compileBunnyGame(1000);
    auto app = bench::openApplication(false, bench::unpaced());
    bench::EngineRun run(app->stage(), app->clock(), files);
    Engine& engine = run.engine();
    for (auto _ : state) {
        state.PauseTiming();
        engine.cleanup();
        state.ResumeTiming();
        engine.loadScene(0);
        if (!engine.actors || engine.actors->allActors.size() != 1000) {
            state.SkipWithError("the scene did not build its 1,000 actors");
            break;
        }
    }
}
BENCHMARK(BM_SceneOf1000Actors)->Unit(benchmark::kMillisecond);

}  // namespace
