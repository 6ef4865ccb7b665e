// Swipes from the pointer to the swipe marks, and the recogniser's other gestures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "InputFixture.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/engine/input/GestureAgent.h"
#include "platform/system/Clock.h"

namespace {

using trelvox::engine::input::GestureAgent;
using trelvox::engine::input::GestureEvent;
using trelvox::engine::input::Input;
using trelvox::testing::InputFixture;

struct Marks {
    bool left, right, up, down;
    bool operator==(const Marks&) const = default;
};

// Takes the four static marks as one value in the order of the struct's fields, so a listener can
// store what its step saw and compare it later.
Marks marks() { return {Input::swipedLeft, Input::swipedRight, Input::swipedUp, Input::swipedDown}; }

// The pointer's own clock, so that a drag does not pile up engine steps.
struct PointerClock {
    // The agent keeps a plain pointer to this object's member, so the destructor must clear it;
    // otherwise later gestures would read a clock that no longer exists.
    PointerClock() { GestureAgent::clock = &clock; }
    ~PointerClock() { GestureAgent::clock = nullptr; }
    platform::system::VirtualClock clock{1000};
};

// A press, moves of (dx, dy) each `ms` apart, and a release `ms` after the last.
void drag(InputFixture& f, PointerClock& time, int moves, double dx, double dy, double ms) {
    // Events go straight to the engine's root and not to the stage, as InputFixture::mouse would
    // send them. No engine step runs during the drag, so the whole gesture is over before the
    // first step.
    auto& root = *f.engine->root;
    auto send = [&](const char* type, double x, double y, bool down) {
        f.harness.stage->setPointer(x, y);
        platform::display::MouseEvent e(type);
        e.stageX = e.localX = x;
        e.stageY = e.localY = y;
        e.buttonDown = down;
        root.dispatchEvent(e);
    };
    double x = 300, y = 200;
    send("mouseDown", x, y, true);
    // Time moves on before each move, so {2, -40, 5, 30} sends moves at 30 and 60 ms to (260, 205)
    // and (220, 210), and the release at 90 ms from the last point.
    for (int i = 0; i < moves; ++i) {
        time.clock.advance(ms);
        x += dx;
        y += dy;
        send("mouseMove", x, y, true);
    }
    time.clock.advance(ms);
    send("mouseUp", x, y, false);
}

TEST(Swipes, AQuickDragMarksItsDirectionForOneStep) {
    struct Case {
        const char* name;
        int moves;
        double dx, dy, ms;
        Marks expected;
    };
    // Stage y grows downwards, so a negative dy is a swipe up. The "up" case also drifts 10
    // sideways for every 30 upwards and must still be marked as up alone.
    const Case cases[] = {
        {"left", 2, -40, 5, 30, {true, false, false, false}},
        {"right", 2, 40, -5, 30, {false, true, false, false}},
        {"up", 3, 10, -30, 20, {false, false, true, false}},
        {"down", 2, 0, 40, 30, {false, false, false, true}},
        // One move leaves a single sample behind the release: no speed.
        {"too short", 1, 80, 0, 30, {false, false, false, false}},
        // Moves at one instant give no time to divide the distance by.
        {"no time", 3, 40, 0, 0, {false, false, false, false}},
        // Released too long after the last move.
        {"too slow", 2, 40, 0, 150, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f;
        PointerClock time;
        // The tolerance is held as a square, so it can be compared with a squared distance and no
        // root is needed: 40.96 is 6.4 * 6.4.
        GestureAgent::moveToleSqr = 40.96;
        int swipes = 0;
        std::vector<Marks> seen;
        f.listeners().whenSwipedListeners.add([&](auto&) { ++swipes; });
        f.listeners().whenUpdatedListeners.add([&](double, auto&) { seen.push_back(marks()); });
        drag(f, time, c.moves, c.dx, c.dy, c.ms);
        f.step();  // its update takes the swipe
        f.step();  // this step sees the mark
        f.step();  // and this one no longer
        const Marks none{false, false, false, false};
        // The mark shows up one step after the swipe, because the updated listeners of the first
        // step run before the swipe is taken. It then lasts exactly one step.
        EXPECT_EQ(seen, (std::vector<Marks>{none, c.expected, none}));
        EXPECT_EQ(swipes, c.expected == none ? 0 : 1);
    }
}

// Horizontal wins only when |x| is strictly larger than |y|, so a tie such as (5, 5) counts as
// vertical. A vertical swipe is down only for y above 0, which makes (0, 0) a swipe up.
TEST(Swipes, TheLargerComponentDecidesAndTheLastSwipeWins) {
    struct Case {
        double x, y;
        Marks expected;
    };
    const Case cases[] = {
        {5, 5, {false, false, false, true}}, {-5, 5, {false, false, false, true}}, {5, -5, {false, false, true, false}},
        {6, 5, {false, true, false, false}}, {-6, 5, {true, false, false, false}}, {0, 0, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        InputFixture f;
        Input::onSwipe(c.x, c.y);
        // Called directly, without a frame: onSwipe() only stores the swipe, and update() turns it
        // into a mark.
        Input::update();
        EXPECT_EQ(marks(), c.expected) << c.x << "," << c.y;
    }
    InputFixture f;
    int swipes = 0;
    f.listeners().whenSwipedListeners.add([&](auto&) { ++swipes; });
    Input::onSwipe(-9, 0);
    Input::onSwipe(0, -9);
    // Must be ignored. If it replaced the swipe before it, the comparison with NaN would be false,
    // y = 3 would decide, and the mark would be down instead of up.
    Input::onSwipe(NAN, 3);
    Input::update();
    EXPECT_EQ(marks(), (Marks{false, false, true, false}));
    // Three calls before one update give a single notification, for the swipe that was kept.
    EXPECT_EQ(swipes, 1);
}

TEST(Gestures, TapPanAndLongPressReachTheOwner) {
    InputFixture f;
    GestureAgent::moveToleSqr = 40.96;
    std::vector<std::string> heard;
    auto& root = *f.engine->root;
    for (const std::string& type : {GestureEvent::GESTURE_TAP, GestureEvent::GESTURE_PAN,
                                    GestureEvent::GESTURE_LONG_PRESS, GestureEvent::GESTURE_SWIPE})
        root.addEventListener(
            type, [&](platform::display::Event& e) { heard.push_back(static_cast<GestureEvent&>(e).toString()); });
    auto send = [&](const char* type, double x, bool down) {
        platform::display::MouseEvent e(type);
        e.stageX = e.localX = x;
        e.stageY = e.localY = 10;
        e.buttonDown = down;
        root.dispatchEvent(e);
    };
    send("mouseDown", 100, true);
    send("mouseMove", 103, true);  // inside the tolerance: nothing
    // The squared distance is 3 * 3 = 9, below 40.96, so the touch stays a tap and the release
    // reports it.
    send("mouseUp", 103, false);
    send("mouseMove", 200, false);  // no button: nothing
    send("mouseDown", 100, true);
    // 40 * 40 = 1600 is over the tolerance, so this becomes a pan whose extra is the distance
    // moved, (40, 0). A tap does not follow on release, nor does a swipe, since one move is too
    // little to measure a speed.
    send("mouseMove", 140, true);
    send("mouseUp", 140, false);
    // Held for a second of engine steps.
    send("mouseDown", 50, true);
    for (int i = 0; i < 100; ++i) f.step();
    // The long press has already been reported during the steps, so this release must not add a
    // tap.
    send("mouseUp", 50, false);
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "gesture_tap(0): local=(103,10), stage=(103,10), extra=null",
                         "gesture_pan(0): local=(140,10), stage=(140,10), extra=Point(40,0)",
                         "gesture_long_press(0): local=(50,10), stage=(50,10), extra=null",
                     }));
}

