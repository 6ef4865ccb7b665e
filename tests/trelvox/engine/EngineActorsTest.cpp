// The Engine's actors: IDs and lookups, recycling and the pools, removal,
// the actor walk of the step and the actor pass of the frame, and what a
// scene change leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "support/ActorSprites.h"
#include "support/ThreadStarts.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/engine/Universal.h"
#include "platform/assets/AssetSource.h"
#include "platform/system/HugePages.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/ResourceRegistry.h"
#include "trelvox/utils/motion/Tween.h"

namespace {

using namespace trelvox::engine;
using trelvox::base::Value;
using trelvox::models::actor::ActorType;
using trelvox::models::actor::Animation;
using trelvox::models::scene::ActorInstance;
using trelvox::testing::FrameSpec;
using trelvox::testing::TraceCapture;

// Resources by id, for the sprites that actor types name.
class TestRegistry : public trelvox::models::ResourceRegistry {
public:
    // An unknown id gives null instead of an insertion, since the lookup uses find and not the
    // map's index operator.
    std::shared_ptr<trelvox::models::Resource> resource(int32_t id) override {
        auto it = resources.find(id);
        return it == resources.end() ? nullptr : it->second;
    }
    bool isAtlasActive(int32_t) const override { return false; }
    // Types and sprites share this one map, so a type and its sprite need different ids. Tests
    // also write to it directly to replace a resource.
    std::map<int32_t, std::shared_ptr<trelvox::models::Resource>> resources;
};

// Builds a real Engine through Universal on a 640 x 480 stage and drives it by a virtual clock, so
// time passes only when a test calls frame(). Types and sprites come from the test's own registry,
// and the tests read the engine's tables directly.
class EngineActorsTest : public ::testing::Test {
protected:
    // The order matters: the config and the registry are in place before Universal exists, and the
    // services are set before preloaderComplete(), after which the engine can be fetched. The
    // engine pointer is a plain one; Universal keeps the object.
    void SetUp() override {
        Config::reset();
        Config::loadFromString(R"({"stageWidth":640,"stageHeight":480,"gameScale":1,"scales":["1x"]})");
        trelvox::models::ResourceRegistry::install(&registry);
        stage = std::make_shared<platform::display::Stage>(640, 480);
        universal = std::make_shared<Universal>();
        stage->addChild(universal);
        Universal::engineServices = {&clock, &random, "opengl"};
        universal->preloaderComplete();
        engine = universal->engine().get();
    }
    // Everything reset here is static and would otherwise leak into the next test. The registry
    // and the clock are members of the fixture, so the static pointers to them must be cleared
    // before the fixture is destroyed.
    void TearDown() override {
        if (Engine::engine) Engine::resetStatics();
        Universal::engineServices = {};
        trelvox::models::ResourceRegistry::install(nullptr);
        Animation::resetStatics();
        trelvox::utils::motion::TweenManager::resetStatics();
        Config::reset();
    }
    // Makes `count` actors, marks every seventh leaving and moves the others;
    // the actors the next actor pass then missed.
    std::size_t actorsMissedByThePass(std::size_t count) {
        // Calling this twice in one test makes a new type 1 but keeps sprite 2. Survivors of the
        // first call stay in the engine's table, yet only the actors made by the current call are
        // counted.
        auto type = addType(1, 2);
        std::vector<ActorPtr> made;
        for (std::size_t i = 0; i < count; ++i) made.push_back(engine->createActorOfType(type, 0, 0, -1));
        // Settles the matrices of the new actors, so that what is seen after the next frame comes
        // from the changes below.
        frame(0);
        for (std::size_t i = 0; i < count; ++i) {
            if (i % 7 == 3)
                made[i]->dying = true;
            else
                made[i]->setX(double(i % 600));
        }
        frame(0);  // no step: only the actor pass and the drawing
        std::size_t wrong = 0;
        // The vector still owns the removed actors, so their flags can be read. A leaving actor is
        // wrong if it is not destroyed or can still be found. A moved one is wrong if its matrix
        // is stale: with i = 8 it stands at x 8, and its origin 10 pixels further in gives tx 18.
        for (std::size_t i = 0; i < count; ++i) {
            const Actor& a = *made[i];
            if (i % 7 == 3)
                wrong += !a.destroyed || engine->getActor(a.ID);
            else
                wrong += a.updateMatrix || a.transformMatrix.tx != double(i % 600) + 10;
        }
        return wrong;
    }
    // An actor type of the simple mode whose sprite has one 20 x 10 animation.
    std::shared_ptr<ActorType> addType(int32_t id, int32_t spriteID, int32_t groupID = 3,
                                       std::vector<int32_t> durations = {100}) {
        // The origin is the centre of the 20 x 10 image, which is why tests expect a matrix offset
        // 10 pixels to the right of the actor's x.
        FrameSpec f;
        f.width = 20;
        f.height = 10;
        f.durations = std::move(durations);
        f.originX = 10;
        f.originY = 5;
        f.colors = {0xFF000001, 0xFF000002, 0xFF000003};
        // A sprite that is already registered is kept, so the durations of a later call with the
        // same spriteID have no effect.
        if (!registry.resources.count(spriteID))
            registry.resources[spriteID] = trelvox::testing::makeSprite(spriteID, {f});
        auto type = std::make_shared<ActorType>(id, 0, "Type" + std::to_string(id), groupID, spriteID, nullptr,
                                                trelvox::models::physics::B2BodyDef{}, PhysicsMode::SIMPLE_PHYSICS,
                                                true, true, false);
        registry.resources[id] = type;
        return type;
    }
    // Goes through the path for actors placed in scene data, which carry an element ID of their
    // own, unlike createActorOfType(), which lets the engine number them.
    ActorPtr place(const std::shared_ptr<ActorType>& type, int32_t elementID, int32_t x = 0, int32_t y = 0) {
        ActorInstance instance(elementID, x, y, 1, 1, -1, -1, 0, type->groupID, type->ID, nullptr, false);
        return engine->createActor(instance);
    }
    // The clock moves before the event, so the engine sees the new time when it handles the frame.
    // A step is 10 ms: 11 ms gives one step, 21 ms gives two, and 0 ms gives none but still runs
    // the actor pass.
    void frame(double ms) {
        clock.advance(ms);
        stage->dispatchEvent("enterFrame");
    }
    // Lists the IDs in the order of the table's walk, so a comparison checks the order as well as
    // the contents.
    std::vector<int32_t> liveIDs() {
        std::vector<int32_t> out;
        engine->actors->allActors.walk([&](Actor& a) { out.push_back(a.ID); });
        return out;
    }

