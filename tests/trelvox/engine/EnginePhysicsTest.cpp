// The Engine's physics of a running scene, built from compiled sources:
// the world and its step, regions and terrain regions from the scene and
// from scripts, joints, the collision dispatch by type and group, and the
// teardown.
#include "trelvox/engine/EnginePhysics.h"

#include "trelvox/engine/EnginePhysicsFixture.h"

namespace {

using namespace trelvox::testing;

// Loads the fixture's scene and reads back what the engine built from it. Pixel values from the
// data are compared with world units at ten pixels to a unit, so the 640 by 480 screen gives
// bounds of 64 by 48.
TEST_F(EnginePhysicsTest, TheSceneLoadBuildsTheWorldRegionsAndTerrain) {
    start();
    ASSERT_TRUE(physics->world);
    // With sleeping off, a body at rest stays in the simulation. With continuous physics off,
    // Box2D does not sweep fast bodies against static ones, so a thin edge can be passed within
    // one step.
    EXPECT_FALSE(world().world().GetAllowSleeping());
    EXPECT_TRUE(world().world().GetWarmStarting());
    EXPECT_FALSE(world().world().GetContinuousPhysics());
    ASSERT_NE(world().getScreenBounds(), nullptr);
    EXPECT_EQ(world().getScreenBounds()->upperBound.x, 64);
    EXPECT_EQ(world().getScreenBounds()->upperBound.y, 48);

    // An assertion, not an expectation, because the lookups by id below need both entries. The
    // table is keyed by the scene's own ids, 2 and 5, and not by position.
    ASSERT_EQ(physics->regions.size(), 2u);
    Region& goal = *physics->regions.at(2);
    EXPECT_EQ(goal.name, "Goal");
    EXPECT_EQ(goal.regionWidth, 64);
    EXPECT_EQ(goal.regionHeight, 32);
    // The body sits at the region's centre, 10 + 64 / 2 = 42 and 20 + 32 / 2 = 36 pixels, and getX
    // and getY turn that back into the left and top edges.
    EXPECT_EQ(goal.getX(), 10) << "placed by its centre, at the data's corner";
    EXPECT_EQ(goal.getY(), 20);
    // A sensor reports contacts without pushing anything away. Ignoring gravity keeps the region
    // where the data put it.
    EXPECT_TRUE(goal.body()->GetFixtureList()->IsSensor());
    EXPECT_TRUE(PhysicsWorld::isIgnoringGravity(goal.body()));
    Region& pit = *physics->regions.at(5);
    EXPECT_TRUE(pit.isCircle);
    // For a circle the width is the diameter, so 32 pixels means a radius of 1.6 units.
    EXPECT_EQ(pit.regionWidth, 32);
    EXPECT_EQ(pit.getX(), 100);

    // Terrain regions have their own table with their own numbering, so id 0 here has nothing to
    // do with the ids of regions or actors.
    ASSERT_EQ(physics->terrainRegions.size(), 1u);
    Terrain& floor = *physics->terrainRegions.at(0);
    EXPECT_EQ(floor.getFillColor(), 0x404040);
    EXPECT_EQ(floor.groupID, mp::TERRAIN_ID);
    EXPECT_EQ(floor.regionWidth, 640);
    EXPECT_EQ(floor.getX(), 0);
    EXPECT_EQ(floor.getY(), 400);
    EXPECT_EQ(floor.body()->GetType(), b2_staticBody);

    ASSERT_EQ(physics->terrainActors.size(), 1u);
    BodyOwner& outline = *physics->terrainActors[0];
    // Outline actors share this one id, so the id alone cannot tell two outlines apart.
    EXPECT_EQ(outline.ownerID(), EnginePhysics::TERRAIN_ACTOR_ID);
    // One terrain region and one outline exist, yet the terrain group lists a single entry.
    EXPECT_EQ(engine->getGroup(mp::TERRAIN_ID)->list.size(), 1u);
    int edges = 0;
    for (b2Fixture* f = outline.body()->GetFixtureList(); f; f = f->GetNext()) {
        ++edges;
        EXPECT_EQ(PhysicsWorld::groupOf(f), mp::TERRAIN_ID);
        // The cast holds because the outline's fixtures are edge shapes. A one-sided edge collides
        // from the side its winding faces, so a reversed point order would let actors fall through
        // from outside.
        EXPECT_TRUE(static_cast<b2EdgeShape*>(f->GetShape())->m_oneSided) << "smooth, facing out";
    }
    EXPECT_EQ(edges, 5);
    EXPECT_EQ(engine->getGroupByName("Cards")->ID, 4);
    // An unknown name gives the actors' group instead of null, which is why the result can be used
    // here without a check.
    EXPECT_EQ(engine->getGroupByName("Nobody")->ID, mp::ACTOR_ID);
    EXPECT_EQ(engine->getGroup(mp::REGION_ID)->toString(), "[Group -2,Regions]");
}

// A box falling onto the outline's top edge from outside: the one-sided edges
// face outwards.
TEST_F(EnginePhysicsTest, TheTerrainOutlineHoldsWhatFallsOntoIt) {
    // The outline's top edge is at y = 100 pixels, which is 10 units, and it spans the scene's
    // whole width.
    start(R"({"id": 0, "name": "Start", "size": [640, 480], "gravity": [0, 10],
              "terrain": [{"x": 0, "y": 100, "points": [[0, 0], [640, 0], [640, 20], [0, 20]]}]})");
    auto a = owner(7, mp::ACTOR_ID);
    b2Body* box = addBox(world(), *a, {.x = 10, .y = 5, .halfWidth = 0.5f, .halfHeight = 0.5f});
    // 300 steps are three seconds, enough for the box to land and settle.
    steps(300);
    // The resting centre is half a box above the edge: 10 - 0.5 = 9.5. The tolerance leaves room
    // for the skin and slop that Box2D keeps between touching shapes.
    EXPECT_NEAR(box->GetPosition().y, 9.5, 0.05);
}

