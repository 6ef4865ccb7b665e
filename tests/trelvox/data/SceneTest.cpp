/*
 * Writes one scene that holds the supported kinds of content beside entries the loader has to drop
 * or correct, and checks the model that comes out. The fixture puts the record and its tile file
 * among the assets, the tests load scene 2 from them, and checkRich compares the result field by
 * field. It runs after a first load, after a reload and after failed loads, so the same
 * expectations also prove that contents are rebuilt or kept. The suite runs with and without
 * physics, which changes what regions and wireframes hold.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "support/LoadSettings.h"
#include "support/TraceCapture.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/data/SceneSummary.h"
#include "trelvox/models/actor/ActorType.h"

namespace trelvox::testing {
namespace {

using data::Scene;
namespace L = rq::scene::layers;
namespace Ph = rq::scene::physics;

// Makes a record object that stands outside any list, so that objects of different classes can
// later be written into one list. The storage is allocated here, before the callers set fields on
// it.
template <class R>
std::shared_ptr<R> alloc(const Writer& w) {
    auto r = std::make_shared<R>(w);
    r->allocateNew();
    return r;
}
base::Value obj(std::shared_ptr<base::Object> o) { return base::Value(base::ObjectRef(std::move(o))); }

// A scene with every layer kind, joint kind, region kind and terrain.
std::vector<uint8_t> richScene() {
    return sceneFile(2, 640, 480, 32, [](const Writer& w, rq::scene::QelScene& s) {
        s.setName("Rich");
        s.setDepth(1);
        s.setGravityY(9.8);
        s.setEventSnippetID(30);
        s.setRetainAtlases(false);

        // Layers: colour, gradient (the later wins), interactive, image background, plain layer, a non-layer.
        std::vector<base::Value> layers;
        auto color = alloc<L::QelColorBackground>(w);
        // The gradient below replaces this colour: checkRich expects a GradientBackground in
        // colorBackground.
        color->setColor(-1);
        layers.push_back(obj(color));
        auto gradient = alloc<L::QelGradientBackground>(w);
        gradient->setColor1(0xFF0000);
        gradient->setColor2(0x0000FF);
        layers.push_back(obj(gradient));
        auto tiles = alloc<L::QelInteractiveLayer>(w);
        tiles->setId(7);
        tiles->setName("Ground");
        tiles->setOrder(1);
        // Opacity is stored in percent, so 50 becomes an alpha of 0.5. The 250 of the image
        // background would be 2.5 and is held at 1.
        tiles->setOpacity(50);
        tiles->setBlendmode("multiply");
        tiles->setScrollFactorX(1);
        layers.push_back(obj(tiles));
        auto image = alloc<L::QelImageBackground>(w);
        image->setId(8);
        image->setName("Sky");
        image->setOpacity(250);
        image->setResourceID(3);
        image->setCustomScroll(true);
        layers.push_back(obj(image));
        auto plain = alloc<L::QelLayer>(w);
        plain->setId(9);
        layers.push_back(obj(plain));
        // A point is no layer. With the two colour elements and the plain layer it makes four of
        // the six entries that add nothing to the layer map, leaving IDs 7 and 8.
        layers.push_back(obj(alloc<rq::shape::QelPoint>(w)));
        // The list is created with its final length, so the objects are gathered in a vector first
        // and counted there.
        auto& ll = s.createLayers(int32_t(layers.size()));
        for (auto& v : layers) ll.writeObject(v);

        // Joints.
        std::vector<base::Value> joints;
        auto stick = alloc<Ph::QelStickJoint>(w);
        stick->setId(1);
        stick->setActor1(100);
        stick->setActor2(101);
        stick->setFrequency(4);
        stick->setDamping(0.5);
        joints.push_back(obj(stick));
        auto hinge = alloc<Ph::QelHingeJoint>(w);
        hinge->setId(2);
        hinge->setLimit(true);
        hinge->setLower(-1.5);
        hinge->setUpper(1.5);
        hinge->setSpeed(2);
        hinge->setCollide(true);
        joints.push_back(obj(hinge));
        auto slide = alloc<Ph::QelSlidingJoint>(w);
        slide->setId(3);
        slide->setMotor(true);
        slide->setForce(10);
        slide->setX(0);
        slide->setY(1);
        slide->setUpper(5);
        joints.push_back(obj(slide));
        // An object that is no joint must be reported in the trace and passed over, leaving the
        // three joints before it.
        joints.push_back(obj(alloc<rq::shape::QelPoint>(w)));
        auto& jl = s.createJoints(int32_t(joints.size()));
        for (auto& v : joints) jl.writeObject(v);

        // Regions: a concave polygon and a circle; terrain regions of both shapes.
        ShapeSpec ell{
            .id = 0, .kind = "polyregion", .points = {{0, 0}, {40, 0}, {40, 20}, {20, 20}, {20, 40}, {0, 40}}};
        // With physics off the circle becomes a box 2 * 16 = 32 pixels wide. With physics on it
        // keeps a radius of 1.6, ten pixels to a unit.
        ShapeSpec circle{.id = 0, .kind = "circle", .radius = 16};
        base::Value ellShape = writeShape(w, ell, 40, 40), circleShape = writeShape(w, circle);
        // The terrain regions get shape objects of their own instead of sharing those of the plain
        // regions.
        base::Value ellShape2 = writeShape(w, ell, 40, 40), circleShape2 = writeShape(w, circle);
        auto& rl = s.createRegions(2);
        auto& r1 = rl.getNextObject();
        r1.setId(11);
        r1.setName("Ell");
        r1.setX(150);
        r1.setY(40);
        r1.setShape(ellShape);
        auto& r2 = rl.getNextObject();
        r2.setId(12);
        r2.setName("Round");
        r2.setShape(circleShape);
        auto& tl = s.createTerrainRegions(2);
        auto& t1 = tl.getNextObject();
        t1.setId(21);
        // The same position as region 11, which shows the difference in units: the region keeps
        // 150 and 40, the terrain has 15 and 4.
        t1.setX(150);
        t1.setY(40);
        t1.setGroupID(1);
        t1.setColor(0x00FF00);
        t1.setShape(ellShape2);
        auto& t2 = tl.getNextObject();
        t2.setId(22);
        t2.setShape(circleShape2);

        // Terrain outlines: one square, one without points.
        auto& wl = s.createTerrain(2);
        auto& w1 = wl.getNextObject();
        w1.getPosition().setX(5);
        w1.getPosition().setY(6);
        writePoints(w1.createPoints(4), {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        // Taking the second element without filling it leaves an outline with no points, so one
        // wireframe is expected from two entries.
        wl.getNextObject();

        // Actors: one customised, a later one with the same aid, one with scale 0, a missing type.
        struct A {
            int32_t aid, type;
            double scaleX, scaleY;
            bool customized;
        } actors[] = {{100, 1, 2, 2, true}, {101, 1, 1, 1, false}, {101, 1, 0, 3, false}, {102, 55, 1, 1, false}};
        auto& al = s.createActorInstances(4);
        // Four placements give two actors. The second entry with aid 101 replaces the first, and
        // its scale of 0 by 3 becomes 1 by 1, so the 3 is lost too. Type 55 names no resource, so
        // aid 102 is left out.
        for (auto& a : actors) {
            auto& e = al.getNextObject();
            e.setAid(a.aid);
            e.setId(a.type);
            e.setScaleX(a.scaleX);
            e.setScaleY(a.scaleY);
            e.setX(10);
            e.setY(20);
            e.setZ(7);
            // The fraction is cut off towards zero, so the angle loads as -45 and not as -46.
            e.setAngle(-45.9);
            // Group 99 must not show up in the result, because the group of type 1, which is 4, is
            // used instead.
            e.setGroupID(99);
            e.setCustomized(a.customized);
            // The snippet is written for uncustomised actors as well, so that the test can see it
            // ignored there: actor 101 has no behaviour values, while actor 100 gets 5 in place of
            // the type's 1.
            writeSnippets(w, e.createSnippets(1), {{.id = 8, .attributes = {{1, "number", constant(5)}}}});
        }

        // Snippet 30 is also the scene's event snippet, so its stored attribute is dropped and it
        // ends with no values. Snippet 31 makes the second entry in the behaviour map.
        writeSnippets(w, s.createSnippets(2), {{.id = 30, .attributes = {{1, "text", constant("gone")}}}, {.id = 31}});
        // Atlas 1 belongs to all scenes and 77 is not defined, so the loaded list holds 2 alone.
        auto& am = s.createAtlasMembers(3);
        am.writeInt(1);
        am.writeInt(2);
        am.writeInt(77);
    });
}

// The parameter is the noPhysics setting, so each test body runs once in either mode.
class SceneTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The settings are changed before any resource or scene is loaded. Clearing them first
        // keeps values from an earlier test out of this one.
        editLoadSettings([this](auto& s) {
            s = {};
            s.noPhysics = GetParam();
        });
        addSceneResources(f);
        f.load();
        f.assets->put(scenePath(2), richScene());
        // Two runs put 3 + 2 = 5 tiles on layer 7. Tile 2 is animated and used twice, yet it has
        // one entry in animatedTiles.
        f.assets->put(tilePath(2), tileFile({{7, {{0, 20, 0, 3}, {0, 20, 2, 2}}}}));
    }
    void TearDown() override {
        resetLoadSettings();
        GameFixture::reset();
    }
    GameFixture f;
    // Looks the scene up at each call and throws if scene 2 is not in the model, so it can be used
    // once the fixture has loaded.
    Scene& scene() { return *data::GameModel::get().scenes.at(2); }
};

// Checks the whole of richScene against a loaded scene. Any change to the values written there has
// to be followed here, and the two physics modes have separate expectations for regions and
// wireframes.
void checkRich(Scene& s, bool noPhysics) {
    EXPECT_EQ(s.sceneWidth, 640);
    // The value passes through a float, so it is compared with 9.8 rounded to float. The double
    // 9.8 differs by more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(s.gravityY, float(9.8));
    EXPECT_TRUE(std::dynamic_pointer_cast<models::background::GradientBackground>(s.colorBackground));

    ASSERT_EQ(s.layers.size(), 2u) << "colour elements and plain layers add no layer";
    auto ground = std::dynamic_pointer_cast<models::scene::Layer>(s.layers.at(7));
    ASSERT_TRUE(ground);
    EXPECT_DOUBLE_EQ(ground->alpha(), 0.5);
    EXPECT_EQ(ground->blendMode(), platform::display::BlendMode::MULTIPLY);
    EXPECT_EQ(ground->tiles->tileCount(), 5);
    EXPECT_EQ(ground->tiles->name(), "Ground");
    auto sky = std::dynamic_pointer_cast<models::scene::layers::BackgroundLayer>(s.layers.at(8));
    ASSERT_TRUE(sky);
    EXPECT_DOUBLE_EQ(sky->alpha(), 1.0) << "opacity is held within 0 and 1";
    EXPECT_EQ(sky->blendMode(), platform::display::BlendMode::NORMAL) << "no blend mode is normal";
    ASSERT_TRUE(sky->model);
    EXPECT_EQ(sky->model->name, "Sky");
    EXPECT_EQ(s.animatedTiles.size(), 1u);

    ASSERT_EQ(s.joints.size(), 3u);
    auto& stick = std::get<models::physics::B2DistanceJointDef>(*s.joints.at(1));
    EXPECT_EQ(stick.actor1, 100);
    EXPECT_FLOAT_EQ(stick.frequencyHz, 4);
    auto& hinge = std::get<models::physics::B2RevoluteJointDef>(*s.joints.at(2));
    EXPECT_TRUE(hinge.enableLimit && hinge.collideConnected);
    EXPECT_FLOAT_EQ(hinge.lowerAngle, -1.5f) << "radians as stored";
    auto& slide = std::get<models::physics::B2LineJointDef>(*s.joints.at(3));
    EXPECT_TRUE(slide.enableMotor);
    EXPECT_FLOAT_EQ(slide.localAxisA.y, 1);
    // The upper limit of 5 carries over to the wheel form. No frequency was set on this joint, and
    // its stiffness is 0.
    auto wheel = slide.toWheelJointDef();
    EXPECT_FLOAT_EQ(wheel.upperTranslation, 5);
    EXPECT_FLOAT_EQ(wheel.stiffness, 0);

    auto& ell = *s.regions.at(11);
    EXPECT_DOUBLE_EQ(ell.x, 150) << "regions keep pixels";
    auto& round = *s.regions.at(12);
    if (noPhysics) {
        // Without physics a region has a plain bounding box and no shapes. With physics it is the
        // other way round.
        EXPECT_TRUE(ell.shapes.empty());
        ASSERT_TRUE(ell.simpleBounds);
        EXPECT_DOUBLE_EQ(ell.simpleBounds->width, 40);
        ASSERT_TRUE(round.simpleBounds);
        EXPECT_DOUBLE_EQ(round.simpleBounds->width, 32);
        EXPECT_TRUE(s.wireframes.empty());
    } else {
        EXPECT_GE(ell.shapes.size(), 2u) << "a concave outline is cut into convex pieces";
        EXPECT_FALSE(ell.simpleBounds);
        ASSERT_EQ(round.shapes.size(), 1u);
        EXPECT_FLOAT_EQ(round.shapes[0]->m_radius, 1.6f);
        ASSERT_EQ(s.wireframes.size(), 1u) << "a wireframe without points is skipped";
        // The four points of the outline give five entries in the wireframe, and its width of 100
        // pixels gives 10 units. The position stays 5 as stored.
        EXPECT_EQ(s.wireframes[0]->shape.size(), 5u);
        EXPECT_DOUBLE_EQ(s.wireframes[0]->width, 10);
        EXPECT_DOUBLE_EQ(s.wireframes[0]->x, 5);
    }
    auto& terrain = *s.terrainRegions.at(21);
    EXPECT_DOUBLE_EQ(terrain.x, 15) << "terrain is in physics units";
    EXPECT_DOUBLE_EQ(terrain.y, 4);
    EXPECT_GE(terrain.shapes.size(), 2u) << "terrain keeps its shapes in both modes";
    EXPECT_EQ(terrain.fillColor, 0x00FF00);
    EXPECT_EQ(s.terrainRegions.at(22)->shapes.size(), 1u);

    ASSERT_EQ(s.actors.size(), 2u) << "a missing type is left out";
    auto& hero = *s.actors.at(100);
    EXPECT_EQ(hero.groupID, 4) << "the group comes from the actor type";
    EXPECT_EQ(hero.angle, -45);
    EXPECT_DOUBLE_EQ(hero.scaleX, 2);
    ASSERT_TRUE(hero.behaviorValues);
    EXPECT_EQ((*hero.behaviorValues->find("8"))->values->get("1").asInt(), 5);
    ASSERT_TRUE(hero.actorType);
    EXPECT_EQ(hero.actorType->name, "Hero");
    auto& later = *s.actors.at(101);
    EXPECT_DOUBLE_EQ(later.scaleX, 1) << "the later placement of an aid, scale 0 becoming 1 by 1";
    EXPECT_DOUBLE_EQ(later.scaleY, 1);
    EXPECT_FALSE(later.behaviorValues);

    ASSERT_EQ(s.behaviorValues->size(), 2u);
    EXPECT_TRUE((*s.behaviorValues->find("30"))->values->empty()) << "the event script replaces its snippet";
    EXPECT_EQ(s.atlases, std::vector<int32_t>{2}) << "all-scenes and unknown atlases are left out";
}

// A second load after unload must give the same result as the first, which shows that unload
// leaves nothing that would double up or block a reload. The scene's ID survives the unload, since
// a reload needs it to find its files.
TEST_P(SceneTest, LoadsUnloadsAndLoadsAgain) {
    TraceCapture traces;
    Scene& s = scene();
    s.load();
    checkRich(s, GetParam());
    EXPECT_TRUE(traces.contains("Error: unsuppported joint type: QelPoint"));
    s.unload();
    EXPECT_TRUE(s.layers.empty() && s.actors.empty() && s.joints.empty() && !s.behaviorValues);
    EXPECT_EQ(s.getID(), 2);
    s.load();
    checkRich(s, GetParam());
}

// Fails a loaded scene in two ways, by a damaged tile file and by a missing record, and expects
// the earlier contents after the first. The load must therefore finish reading before it replaces
// anything.
TEST_P(SceneTest, AFailedLoadKeepsThePreviousContents) {
    Scene& s = scene();
    s.load();
    auto truncated = tileFile({{7, {{0, 20, 0, 1}, {0, 20, 0, 1}}}});
    // Three bytes are cut from the end, so the last run is incomplete while the block still states
    // its full length.
    truncated.resize(truncated.size() - 3);
    f.assets->put(tilePath(2), truncated);
    EXPECT_THROW(s.load(), base::ScriptText);
    checkRich(s, GetParam());
    f.assets->remove(scenePath(2));
    try {
        s.load();
        ADD_FAILURE();
    } catch (const base::ScriptText& e) {
        // The record is gone, yet the message gives the scene's name, which comes from the scene
        // headers and not from the file.
        EXPECT_EQ(e.text(), "Scene 2 (Rich): Could not load assets/data/scene-2.qel.");
    }
}

TEST_P(SceneTest, APlacementOfAResourceThatIsNotAnActorTypeFailsTheLoad) {
    Scene& s = scene();
    s.load();
    // Scene 1 places the sound (4) as an actor, after a good placement.
    f.assets->put(scenePath(1), sceneFile(1, 320, 240, 32, [](const Writer&, rq::scene::QelScene& r) {
                      auto& al = r.createActorInstances(2);
                      for (int32_t type : {1, 4}) {
                          auto& e = al.getNextObject();
                          // The placements get aids 201 and 204. The error has to name 204, the
                          // second one, and the good actor 201 must not remain in the scene.
                          e.setAid(200 + type);
                          e.setId(type);
                      }
                  }));
    Scene& other = *data::GameModel::get().scenes.at(1);
    try {
        other.load();
        ADD_FAILURE() << "no error";
    } catch (const base::ScriptText& e) {
        EXPECT_EQ(e.text(), "Scene 1 (Tiles): actor 204: Resource 4,Beep is not an actor type.");
    }
    EXPECT_FALSE(other.isLoaded());
    EXPECT_TRUE(other.actors.empty());
    // Scene 2 was loaded before, and the failure in scene 1 must leave it as it was.
    checkRich(s, GetParam());
}

TEST_P(SceneTest, SummaryNamesEverything) {
    scene().load();
    // The expected parts are looked for separately, so their order and the text between them are
    // free. The tile size follows from the scene: 640 / 32 = 20 by 480 / 32 = 15.
    std::string text = data::describeScene(scene());
    for (const char* part :
         {"Scene 2 \"Rich\"", "Layer 7 \"Ground\"", "tiles 20 x 15", "Background layer 8", "Actor 100: type 1 \"Hero\"",
          "behaviours 8", "Joint 3: line", "Region 11 \"Ell\"", "Terrain region 21", "Scene behaviours: 30, 31"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

// The names in the test list come from the parameter: false gives RigidBody and true gives
// NoPhysics.
INSTANTIATE_TEST_SUITE_P(PhysicsModes, SceneTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "NoPhysics" : "RigidBody"; });

}  // namespace
}  // namespace trelvox::testing