    TestRegistry registry;
    platform::system::VirtualClock clock;
    platform::system::Random random{5};
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<Universal> universal;
    Engine* engine = nullptr;
};

TEST_F(EngineActorsTest, PlacementsKeepTheirIDsAndNewActorsFollowTheHighest) {
    auto type = addType(1, 2);
    auto four = place(type, 4);
    auto nine = place(type, 9);
    // nextID holds the highest ID in use, not the next free one; the next actor made gets one
    // more, here 10.
    EXPECT_EQ(engine->actors->nextID, 9);
    auto made = engine->createActorOfType(type, 5, 6, -1);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->ID, 10);
    EXPECT_EQ(made->getX(), 5);
    EXPECT_EQ(made->name(), "Type1");
    EXPECT_EQ(engine->getActor(4), four);
    EXPECT_EQ(engine->getActor(10), made);
    EXPECT_FALSE(engine->getActor(5));
    auto unnumbered = place(type, 100000000);
    EXPECT_EQ(unnumbered->ID, 11) << "a placement without an ID of its own takes the next one";
    EXPECT_EQ(engine->getActorsOfType(type).size(), 4u);
    // The pool of a type lists its live actors too, not just the recycled ones, so all four made
    // above are in it.
    EXPECT_EQ(engine->getRecycledActorsOfType(type)->size(), 4u);
    EXPECT_EQ(engine->getGroup(3), nullptr) << "without the game data there are only the region group's actors";
}