// Sends a body right through a region over many steps. Contact lasts for most of the way, so an
// event repeated per step would show up in the list.
TEST_F(EnginePhysicsTest, AnActorCrossingARegionEntersOnceAndLeavesOnce) {
    start();
    Region& goal = *physics->regions.at(2);
    auto a = owner(7, mp::ACTOR_ID);
    // The height 3.6 is the goal's centre, 20 + 32 / 2 = 36 pixels. The box starts with its right
    // side at 0.5, clear of the goal's left edge at 1.
    b2Body* b = addBox(world(), *a, {.x = 0, .y = 3.6f, .halfWidth = 0.5f, .halfHeight = 0.5f});
    // At 20 units a second the box first touches after about 0.025 seconds. Its left side passes
    // the goal's right edge, 7.4, when its centre is at 7.9, after about 0.4 seconds.
    b->SetLinearVelocity(b2Vec2(20, 0));
    const Crossing c = cross(goal, a.get());
    EXPECT_TRUE(c.wasInside);
    EXPECT_FALSE(goal.containsActor(a.get()));
    EXPECT_EQ(c.events, (std::vector<std::string>{"enter 7", "exit 7"}));
}

// Adding and removing change who is inside at once, but listeners hear of it when innerUpdate
// runs. A change to the queues must keep the order and the cancelling that are checked here.
TEST_F(EnginePhysicsTest, RegionEventsAreQueuedAndReportedInTheRegionsUpdate) {
    start();
    Region& goal = *physics->regions.at(2);
    std::vector<std::string> events;
    // The listeners write the sign and the owner's id, so one list shows the order across both
    // kinds of event.
    goal.whenActorEntersListeners.add(
        [&](const Value& a, EventListeners&) { events.push_back("+" + std::to_string(a.as<BodyOwner>()->ownerID())); });
    goal.whenActorExitsListeners.add(
        [&](const Value& a, EventListeners&) { events.push_back("-" + std::to_string(a.as<BodyOwner>()->ownerID())); });
    auto a = owner(1, 3), b = owner(2, 3), c = owner(3, 3), never = owner(4, 3);
    goal.addActor(*a);
    goal.addActor(*b);
    goal.addActor(*c);
    goal.addActor(*a);  // once only
    goal.removeActor(*b);
    // This actor was never inside, and it is removed twice: an exit is still queued, but a single
    // one.
    goal.removeActor(*never);
    goal.removeActor(*never);
    EXPECT_TRUE(events.empty()) << "nothing before the update";
    goal.innerUpdate({});
    // Entries come before exits, and within each kind the newest comes first. Actor 2 was added
    // and then removed before the update, so it appears in both halves.
    EXPECT_EQ(events, (std::vector<std::string>{"+3", "+2", "+1", "-4", "-2"}));
    events.clear();
    goal.removeActor(*a);
    // For an actor that was already inside, leaving and returning cancel out. The opposite order,
    // in then out, reported both events for actor 2 above.
    goal.addActor(*a);  // left and came back in one step
    goal.innerUpdate({});
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(goal.containsActor(a.get()));
    // An owner with id -1 is not taken in, so it never counts as inside.
    auto unnumbered = owner(-1, 3);
    goal.addActor(*unnumbered);
    EXPECT_FALSE(goal.containsActor(unnumbered.get()));
}

