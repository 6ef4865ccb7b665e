// links: trelvox_engine
// 1,000 actors moving by their speed in the simple physics mode, per step:
// with 16 x 16 box masks of a group that collides with itself (each move
// tested against the group's actors near it, blocked moves walked and turned
// into records), against the same walk over the whole group and against the
// same actors without masks (every move direct). The field gathers as it
// runs, so every case runs the same number of steps.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "trelvox/base/Trace.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/BroadPhase.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Group.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/models/collision/Masks.h"

namespace {

using namespace trelvox::engine;
namespace mc = trelvox::models::collision;

constexpr int32_t kGroup = 3;

struct Field {
    platform::system::VirtualClock clock;
    platform::system::Random random;
    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(640, 480);
    std::shared_ptr<Universal> root = std::make_shared<Universal>();
    std::vector<std::vector<bool>> map{{}, {}, {}, {false, false, false, true}};
    std::map<int32_t, std::vector<int32_t>> with{{kGroup, {kGroup}}};
    std::vector<ActorPtr> actors;

    Field(int n, bool masks) {
        trelvox::base::setTraceEnabled(false);
        Config::loadFromString(R"({"stageWidth":640,"stageHeight":480,"gameScale":1,"scales":["1x"]})");
        stage->addChild(root);
        Universal::engineServices = {&clock, &random, "opengl"};
        root->preloaderComplete();
        mc::CollisionRules::collisionMap = &map;
        mc::CollisionRules::groupsCollidesWith = &with;
        Engine& e = *root->engine();
        auto group = std::make_shared<Group>(kGroup, "Actors");
        e.actors->groups[kGroup] = group;
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> x(0, 1600), y(0, 1200), v(-30, 30);
        for (int i = 0; i < n; ++i) {
            ActorSpec spec;
            spec.ID = i;
            spec.groupID = kGroup;
            spec.width = spec.height = 16;
            spec.physicsMode = PhysicsMode::SIMPLE_PHYSICS;
            if (masks)
                spec.shape = std::shared_ptr<mc::Mask>(std::make_shared<mc::Masklist>(
                    std::vector<std::shared_ptr<mc::Mask>>{std::make_shared<mc::Hitbox>(16, 16, 0, 0, true, kGroup)}));
            auto a = std::make_shared<Actor>(&e, std::move(spec));
            a->resetReal(x(rng), y(rng));
            a->xSpeed = v(rng);
            a->ySpeed = v(rng);
            group->addChild(a);
            actors.push_back(a);
        }
    }
    ~Field() {
        actors.clear();
        mc::CollisionRules::collisionMap = nullptr;
        mc::CollisionRules::groupsCollidesWith = nullptr;
        Engine::resetStatics();
        Universal::engineServices = {};
        trelvox::base::setTraceEnabled(true);
    }
    void step() {
        for (const ActorPtr& a : actors) {
            a->update(Engine::STEP_SIZE);
            // Stopped ones turn round, so the field keeps moving and meeting.
            if (a->xSpeed == 0) a->xSpeed = a->realX < 800 ? 20 : -20;
            if (a->ySpeed == 0) a->ySpeed = a->realY < 600 ? 20 : -20;
            if (a->realX < 0 || a->realX > 1600) a->xSpeed = -a->xSpeed;
            if (a->realY < 0 || a->realY > 1200) a->ySpeed = -a->ySpeed;
        }
    }
};

constexpr int kSteps = 200;

void BM_SimpleStepBoxMasks(benchmark::State& state) {
    Field f(int(state.range(0)), true);
    for (auto _ : state) f.step();
}
BENCHMARK(BM_SimpleStepBoxMasks)->Arg(1000)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

void BM_SimpleStepBoxMasksWholeGroup(benchmark::State& state) {
    BroadPhase::enabled = false;
    {
        Field f(int(state.range(0)), true);
        for (auto _ : state) f.step();
    }
    BroadPhase::enabled = true;
}
BENCHMARK(BM_SimpleStepBoxMasksWholeGroup)->Arg(1000)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

void BM_SimpleStepNoMasks(benchmark::State& state) {
    Field f(int(state.range(0)), false);
    for (auto _ : state) f.step();
}
BENCHMARK(BM_SimpleStepNoMasks)->Arg(1000)->Iterations(kSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
