// links: trelvox_engine
#include <benchmark/benchmark.h>

#include <memory>

#include "trelvox/base/Trace.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"

namespace {

using namespace trelvox::engine;

// An engine on a stage with an empty scene, as after start-up.
struct EmptyScene {
    // The services hold plain pointers to the clock and the random source, so both must outlive
    // the engine; the destructor's body clears the services before these members go.
    platform::system::VirtualClock clock;
    platform::system::Random random;
    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(640, 480);
    std::shared_ptr<Universal> root = std::make_shared<Universal>();

    EmptyScene() {
        trelvox::base::setTraceEnabled(false);
        // The configuration, the stage and the services are all set before preloaderComplete(),
        // after which engine() can be dereferenced.
        Config::loadFromString(R"({"stageWidth":640,"stageHeight":480,"gameScale":1,"scales":["1x"]})");
        stage->addChild(root);
        Universal::engineServices = {&clock, &random, "opengl"};
        root->preloaderComplete();
    }
    ~EmptyScene() {
        // The engine is reset while the services it was given still exist.
        Engine::resetStatics();
        Universal::engineServices = {};
        trelvox::base::setTraceEnabled(true);
    }
    Engine& engine() { return *root->engine(); }
};

void BM_EngineStep(benchmark::State& state) {
    EmptyScene s;
    // The set-up stays outside the loop, so the steps alone are timed.
    for (auto _ : state) s.engine().update(Engine::STEP_SIZE);
}
BENCHMARK(BM_EngineStep);

void BM_EngineDraw(benchmark::State& state) {
    EmptyScene s;
    for (auto _ : state) s.engine().draw();
}
BENCHMARK(BM_EngineDraw);

// A whole 16 ms frame: one step, the actor pass and the drawing pass.
void BM_EngineFrame(benchmark::State& state) {
    EmptyScene s;
    double now = 0;
    for (auto _ : state) {
        // advanceFrame takes a running time, not a difference: 16, 32, 48 and so on.
        now += 16;
        s.engine().advanceFrame(now);
    }
}
BENCHMARK(BM_EngineFrame);

}  // namespace
