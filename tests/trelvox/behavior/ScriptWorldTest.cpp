// The scripting API on actors, actor types, groups, regions and the physics
// world: region listeners and region attributes, the creations and what they
// remember, the lookups' answers for what does not exist, and the group of a
// collision's side.
#include <gtest/gtest.h>

#include <functional>

#include "support/ScriptEngine.h"
#include "trelvox/engine/EnginePhysics.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/scene/Layers.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;
using trelvox::engine::Engine;
using trelvox::engine::EventListeners;
using trelvox::engine::Region;
using trelvox::testing::ActorProbe;
using trelvox::testing::Probe;
using trelvox::testing::ScriptEngine;

// Two layers, the one of ID 0 at the back; two regions; a box and a walker.
constexpr const char* kWorld = R"([{"id": 1, "type": "Box", "x": 4, "y": 4, "layer": "Front"},
    {"id": 2, "type": "Walker", "x": 30, "y": 4, "layer": "Front"}])";
constexpr const char* kWorldExtra = R"(, "layers": [{"id": 1, "name": "Front"}, {"id": 0, "name": "Back"}],
    "regions": [{"id": 2, "name": "Goal", "x": 10, "y": 20, "box": [16, 8]},
                {"id": 5, "name": "Pit", "x": 40, "y": 30, "radius": 4}],
    "actors": )";

class ScriptWorldTest : public ::testing::Test {
protected:
    void start(const std::string& behaviors = R"([{"behavior": "Probe", "values": {"Area": "Pit"}}])") {
        s.scene(behaviors, kWorldExtra + std::string(kWorld));
        s.start();
    }
    ActorPtr actor(int id) { return s.engine->getActor(id); }
    ScriptEngine s;
};

TEST_F(ScriptWorldTest, ARegionAttributeIsTheRegionOfItsId) {
    start();
    auto probe = s.probe("Probe");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->_Area, Script::getRegion(5));
    EXPECT_EQ(probe->_Area->name, "Pit");
    EXPECT_EQ(s.failures(), std::vector<std::string>{});
}

TEST_F(ScriptWorldTest, RegionListenersHearActorsEnterAndLeave) {
    // The walker's first behaviour listens to the goal; so does the scene.
    std::vector<std::string> heard;
    ActorProbe::onInit = [&](ActorProbe& p) {
        if (p.wrapper->name != "Mover") return;
        Region* goal = Script::getRegion(2).get();
        p.addActorEntersRegionListener(goal, [&](const Value& a, EventListeners&) {
            heard.push_back("actor hears " + std::to_string(a.as<trelvox::engine::Actor>()->ID) + " enter");
        });
    };
    start();
    auto goal = Script::getRegion(2);
    auto probe = s.probe("Probe");
    probe->addActorEntersRegionListener(goal.get(), [&](const Value& a, EventListeners&) {
        heard.push_back("scene hears " + std::to_string(a.as<trelvox::engine::Actor>()->ID) + " enter");
    });
    probe->addActorExitsRegionListener(goal.get(), [&](const Value& a, EventListeners&) {
        heard.push_back("scene hears " + std::to_string(a.as<trelvox::engine::Actor>()->ID) + " leave");
    });
    goal->addActor(*actor(1));
    s.step();
    goal->removeActor(*actor(1));
    s.step();
    EXPECT_EQ(heard, (std::vector<std::string>{"actor hears 1 enter", "scene hears 1 enter", "scene hears 1 leave"}));

    // The walker's death takes its listener out of the region's list; the scene's stays.
    actor(2)->die();
    EXPECT_EQ(goal->whenActorEntersListeners.size(), 1u);
    EXPECT_EQ(goal->whenActorExitsListeners.size(), 1u);

    // No region: traced, and nothing is registered anywhere.
    probe->addActorEntersRegionListener(nullptr, [](const Value&, EventListeners&) {});
    probe->addActorExitsRegionListener(nullptr, [](const Value&, EventListeners&) {});
    const std::string line = "Error in scripts.Probe: Cannot add listener function to null region.";
    EXPECT_EQ(s.failures(), (std::vector<std::string>{line, line}));
}