// Feeds the region one pointer snapshot per update and collects the states it reports. The order
// matters, since what is reported depends on the previous update as well as on the snapshot.
TEST_F(EnginePhysicsTest, ARegionsMouseStatesFollowThePointer) {
    start();
    Region& goal = *physics->regions.at(2);  // 10 to 74 by 20 to 52
    std::vector<int> states;
    goal.mouseOverListeners.add([&](int s, trelvox::base::ListenerList<int>&) { states.push_back(s); });
    // 74 is 10 + 64, the first x past the region. The left edge counts as inside and the right
    // edge does not, so two regions side by side never both claim a pointer on their shared edge.
    RegionMouse over{10, 30}, out{74, 30};
    EXPECT_TRUE(goal.isMouseOver(over)) << "the left edge is inside";
    EXPECT_FALSE(goal.isMouseOver(out)) << "the right edge is not";
    goal.innerUpdate(over);
    goal.innerUpdate(over);
    RegionMouse press = over, hold = over, release = over;
    // In the frame of a press both flags are set, while a held button has down alone. That
    // difference separates state 3 from state 4.
    press.pressed = press.down = true;
    hold.down = true;
    release.released = true;
    goal.innerUpdate(press);
    goal.innerUpdate(hold);
    goal.innerUpdate(release);
    goal.innerUpdate(out);
    goal.innerUpdate(out);
    // Seven updates give five reports: 1 on entering, 3 on the press, 4 while held, 5 on the
    // release and -1 on leaving. The second update inside and the second outside add nothing.
    EXPECT_EQ(states, (std::vector<int>{1, 3, 4, 5, -1}));
    // The last state reported was -1, but the state kept afterwards is 0, ready for the pointer to
    // enter again.
    EXPECT_EQ(goal.mouseState, 0);
}

// Covers how a region made by a script gets its id: the largest id still in the table plus one.
TEST_F(EnginePhysicsTest, NewIdsAreOneMoreThanTheLargestHeld) {
    struct C {
        int removed;
        int32_t next;
    };
    start();
    // With 2 and 5 held the next id is 6. Without 5 the largest is 2, which gives 3. Without 2 the
    // largest is still 5, so the gap is not filled and the next id is 6 again.
    for (C c : {C{-1, 6}, C{5, 3}, C{2, 6}}) {
        SCOPED_TRACE(c.removed);
        // The scene is rebuilt for each case, or the region made in the case before would raise
        // the largest id.
        engine->cleanup();
        engine->loadScene(0);  // the scene's regions 2 and 5
        // -1 stands for removing nothing.
        if (c.removed >= 0) physics->removeRegion(c.removed);
        EXPECT_EQ(physics->createBoxRegion(0, 0, 10, 10)->ID, c.next);
    }
    auto kept = std::make_shared<Region>(physics->world.get(), 0, 0, RegionBase::ShapeList{}, std::nullopt);
    // The id is set before the region is added, because addRegion files it under the id it carries
    // instead of numbering it.
    kept->ID = 2;
    physics->addRegion(kept);
    EXPECT_EQ(physics->getRegion(2), kept) << "an id given is kept and replaces";
}

TEST_F(EnginePhysicsTest, RegionsMadeByScriptsAndTheirSizes) {
    start();
    auto box = physics->createBoxRegion(100, 50, 40, 30);
    auto* shape = static_cast<b2PolygonShape*>(box->body()->GetFixtureList()->GetShape());
    // Vertex 2 is the corner where both coordinates are positive, so it holds the half sizes: 40 /
    // 2 / 10 = 2 and 30 / 2 / 10 = 1.5.
    EXPECT_FLOAT_EQ(shape->m_vertices[2].x, 2);
    EXPECT_FLOAT_EQ(shape->m_vertices[2].y, 1.5f);
    EXPECT_EQ(box->getX(), 100) << "moved by half its size";
    EXPECT_EQ(box->getY(), 50);

    auto circle = physics->createCircularRegion(0, 0, 10);
    // The new radius is 50 / 2 / 10 = 2.5 units. To keep the left and top edges in place, the
    // centre has to move from 5 to 25 pixels.
    circle->setRegionDiameter(50);
    int fixtures = 0;
    for (b2Fixture* f = circle->body()->GetFixtureList(); f; f = f->GetNext()) {
        ++fixtures;
        EXPECT_TRUE(f->IsSensor());
        EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 2.5f);
    }
    // The new shape replaces the old fixture. A fixture left behind would keep reporting contacts
    // at the old size, and a new one that was no sensor would block actors.
    EXPECT_EQ(fixtures, 1);
    EXPECT_EQ(circle->regionWidth, 50);
    EXPECT_EQ(circle->regionHeight, 50);
    EXPECT_EQ(circle->getX(), 0) << "the left and top edges stay";

    TraceCapture traces;
    // A missing region answers false and leaves a trace, so a script that asks too early goes on
    // running.
    EXPECT_FALSE(physics->isInRegion(nullptr, nullptr));
    EXPECT_TRUE(traces.contains("Region does not exist."));
}