// Two placements may carry one ID (terrain actors all do): neither is lost.
TEST_F(EngineActorsTest, ARepeatedIDDoesNotLoseAnActor) {
    TraceCapture traces;
    auto type = addType(1, 2);
    auto first = place(type, 7);
    // The first holder keeps 7. The second is numbered from the highest ID, 7, and becomes 8,
    // which in turn pushes the third placement below from 8 to 9.
    auto second = place(type, 7);
    EXPECT_EQ(first->ID, 7);
    EXPECT_EQ(second->ID, 8);
    EXPECT_EQ(engine->getActor(7), first);
    EXPECT_EQ(engine->getActor(8), second);
    EXPECT_TRUE(traces.contains("Actor ID 7 is taken; the actor gets ID 8"));
    auto third = place(type, 8);
    EXPECT_EQ(third->ID, 9);
    EXPECT_EQ(liveIDs(), (std::vector<int32_t>{7, 8, 9}));
}

// A placement's image is centred where the data puts it, whatever the
// actor's origin point, angle and scale.
TEST_F(EngineActorsTest, PlacementsTurnAndScaleAboutTheImageCentre) {
    // Each case has another origin, angle or scale but must put the centre in the same place. With
    // origin 0,0 and scale 2,3, scaling about a corner held at 100,50 would put the centre at
    // 120,65 and not at 110,55, so the placement has to make up for it.
    struct Case {
        double originX, originY;
        int32_t angle;
        double scaleX, scaleY;
    };
    for (Case c : {Case{10, 5, 0, 2, 2}, Case{0, 0, 0, 2, 3}, Case{0, 0, 90, 1, 1}, Case{20, 0, 90, 2, 0.5},
                   Case{3, 7, 30, -1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.originX << "," << c.originY << " " << c.angle << " " << c.scaleX);
        FrameSpec f;
        f.width = 20;
        f.height = 10;
        f.originX = c.originX;
        f.originY = c.originY;
        // Replaces the sprite in every round. addType() would keep the first one, and with it the
        // first case's origin.
        registry.resources[50] = trelvox::testing::makeSprite(50, {f});
        auto type = std::make_shared<ActorType>(51, 0, "Placed", 3, 50, nullptr, trelvox::models::physics::B2BodyDef{},
                                                PhysicsMode::MINIMAL_PHYSICS, true, true, false);
        ActorInstance instance(100000000, 100, 50, c.scaleX, c.scaleY, -1, -1, c.angle, 3, 51, nullptr, false);
        // This type is not in the registry, so the instance is handed it directly.
        instance.actorType = type;
        auto a = engine->createActor(instance);
        // Joins the two transforms in drawing order, image to actor and then actor to scene. The
        // point 10,5 is the middle of the 20 x 10 image in its own pixels, and the unscaled image
        // placed at 100,50 has its middle at 110,55.
        platform::geom::Matrix m = a->currAnimation->transformMatrix();
        m.concat(a->transformMatrix);
        const auto centre = m.transformPoint({10, 5});
        EXPECT_NEAR(centre.x, 110, 1.0);
        EXPECT_NEAR(centre.y, 55, 1.0);
        EXPECT_EQ(a->realScaleX, c.scaleX);
        EXPECT_EQ(a->getAngleInDegrees(), c.angle);
    }
}

TEST_F(EngineActorsTest, MissingTypesAreTracedAndMakeNothing) {
    TraceCapture traces;
    EXPECT_FALSE(engine->createActorOfType(nullptr, 0, 0, -1));
    EXPECT_TRUE(traces.contains("Tried to create actor with null or invalid type."));
    EXPECT_TRUE(engine->getActorsOfType(nullptr).empty());
    EXPECT_TRUE(traces.contains("Error: getActorsOfType was passed a null type"));
    // A type that is known but has no actors gives an empty list, just as null does.
    EXPECT_TRUE(engine->getActorsOfType(addType(3, 4)).empty());
}

TEST_F(EngineActorsTest, RecyclingThenAskingForTheTypeReusesTheActor) {
    auto type = addType(1, 2);
    std::vector<std::string> events;
    // The listeners are added before the first actor is made, so its creation is heard as well.
    engine->listeners->whenTypeGroupCreatedListeners.get(type).add(
        [&](const Value& a, EventListeners&) { events.push_back("created " + std::to_string(a.as<Actor>()->ID)); });
    engine->listeners->whenTypeGroupDiesListeners.get(type).add(
        [&](const Value& a, EventListeners&) { events.push_back("died " + std::to_string(a.as<Actor>()->ID)); });
    auto a = engine->createActorOfType(type, 10, 20, -1);
    // From here to killSelfAfterLeavingScreen() the actor gets state that recycling or reuse has
    // to undo: listeners, an attribute, a running tween, a filter, a blend mode, an alpha and the
    // leave-screen flag. Anything left over would show up in the next user of the object.
    a->whenKilledListeners.add([&](Actor::KilledListeners&) { events.push_back("killed"); });
    a->whenUpdatedListeners.add([](double, Actor::UpdatedListeners&) {});
    a->registry->set("hp", Value(3));
    a->growTo(3, 3, 10);
    a->setFilter({std::make_shared<platform::display::ColorMatrixFilter>()});
    a->setBlendMode(platform::display::BlendMode::ADD);
    a->setAlpha(0.5);
    a->killSelfAfterLeavingScreen();
    const int32_t id = a->ID;

    engine->recycleActor(a);
    engine->recycleActor(a);  // once only
    EXPECT_TRUE(a->recycled);
    EXPECT_FALSE(a->destroyed) << "a recycled actor is kept, not destroyed";
    // Lookup by ID fails while the actor waits in the pool, although the object keeps its ID and
    // gets it back on reuse.
    EXPECT_FALSE(engine->getActor(id));
    EXPECT_FALSE(a->killLeaveScreen);
    EXPECT_FALSE(a->tweenProps().realScaleXY.active);
    EXPECT_FALSE(a->bitmapFilters);
    EXPECT_EQ(a->blendMode(), platform::display::BlendMode::NORMAL);
    EXPECT_FALSE(a->drawsImage());
    EXPECT_TRUE(a->whenUpdatedListeners.empty());
    EXPECT_EQ(engine->getActorsOfType(type).size(), 1u) << "a recycled actor is still of its type";

    auto again = engine->getRecycledActorOfTypeOnLayer(type, -1, 30, 40);
    EXPECT_EQ(again, a) << "the same object";
    EXPECT_EQ(again->ID, id);
    EXPECT_FALSE(again->recycled);
    EXPECT_FALSE(again->destroyed);
    EXPECT_EQ(engine->getActor(id), a);
    EXPECT_EQ(a->getX(), 30);
    EXPECT_EQ(a->getY(), 40);
    EXPECT_EQ(a->alpha(), 1);
    EXPECT_EQ(a->realScaleX, 1);
    EXPECT_TRUE(a->drawsImage());
    EXPECT_TRUE(a->registry->get("hp").isNull()) << "a fresh registry";
    EXPECT_EQ(engine->getRecycledActorsOfType(type)->size(), 1u) << "no second actor is left in the pool";
    EXPECT_EQ(engine->actors->allActors.size(), 1u);
    // One death in spite of two recycleActor() calls, with the actor's own listener ahead of the
    // type's. Reuse counts as a new creation under the old ID.
    EXPECT_EQ(events, (std::vector<std::string>{"created " + std::to_string(id), "killed", "died " + std::to_string(id),
                                                "created " + std::to_string(id)}));

    // The only actor in the pool is live again, so there is nothing to hand out and the pool grows
    // to two.
    auto fresh = engine->getRecycledActorOfTypeOnLayer(type, -1, 0, 0);
    EXPECT_NE(fresh, a) << "with none recycled a new actor is made";
    EXPECT_EQ(engine->getRecycledActorsOfType(type)->size(), 2u);
}

// The own, type's and group's death listeners hear an actor once, whatever
// path its end takes after it died.
TEST_F(EngineActorsTest, AnActorThatDiedIsNotHeardDyingAgain) {
    auto cards = std::make_shared<Group>(4, "Cards");
    // The group must be in the engine's table before any actor of group 4 is made, since joining
    // happens at creation.
    engine->actors->groups[4] = cards;
    auto type = addType(1, 2, 4);
    // One way for an actor to end. The function gets a fresh live actor and has to run the frames
    // it needs itself.
    struct Case {
        const char* name;
        std::function<void(const ActorPtr&)> end;
    };
    const Case cases[] = {
        {"recycled after it died",
         [&](const ActorPtr& a) {
             a->die();
             engine->recycleActor(a);
             frame(11);
         }},
        {"leaving the screen in the frame it died",
         [&](const ActorPtr& a) {
             a->killSelfAfterLeavingScreen();
             // Past the stage's right side at 640, so death and the leave-screen rule both apply
             // in the same step.
             a->setX(700);
             a->die();
             frame(11);
         }},
        {"dying while it leaves the screen",
         [&](const ActorPtr& a) {
             a->killSelfAfterLeavingScreen();
             a->xSpeed = 1000;  // 100 pixels a step: off screen in the second
             a->whenUpdatedListeners.add([a](double, Actor::UpdatedListeners&) { a->die(); });
             frame(21);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> heard;
        // Makes a listener that writes down who heard the death; the name is copied, the list is
        // held by reference.
        auto note = [&heard](const char* who) {
            return [&heard, who](const Value&, EventListeners&) { heard.push_back(who); };
        };
        engine->listeners->whenTypeGroupDiesListeners.get(type).add(note("type"));
        engine->listeners->whenTypeGroupDiesListeners.get(cards).add(note("group"));
        // Starts on screen at x 560. In the last case one step of 100 pixels takes it to 660,
        // beyond the stage's 640.
        auto a = engine->createActorOfType(type, 560, 100, -1);
        a->whenKilledListeners.add([&heard](Actor::KilledListeners&) { heard.push_back("own"); });
        c.end(a);
        EXPECT_EQ(heard, (std::vector<std::string>{"own", "type", "group"}));
        EXPECT_FALSE(engine->getActor(a->ID)) << "gone from the scene either way";
        // These lists belong to the engine and outlive the round, while the listeners refer to
        // this round's local list. Without clearing, the next case would write through a dangling
        // reference.
        engine->listeners->whenTypeGroupDiesListeners.get(type).clear();
        engine->listeners->whenTypeGroupDiesListeners.get(cards).clear();
    }
}

TEST_F(EngineActorsTest, RemovedActorsAreNeverHandedOutAgain) {
    auto type = addType(1, 2);
    auto live = engine->createActorOfType(type, 0, 0, -1);
    auto r1 = engine->createActorOfType(type, 0, 0, -1);
    auto r2 = engine->createActorOfType(type, 0, 0, -1);
    engine->recycleActor(r1);
    engine->recycleActor(r2);
    // Destroys the actors waiting in the pool and leaves the live one in it, so both lists shrink
    // to the live actor alone.
    engine->optimizePool();
    EXPECT_EQ(*engine->getRecycledActorsOfType(type), (std::vector<ActorPtr>{live}));
    EXPECT_EQ(engine->getActorsOfType(type), (std::vector<ActorPtr>{live}));
    EXPECT_TRUE(r1->destroyed);
    EXPECT_TRUE(r2->destroyed);

    auto r3 = engine->createActorOfType(type, 0, 0, -1);
    engine->recycleActor(r3);
    // Removal has to take the actor out of the pool too; otherwise the next request would return a
    // destroyed object.
    engine->removeActor(r3);
    auto next = engine->getRecycledActorOfTypeOnLayer(type, -1, 0, 0);
    EXPECT_NE(next, r3) << "a recycled actor that was removed stays gone";
    EXPECT_FALSE(next->destroyed);

    engine->removeActor(live);
    EXPECT_FALSE(engine->getActor(live->ID));
    // The list is not empty, because the actor handed out just before is still live, so only the
    // absence of the removed one is checked.
    const auto listed = engine->getActorsOfType(type);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), live), 0);
}