TEST_F(ScriptWorldTest, CreationsAreRememberedAndAFailedOneAsNone) {
    start("[]");
    auto box = Script::getActorTypeByName("Box");
    ASSERT_TRUE(box);
    auto back = s.engine->getLayerById(0);
    ASSERT_NE(back, s.engine->topLayer) << "the fixture's layer 0 is not the top one";

    ActorPtr byID = Script::createActor(box, 5, 6, 0);
    ASSERT_TRUE(byID);
    EXPECT_EQ(Script::getLastCreatedActor(), byID);
    EXPECT_EQ(byID->getLayer(), back) << "a layer ID";
    ActorPtr byOrder = Script::createRecycledActor(box, 5, 6, Script::FRONT);
    EXPECT_EQ(byOrder->getLayer(), s.engine->topLayer) << "a layer order";
    EXPECT_EQ(Script::getLastCreatedActor(), byOrder);
    ActorPtr onLayer = Script::createRecycledActorOnLayer(box, 1, 2, *back);
    EXPECT_EQ(onLayer->getLayer(), back);
    EXPECT_EQ(Script::getLastCreatedActor(), onLayer);

    // Recycled, then handed out again.
    Script::recycleActor(onLayer);
    EXPECT_FALSE(Script::getActor(onLayer->ID));
    EXPECT_EQ(Script::createRecycledActor(box, 0, 0, Script::BACK), onLayer);

    EXPECT_FALSE(Script::createActor(nullptr, 0, 0, 0));
    EXPECT_FALSE(Script::getLastCreatedActor());
    EXPECT_EQ(s.failures(), std::vector<std::string>{});
    EXPECT_EQ(s.traces.count("Tried to create actor with null or invalid type."), 1u);
}

TEST_F(ScriptWorldTest, LookupsAnswerNoneForWhatDoesNotExist) {
    start("[]");
    auto box = Script::getActorTypeByName("Box");
    ASSERT_TRUE(box);
    EXPECT_EQ(Script::getActorType(box->ID), box);
    EXPECT_FALSE(Script::getActorType(30)) << "the sprite's id: a resource of another class, untraced";
    EXPECT_FALSE(Script::getActorTypeByName("Nothing"));
    EXPECT_FALSE(Script::getActorType(999));
    EXPECT_EQ(s.traces.count("Resource with name Nothing doesn't exist."), 1u);
    EXPECT_EQ(s.traces.count("Error: resource with id 999 doesn't exist."), 1u);
    EXPECT_EQ(Script::getAllActorTypes().size(), 3u);

    // The type's actors at the call; the next call sees the newcomer.
    const auto boxes = Script::getActorsOfType(box);
    Script::createActor(box, 0, 0, 0);
    EXPECT_EQ(Script::getActorsOfType(box).size(), boxes.size() + 1);
    EXPECT_TRUE(Script::getActorsOfType(nullptr).empty());
    EXPECT_EQ(s.traces.count("Error: getActorsOfType was passed a null type"), 1u);

    EXPECT_EQ(Script::getActor(1), actor(1));
    EXPECT_FALSE(Script::getActor(77));
    ASSERT_TRUE(Script::getGroupByName("No such group"));
    EXPECT_EQ(Script::getGroupByName("No such group")->ID, 3) << "the actors' group";
    EXPECT_EQ(Script::getActorGroup(3), Script::getGroupByName("Actors"));
    EXPECT_FALSE(Script::getActorGroup(12345));
}

// A loop over a type's actors that makes or takes away actors of that type
// walks the actors there were when it began, each once.
TEST_F(ScriptWorldTest, ALoopOverATypesActorsMayCreateAndRemoveThem) {
    struct Case {
        const char* what;
        std::function<void(const ActorPtr&)> body;
        std::size_t listedAfterFrame;
    };
    const Case cases[] = {
        {"creating one for each",
         [](const ActorPtr&) { Script::createActor(Script::getActorTypeByName("Box"), 0, 0, 0); }, 16},
        {"recycling each and taking one from the pool",
         [](const ActorPtr& a) {
             Script::recycleActor(a);
             Script::createRecycledActor(Script::getActorTypeByName("Box"), 0, 0, Script::FRONT);
         },
         8},
        {"killing each", [](const ActorPtr& a) { a->die(); }, 0},
        {"removing each at once", [this](const ActorPtr& a) { s.engine->removeActor(a); }, 0},
    };
    start("[]");
    auto box = Script::getActorTypeByName("Box");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const ActorPtr& a : Script::getActorsOfType(box)) s.engine->removeActor(a);
        // Enough for a growing list to move its storage.
        for (int i = 0; i < 8; ++i) Script::createActor(box, 0, 0, 0);
        const std::vector<ActorPtr> before = Script::getActorsOfType(box);
        ASSERT_EQ(before.size(), 8u);
        std::vector<ActorPtr> walked;
        for (const ActorPtr& a : Script::getActorsOfType(box)) {
            walked.push_back(a);
            c.body(a);
        }
        EXPECT_EQ(walked, before);
        s.frame();
        EXPECT_EQ(Script::getActorsOfType(box).size(), c.listedAfterFrame);
    }
}

