// The actor on its own: what construction leaves, where positions and the
// drawing transform put it, how animations switch, what a step does, and
// its drawing, filters, flags and order in its container.
#include "trelvox/engine/Actor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "support/ActorSprites.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/BitmapWrapper.h"
#include "trelvox/engine/graphics/G.h"
#include "trelvox/utils/Utils.h"
#include "trelvox/utils/motion/Tween.h"

namespace {

using namespace trelvox::engine;
using platform::geom::Point;
using trelvox::models::actor::ActorType;
using trelvox::models::actor::Animation;
using trelvox::testing::FrameSpec;
namespace display = platform::display;

// Tests build their actors through make and change engine and configuration statics freely,
// because TearDown puts those back.
class ActorTest : public ::testing::Test {
protected:
    // Scale, camera, screen sizes and pixel snapping are static, so without these resets a value
    // set by one test would decide the results of the next.
    void TearDown() override {
        Animation::resetStatics();
        trelvox::utils::motion::TweenManager::resetStatics();
        Config::reset();
        Engine::resetStatics();
    }
    // Builds an actor from one FrameSpec per animation. Engine::SCALE and the fixture's type are
    // read here, so a test that needs other values has to set them before calling make.
    ActorPtr make(std::vector<FrameSpec> anims, int mode = PhysicsMode::SIMPLE_PHYSICS, double x = 0, double y = 0) {
        // The ID comes from the count before the push: the first sprite of a test is 1, the second
        // 2.
        sprites.push_back(trelvox::testing::makeSprite(int32_t(sprites.size()) + 1, anims, Engine::SCALE));
        ActorSpec spec;
        spec.sprite = sprites.back();
        spec.physicsMode = mode;
        spec.x = x;
        spec.y = y;
        spec.actorType = type;
        return std::make_shared<Actor>(nullptr, spec);
    }
    ActorPtr make(int mode = PhysicsMode::SIMPLE_PHYSICS) { return make({FrameSpec{}}, mode); }
    // Describes one animation with its size and origin in unscaled pixels. The number of durations
    // is the number of frames, and id is the key under which the sprite model holds the animation.
    static FrameSpec anim(const std::string& name, int32_t id, int w, int h, double ox, double oy,
                          std::vector<int32_t> durations = {100}) {
        FrameSpec f;
        f.name = name;
        f.id = id;
        f.width = w;
        f.height = h;
        f.originX = ox;
        f.originY = oy;
        f.durations = std::move(durations);
        return f;
    }
    // Where a point of the current frame image lands on the actor's parent.
    static Point onParent(const Actor& a, Point inImage) {
        // The display object's own matrix, which the actor's field of that name is handed to.
        platform::geom::Matrix m = a.currAnimation->transformMatrix();
        // The animation's matrix applies first and the actor's second, so a point goes from the
        // image into the actor and from there onto the parent. The cast is needed because the
        // actor's field hides the base method of the same name.
        m.concat(static_cast<const display::DisplayObject&>(a).transformMatrix());
        return m.transformPoint(inImage);
    }