TEST_F(EngineActorsTest, ActorsJoinTheirGroupAndLeaveItWhenRemoved) {
    auto cards = std::make_shared<Group>(4, "Cards");
    engine->actors->groups[4] = cards;
    auto type = addType(1, 2, 4);
    auto a = engine->createActorOfType(type, 0, 0, -1);
    auto b = engine->createActorOfType(type, 0, 0, -1);
    using Members = std::vector<std::shared_ptr<trelvox::models::physics::BodyOwner>>;
    // Members are compared in the order they joined.
    EXPECT_EQ(cards->list, (Members{a, b}));
    EXPECT_EQ(engine->getGroup(a->getGroupID()), cards);
    engine->removeActor(a);
    EXPECT_EQ(cards->list, (Members{b})) << "a removed actor is no member of its group any more";
    engine->recycleActor(b);
    EXPECT_EQ(cards->list, (Members{b})) << "a recycled one stays, to be handed out again";
}

TEST_F(EngineActorsTest, TheStepWalksActorsOnScreenAndRecyclesThoseThatLeaveIt) {
    auto type = addType(1, 2);
    auto onScreen = engine->createActorOfType(type, 100, 100, -1);
    auto offScreen = engine->createActorOfType(type, 700, 100, -1);
    auto always = engine->createActorOfType(type, 700, 200, -1);
    // The first step carries it from 630 to 640, the stage's width, so it gets no second one.
    auto leaving = engine->createActorOfType(type, 630, 100, -1);
    // Being 20 wide, it has its right edge exactly at 0 before the first step.
    auto atLeftEdge = engine->createActorOfType(type, -20, 0, -1);
    always->makeAlwaysSimulate();
    leaving->killSelfAfterLeavingScreen();
    // Counts by plain pointer. The listeners hold no shared pointer, so they do not keep their own
    // actors alive, and an actor that was never stepped reads as 0.
    std::map<Actor*, int> steps;
    for (auto& a : {onScreen, offScreen, always, leaving, atLeftEdge}) {
        a->whenUpdatedListeners.add([&steps, p = a.get()](double, Actor::UpdatedListeners&) { ++steps[p]; });
        a->xSpeed = 100;  // 10 pixels a step
    }
    frame(21);  // two steps
    EXPECT_EQ(steps[onScreen.get()], 2);
    EXPECT_EQ(steps[offScreen.get()], 0) << "off screen, not stepped";
    EXPECT_EQ(steps[always.get()], 2);
    EXPECT_EQ(steps[atLeftEdge.get()], 2) << "an edge on the left limit is on screen";
    EXPECT_EQ(steps[leaving.get()], 1);
    EXPECT_TRUE(leaving->recycled) << "recycled in the step it left the screen";
    EXPECT_FALSE(engine->getActor(leaving->ID));
    EXPECT_TRUE(onScreen->isOnScreenCache);
    EXPECT_FALSE(offScreen->isOnScreenCache);
}

