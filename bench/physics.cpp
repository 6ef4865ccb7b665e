// links: trelvox_engine box2d::box2d
// Boxes piling up in a 640 x 480 box, per physics step: the engine's step
// with actors of the rigid-body mode (the active area, paused bodies, the
// contact filter and listener and the records beside every body) against
// plain Box2D stepping the same bodies in the same program. The plain world
// is set as the engine sets its own (no continuous collision, no sleeping,
// warm starting, 3 + 3 iterations of 10 ms, the same gravity, the static
// ground body and the camera's sensor, walls of two fixtures as terrain
// regions have), so the ratio is the engine's cost alone; both piles must
// end alike (the same bodies, all awake, touching contacts within a fifth)
// or the run fails. Each run drops N boxes of 10 x 10 pixels from a grid at
// the top and steps 4 seconds; one iteration times both, alternately, so
// the ratio is of two measurements taken side by side.
//   BM_PhysicsStep/N: manual time = the engine's physics step; counters
//     raw_us and engine_us per step and their ratio, update_us, the
//     engine's whole step with the physics in it, and the touching contacts
//     of both piles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/base/Trace.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/EnginePhysics.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/models/physics/PhysicsWorld.h"

namespace {

using namespace trelvox::engine;
namespace mp = trelvox::models::physics;
using Clock = std::chrono::steady_clock;

constexpr int kSteps = 400;
constexpr float kGravity = 10;

// Where the n boxes start, in physics units: rows of up to 60 from the top.
std::vector<b2Vec2> startPositions(int n) {
    std::vector<b2Vec2> out;
    for (int i = 0; i < n; ++i) out.emplace_back(2.0f + float(i % 60), 2.0f + 1.2f * float(i / 60));
    return out;
}

// The four walls of the 64 x 48 box.
template <class Make>
void walls(Make make) {
    make(32, -0.5f, 32, 0.5f);
    make(32, 48.5f, 32, 0.5f);
    make(-0.5f, 24, 0.5f, 24);
    make(64.5f, 24, 0.5f, 24);
}

// What a pile is at the end: its moving bodies and the contacts that touch.
struct Pile {
    int bodies = 0;
    int awake = 0;
    int touching = 0;
    // Box2D solves contacts in the order its tree finds them, and the
    // engine's bodies reach the tree by another path (placed, then moved to
    // their place), so two piles of the same boxes settle apart: the same
    // boxes dropped in shuffled orders end with touching contacts up to a
    // fifth apart. A world that misses bodies, lets them sleep or collides
    // them otherwise (no walls, boxes passing through each other) is further off.
    bool alike(const Pile& o) const {
        return bodies == o.bodies && awake == o.awake &&
               std::abs(touching - o.touching) * 5 <= std::max(touching, o.touching);
    }
    std::string text() const {
        return std::to_string(bodies) + " bodies (" + std::to_string(awake) + " awake), " + std::to_string(touching) +
               " touching contacts";
    }
};

Pile pileOf(b2World& world) {
    Pile p;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) {
            ++p.bodies;
            p.awake += b->IsAwake();
        }
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) p.touching += c->IsTouching();
    return p;
}

b2FixtureDef material(const b2Shape& shape) {
    b2FixtureDef f;
    f.shape = &shape;
    f.density = 0.1f;
    f.friction = 1;
    f.restitution = 0;
    return f;
}

struct RawRun {
    double seconds;
    Pile pile;
};

RawRun rawRun(int n) {
    b2World world(b2Vec2(0, kGravity));
    world.SetAllowSleeping(false);
    world.SetWarmStarting(true);
    world.SetContinuousPhysics(false);
    b2BodyDef ground;
    world.CreateBody(&ground);
    {
        // The camera's body: a small sensor the engine's world holds too.
        b2BodyDef d;
        d.type = b2_kinematicBody;
        d.allowSleep = false;
        d.fixedRotation = true;
        b2PolygonShape s;
        s.SetAsBox(0.1f, 0.1f);
        b2FixtureDef f = material(s);
        f.isSensor = true;
        world.CreateBody(&d)->CreateFixture(&f);
    }
    walls([&](float x, float y, float hw, float hh) {
        b2BodyDef d;
        d.position.Set(x, y);
        d.allowSleep = false;
        d.fixedRotation = true;
        b2PolygonShape s;
        s.SetAsBox(hw, hh);
        b2Body* wall = world.CreateBody(&d);
        // A terrain region's first shape is its body's and its own.
        const b2FixtureDef f = material(s);
        wall->CreateFixture(&f);
        wall->CreateFixture(&f);
    });
    for (const b2Vec2& p : startPositions(n)) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.position = p;
        d.allowSleep = false;
        b2PolygonShape s;
        s.SetAsBox(0.5f, 0.5f);
        const b2FixtureDef f = material(s);
        world.CreateBody(&d)->CreateFixture(&f);
    }
    auto t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) world.Step(0.01f, 3, 3);
    return {std::chrono::duration<double>(Clock::now() - t0).count(), pileOf(world)};
}