// In simple physics there is no Box2D world, yet regions still exist with their sizes, positions
// and group entries. Code that handles a region must therefore accept a null body.
TEST_F(EnginePhysicsTest, WithoutTheRigidBodyWorldRegionsHaveNoBody) {
    start(kScene, R"(, "physicsMode": "SIMPLE_PHYSICS")");
    ASSERT_TRUE(Engine::NO_PHYSICS);
    EXPECT_FALSE(physics->world);
    EXPECT_TRUE(physics->terrainRegions.empty());
    EXPECT_TRUE(physics->terrainActors.empty());
    auto box = physics->createBoxRegion(100, 50, 40, 30);
    EXPECT_EQ(box->body(), nullptr);
    EXPECT_EQ(box->regionWidth, 40);
    // Without a body there is no centre to place, so the given corner is stored as it is.
    EXPECT_EQ(box->getX(), 100) << "not moved by its size";
    // Taken by reference, so the size read after the removal is the live list's and not a copy's.
    const auto& regionsGroup = engine->getGroup(mp::REGION_ID)->list;
    EXPECT_EQ(regionsGroup.size(), 3u) << "the scene's two and this one";
    physics->removeRegion(box->ID);
    EXPECT_EQ(regionsGroup.size(), 2u);
    TraceCapture traces;
    // Terrain has no form without a body, so the call gives null where createBoxRegion above gave
    // a region.
    EXPECT_EQ(physics->createBoxTerrainRegion(0, 0, 10, 10), nullptr);
    // The step has to get by with no world to advance.
    steps(2);
}

TEST_F(EnginePhysicsTest, TerrainRegionSizesComeFromTheirShapes) {
    start();
    auto circle = std::make_shared<b2CircleShape>();
    // A radius of 1.5 units is a diameter of 3, or 30 pixels, for both width and height.
    circle->m_radius = 1.5f;
    auto polygon = [](float w) {
        auto p = std::make_shared<b2PolygonShape>();
        // The skin is taken off the half width beforehand, so that the box Box2D reports is
        // exactly w wide and the rounding cases below start from the intended numbers.
        p->SetAsBox(w / 2 - b2_polygonRadius, 0.5f);  // Box2D widens a polygon's box by its skin
        return p;
    };
    auto fixtures = [](const Terrain& t) {
        int n = 0;
        for (const b2Fixture* f = t.body()->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    };
    Terrain round(world(), 0, 0, {circle, polygon(1)}, 1);
    EXPECT_TRUE(round.isCircle);
    EXPECT_EQ(round.regionWidth, 30);
    EXPECT_EQ(round.regionHeight, 30);
    EXPECT_EQ(fixtures(round), 1) << "a circle first: the shapes after it are not used";
    struct C {
        float width;
        double pixels;
    };
    // Widths round to the nearest pixel: 2.34 units are 23.4 pixels and give 23, 2.26 are 22.6 and
    // give 23, 2.24 are 22.4 and give 22. Cutting off the fraction would fail the second case.
    for (C c : {C{2.34f, 23}, C{2.26f, 23}, C{2.24f, 22}}) {
        Terrain t(world(), 0, 0, {polygon(c.width)}, 1);
        EXPECT_EQ(t.regionWidth, c.pixels) << c.width;
    }
    Terrain two(world(), 0, 0, {polygon(2), polygon(2)}, 1);
    EXPECT_EQ(fixtures(two), 3) << "two for the first shape, one for the second";
    EXPECT_EQ(two.getFillColor(), 0);
}

// Moves and resizes one piece of terrain, then drops a box on it, since right numbers alone would
// not show that the rebuilt fixture still collides.
TEST_F(EnginePhysicsTest, ATerrainRegionPlacedAndResizedKeepsItsCornerAndStaysSolid) {
    // This scene has no terrain of its own, so nothing else can hold the box up.
    start(R"({"id": 0, "name": "Start", "size": [640, 480], "gravity": [0, 10]})");
    auto t = physics->createBoxTerrainRegion(0, 0, 40, 20);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->groupID, mp::TERRAIN_ID);
    t->setLocation(100, 50);
    // The body goes to the centre of the 40 by 20 box whose corner is at 100, 50: (100 + 20) / 10
    // = 12 and (50 + 10) / 10 = 6.
    EXPECT_FLOAT_EQ(t->body()->GetPosition().x, 12);
    EXPECT_FLOAT_EQ(t->body()->GetPosition().y, 6);
    EXPECT_EQ(t->getX(), 100);
    // The centre moves to 13 and 6.5 so that the corner stays at 100, 50. Keeping the centre
    // instead would shift the edges actors stand on.
    t->setRegionSize(60, 30);
    EXPECT_EQ(t->regionWidth, 60);
    EXPECT_EQ(t->regionHeight, 30);
    EXPECT_EQ(t->getX(), 100);
    EXPECT_EQ(t->getY(), 50);
    const b2Fixture* f = t->body()->GetFixtureList();
    EXPECT_FALSE(f->IsSensor());
    EXPECT_EQ(f->GetNext(), nullptr);
    auto a = owner(7, mp::ACTOR_ID);
    // Dropped above the new centre, x = 13. The terrain's top is still at 5 units, so the box
    // comes to rest with its centre at 5 - 0.5 = 4.5.
    b2Body* box = addBox(world(), *a, {.x = 13, .y = 2, .halfWidth = 0.5f, .halfHeight = 0.5f});
    steps(200);
    EXPECT_NEAR(box->GetPosition().y, 4.5, 0.05) << "it rests on the resized terrain";
    // Goes back to the size the terrain was created with, not to the one before the last change.
    t->resetSize();
    EXPECT_EQ(t->regionWidth, 40);
    EXPECT_EQ(t->regionHeight, 20);
}