    // Keeps the sprite models within reach, so that a test can alter a model after its actor has
    // been made.
    std::vector<std::shared_ptr<trelvox::models::actor::Sprite>> sprites;
    // Null unless a test sets it; actors made earlier keep the type they were given.
    std::shared_ptr<ActorType> type;
};

TEST_F(ActorTest, ConstructionShowsTheDefaultAnimationAtItsLeftTopEdge) {
    // A centred origin, one in the corner and one off centre: the left edge has to come out the
    // same for all three.
    for (Point origin : {Point{20, 10}, Point{0, 0}, Point{35, 2}}) {
        SCOPED_TRACE(origin.x);
        auto a = make({anim("walk", 0, 40, 20, origin.x, origin.y, {50, 50}), anim("jump", 1, 10, 10, 5, 5)},
                      PhysicsMode::SIMPLE_PHYSICS, 10, 20);
        EXPECT_EQ(a->currAnimationName, "walk");
        EXPECT_EQ(a->getCurrentFrame(), 0);
        EXPECT_EQ(a->cacheWidth, 40);
        EXPECT_EQ(a->cacheHeight, 20);
        EXPECT_EQ(a->currOrigin.x, origin.x);
        // For the origin (20, 10) the actor placed at (10, 20) has its origin point at (30, 30),
        // and getX still gives the edge, 10.
        EXPECT_EQ(a->getX(), 10) << "the placement is the left edge whatever the origin";
        EXPECT_EQ(a->getY(), 20);
        EXPECT_EQ(a->realX, 10 + origin.x) << "realX is the origin point";
        EXPECT_EQ(a->realY, 20 + origin.y);
        EXPECT_EQ(a->getChildIndex(a->currAnimation.get()), 0);
        EXPECT_EQ(a->numChildren(), 1) << "only the current animation is shown";
        EXPECT_TRUE(a->animationNamed("jump"));
        // The sprite has no animation of this name; the actor adds it by itself, even when it has
        // no sprite at all.
        EXPECT_TRUE(a->animationNamed(Actor::RECYCLING_DEFAULT));
        EXPECT_EQ(a->name(), "Unknown");
    }
}

// The lack of a sprite is a valid state: no current animation, an empty name and no size, rather
// than an error.
TEST_F(ActorTest, AnActorWithoutASpriteShowsNothing) {
    ActorSpec spec;
    spec.physicsMode = PhysicsMode::MINIMAL_PHYSICS;
    auto a = std::make_shared<Actor>(nullptr, spec);
    EXPECT_FALSE(a->currAnimation);
    EXPECT_EQ(a->currAnimationName, "");
    EXPECT_EQ(a->cacheWidth, 0);
    EXPECT_TRUE(a->animationNamed(Actor::RECYCLING_DEFAULT));
    EXPECT_EQ(a->numChildren(), 0);
}

TEST_F(ActorTest, TheRigidBodyModeIsSimpleWithoutTheWorld) {
    // Has to be set before make, as construction is where the requested mode gives way to the
    // simple one.
    Engine::NO_PHYSICS = true;
    EXPECT_EQ(make(PhysicsMode::NORMAL_PHYSICS)->physicsMode, PhysicsMode::SIMPLE_PHYSICS);
    Engine::NO_PHYSICS = false;
    auto a = make({FrameSpec{}}, PhysicsMode::NORMAL_PHYSICS, 30, 40);
    EXPECT_EQ(a->physicsMode, PhysicsMode::NORMAL_PHYSICS);
    EXPECT_EQ(a->getX(), 30) << "placed as a simple actor until bodies join";
    EXPECT_EQ(a->getY(), 40);
}

// Where the corners of a 40 x 20 frame land for an origin point at (100, 50).
TEST_F(ActorTest, TheDrawingMatrixTurnsAndScalesAboutTheOrigin) {
    // topLeft and bottomRight follow the frame's own corners, so after a flip or a turn topLeft
    // may lie to the right of bottomRight or below it.
    struct Case {
        const char* what;
        Point origin;
        double scaleX, scaleY, degrees, assetScale;
        Point topLeft, bottomRight;  // of the frame, on the parent
    };
    // Each corner is taken relative to the origin, scaled, turned, then moved to (100, 50).
    // Stretched: (-20, -10) becomes (-40, -10) and lands on (60, 40). Flipped and turned: (40, 20)
    // becomes (-40, 20), then (-20, -40), and lands on (80, 10); turning before flipping would
    // give (120, 90) instead. At asset scale 2 positions and sizes both double: 200 - 40 gives
    // 160.
    const Case cases[] = {
        {"centred", {20, 10}, 1, 1, 0, 1, {80, 40}, {120, 60}},
        {"origin at the corner", {0, 0}, 1, 1, 0, 1, {100, 50}, {140, 70}},
        {"stretched about the centre", {20, 10}, 2, 1, 0, 1, {60, 40}, {140, 60}},
        {"flipped horizontally", {20, 10}, -1, 1, 0, 1, {120, 40}, {80, 60}},
        {"a quarter turn about the corner", {0, 0}, 1, 1, 90, 1, {100, 50}, {80, 90}},
        {"a half turn about the centre", {20, 10}, 1, 1, 180, 1, {120, 60}, {80, 40}},
        {"halved and flipped vertically about the far corner", {40, 20}, 0.5, -0.5, 0, 1, {80, 60}, {100, 50}},
        {"at asset scale 2", {20, 10}, 1, 1, 0, 2, {160, 80}, {240, 120}},
        {"flipped and turned", {0, 0}, -1, 1, 90, 1, {100, 50}, {80, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sprite's bitmaps are made for this scale, so it comes before make.
        Engine::SCALE = c.assetScale;
        auto a = make({anim("a", 0, 40, 20, c.origin.x, c.origin.y)});
        // Written straight to the fields, past setX, so the origin point itself sits at (100, 50)
        // whatever the origin is.
        a->realX = 100;
        a->realY = 50;
        a->realScaleX = c.scaleX;
        a->realScaleY = c.scaleY;
        a->setAngle(c.degrees, false);
        a->updateDrawingMatrix();
        // onParent takes image pixels, and the image is larger than the frame's nominal 40 x 20 by
        // the asset scale.
        const double w = 40 * c.assetScale, h = 20 * c.assetScale;
        const Point tl = onParent(*a, {0, 0}), br = onParent(*a, {w, h});
        EXPECT_NEAR(tl.x, c.topLeft.x, 1e-9);
        EXPECT_NEAR(tl.y, c.topLeft.y, 1e-9);
        EXPECT_NEAR(br.x, c.bottomRight.x, 1e-9);
        EXPECT_NEAR(br.y, c.bottomRight.y, 1e-9);
        // The field and the matrix the display object draws with must be the same, or the other
        // expectations would hold for a picture nobody sees.
        EXPECT_EQ(static_cast<const display::DisplayObject&>(*a).transformMatrix(), a->transformMatrix);
    }
}

TEST_F(ActorTest, PixelSnapRoundsTheDrawnPosition) {
    Engine::SCALE = 2;
    Config::pixelsnap = true;
    auto a = make({anim("a", 0, 10, 10, 5, 5)});
    a->realX = 10.5;
    a->realY = 3.25;
    a->updateDrawingMatrix();
    // Rounding comes before scaling: 10.5 becomes 11 and then 22, where scaling first would give
    // 21. Likewise 3.25 becomes 3 and then 6.
    EXPECT_EQ(a->transformMatrix.tx, 22);
    EXPECT_EQ(a->transformMatrix.ty, 6);
}

TEST_F(ActorTest, SmoothMotionEasesTheDrawnPosition) {
    // distance is how far the real position jumps, moved how far the drawn one follows in a single
    // refresh.
    struct Case {
        double distance, moved;
    };
    // A gap of 2 is closed at once, 6 by half and 30 by 0.33 of it, the same in both directions,
    // while a jump of 100000 is not eased at all.
    for (Case c : {Case{2, 2}, Case{6, 3}, Case{30, 9.9}, Case{-6, -3}, Case{-30, -9.9}, Case{100000, 100000}}) {
        SCOPED_TRACE(c.distance);
        auto a = make();
        a->enableSmoothMotion();
        a->realX = 50;
        a->updateDrawingMatrix();
        // Without a first refresh at 50 the easing would have no settled position to start from,
        // and the distances below would mean nothing.
        ASSERT_EQ(a->drawX, 50) << "the first refresh starts at the real position";
        a->realX = 50 + c.distance;
        a->updateDrawingMatrix();
        EXPECT_NEAR(a->drawX - 50, c.moved, 1e-9);
        // The distance recorded is the whole gap with its sign, not the part that was covered.
        EXPECT_EQ(a->moveXDistance, c.distance);
    }
}

TEST_F(ActorTest, EdgesCentresAndScreenPositions) {
    auto a = make({anim("a", 0, 33, 20, 16.5, 10)});
    a->realX = 100.5;
    // The half width of a 33 pixel frame counts as 16 whole pixels: 100.5 - 16 is 84.5, which getX
    // rounds up to 85 unless it is told not to.
    EXPECT_EQ(a->getX(false), 84.5);
    EXPECT_EQ(a->getX(), 85);

    auto m = make({anim("m", 0, 31, 20, 15, 10)}, PhysicsMode::MINIMAL_PHYSICS);
    m->setX(100);
    // setX takes the left edge, so the origin's 15 is added to reach realX, while colX stays at
    // the edge.
    EXPECT_EQ(m->realX, 115);
    EXPECT_EQ(m->colX, 100);
    EXPECT_EQ(m->getX(), 100);

    auto c = make({anim("c", 0, 40, 20, 20, 10)});
    c->setXCenter(100);
    // Half of the 40 pixel width lies left of the centre, which puts the edge at 80.
    EXPECT_EQ(c->getX(), 80);
    EXPECT_EQ(c->getXCenter(), 100);
    c->setX(400);
    Engine::cameraX = 640;
    Engine::SCALE = 2;
    // cameraX is in scaled pixels and the actor's x is not: 640 / 2 is 320, and 400 - 320 leaves
    // 80.
    EXPECT_EQ(c->getScreenX(), 80);
    c->isHUD = true;
    EXPECT_EQ(c->getScreenX(), 400) << "the HUD does not move with the camera";
    c->snapOnSet = true;
    c->setX(10);
    // With snapOnSet the drawn position follows at the set itself, without waiting for a drawing
    // refresh or easing towards it.
    EXPECT_EQ(c->drawX, c->realX);
}

TEST_F(ActorTest, MovingTheOriginKeepsTheImageInPlace) {
    // 0.0001 is as good as upright to the eye but still goes the way of a turned actor, so it
    // checks that the two ways agree near zero.
    for (double degrees : {0.0, 0.0001, 37.0, 90.0}) {
        SCOPED_TRACE(degrees);
        auto a = make({anim("a", 0, 40, 20, 20, 10)}, PhysicsMode::MINIMAL_PHYSICS, 100, 50);
        a->setAngle(degrees, false);
        a->updateDrawingMatrix();
        const Point before = onParent(*a, {0, 0});
        a->setOriginPoint(0, 0);
        EXPECT_TRUE(a->resetOrigin);
        // The offset is the origin less half the size: 0 - 20.
        EXPECT_EQ(a->currOffset.x, -20);
        // onParent reads finished matrices, so the new origin has to be worked into them before
        // the corner is measured again.
        a->updateDrawingMatrix();
        const Point after = onParent(*a, {0, 0});
        // The turned case rounds its pivot to whole pixels.
        const double tolerance = degrees == 0 ? 1e-9 : 1.0;
        EXPECT_NEAR(after.x, before.x, tolerance);
        EXPECT_NEAR(after.y, before.y, tolerance);
    }
}

TEST_F(ActorTest, SwitchingAnimations) {
    auto a = make({anim("walk", 0, 40, 20, 20, 10, {10, 10, 10}), anim("jump", 1, 10, 30, 0, 0)});
    // 11 milliseconds pass the first frame's 10 and end 1 into the second, so a restart can be
    // told from being left alone.
    a->update(11);
    ASSERT_EQ(a->getCurrentFrame(), 1);
    a->switchAnimation("walk");
    EXPECT_EQ(a->getCurrentFrame(), 1) << "the current animation is left alone";
    a->switchAnimation("walk", true);
    EXPECT_EQ(a->getCurrentFrame(), 0) << "forced, it starts again";
    // An unknown name is ignored and the animation on show stays.
    a->switchAnimation("nothing");
    EXPECT_EQ(a->currAnimationName, "walk");

    // Hidden drawing and a filter are set up before the switch, because the new animation is
    // another display object and must be given both.
    a->disableActorDrawing();
    auto filters = trelvox::engine::graphics::FilterList{std::make_shared<display::ColorMatrixFilter>()};
    a->setFilter(filters);
    // Held here so the old animation can still be asked for its parent once the actor has moved on
    // to another.
    auto walk = a->currAnimation;
    a->switchAnimation("jump");
    EXPECT_FALSE(walk->parent()) << "the old animation leaves the display";
    EXPECT_EQ(a->currAnimation->parent(), a.get());
    EXPECT_FALSE(a->currAnimation->visible()) << "drawing stays off across a switch";
    EXPECT_EQ(a->currAnimation->filter(), a->bitmapFilters) << "and the filters stay";
    EXPECT_EQ(a->cacheWidth, 10);
    EXPECT_EQ(a->cacheHeight, 30);
    EXPECT_EQ(a->currOrigin.x, 0);
    // Origin 0 less half of the new width 10. An offset left over from walk would be 0 and draw
    // the image in the wrong place.
    EXPECT_EQ(a->currOffset.x, -5);
    EXPECT_TRUE(a->updateMatrix);
    a->enableActorDrawing();
    EXPECT_TRUE(a->currAnimation->visible());
    // The default is walk, the first animation in the list, not the one shown before.
    a->switchToDefaultAnimation();
    EXPECT_EQ(a->currAnimationName, "walk");
    // The built-in animation can be switched to like any other and is one pixel wide.
    a->switchAnimation(Actor::RECYCLING_DEFAULT);
    EXPECT_EQ(a->cacheWidth, 1);
}

TEST_F(ActorTest, AttachedImagesFollowTheAnchor) {
    Engine::SCALE = 2;
    auto a = make({anim("wide", 0, 40, 20, 20, 10), anim("small", 1, 10, 10, 5, 5)});
    // The anchor is in scaled pixels: the centred origin (20, 10) at scale 2 gives (40, 20).
    EXPECT_EQ(a->cacheAnchor->x, 40);
    EXPECT_EQ(a->cacheAnchor->y, 20);
    auto image = std::make_shared<trelvox::engine::graphics::BitmapWrapper>(
        std::make_shared<display::Bitmap>(std::make_shared<display::BitmapData>(4, 4)));
    a->addChild(image);
    // The image shares the actor's anchor, and its x is imgX at the asset scale less that anchor:
    // 10 * 2 - 40 is -20. With the small animation's anchor of 10 the same imgX gives 10.
    image->cacheParentAnchor = a->cacheAnchor;
    image->set_imgX(10);
    a->attachedImages.push_back(image);
    EXPECT_EQ(image->x(), 20 - 40);
    a->switchAnimation("small");
    EXPECT_EQ(a->cacheAnchor->x, 10);
    EXPECT_EQ(image->x(), 20 - 10) << "moved with the new anchor";
    a->removeAttachedImages();
    EXPECT_FALSE(image->parent());
    EXPECT_TRUE(a->attachedImages.empty());
    // A detached image goes back to the shared zero point, so later changes of the actor's anchor
    // no longer concern it.
    EXPECT_EQ(image->cacheParentAnchor, trelvox::utils::Utils::zero);
}

TEST_F(ActorTest, TheBodyIsRebuiltWhenTheShapesDiffer) {
    using Fixtures = Actor::FixtureList;
    // The sizes are half extents, so box(1, 1) is 2 x 2. The defaults let each case below change
    // just one property.
    auto box = [](float w, float h, bool sensor = false, int32_t group = 3) {
        auto shape = std::make_shared<b2PolygonShape>();
        shape->SetAsBox(w, h);
        auto def = std::make_shared<trelvox::models::physics::B2FixtureDef>();
        def->setShape(shape);
        def->isSensor = sensor;
        def->groupID = group;
        return def;
    };
    auto circle = [](float r, float x) {
        auto shape = std::make_shared<b2CircleShape>();
        shape->m_radius = r;
        shape->m_p.Set(x, 0);
        auto def = std::make_shared<trelvox::models::physics::B2FixtureDef>();
        def->setShape(shape);
        return def;
    };
    // a and same, like round and round2, are separate objects with equal values: the comparison
    // has to look into the shapes and not at their pointers.
    const Fixtures a{box(1, 1)}, same{box(1, 1)}, wider{box(2, 1)}, sensor{box(1, 1, true)}, group{box(1, 1, false, 4)},
        two{box(1, 1), box(1, 1)}, none{}, round{circle(1, 0)}, round2{circle(1, 0)}, moved{circle(1, 0.5f)};
    // Pointers rather than lists, so that a missing list can be told from an empty one.
    struct Case {
        const char* what;
        const Fixtures* from;
        const Fixtures* to;
        bool rebuild;
    };
    const Case cases[] = {
        {"equal boxes", &a, &same, false},
        {"a vertex differs", &a, &wider, true},
        {"the sensor flag differs", &a, &sensor, true},
        {"the group differs", &a, &group, true},
        {"more than one shape", &two, &two, true},
        {"the lengths differ", &a, &two, true},
        {"a list is missing", &a, nullptr, true},
        {"empty lists have nothing to compare", &none, &none, true},
        {"equal circles", &round, &round2, false},
        {"a circle moved", &round, &moved, true},
        {"a box and a circle", &a, &round, true},
    };
    // Only a single pair of matching shapes keeps the body. A list of two asks for a rebuild even
    // against itself, and so do two empty lists.
    for (const Case& c : cases) EXPECT_EQ(Actor::bodyShapesDiffer(c.from, c.to), c.rebuild) << c.what;
}

TEST_F(ActorTest, CreationListenersRunOnceAndMinimalActorsStartNothing) {
    auto a = make();
    std::vector<int> calls;
    // The first listener leaves the list while the list is being run, which must not shift the
    // second one out of its turn.
    a->whenCreatedListeners.add([&](Actor::CreatedListeners& l) {
        calls.push_back(1);
        l.removeCurrent();
    });
    a->whenCreatedListeners.add([&](Actor::CreatedListeners&) { calls.push_back(2); });
    a->initScripts();
    EXPECT_EQ(calls, (std::vector<int>{1, 2})) << "a listener that removes itself skips no other";
    EXPECT_TRUE(a->handlesCollisions);
    a->whenUpdatedListeners.add([](double, Actor::UpdatedListeners&) {});
    // The count is held apart from the listener list, so the reset has to bring it back to 0 as
    // well.
    a->positionListenerCount = 2;
    a->resetListeners();
    // The one left is the second listener; the first took itself out when it ran.
    EXPECT_EQ(a->whenCreatedListeners.size(), 1u) << "the creation listeners stay";
    EXPECT_TRUE(a->whenUpdatedListeners.empty());
    EXPECT_EQ(a->positionListenerCount, 0);

    auto m = make(PhysicsMode::MINIMAL_PHYSICS);
    m->whenCreatedListeners.add([&](Actor::CreatedListeners&) { calls.push_back(3); });
    m->initScripts();
    EXPECT_FALSE(m->handlesCollisions);
    // Still the two calls from the first actor: initScripts on a minimal actor runs no creation
    // listener and turns no collision handling on.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ActorTest, AStepMovesTurnsAndAnimates) {
    auto a = make({anim("a", 0, 20, 20, 10, 10, {10, 10})}, PhysicsMode::SIMPLE_PHYSICS);
    std::vector<double> updates;
    a->whenUpdatedListeners.add([&](double elapsed, Actor::UpdatedListeners&) { updates.push_back(elapsed); });
    a->xSpeed = 1;
    a->rSpeed = 90;
    // Cleared by hand, so that finding it set afterwards proves the step asked for a new drawing
    // matrix.
    a->updateMatrix = false;
    const double x = a->realX;
    a->update(10);
    EXPECT_DOUBLE_EQ(a->realX, x + 0.1) << "a speed of 1 is 10 pixels a second";
    // A turning speed is plain degrees per second, without the factor 10 of the moving speeds: 90
    // over 10 milliseconds is 0.9.
    EXPECT_DOUBLE_EQ(a->realAngle, 0.9);
    EXPECT_TRUE(a->updateMatrix);
    EXPECT_EQ(updates, (std::vector<double>{10}));
    // Brings the total to 11 milliseconds, past the first frame's 10.
    a->update(1);
    EXPECT_EQ(a->getCurrentFrame(), 1);
    // From the next step on the actor is held upright: the angle already reached goes back to 0
    // and the turning speed is dropped too.
    a->fixedRotation = true;
    a->update(10);
    EXPECT_EQ(a->realAngle, 0);
    EXPECT_EQ(a->rSpeed, 0);

    // The minimal mode moves by its speeds but runs no update listener.
    auto m = make(PhysicsMode::MINIMAL_PHYSICS);
    bool minimalListened = false;
    m->whenUpdatedListeners.add([&](double, Actor::UpdatedListeners&) { minimalListened = true; });
    m->ySpeed = -2;
    const double y = m->realY;
    m->update(10);
    // -2 is -20 pixels a second, so 10 milliseconds move it by -0.2.
    EXPECT_DOUBLE_EQ(m->realY, y - 0.2);
    EXPECT_FALSE(minimalListened);

    // Skipped: paused, the camera, dying, dead, destroyed; HUD and always
    // simulated actors only from the engine's walk.
    for (auto skip : {&Actor::paused, &Actor::isCamera, &Actor::dying, &Actor::dead, &Actor::isHUD}) {
        // A fresh actor for each flag, so that only the flag under test can be what holds it back.
        auto s = make();
        s->xSpeed = 5;
        (*s).*skip = true;
        const double before = s->realX;
        s->update(10);
        EXPECT_EQ(s->realX, before);
    }
    auto hud = make();
    hud->isHUD = true;
    hud->xSpeed = 5;
    const double hudX = hud->realX;
    // innerUpdate is called directly here; update leaves a HUD actor where it is, as the loop
    // above shows. 5 is 50 pixels a second, or 0.5 in this step.
    hud->innerUpdate(10, false);
    EXPECT_EQ(hud->realX, hudX + 0.5) << "the engine's walk steps a HUD actor";
}

TEST_F(ActorTest, PositionEventsReportEntriesAndExits) {
    // The screen covers only the first third of the scene's width, so the actor can be off the
    // screen and still in the scene.
    Engine::screenWidth = 100;
    Engine::screenHeight = 100;
    Engine::sceneWidth = 300;
    Engine::sceneHeight = 100;
    auto a = make({anim("a", 0, 10, 10, 5, 5)}, PhysicsMode::MINIMAL_PHYSICS, 20, 20);
    std::vector<std::string> events;
    // The flags come in the order screen entry, screen exit, scene entry, scene exit, and each
    // event is written as four letters with a dash for what did not happen.
    a->positionListeners.add([&](bool es, bool xs, bool en, bool xn, Actor::PositionListeners&) {
        events.push_back(std::string(es ? "E" : "-") + (xs ? "X" : "-") + (en ? "e" : "-") + (xn ? "x" : "-"));
    });
    // Set together with the listener, as the count does not come from the list.
    a->positionListenerCount = 1;
    a->update(10);
    a->update(10);
    a->setX(150);  // off screen, in the scene
    a->update(10);
    a->setX(400);  // out of the scene
    a->update(10);
    a->setX(100);  // the right edge is strict
    a->update(10);
    a->setX(-10);  // the left edge is inclusive
    a->update(10);
    // The first step reports both entries, as the actor counts as outside until then. The second
    // changes nothing and is reported all the same. At 100 the actor is back in the scene but not
    // on the screen, and at -10 its right edge is at 0, which counts as on the screen.
    EXPECT_EQ(events, (std::vector<std::string>{"E-e-", "----", "-X--", "---x", "--e-", "E---"}));
}

TEST_F(ActorTest, FiltersAccumulateUntilCleared) {
    auto a = make();
    auto f1 = std::make_shared<display::ColorMatrixFilter>();
    auto f2 = std::make_shared<display::ColorMatrixFilter>();
    a->setFilter({f1});
    // Keeps hold of the list as it is now, to show that the next setFilter builds a new one
    // instead of growing this one.
    auto first = a->bitmapFilters;
    a->setFilter({f2});
    ASSERT_EQ(a->bitmapFilters->size(), 2u);
    EXPECT_EQ((*a->bitmapFilters)[0], f1);
    EXPECT_EQ((*a->bitmapFilters)[1], f2);
    EXPECT_EQ(first->size(), 1u) << "the list handed out before is left as it was";
    // The same list object is shared with the animation, not an equal copy.
    EXPECT_EQ(a->currAnimation->filter(), a->bitmapFilters);
    a->clearFilters();
    // Clearing leaves no list at all rather than an empty one.
    EXPECT_FALSE(a->bitmapFilters);
    EXPECT_FALSE(a->currAnimation->filter());
}

// The drawn frame turns about the actor's pivot whichever way it turns: its
// centre stays where the unturned frame's is (within the one-pixel border a
// turned image is drawn with).
TEST_F(ActorTest, DrawImageTurnsTheFrameAboutItsPivotAtEitherAngle) {
    auto a = make({anim("a", 0, 40, 20, 20, 10)}, PhysicsMode::MINIMAL_PHYSICS, 30, 40);
    display::Graphics surface;
    trelvox::engine::graphics::G g;
    g.graphics = &surface;
    // Draws the actor at an angle and returns where the centre of its frame lands, worked out from
    // the matrix of the recorded bitmap fill.
    auto drawnCentre = [&](double degrees) {
        // The fill is read as the first command, so what an earlier angle drew has to go.
        surface.clear();
        a->setAngle(degrees, false);
        a->updateDrawingMatrix();
        // Hidden beforehand, so that the check after drawImage can tell a restored visibility from
        // one left switched on.
        a->disableActorDrawing();
        a->drawImage(g);
        EXPECT_FALSE(a->currAnimation->visible()) << "the visibility is restored";
        const auto& fill = std::get<display::Graphics::BitmapFill>(surface.commands()[0]);
        EXPECT_NEAR(std::atan2(fill.matrix.b, fill.matrix.a) * Actor::RAD_TO_DEG, degrees, 1e-9);
        // A turned image has one extra pixel on each side, which moves the frame's centre from
        // (20, 10) to (21, 11) within the bitmap.
        const double border = degrees == 0 ? 0 : 1;
        return fill.matrix.transformPoint({20 + border, 10 + border});
    };
    const Point still = drawnCentre(0);
    // Angles on both sides of zero, since a pivot worked out for one direction only would throw
    // the frame off in the other.
    for (double degrees : {-150.0, -90.0, -30.0, -1.0, 1.0, 30.0, 90.0, 150.0}) {
        SCOPED_TRACE(degrees);
        const Point turned = drawnCentre(degrees);
        EXPECT_LE(std::hypot(turned.x - still.x, turned.y - still.y), 1.5)
            << "(" << turned.x << ", " << turned.y << ") against (" << still.x << ", " << still.y << ")";
    }
}

TEST_F(ActorTest, SimulationFlagsAndPausing) {
    auto a = make();
    a->makeAlwaysSimulate();
    // Asking twice is the same as asking once: the single makeSometimesSimulate below undoes both.
    a->makeAlwaysSimulate();
    EXPECT_TRUE(a->alwaysSimulates());
    a->makeSometimesSimulate();
    EXPECT_FALSE(a->alwaysSimulates());
    a->killSelfAfterLeavingScreen();
    EXPECT_TRUE(a->killLeaveScreen);

    // A running tween, so that pausing has something to stop and its paused flag means something.
    a->growTo(2, 2, 1);
    a->pause();
    EXPECT_FALSE(a->isPaused()) << "an actor without a pausable type is not paused";
    EXPECT_FALSE(a->tweenProps().realScaleXY.paused);

    // make reads the type, so it is set first; the actor above was made without one and ignored
    // the pause.
    type = std::make_shared<ActorType>(5, 0, "T", 3, 1, nullptr, trelvox::models::physics::B2BodyDef{}, 1, true, true,
                                       false);
    auto p = make();
    p->growTo(2, 2, 1);
    p->pause();
    EXPECT_TRUE(p->isPaused());
    EXPECT_TRUE(p->tweenProps().realScaleXY.paused);
    p->xSpeed = 3;
    const double x = p->realX;
    p->update(10);
    // A paused actor keeps its speed but does not move by it.
    EXPECT_EQ(p->realX, x);
    p->unpause();
    EXPECT_FALSE(p->tweenProps().realScaleXY.paused);
}

TEST_F(ActorTest, TheScaleGrowsAtOnceInZeroSeconds) {
    auto a = make();
    a->growTo(2, 0.5, 0);
    EXPECT_EQ(a->realScaleX, 2);
    EXPECT_EQ(a->realScaleY, 0.5);
    // The end values are there without one update of the tween manager, and no tween is left to
    // run.
    EXPECT_FALSE(a->tweenProps().realScaleXY.active);
}

TEST_F(ActorTest, TheDrawingOrderWithinTheContainer) {
    auto box = std::make_shared<display::Sprite>();
    std::vector<ActorPtr> a;
    for (int i = 0; i < 4; ++i) box->addChild(a.emplace_back(make()));
    // Positions are clamped to the container: with four children -5 becomes 0 and 1000 becomes 3.
    a[0]->setZIndex(-5);
    EXPECT_EQ(a[0]->getZIndex(), 0);
    a[0]->setZIndex(1000);
    EXPECT_EQ(a[0]->getZIndex(), 3);
    a[0]->moveUp();
    EXPECT_EQ(a[0]->getZIndex(), 3);
    // With the first actor on top this one is already at the bottom, so moving it down, here and
    // again below, has no effect.
    a[1]->moveDown();
    EXPECT_EQ(a[1]->getZIndex(), 0);
    a[1]->moveDown();
    EXPECT_EQ(a[1]->getZIndex(), 0);
    a[3]->moveToBottom();
    EXPECT_EQ(box->getChildAt(0), a[3]);
    a[3]->moveToTop();
    EXPECT_EQ(box->getChildAt(3), a[3]);
    auto loose = make();
    // Without a parent there is no position to give, and -1 stands for that.
    EXPECT_EQ(loose->getZIndex(), -1);
    loose->setZIndex(2);
    loose->moveUp();
    EXPECT_EQ(loose->getZIndex(), -1) << "an actor without a container is left alone";
}

TEST_F(ActorTest, DestroyTearsDownOnce) {
    auto a = make();
    auto other = make();
    // The remembered actor is the other one, yet destroying this one clears the memory as well.
    Actor::lastCollided = other;
    a->growTo(3, 3, 1);
    a->destroy();
    EXPECT_TRUE(a->destroyed);
    EXPECT_FALSE(Actor::getLastCollidedActor());
    EXPECT_FALSE(a->tweenProps().realScaleXY.active);
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_FALSE(a->currAnimation);
    EXPECT_FALSE(a->animationNamed("anim"));
    // Calls that come after the destruction, a second destroy among them, do nothing and do not
    // bring the actor back.
    a->destroy();
    a->update(10);
    a->switchAnimation("anim");
    EXPECT_TRUE(a->destroyed);
}

TEST_F(ActorTest, ReloadedGraphicsReachTheirAnimations) {
    auto a = make({anim("a", 0, 10, 10, 5, 5), anim("b", 7, 10, 10, 5, 5)});
    auto& model = *sprites.back()->animations.at(7);
    auto b = a->animationNamed("b");
    // The model gets a new bitmap after the actor has built its animations, so the actor goes on
    // showing the old one until it is told to reload.
    model.frames[0] = std::make_shared<display::BitmapData>(10, 10, true, 0xFF00FF00);
    a->reloadAnimationGraphics(0);
    EXPECT_NE(b->bitmapData(), model.frames[0]) << "another animation's reload leaves it alone";
    a->reloadAnimationGraphics(7);
    // Compared by pointer: after the reload the animation uses the model's own bitmap.
    EXPECT_EQ(b->bitmapData(), model.frames[0]);
}

}  // namespace