TEST_F(EngineActorsTest, GravityPullsSimpleActorsThatDoNotIgnoreIt) {
    auto type = addType(1, 2);
    // Over one 10 ms step a gravity of 10 adds 0.1 to the vertical speed.
    engine->gravityY = 10;
    auto simple = engine->createActorOfType(type, 100, 100, -1);
    auto hud = engine->createActorOfType(type, 100, 100, -1);
    auto ignoring = engine->createActorOfType(type, 100, 100, -1);
    auto minimal = engine->createActorOfType(type, 100, 100, -1);
    hud->isHUD = true;
    ignoring->setIgnoreGravity(true);
    // Changes the mode of this one actor; the type it shares with the others stays simple.
    minimal->physicsMode = PhysicsMode::MINIMAL_PHYSICS;
    minimal->xSpeed = 1;
    frame(11);
    EXPECT_DOUBLE_EQ(simple->ySpeed, 0.1);
    EXPECT_EQ(hud->ySpeed, 0);
    EXPECT_EQ(ignoring->ySpeed, 0);
    EXPECT_EQ(minimal->ySpeed, 0);
    // A speed of 1 moves 0.1 pixels a step. The argument false asks for the position with its
    // fraction.
    EXPECT_DOUBLE_EQ(minimal->getX(false), 100.1) << "speed still moves a minimal actor";
}