TEST(Gestures, TwoPointsPinchAndTurnAboutTheOtherPoint) {
    InputFixture f;
    GestureAgent::moveToleSqr = 1;
    // Declared after the fixture, so that it is destroyed while the root it was given still
    // exists.
    GestureAgent agent(*f.engine->root, GestureAgent::GESTURE);
    std::vector<std::string> heard;
    for (const std::string& type : {GestureEvent::GESTURE_BEGIN, GestureEvent::GESTURE_PINCH,
                                    GestureEvent::GESTURE_ROTATION, GestureEvent::GESTURE_END})
        f.engine->root->addEventListener(type, [&](platform::display::Event& e) {
            auto& g = static_cast<GestureEvent&>(e);
            // Other agents can send gestures through the same root, so only this agent's events
            // are kept. An event without a number is written as 0.000000.
            if (g.agent == &agent) heard.push_back(g.type() + " " + std::to_string(g.extraNumber.value_or(0)));
        });
    auto touch = [&](const char* type, int id, double x, double y) {
        trelvox::engine::input::PointerInput in;
        in.type = type;
        in.stageX = in.localX = x;
        in.stageY = in.localY = y;
        agent.onTouch(in, id);
    };
    touch("touchBegin", 1, 0, 0);
    // The squared distance of 25 is over the tolerance of 1, so the first point counts as moving
    // before the second one arrives.
    touch("touchMove", 1, 0, 5);  // moving first: the second point begins a gesture
    touch("touchMove", 1, 0, 0);
    touch("touchBegin", 2, 100, 0);
    // The distance to the other point goes from 100 to 120, a pinch of 120 / 100 = 1.2.
    touch("touchMove", 2, 120, 0);
    // The distance stays 120, so no pinch is reported; the direction turns from the x axis to the
    // y axis, a quarter turn of 1.570796 radians.
    touch("touchMove", 2, 0, 120);
    touch("touchBegin", 3, 50, 50);  // a third point is ignored
    touch("touchEnd", 2, 0, 120);
    EXPECT_EQ(heard, (std::vector<std::string>{"gesture_begin 0.000000", "gesture_pinch 1.200000",
                                               "gesture_rotation 1.570796", "gesture_end 0.000000"}));
    // Lifting one of the two points ends the gesture and makes the agent ready again, although
    // points 1 and 3 were never lifted.
    EXPECT_EQ(agent.state, GestureAgent::READY);
}

}  // namespace