TEST_F(ScriptWorldTest, RegionsAreMadeFoundAndRemoved) {
    start("[]");
    EXPECT_EQ(Script::getAllRegions().size(), 2u);
    auto box = Script::createBoxRegion(0, 0, 10, 10);
    EXPECT_EQ(Script::getLastCreatedRegion(), box);
    auto circle = Script::createCircularRegion(20, 20, 5);
    EXPECT_EQ(Script::getLastCreatedRegion(), circle);
    auto all = Script::getAllRegions();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(Script::getRegion(circle->ID), circle);

    // A held actor the scene has lost still has its entry, as none.
    box->addActor(*actor(1));
    box->addActor(*actor(2));
    EXPECT_TRUE(Script::isInRegion(actor(1).get(), box.get()));
    s.engine->removeActor(actor(2));
    auto inside = Script::getActorsInRegion(*box);
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0], actor(1));
    EXPECT_FALSE(inside[1]);

    const int id = box->ID;
    Script::removeRegion(id);
    EXPECT_FALSE(Script::getRegion(id));
    EXPECT_EQ(Script::getAllRegions().size(), 3u);
    EXPECT_FALSE(Script::isInRegion(actor(1).get(), box.get()));
    EXPECT_FALSE(Script::isInRegion(actor(1).get(), nullptr));
    // With the highest region gone too, the next one made takes the removed box's
    // ID; the box itself still does not exist.
    Script::removeRegion(circle->ID);
    auto next = Script::createBoxRegion(0, 0, 10, 10);
    ASSERT_EQ(next->ID, id);
    next->addActor(*actor(1));
    EXPECT_FALSE(Script::isInRegion(actor(1).get(), box.get()));
    EXPECT_TRUE(Script::isInRegion(actor(1).get(), next.get()));
    EXPECT_EQ(s.traces.count("Region does not exist."), 3u);
}

TEST_F(ScriptWorldTest, GravityAndContinuousCollisionsReachTheWorld) {
    start("[]");
    b2World& world = s.engine->physics->world->world();
    Script::setGravity(1, 2);
    EXPECT_EQ(world.GetGravity(), b2Vec2(1, 2));
    EXPECT_EQ(Script::getGravity(), b2Vec2(1, 2));
    world.SetContinuousPhysics(false);
    Script::makeActorNotPassThroughTerrain(nullptr);
    EXPECT_TRUE(world.GetContinuousPhysics()) << "with no actor too";
    world.SetContinuousPhysics(false);
    Script::enableContinuousCollisions();
    EXPECT_TRUE(world.GetContinuousPhysics());
    EXPECT_DOUBLE_EQ(Script::toPixelUnits(Script::toPhysicalUnits(37.5)), 37.5);
    EXPECT_DOUBLE_EQ(Script::toPhysicalUnits(10), 1);

    // Between scenes there is no world: the engine's values, in the one scratch vector.
    s.engine->cleanup();
    Script::setGravity(3, 4);
    EXPECT_EQ(Script::getGravity(), b2Vec2(3, 4));
    EXPECT_EQ(Script::dummyVec, b2Vec2(3, 4));
    Script::setGravity(5, 6);
    EXPECT_EQ(Script::getGravity(), b2Vec2(5, 6));
}

TEST_F(ScriptWorldTest, TheGroupOfACollisionsSide) {
    start();
    auto probe = s.probe("Probe");
    auto pit = Script::getRegion(5);
    ASSERT_TRUE(pit && pit->body());
    // A region's fixture inherits: its body's owner, the region, gives the group.
    const b2Fixture* fixture = pit->body()->GetFixtureList();
    EXPECT_EQ(probe->internalGetGroup(nullptr, fixture, nullptr), s.engine->getGroup(pit->groupID));
    // No fixture: traced, and the actor's own group.
    EXPECT_EQ(probe->internalGetGroup(actor(1).get(), nullptr, nullptr), actor(1)->getGroup());
    EXPECT_EQ(s.traces.count("internalGetGroup - Warning - null shape passed in"), 1u);

    // Without the rigid-body world the record tells the groups of its two sides.
    trelvox::models::actor::Collision record;
    record.actorA = actor(1);
    record.actorB = actor(2);
    record.groupA = 3;
    record.groupB = 2;
    Engine::NO_PHYSICS = true;
    EXPECT_EQ(probe->internalGetGroup(actor(1).get(), nullptr, &record), s.engine->getGroup(3));
    EXPECT_EQ(probe->internalGetGroup(actor(2).get(), nullptr, &record), s.engine->getGroup(2));
    Engine::NO_PHYSICS = false;
}

}  // namespace