// ---- joints ----

TEST_F(EnginePhysicsTest, JointsTakeTheirIdsAndTheirUnits) {
    start();
    auto a = owner(1, 3), b = owner(2, 3);
    b2Body* ba = addBox(world(), *a, {.x = 20, .y = 20});
    b2Body* bb = addBox(world(), *b, {.x = 25, .y = 20});
    // The joint is asked for under id 4, and the next free id then has to lie above it, or a later
    // joint could take the same number.
    b2Joint* stick = physics->createStickJoint(ba, bb, 4);
    EXPECT_EQ(physics->getJoint(4), stick);
    EXPECT_GE(physics->nextJointID(), 5);
    // The length is the distance between the two bodies when the joint is made: 25 - 20 = 5.
    EXPECT_FLOAT_EQ(static_cast<b2DistanceJoint*>(stick)->GetLength(), 5);
    b2Joint* again = physics->createStickJoint(ba, bb, 4);
    EXPECT_EQ(physics->getJoint(4), again) << "replaced in the table, kept in the world";
    // The first joint can no longer be found by id, but the world still owns it and it goes on
    // acting on the bodies.
    EXPECT_EQ(world().world().GetJointCount(), 2);

    // An id of -1 asks for the next free one, here 5, and a null second body stands for the
    // ground. The limits are pixels, so 50 and 100 become 5 and 10 units.
    auto* slide = static_cast<b2WheelJoint*>(
        physics->createSlidingJoint(ba, nullptr, b2Vec2(0, 3), -1, false, true, false, 50, 100));
    EXPECT_EQ(slide->GetBodyB(), world().groundBody());
    EXPECT_FLOAT_EQ(slide->GetLowerLimit(), 5);
    EXPECT_FLOAT_EQ(slide->GetUpperLimit(), 10);
    EXPECT_FLOAT_EQ(slide->GetLocalAxisA().y, 1) << "normalised";
    EXPECT_EQ(PhysicsWorld::jointID(slide), 5);

    auto* hinge = static_cast<b2RevoluteJoint*>(
        physics->createHingeJoint(bb, nullptr, std::nullopt, -1, false, true, false, -0.5, 0.5));
    EXPECT_EQ(hinge->GetBodyB(), world().groundBody());
    // Hinge limits are angles, so they pass through without the pixel scale that sliding limits
    // get.
    EXPECT_FLOAT_EQ(hinge->GetLowerLimit(), -0.5f);
    EXPECT_FLOAT_EQ(hinge->GetUpperLimit(), 0.5f);

    physics->destroyJoint(hinge);
    EXPECT_EQ(physics->getJoint(6), nullptr);
    // Box2D destroys the joints of a body along with it. The table has to drop them at the same
    // moment, or ids 4 and 5 would lead to freed joints.
    world().destroyBody(ba);
    EXPECT_EQ(physics->getJoint(4), nullptr) << "gone with its body";
    EXPECT_EQ(physics->getJoint(5), nullptr);
}