struct EngineScene {
    platform::system::VirtualClock clock;
    platform::system::Random random;
    std::shared_ptr<platform::display::Stage> stage = std::make_shared<platform::display::Stage>(640, 480);
    std::shared_ptr<Universal> root = std::make_shared<Universal>();
    std::vector<ActorPtr> boxes;

    explicit EngineScene(int n) {
        // Actors meet actors and terrain (the table of a game that says so).
        auto& map = trelvox::data::GameModel::collisionMap;
        map.assign(4, std::vector<bool>(4, false));
        map[3][3] = map[3][1] = map[1][3] = true;
        Config::loadFromString(R"({"stageWidth":640,"stageHeight":480,"gameScale":1,"scales":["1x"]})");
        stage->addChild(root);
        Universal::engineServices = {&clock, &random, "opengl"};
        root->preloaderComplete();
        EnginePhysics& p = *engine().physics;
        p.setGravity(0, kGravity);
        walls([&](float x, float y, float hw, float hh) {
            p.createBoxTerrainRegion((x - hw) * 10, (y - hh) * 10, hw * 20, hh * 20);
        });
        int32_t id = 0;
        for (const b2Vec2& at : startPositions(n)) {
            // An actor of the rigid-body mode with a 10 x 10 box that may turn.
            ActorSpec spec;
            spec.ID = ++id;
            spec.groupID = mp::ACTOR_ID;
            spec.x = at.x * 10;
            spec.y = at.y * 10;
            spec.canRotate = true;
            spec.shape = std::shared_ptr<const b2Shape>(Actor::createBox(10, 10));
            ActorPtr box = Actor::make(&engine(), std::move(spec));
            engine().actors->allActors.put(box->ID, box);
            boxes.push_back(std::move(box));
        }
    }
    ~EngineScene() {
        Engine::resetStatics();
        trelvox::data::GameModel::collisionMap.clear();
        Universal::engineServices = {};
    }
    Engine& engine() { return *root->engine(); }
};

void BM_PhysicsStep(benchmark::State& state) {
    trelvox::base::setTraceEnabled(false);
    const int n = int(state.range(0));
    double raw = 0, physics = 0, update = 0;
    for (auto _ : state) {
        const RawRun plain = rawRun(n);
        raw += plain.seconds;
        EngineScene scene(n);
        Engine& e = scene.engine();
        auto t0 = Clock::now();
        for (int i = 0; i < kSteps; ++i) e.physics->step();
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        physics += seconds;
        state.SetIterationTime(seconds / kSteps);
        const Pile pile = pileOf(e.physics->world->world());
        if (!pile.alike(plain.pile)) {
            state.SkipWithError(
                ("the piles differ: the engine's has " + pile.text() + ", the plain world's " + plain.pile.text())
                    .c_str());
            break;
        }
        state.counters["bodies"] = pile.bodies;
        state.counters["touching"] = pile.touching;
        state.counters["raw_touching"] = plain.pile.touching;
        // The engine's whole step, the physics in it, on the pile as it lies.
        auto t1 = Clock::now();
        for (int i = 0; i < 50; ++i) e.update(Engine::STEP_SIZE);
        update += std::chrono::duration<double>(Clock::now() - t1).count() / 50;
    }
    const double runs = double(state.iterations());
    state.counters["raw_us"] = raw / runs / kSteps * 1e6;
    state.counters["engine_us"] = physics / runs / kSteps * 1e6;
    state.counters["ratio"] = physics / raw;
    state.counters["update_us"] = update / runs * 1e6;
    trelvox::base::setTraceEnabled(true);
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

}  // namespace
