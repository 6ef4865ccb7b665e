// Named controls over keys, their per-step timing, the key listeners, and
// the mouse state.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "InputFixture.h"
#include "trelvox/engine/input/Key.h"

namespace {

using trelvox::engine::input::Input;
using trelvox::engine::input::Key;
using trelvox::testing::InputFixture;

// In the fixture's default key config kRight and kD both drive "right", kLeft drives "left" and kZ
// drives "action1", so a test can hold two keys of one control.
constexpr int kZ = 90, kLeft = 37, kRight = 39, kD = 68;

struct Seen {
    bool pressed, released, down;
    bool operator==(const Seen&) const = default;
};

// Each inner list of `before` is sent as key events and followed by one step, and the updated
// listener records what that step sees. A press and release that both fall between two steps are
// not lost: {true, false} gives one step with both marks set and `down` already false, and the
// next step sees nothing.
TEST(InputTiming, PressedReleasedAndDownAreSeenByExactlyTheStepsTheyBelongTo) {
    // Key actions before each step, and what that step sees of "action1".
    struct Case {
        const char* name;
        std::vector<std::vector<bool>> before;  // true: key down, false: key up
        std::vector<Seen> seen;
        // One (pressed, released) pair for each call of the control's listeners. A held control
        // does not call them again, so "held" runs three steps and expects a single pair.
        std::vector<std::pair<bool, bool>> listenerCalls;
    };
    const Case cases[] = {
        {"press and release within one step",
         {{true, false}, {}},
         {{true, true, false}, {false, false, false}},
         {{true, true}}},
        {"across two steps",
         {{true}, {false}, {}},
         {{true, false, true}, {false, true, false}, {false, false, false}},
         {{true, false}, {false, true}}},
        {"held", {{true}, {}, {}}, {{true, false, true}, {false, false, true}, {false, false, true}}, {{true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f;
        std::vector<Seen> seen;
        std::vector<std::pair<bool, bool>> calls;
        // The marks have to be read from inside the step: once step() returns, the pressed mark is
        // cleared again, and a check placed after it would miss it.
        f.listeners().whenUpdatedListeners.add([&](double, auto&) {
            seen.push_back({Input::pressed("action1"), Input::released("action1"), Input::check("action1")});
        });
        f.listeners().keyStateList("action1").add([&](bool p, bool r, auto&) { calls.emplace_back(p, r); });
        for (const auto& actions : c.before) {
            for (bool down : actions) f.key(down, kZ);
            f.step();
        }
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(calls, c.listenerCalls);
    }
}

// Three key downs reach the any-key listener three times, while the control takes a press from the
// first alone. Code that counts presses must therefore use the control, not the any-key listener.
TEST(InputControls, RepeatedKeyDownsPressOnceButReachTheAnyKeyListenersEachTime) {
    InputFixture f;
    int anyKey = 0;
    f.listeners().whenAnyKeyPressedListeners.add([&](const trelvox::base::Value& e, auto&) {
        EXPECT_EQ(e.as<trelvox::engine::input::KeyboardEventObject>()->keyCode, kZ);
        ++anyKey;
    });
    f.key(true, kZ);
    // Uses up the first press's mark. Without this step pressed() would still be true from the
    // first key down, and the check after the repeats would prove nothing about them.
    f.step();
    f.key(true, kZ, true);
    f.key(true, kZ, true);
    EXPECT_FALSE(Input::pressed("action1"));
    EXPECT_TRUE(Input::check("action1"));
    EXPECT_EQ(anyKey, 3);
}

TEST(InputControls, CodesOutsideTheTableAreIgnoredEntirely) {
    InputFixture f;
    int anyKey = 0;
    f.listeners().whenAnyKeyPressedListeners.add([&](const trelvox::base::Value&, auto&) { ++anyKey; });
    f.listeners().whenAnyKeyReleasedListeners.add([&](const trelvox::base::Value&, auto&) { ++anyKey; });
    // Binds a control to two of the very codes sent below, so the test also shows that a binding
    // does not bring a code outside the table to life.
    Input::define("odd", {0, 7001});
    // Zero, a negative code, one past the upper end and one so large that using it as an index
    // would read far outside any table of keys.
    for (int code : {0, -3, 7001, 1 << 30}) {
        f.key(true, code);
        f.key(false, code);
    }
    EXPECT_EQ(anyKey, 0);
    EXPECT_FALSE(Input::check("odd"));
}

// The fixture's key config names none of these controls, so they must come from the engine's
// start. The checks follow the key events with no step between them: a hold is visible as soon as
// its event is dispatched.
TEST(InputControls, TheEngineDefinesTheModifierControls) {
    InputFixture f;
    f.key(true, Key::SHIFT);
    f.key(true, Key::COMMAND);
    EXPECT_TRUE(Input::check("iSHIFT"));
    EXPECT_TRUE(Input::check("iCOMMAND"));
    EXPECT_FALSE(Input::check("iCTRL"));
}

// mapKey takes the key out of its old control's list and appends it to the new one: "left" goes
// from {37} to {}, and "right" from {39, 68} to {39, 68, 37}. As the key is down, "left" gets a
// released mark and "right" a pressed mark inside the call itself, with no step or key event in
// between.
TEST(InputControls, RebindingAHeldKeyMovesTheHoldAtOnce) {
    InputFixture f;
    f.key(true, kLeft);
    ASSERT_TRUE(Input::check("left"));
    Input::mapKey(kLeft, "right");
    EXPECT_FALSE(Input::check("left"));
    EXPECT_TRUE(Input::released("left"));
    EXPECT_TRUE(Input::check("right"));
    EXPECT_TRUE(Input::pressed("right"));
    EXPECT_TRUE(Input::getKeys("left")->empty());
    EXPECT_EQ(Input::getKeys("right")->back(), kLeft);
}

// A control has one hold, not a count of the keys that are down. Letting go of D ends the hold
// although RIGHT is still down, and only a key down that is not a repeat starts it again.
TEST(InputControls, ReleasingOneOfTwoHeldKeysReleasesTheControlUntilPressedAnew) {
    InputFixture f;
    f.key(true, kRight);
    f.key(true, kD);
    f.key(false, kD);
    EXPECT_FALSE(Input::check("right"));
    f.key(true, kRight, true);  // the held key's repeat presses nothing
    EXPECT_FALSE(Input::check("right"));
    f.key(false, kRight);
    f.key(true, kRight);
    EXPECT_TRUE(Input::check("right"));
}

// A second define() swaps the keys but keeps the same control object, so a control fetched earlier
// stays the live one. The hold from Z ends with a released mark, since Z no longer drives the
// control and its key up could not end it.
TEST(InputControls, DefiningANameAgainKeepsTheControlAndReleasesItsHold) {
    InputFixture f;
    f.key(true, kZ);
    auto before = Input::control("action1");
    Input::define("action1", {kD});
    EXPECT_EQ(Input::control("action1"), before);
    EXPECT_FALSE(Input::check("action1"));
    EXPECT_TRUE(Input::released("action1"));
    f.key(true, kD);
    EXPECT_TRUE(Input::check("action1"));
    // Names never defined answer nothing and bind nothing.
    Input::mapKey(kZ, "nothing");
    EXPECT_FALSE(Input::check("nothing"));
    // An undefined name gives null, while a control that has lost its last key gives an empty
    // list, as "left" does after rebinding. A caller has to tell the two apart before it
    // dereferences the result.
    EXPECT_EQ(Input::getKeys("nothing"), nullptr);
    EXPECT_EQ(Input::getButtonPressure("nothing"), 0);
}

TEST(InputControls, ASimulatedPressAfterThePollRunsTheKeyListenersAtOnce) {
    InputFixture f;
    std::vector<std::pair<bool, bool>> calls;
    f.listeners().keyStateList("action1").add([&](bool p, bool r, auto&) { calls.emplace_back(p, r); });
    bool once = true;
    f.listeners().whenUpdatedListeners.add([&](double, auto&) {
        // The guard limits this to the first step. The key listeners must then run within that
        // same step, because `calls` is checked before the next one.
        if (once) Input::simulateKeyPress("action1");
        once = false;
    });
    f.step();
    EXPECT_EQ(calls, (std::vector<std::pair<bool, bool>>{{true, false}}));
    f.step();
    // The second step ends the pressed mark, but the hold stays: a simulated press has no key up
    // to follow it and lasts until simulateKeyRelease.
    EXPECT_FALSE(Input::pressed("action1"));
    EXPECT_TRUE(Input::check("action1"));
    // Already held by a key: only the pressure changes.
    Input::simulateKeyRelease("action1");
    f.key(true, kZ);
    // Puts in a value other than 1, so that the simulated press's write can be seen although the
    // control is already down.
    Input::control("action1")->pressure = 0.5;
    Input::simulateKeyPress("action1");
    EXPECT_EQ(Input::getButtonPressure("action1"), 1);
}

// The offset is taken off before the division: (240 - 80) / 2 = 80 and (100 - 0) / 2 = 50.
// Dividing first would give 240 / 2 - 80 = 40 for x.
TEST(InputMouse, ThePointerIsTakenThroughTheScreenOffsetAndScale) {
    InputFixture f;
    EXPECT_EQ(Input::mouseX, 0);
    trelvox::engine::Engine::screenOffsetX = 80;
    trelvox::engine::Engine::screenOffsetY = 0;
    trelvox::engine::Engine::screenScaleX = trelvox::engine::Engine::screenScaleY = 2;
    f.mouse("mouseMove", 240, 100);
    f.step();
    EXPECT_EQ(Input::mouseX, 80);
    EXPECT_EQ(Input::mouseY, 50);
}

// What a step sees of the pointer and the buttons' one-step marks.
struct PointerSeen {
    double x, y;
    bool pressed, released;  // of any button
    bool operator==(const PointerSeen&) const = default;
};
// GoogleTest finds this operator when it prints a failed comparison, so a mismatch shows readable
// points instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const PointerSeen& s) {
    return o << "(" << s.x << ", " << s.y << (s.pressed ? " pressed" : "") << (s.released ? " released" : "") << ")";
}

// What each step sees of the pointer, on a screen at offset (80, 0) and scale
// 2: a press, and a release, are seen where they happened; moves alone are
// taken after the step.
TEST(InputMouse, APressOrAReleaseIsSeenWhereItHappened) {
    struct Event {
        const char* type;
        double x, y;  // stage pixels
    };
    // `before` and `seen` have the same length, and an empty list still runs a step. In "what
    // follows a press waits", the press at 300 fixes the pointer at (300 - 80) / 2 = 110 for that
    // step. The move to 400 and the release come in the same step, so its released mark is set
    // too, but the pointer reads 160 only one step later.
    struct Case {
        const char* name;
        std::vector<std::vector<Event>> before;  // the events before each step
        std::vector<PointerSeen> seen;
    };
    // Stage x 240 is 80 on the game screen, 300 is 110 and 400 is 160; y 100 is 50.
    const Case cases[] = {
        {"a still pointer's click",
         {{{"mouseMove", 240, 100}}, {{"mouseDown", 240, 100}}, {{"mouseUp", 240, 100}}},
         {{0, 0, false, false}, {80, 50, true, false}, {80, 50, false, true}}},
        {"moved and pressed at once",
         {{{"mouseMove", 240, 100}}, {{"mouseMove", 300, 100}, {"mouseDown", 300, 100}}},
         {{0, 0, false, false}, {110, 50, true, false}}},
        {"taps with no move before them",
         {{{"mouseDown", 240, 100}, {"mouseUp", 240, 100}}, {{"mouseDown", 300, 100}}, {{"mouseUp", 300, 100}}},
         {{80, 50, true, true}, {110, 50, true, false}, {110, 50, false, true}}},
        {"what follows a press waits for the next step",
         {{{"mouseMove", 240, 100}}, {{"mouseDown", 300, 100}, {"mouseMove", 400, 100}, {"mouseUp", 400, 100}}, {}},
         {{0, 0, false, false}, {110, 50, true, true}, {160, 50, false, false}}},
        {"moved and released at once",
         {{{"mouseDown", 240, 100}}, {{"mouseMove", 300, 100}, {"mouseUp", 300, 100}}},
         {{80, 50, true, false}, {110, 50, false, true}}},
        {"released, then pressed elsewhere: the press's point",
         {{{"mouseDown", 240, 100}}, {{"mouseUp", 300, 100}, {"mouseDown", 400, 100}}},
         {{80, 50, true, false}, {160, 50, true, true}}},
        {"a down while held presses nothing: a move",
         {{{"mouseDown", 240, 100}}, {{"mouseDown", 300, 100}}, {}},
         {{80, 50, true, false}, {80, 50, false, false}, {110, 50, false, false}}},
        {"moves alone",
         {{{"mouseMove", 240, 100}}, {{"mouseMove", 300, 100}}, {}},
         {{0, 0, false, false}, {80, 50, false, false}, {110, 50, false, false}}},
        {"the other buttons' presses too",
         {{{"mouseMove", 240, 100}}, {{"rightMouseDown", 300, 100}}, {{"middleMouseDown", 400, 100}}},
         {{0, 0, false, false}, {110, 50, true, false}, {160, 50, true, false}}},
    };
    using trelvox::engine::Engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputFixture f;
        Engine::screenOffsetX = 80;
        Engine::screenOffsetY = 0;
        Engine::screenScaleX = Engine::screenScaleY = 2;
        std::vector<PointerSeen> seen;
        // The three buttons are folded into one flag each for pressed and released, which lets the
        // right and middle button cases share the table with the left one.
        f.listeners().whenUpdatedListeners.add([&](double, auto&) {
            seen.push_back({Input::mouseX, Input::mouseY,
                            Input::mousePressed || Input::rightMousePressed || Input::middleMousePressed,
                            Input::mouseReleased || Input::rightMouseReleased || Input::middleMouseReleased});
        });
        for (const auto& events : c.before) {
            // Only the left button's press carries buttonDown; moves, releases and the other
            // buttons' presses send false. The type is wrapped in a string because comparing two
            // `const char*` would compare addresses, not text.
            for (const Event& e : events) f.mouse(e.type, e.x, e.y, std::string(e.type) == "mouseDown");
            f.step();
        }
        EXPECT_EQ(seen, c.seen);
    }
}

TEST(InputMouse, ButtonsAndTheWheelMarkOneStepAndTheEngineStepHearsThem) {
    InputFixture f;
    std::vector<std::string> heard;
    f.listeners().whenMousePressedListeners.add([&](auto&) { heard.push_back("pressed"); });
    f.listeners().whenMouseReleasedListeners.add([&](auto&) { heard.push_back("released"); });
    f.listeners().whenUpdatedListeners.add([&](double, auto&) {
        // The three digits are mouseDown, mousePressed and mouseReleased, so "110 wheel -2" is a
        // step with the button newly down and the wheel turned by -2.
        heard.push_back(std::to_string(Input::mouseDown) + std::to_string(Input::mousePressed) +
                        std::to_string(Input::mouseReleased) + " wheel " + std::to_string(Input::mouseWheelDelta));
    });
    f.mouse("mouseUp");  // a release with no press before it
    f.step();
    f.mouse("mouseDown", 0, 0, true);
    f.mouse("mouseWheel", 0, 0, true, -2);
    f.step();
    f.step();
    // The order matters: the pressed and released listeners run before the updated listeners of
    // the same step. The third step has no events, so the pressed mark and the wheel delta are
    // back to 0 while the button still reads as down. A release without a press is marked and
    // heard like any other.
    EXPECT_EQ(heard, (std::vector<std::string>{"released", "001 wheel 0", "pressed", "110 wheel -2", "100 wheel 0"}));
    // Unlike the delta, this flag is not cleared with the step: it is still true after a step
    // whose delta was 0.
    EXPECT_TRUE(Input::mouseWheel);
}

}  // namespace

namespace {

TEST(InputMouse, ThePressAndReleasePositionsAreKeptOnTheScreenForScripts) {
    using trelvox::engine::ScriptState;
    InputFixture f;
    f.mouse("mouseMove", 30.7, 40);
    f.step();  // a move alone reaches the pointer after the step
    f.mouse("mouseDown", 30.7, 40, true);
    f.step();
    // The fraction is dropped, not rounded: 30.7 is kept as 30.
    EXPECT_EQ(ScriptState::mpx, 30);
    EXPECT_EQ(ScriptState::mpy, 40);
    // If the camera were added, the release at x 50 would be kept as 550.
    trelvox::engine::Engine::cameraX = 500;  // screen positions: the camera is not added
    f.mouse("mouseMove", 50, 60, true);
    f.step();
    f.mouse("mouseUp", 50, 60);
    f.step();
    EXPECT_EQ(ScriptState::mrx, 50);
    EXPECT_EQ(ScriptState::mry, 60);
    // The release writes its own pair of values and leaves the press position as it was, so a
    // script can compare both ends of a drag.
    EXPECT_EQ(ScriptState::mpx, 30);
    // The camera and the script positions are static and would otherwise carry over into the tests
    // that run next.
    trelvox::engine::Engine::cameraX = 0;
    ScriptState::reset();
}

}  // namespace