// A sliding joint's motor speed is given in pixels a second: 20 drives its
// body at 2 physics units a second.
TEST_F(EnginePhysicsTest, ASlidingJointsMotorRunsAtItsSpeedInPhysicsUnits) {
    start();
    auto a = owner(1, 3);
    b2Body* body = addBox(world(), *a, {.x = 30, .y = 30});
    physics->createSlidingJoint(body, nullptr, b2Vec2(1, 0), -1, false, false, true, 0, 0, 1000, 20);
    steps(100);  // a second
    // The motor moves the second body (the ground) along the axis against
    // the first: the box goes the other way.
    EXPECT_NEAR(body->GetLinearVelocity().x, -2, 0.01);
    // The joint keeps the box on the line of its axis, so there is no vertical speed.
    EXPECT_NEAR(body->GetLinearVelocity().y, 0, 0.01);
    // One second at 2 units a second takes the box from 30 to 28.
    EXPECT_NEAR(body->GetPosition().x, 28, 0.05);
}

// Builds joint data by hand for two live bodies, loads it and checks the conversions made on the
// way into the world. A joint with a missing actor is left out and the others are still made.
TEST_F(EnginePhysicsTest, TheScenesJointsJoinTheBodiesOfItsActors) {
    start();
    auto a = owner(5, 3), b = owner(6, 3);
    // Stands in for the actors' lookup, from actor id to body.
    std::map<int32_t, b2Body*> bodies = {{5, addBox(world(), *a, {.x = 20, .y = 20})},
                                         {6, addBox(world(), *b, {.x = 30, .y = 20})}};
    trelvox::data::Scene scene(9, "Joints");
    auto add = [&](mp::JointDef d) { scene.joints[mp::jointFields(d).ID] = std::make_shared<mp::JointDef>(d); };
    mp::B2DistanceJointDef stick;
    stick.ID = 1;
    stick.actor1 = 5;
    stick.actor2 = 6;
    stick.frequencyHz = 2;
    stick.dampingRatio = 0.5f;
    add(stick);
    mp::B2RevoluteJointDef hinge;
    hinge.ID = 2;
    hinge.actor1 = 5;
    // In the data, -1 as the second actor means the ground.
    hinge.actor2 = -1;
    hinge.enableMotor = true;
    hinge.motorSpeed = 3;
    add(hinge);
    mp::B2LineJointDef slide;
    slide.ID = 3;
    slide.actor1 = 6;
    slide.actor2 = 5;
    slide.localAxisA.Set(0, 1);
    // A pixel distance, which becomes -50 / 10 = -5 units on the loaded joint.
    slide.lowerTranslation = -50;
    slide.enableLimit = true;
    add(slide);
    mp::B2DistanceJointDef lost;
    lost.ID = 4;
    lost.actor1 = 5;
    // No body is registered for 99, so this joint is the one that must be skipped.
    lost.actor2 = 99;
    add(lost);
    TraceCapture traces;
    // The lookup counts first because indexing a map with an unknown id would add an empty entry.
    physics->loadJoints(scene, [&](int32_t id) { return bodies.count(id) ? bodies[id] : nullptr; });
    ASSERT_EQ(physics->joints.size(), 3u);
    auto* s = static_cast<b2DistanceJoint*>(physics->joints.at(1));
    // The data gives a frequency and a damping ratio, while a Box2D distance joint takes stiffness
    // and damping, so the loader has to convert them. Both left at zero would make the stick
    // rigid.
    EXPECT_GT(s->GetStiffness(), 0) << "a stick with a frequency stays soft";
    EXPECT_GT(s->GetDamping(), 0);
    auto* h = static_cast<b2RevoluteJoint*>(physics->joints.at(2));
    EXPECT_EQ(h->GetBodyB(), world().groundBody());
    EXPECT_FLOAT_EQ(h->GetMotorSpeed(), -3) << "the data's motor speed turns the other way";
    auto* l = static_cast<b2WheelJoint*>(physics->joints.at(3));
    EXPECT_FLOAT_EQ(l->GetLowerLimit(), -5);
    EXPECT_TRUE(traces.contains("Joint 4 joins actor 99, which has no body; the joint is not made."));
}

// ---- collisions by type and group ----