TEST_F(EngineActorsTest, PositionListenersOfTheTypeAndGroupHearEveryStep) {
    auto type = addType(1, 2, 4);
    auto a = engine->createActorOfType(type, 100, 100, -1);
    std::vector<std::string> heard;
    auto& table = engine->listeners->typeGroupPositionListeners;
    // Types and groups share one table with int keys: a type is entered under its ID, a group
    // under groupKey(), which keeps group 4 apart from a type 4. No Group object is needed for
    // this.
    auto listen = [&](int key, std::string who) {
        table.get(key).add([&heard, who, a](const Value& actor, bool es, bool, bool, bool, PositionListeners&) {
            EXPECT_EQ(actor.as<Actor>(), a);
            heard.push_back(who + (es ? " entered" : ""));
        });
    };
    listen(1, "type");
    listen(groupKey(4), "group");
    frame(11);
    frame(10);
    // The group is heard before the type although it was added second. The flag for entering the
    // screen is set in the first step only, as the actor stays in view afterwards.
    EXPECT_EQ(heard, (std::vector<std::string>{"group entered", "type entered", "group", "type"}));
}

TEST_F(EngineActorsTest, TheActorPassRemovesTheDeadAndRefreshesMatrices) {
    auto type = addType(1, 2);
    auto dying = engine->createActorOfType(type, 100, 100, -1);
    auto moved = engine->createActorOfType(type, 100, 100, -1);
    // Brings both matrices up to date first, so the refresh seen later is due to setX().
    frame(5);
    moved->setX(200);
    // Sets the flag alone, without die(), to show that the pass itself removes whatever is marked.
    dying->dying = true;
    frame(5);  // no step: only the actor pass and the drawing
    EXPECT_TRUE(dying->destroyed);
    EXPECT_FALSE(engine->getActor(dying->ID));
    EXPECT_FALSE(moved->updateMatrix);
    EXPECT_EQ(moved->transformMatrix.tx, 210) << "the origin of a 20 wide actor at 200";
}

