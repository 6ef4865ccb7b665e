// The on-screen joystick: capture, distance and direction, release, and
// the statics' answers for ids that are not there.
#include <gtest/gtest.h>

#include "InputFixture.h"
#include "platform/display/Stage.h"
#include "trelvox/engine/input/Joystick.h"

namespace {

using trelvox::engine::input::Joystick;
using trelvox::testing::InputFixture;

struct JoystickFixture {
    JoystickFixture() {
        trelvox::engine::Engine::screenScaleX = trelvox::engine::Engine::screenScaleY = 1;
        Joystick::addJoystick(1, 200, 200);
        // Without images: a ring of radius 50 and a knob travelling 20.
        Joystick::setJoystickRadius(1, 50);
        Joystick::setJoystickRadius(1, 30, false);
    }
    ~JoystickFixture() { Joystick::resetStatics(); }
    void press(double x, double y) { f.mouse("mouseDown", x, y, true); }
    void release() { f.mouse("mouseUp"); }
    InputFixture f;
};

TEST(OnScreenJoystick, APressInsideTheRingGivesDistanceAndDirection) {
    struct Case {
        double x, y;
        double distance, direction;
    };
    const Case cases[] = {
        {190, 200, 0.5, 180},  // left
        {200, 170, 1, 270},    // above, clamped to the travel
        {210, 200, 0.5, 360},  // right
        {200, 210, 0.5, 90},   // below
    };
    for (const Case& c : cases) {
        JoystickFixture j;
        j.press(c.x, c.y);
        EXPECT_TRUE(Joystick::isJoystickPressed(1));
        EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1), c.distance) << c.x << "," << c.y;
        EXPECT_NEAR(Joystick::getJoystickDisDir(1, false), c.direction, 1e-6) << c.x << "," << c.y;
    }
}

TEST(OnScreenJoystick, APressOutsideTheRingIsNotCapturedAndAReleaseRestoresTheDefault) {
    JoystickFixture j;
    j.press(260, 200);
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
    Joystick::setDefaultDirection(1, 45);
    j.press(190, 200);
    j.f.mouse("mouseMove", 200, 300, true);  // held: no ring test while moving
    EXPECT_DOUBLE_EQ(Joystick::getJoystickDisDir(1), 1);
    j.release();
    EXPECT_FALSE(Joystick::isJoystickPressed(1));
    EXPECT_EQ(Joystick::getJoystickDisDir(1), 0);
    EXPECT_EQ(Joystick::getJoystickDisDir(1, false), 45);
    // The defaults of the radius calls differ: set the outer, read the inner.
    EXPECT_EQ(Joystick::getJoystickRadius(1), 30);
    EXPECT_EQ(Joystick::getJoystickRadius(1, false), 50);
    EXPECT_EQ(Joystick::getTouchRegionPropertyForRJ(1, 4), 0);  // a fixed-centre joystick has no region
}

TEST(OnScreenJoystick, AKnobWithoutTravelHasNoDistanceToDivideBy) {
    InputFixture f;
    Joystick::addJoystick(2, 100, 100);  // no images: both radii 0
    Joystick::setJoystickRadius(2, 10);
    Joystick::setJoystickRadius(2, 10, false);
    f.mouse("mouseDown", 104, 100, true);
    EXPECT_TRUE(Joystick::isJoystickPressed(2));
    EXPECT_EQ(Joystick::getJoystickDisDir(2), 0);
    // Ids not there, and a removed joystick, answer nothing and hear nothing.
    Joystick::removeJoystick(2);
    f.mouse("mouseUp");
    EXPECT_FALSE(Joystick::isJoystickPressed(2));
    EXPECT_EQ(Joystick::getJoystickCenter(9), 0);
    Joystick::resetStatics();
}

// The table of joysticks is static; the stage it listens on may go first
// (a run that ends, a test's stage). Removing the joystick afterwards must not
// reach the stage that is gone.
TEST(OnScreenJoystick, TheTableMayOutliveTheStageItListensOn) {
    InputFixture f;
    platform::display::Stage* kept = trelvox::engine::Engine::stage;
    for (bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "the joystick removed" : "the table reset");
        auto stage = std::make_shared<platform::display::Stage>(640, 480);
        trelvox::engine::Engine::stage = stage.get();
        Joystick::addJoystick(4, 100, 100);
        trelvox::engine::Engine::stage = kept;
        stage.reset();
        if (removed) Joystick::removeJoystick(4);
        Joystick::resetStatics();
        EXPECT_FALSE(Joystick::isJoystickPressed(4));
    }
}

TEST(OnScreenJoystick, ImagesAreLookedUpByTheAssetScale) {
    const std::pair<double, const char*> cases[] = {{1, "assets/data/ring.png"},
                                                    {1.5, "assets/data/ring@1.5x.png"},
                                                    {2, "assets/data/ring@2x.png"},
                                                    {3, "assets/data/ring@4x.png"},
                                                    {4, "assets/data/ring@4x.png"}};
    for (const auto& [scale, path] : cases) {
        trelvox::engine::Engine::SCALE = scale;
        EXPECT_EQ(Joystick::imagePath("ring"), path);
    }
    trelvox::engine::Engine::SCALE = 1;
}

}  // namespace