class Dispatch : public EnginePhysicsTest {
protected:
    void SetUp() override {
        EnginePhysicsTest::SetUp();
        start();
    }
    std::shared_ptr<Collision> record(const std::shared_ptr<TestOwner>& from, const std::shared_ptr<TestOwner>& to) {
        // The record refers to its actors weakly, so a test has to hold the owners itself for as
        // long as the record is used.
        auto c = std::make_shared<Collision>();
        c->thisActor = from;
        c->otherActor = to;
        return c;
    }
    // Records what each list saw: its keys and the record's two actors.
    void listen(int32_t k1, int32_t k2) {
        engine->listeners->collisionList(k1, k2).add([this, k1, k2](const Value& v, EventListeners&) {
            auto c = v.as<Collision>();
            seen.push_back(std::to_string(k1) + "/" + std::to_string(k2) + " " +
                           std::to_string(c->thisActor.lock()->ownerID()) + ">" +
                           std::to_string(c->otherActor.lock()->ownerID()));
        });
    }
    // One entry per listener call, written as "key/key this>other", in the order of the calls.
    std::vector<std::string> seen;
};

// One contact reaches the dispatch from both actors. The first report serves both directions and
// marks the pair as done, so the second adds nothing.
TEST_F(Dispatch, ATypePairRunsOncePerStepWithEachSidesView) {
    auto three = owner(1, 3), five = owner(2, 3);
    three->typeID = 3;
    five->typeID = 5;
    listen(3, 5);
    listen(5, 3);
    auto r = record(three, five);
    // Runs the 3/5 list with the record as given, then the 5/3 list with a mirrored record in
    // which the two actors have changed places.
    physics->handleCollision(*three, r);
    physics->handleCollision(*five, record(five, three));  // the other actor's report, same step
    EXPECT_EQ(seen, (std::vector<std::string>{"3/5 1>2", "5/3 2>1"}));
    EXPECT_EQ(r->linkedCollision.lock(), nullptr) << "the mirrored record went back to the pool";
    EXPECT_EQ(Collision::recycledCollisions.size(), 1u);
    seen.clear();
    // The engine clears the pairs during its step. Without that, a contact that lasts would be
    // reported once and then never again.
    physics->clearCollisionPairs();
    physics->handleCollision(*three, r);
    EXPECT_EQ(seen.size(), 2u) << "the next step again";
}

// Ids repeat between kinds of actors: every terrain outline has one id, and
// terrain regions are numbered apart from actors. Pairs are told apart by
// the actors themselves.
TEST_F(Dispatch, PairsAreKnownByTheirActorsNotTheirIds) {
    // Two owners have id 3 but differ in kind, and two outlines share one id. A pair known by ids
    // alone would lose two of the four contacts.
    auto mover = owner(5, 3), actorThree = owner(3, 3), terrainThree = owner(3, 1, BodyOwner::Kind::Terrain);
    auto outlineA = owner(EnginePhysics::TERRAIN_ACTOR_ID, 1), outlineB = owner(EnginePhysics::TERRAIN_ACTOR_ID, 1);
    listen(groupKey(3), groupKey(3));
    listen(groupKey(3), groupKey(1));
    for (const auto& other : {actorThree, terrainThree, outlineA, outlineB})
        physics->handleCollision(*mover, record(mover, other));
    // The outline is the same object as before, so this pair is already done and adds no fifth
    // entry.
    physics->handleCollision(*mover, record(mover, outlineA));  // the same pair again
    // A group's key is 1000000 plus its id, which keeps groups apart from types in the same table.
    // No list is kept under 1/3, so the mirrored views are not seen.
    EXPECT_EQ(seen, (std::vector<std::string>{"1000003/1000003 5>3", "1000003/1000001 5>3",
                                              "1000003/1000001 5>100000000", "1000003/1000001 5>100000000"}));
}

// When both sides have the same key, the two directions lead to the same list, and it must run
// once instead of once for each side.
TEST_F(Dispatch, OneTypeRunsOnceAndGroupsRunByTheirKeys) {
    auto a = owner(1, 4), b = owner(2, 4);
    a->typeID = b->typeID = 7;
    listen(7, 7);
    listen(groupKey(4), groupKey(4));
    physics->handleCollision(*a, record(a, b));
    physics->handleCollision(*b, record(b, a));
    EXPECT_EQ(seen, (std::vector<std::string>{"7/7 1>2", "1000004/1000004 1>2"}));
}

TEST_F(Dispatch, AListThatEmptiesItselfLeavesTheTable) {
    auto a = owner(1, 3), b = owner(2, 3);
    a->typeID = 3;
    b->typeID = 5;
    // The list empties while it is being walked, so its entry can be dropped only once the walk is
    // over.
    engine->listeners->collisionList(3, 5).add([](const Value&, EventListeners& l) { l.removeCurrent(); });
    physics->handleCollision(*a, record(a, b));
    // The inner entry for 5 is gone, while the outer entry for 3 remains.
    EXPECT_EQ(engine->listeners->collisionListeners.find(3)->find(5), nullptr);
}