// Large tables make their matrices side by side; the pass must still reach
// every actor once, and remove every leaving one.
TEST_F(EngineActorsTest, TheActorPassIsTheSameForSmallAndLargeTables) {
    // One count stays small and the other lies 1500 above the threshold, so both ways of making
    // the matrices are taken.
    for (const std::size_t count : {std::size_t(40), Engine::kSideBySideActors + 1500}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(actorsMissedByThePass(count), 0u);
    }
}

// A process at its thread limit: the pass runs on the thread it has.
TEST_F(EngineActorsTest, TheActorPassOfALargeTableRunsWhenNoThreadStarts) {
    testsupport::FailingThreadStarts failing(0);
    // The table is above the threshold, so the pass would split its work; the result must be the
    // same when it cannot.
    EXPECT_EQ(actorsMissedByThePass(Engine::kSideBySideActors + 1500), 0u);
}

// Actors and their animation players are made side by side in huge pages;
// a sanitizer build keeps them on its own heap, where a use after free is
// still found.
TEST_F(EngineActorsTest, ActorsAreMadeInTheirPoolOrUnderASanitizerOnItsHeap) {
    auto type = addType(1, 2);
    auto a = engine->createActorOfType(type, 0, 0, -1);
    auto b = engine->createActorOfType(type, 0, 0, -1);
    ASSERT_TRUE(a->currAnimation && b->currAnimation);
    platform::system::HugePageArena* pool = Actor::allocator().arena;
    if (platform::system::kAddressSanitizer) {
        EXPECT_EQ(pool, nullptr);
        // The threadsafe style runs the test program anew for the death check instead of only
        // forking. In the block, the weak pointer holds the memory after the actor itself is gone,
        // so the read comes after its scope ends. An actor that survived cleanup would abort
        // without the expected message, and the check would still fail.
        GTEST_FLAG_SET(death_test_style, "threadsafe");  // the engine may have started threads
        EXPECT_DEATH(
            {
                Actor* raw = nullptr;
                {
                    std::weak_ptr<Actor> gone = engine->createActorOfType(type, 0, 0, -1);
                    engine->removeActor(gone.lock());
                    raw = gone.lock().get();
                    engine->cleanup();
                    if (!gone.expired()) std::abort();
                }  // the last weak owner: the memory is freed
                // Its bytes, not a member: the read itself is what is checked.
                volatile char byte = *reinterpret_cast<volatile char*>(raw);
                (void)byte;
            },
            "heap-use-after-free");
        // There is no pool in such a build, so the checks below have nothing to look at.
        return;
    }
    ASSERT_NE(pool, nullptr);
    for (const ActorPtr& actor : {a, b}) {
        EXPECT_TRUE(pool->owns(actor.get()));
        EXPECT_TRUE(pool->owns(actor->currAnimation.get()));
    }
    // The limit is 16384 bytes, which leaves room for what is allocated between the two actors,
    // such as the first one's animation player.
    EXPECT_LT(std::abs(reinterpret_cast<char*>(b.get()) - reinterpret_cast<char*>(a.get())), 16 << 10)
        << "made one after the other, side by side";
}

