// The models reach the data registry only through the interface they own:
// what they find through an installed registry, and what they do without one.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "support/Thrown.h"
#include "support/TraceCapture.h"
#include "trelvox/models/ResourceRegistry.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/background/Backgrounds.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"
#include "trelvox/models/scene/Placements.h"

namespace trelvox::testing {
namespace {

using models::Resource;

// A resource that counts what its atlas asks of it.
class Counting final : public Resource {
public:
    // Atlas 0 differs from 5, the one atlas FakeRegistry reports as active.
    Counting(int32_t id, std::string name) : Resource(id, std::move(name), 0) {}
    void loadGraphics() override { ++loads; }
    void unloadGraphics() override { ++unloads; }
    int loads = 0, unloads = 0;
};

class FakeRegistry final : public models::ResourceRegistry {
public:
    // Looks up with find, so an unknown id yields null and adds no entry to the map.
    std::shared_ptr<Resource> resource(int32_t id) override {
        asked.push_back(id);
        auto it = resources.find(id);
        return it == resources.end() ? nullptr : it->second;
    }
    bool isAtlasActive(int32_t atlasID) const override { return atlasID == 5; }
    std::map<int32_t, std::shared_ptr<Resource>> resources;
    std::vector<int32_t> asked;
};

class ResourceRegistryTest : public ::testing::Test {
protected:
    // Registers an actor type, its sprite, a background and, under id 4, a resource that is
    // neither actor type nor background, for the wrong-kind cases.
    void SetUp() override {
        registry.resources[1] = type;
        registry.resources[2] = sprite;
        registry.resources[3] =
            std::make_shared<models::background::ImageBackground>(3, 0, "Sky", std::vector<int32_t>{}, 0.0, 0.0, false);
        registry.resources[4] = std::make_shared<Counting>(4, "Beep");
    }
    // install is given the bare address of a fixture member, so the registry must be uninstalled
    // before the fixture is destroyed. It also leaves the next test without a registry.
    void TearDown() override { models::ResourceRegistry::install(nullptr); }

    // The lookup has happened by the time this returns: the tests read actorType straight off the
    // temporary.
    static models::scene::ActorInstance place(int32_t actorID) {
        return {10, 0, 0, 1, 1, 0, 0, 0, 3, actorID, nullptr, false};
    }
    static models::scene::layers::BackgroundLayer backgroundOf(int32_t resourceID) {
        return {8, "Back", 0, 1, 1, 1, std::nullopt, resourceID, false};
    }

    std::shared_ptr<Counting> sprite = std::make_shared<Counting>(2, "Hero");
    // The 2 is the id the sprite is registered under; through it loadGraphics reaches the counting
    // sprite.
    std::shared_ptr<models::actor::ActorType> type = std::make_shared<models::actor::ActorType>(
        1, 0, "Hero", 4, 2, nullptr, models::physics::B2BodyDef{}, 0, true, false, false);
    FakeRegistry registry;
};

// Needs no registry left over from an earlier test. Loading the actor type's graphics must then
// pass quietly, leaving the sprite's count at 0.
TEST_F(ResourceRegistryTest, WithoutARegistryNothingIsFound) {
    EXPECT_EQ(models::ResourceRegistry::installed(), nullptr);
    EXPECT_FALSE(place(1).actorType);
    EXPECT_FALSE(backgroundOf(3).model);
    EXPECT_FALSE(Resource::isAtlasActive(5));
    type->loadGraphics();
    EXPECT_EQ(sprite->loads, 0);
}

// A wrong kind of resource is handled in two ways: an actor instance throws, while a background
// layer writes a trace and keeps a null model.
TEST_F(ResourceRegistryTest, ModelsLookResourcesUpInTheInstalledRegistry) {
    models::ResourceRegistry::install(&registry);
    EXPECT_EQ(place(1).actorType, type);
    EXPECT_FALSE(place(77).actorType) << "an id that names nothing";
    EXPECT_EQ(thrownText([] { place(4); }), "Resource 4,Beep is not an actor type.");

    EXPECT_TRUE(backgroundOf(3).model);
    TraceCapture traces;
    EXPECT_FALSE(backgroundOf(4).model);
    EXPECT_TRUE(traces.contains("Resource 4,Beep of background layer 8 is not a background."));

    // An actor type's graphics are those of its sprite.
    type->loadGraphics();
    type->unloadGraphics();
    EXPECT_EQ(sprite->loads, 1);
    EXPECT_EQ(sprite->unloads, 1);

    EXPECT_TRUE(Resource::isAtlasActive(5));
    EXPECT_FALSE(Counting(9, "Other").isAtlasActive()) << "its atlas 0 is not active";
    // Id 1 was found above, so an empty result now shows that new instances ask the current
    // registry.
    models::ResourceRegistry::install(nullptr);
    EXPECT_FALSE(place(1).actorType);
}

}  // namespace
}  // namespace trelvox::testing