TEST_F(Dispatch, TerrainSkipsOnlyThisSidesTypeList) {
    auto a = owner(1, 3), b = owner(2, 3);
    a->typeID = 3;
    b->typeID = 5;
    listen(3, 5);
    listen(5, 3);
    auto r = record(a, b);
    // With this flag the 3/5 list is passed over, but the other actor's 5/3 list still gets its
    // view.
    r->otherCollidedWithTerrain = true;
    physics->handleCollision(*a, r);
    EXPECT_EQ(seen, (std::vector<std::string>{"5/3 2>1"}));
}

TEST_F(Dispatch, AFixtureThatInheritsCountsWithItsActorsGroup) {
    auto a = owner(1, 4), b = owner(2, 3);
    // This fixture names no group of its own and falls back to its actor's group 4. The other
    // fixture names group 2, which wins over its actor's 3.
    b2Body* ba = addBox(world(), *a, {.x = 0, .fixtureGroup = mp::INHERIT_ID});
    b2Body* bb = addBox(world(), *b, {.x = 5, .fixtureGroup = 2});
    listen(groupKey(4), groupKey(2));
    auto r = record(a, b);
    // The fixtures have to be on the record, because this is where the dispatch finds a group that
    // differs from the actor's.
    r->thisShape = ba->GetFixtureList();
    r->otherShape = bb->GetFixtureList();
    physics->handleCollision(*a, r);
    EXPECT_EQ(seen, (std::vector<std::string>{"1000004/1000002 1>2"})) << "the fixture's own group 2, not b's 3";
}

// A listener may hold on to its record after the call. Putting that record back in the pool would
// let a later collision overwrite what the listener kept.
TEST_F(Dispatch, AMirroredRecordAListenerKeepsIsNotReused) {
    auto a = owner(1, 3), b = owner(2, 3);
    a->typeID = 3;
    b->typeID = 5;
    std::shared_ptr<Collision> kept;
    engine->listeners->collisionList(5, 3).add([&](const Value& v, EventListeners&) { kept = v.as<Collision>(); });
    physics->handleCollision(*a, record(a, b));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(Collision::recycledCollisions.empty());
    EXPECT_EQ(kept->thisActor.lock(), b);
}

// ---- the step and the teardown ----

TEST_F(EnginePhysicsTest, TheStepMovesTheActiveAreaWithTheCameraAndDrawsWhenAsked) {
    start();
    // The camera counts in display pixels: 640 / 10 moves the left bound to 64. The top padding of
    // 20 pixels raises the upper edge to -2 and leaves the lower one at 48.
    Engine::cameraX = 640;
    Engine::paddingTop = 20;
    Engine::DEBUG_DRAW = true;
    steps(1);
    const b2AABB& box = *world().getScreenBounds();
    EXPECT_FLOAT_EQ(box.lowerBound.x, 64);
    EXPECT_FLOAT_EQ(box.lowerBound.y, -2);
    EXPECT_FLOAT_EQ(box.upperBound.y, 48);
    EXPECT_FALSE(engine->debugLayer->graphics().commands().empty()) << "the world's outlines";
}

// The joints here share bodies, so destroying one body also takes away joints that the other still
// uses. A teardown that then destroyed them again would work on freed memory.
TEST_F(EnginePhysicsTest, TheTeardownDestroysEveryJointAndBodyOnce) {
    start();
    auto a = owner(1, 3), b = owner(2, 3), c = owner(3, 3);
    b2Body* ba = addBox(world(), *a, {.x = 20, .y = 20});
    b2Body* bb = addBox(world(), *b, {.x = 21, .y = 20});
    addBox(world(), *c, {.x = 40, .y = 3.6f});
    physics->createStickJoint(ba, bb);
    physics->createHingeJoint(bb);
    physics->createSlidingJoint(ba, bb, b2Vec2(1, 0), -1, false, false, true, 0, 0, 10, 1);
    steps(5);
    // A weak reference, so that the test itself does not keep the region alive.
    std::weak_ptr<Region> goal = physics->regions.at(2);
    engine->cleanup();
    EXPECT_FALSE(physics->world);
    EXPECT_TRUE(physics->joints.empty());
    EXPECT_TRUE(physics->regions.empty());
    EXPECT_FALSE(goal.lock()) << "nothing keeps a region of the old scene";
    // The owners outlive the world, so their body pointers have to be cleared or they would point
    // into freed memory.
    for (const auto& o : {a, b, c}) EXPECT_EQ(o->body(), nullptr);
    // Loading and stepping again shows that the teardown left nothing behind that stops a new
    // world from being built.
    engine->loadScene(0);
    ASSERT_TRUE(physics->world);
    EXPECT_EQ(physics->regions.size(), 2u);
    steps(2);
}

}  // namespace