TEST_F(EngineActorsTest, AnimationsAdvanceWithTheEngineStep) {
    // Frames of 30 ms: the first advance needs 4 steps.
    auto type = addType(1, 2, 3, {30, 30, 0});
    auto a = engine->createActorOfType(type, 50, 50, -1);
    auto b = engine->createActorOfType(type, 80, 50, -1);
    EXPECT_EQ(a->currAnimation->bitmapData(), b->currAnimation->bitmapData()) << "actors of a type share the frames";
    std::vector<int32_t> frames;
    // Each frame is slightly longer than a step. Six of them make 63 ms, so the surplus never adds
    // up to a seventh step.
    for (int i = 0; i < 6; ++i) {
        frame(10.5);
        frames.push_back(a->getCurrentFrame());
    }
    // One step a frame: the timer passes 30 ms at the fourth.
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 0, 0, 1, 1, 1}));
    EXPECT_NE(a->currAnimation, b->currAnimation) << "each on its own player";
}

TEST_F(EngineActorsTest, ReloadedSpritesReachOnlyTheirLiveActors) {
    auto type = addType(1, 2);
    auto otherType = addType(3, 4);
    auto live = engine->createActorOfType(type, 0, 0, -1);
    auto recycled = engine->createActorOfType(type, 0, 0, -1);
    auto dead = engine->createActorOfType(type, 0, 0, -1);
    auto other = engine->createActorOfType(otherType, 0, 0, -1);
    engine->recycleActor(recycled);
    // Marked dead but left in the table, so the reload has to skip it by its flag.
    dead->dead = true;
    auto sprite = std::static_pointer_cast<trelvox::models::actor::Sprite>(registry.resources[2]);
    // The sheet is missing, so the reload leaves placeholders; whoever is told shows one.
    auto none = std::make_shared<platform::assets::MemoryAssetSource>();
    trelvox::models::GameAssets::setSource(none);
    // Blanks all four players, so that an image afterwards proves that the reload reached that
    // actor.
    for (auto& a : {live, recycled, dead, other}) a->currAnimation->setBitmapData(nullptr);
    sprite->reloadGraphics(-1);
    // The source is static, so it is put back before the checks.
    trelvox::models::GameAssets::setSource(nullptr);
    EXPECT_TRUE(live->currAnimation->bitmapData());
    EXPECT_FALSE(recycled->currAnimation->bitmapData());
    EXPECT_FALSE(dead->currAnimation->bitmapData());
    EXPECT_FALSE(other->currAnimation->bitmapData());
}

TEST_F(EngineActorsTest, ASceneChangeEmptiesTheTablesAndCreatesTheQueuedActors) {
    auto type = addType(1, 2);
    auto a = engine->createActorOfType(type, 0, 0, -1);
    auto r = engine->createActorOfType(type, 0, 0, -1);
    engine->recycleActor(r);
    // Keeps the old camera alive past the teardown, so that its flag can be read and it can be
    // compared with the new one.
    auto camera = engine->camera;
    ASSERT_TRUE(camera);
    EXPECT_TRUE(camera->isCamera);
    // Only queued: the actor is made by the next loadScene().
    engine->createActorInNextScene(type, 7, 8, -1);
    engine->cleanup();
    EXPECT_FALSE(engine->actors);
    EXPECT_TRUE(a->destroyed);
    EXPECT_TRUE(r->destroyed) << "the pools are destroyed too";
    EXPECT_TRUE(camera->destroyed);
    EXPECT_EQ(engine->actorsToCreateInNextScene.size(), 1u) << "the queue outlives the teardown";
    engine->loadScene(4);
    ASSERT_TRUE(engine->actors);
    EXPECT_TRUE(engine->actorsToCreateInNextScene.empty());
    ASSERT_EQ(engine->actors->allActors.size(), 1u);
    // Numbering starts afresh with the scene, so the queued actor gets ID 1 and not one after the
    // two old actors.
    auto queued = engine->getActor(1);
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->getX(), 7);
    EXPECT_NE(engine->camera, camera);
    // Steps the new scene without checking a value; it only has to run after the old tables are
    // gone.
    frame(30);
}

}  // namespace
