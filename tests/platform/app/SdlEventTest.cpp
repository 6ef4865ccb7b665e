/*
 * Builds SDL events by hand, without a window, and checks what translateEvent makes of them. Each
 * event starts zeroed from make, gets the fields its kind uses, and goes in with a window size and
 * a pointer state. The result is an optional variant, which as unpacks to the expected event type
 * while recording a failure if it holds something else. The window size matters for touches, the
 * pointer state for buttons and the wheel.
 */
#include <gtest/gtest.h>

#include "platform/app/sdl/EventTranslate.h"

namespace {

using namespace platform::app;
using platform::app::sdl::PointerState;
using platform::app::sdl::translateEvent;

SDL_Event make(Uint32 type) {
    // SDL_Event is a union, so the whole of it is cleared before the type is set; a field the test
    // leaves alone then reads as zero and not as stack contents.
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    return e;
}

// A mismatch is recorded but does not end the test: a default T comes back in place of the throw
// std::get would give, so the checks that follow still run.
template <class T>
T as(const std::optional<PlatformEvent>& ev) {
    EXPECT_TRUE(ev.has_value());
    EXPECT_TRUE(ev && std::holds_alternative<T>(*ev));
    return ev && std::holds_alternative<T>(*ev) ? std::get<T>(*ev) : T{};
}

TEST(SdlEvents, MouseButtonsMotionAndWheel) {
    PointerState none;
    // Pointer at 7, 8 with the left button held. The coordinates differ from those in the events,
    // so a result shows which of the two it was taken from.
    PointerState held{7, 8, SDL_BUTTON_LMASK};

    auto e = make(SDL_MOUSEBUTTONDOWN);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 12;
    e.button.y = 34;
    e.button.clicks = 2;
    // The state passed in says no button is held, yet leftDown must be true: for the button that
    // changed, the event outranks the polled state.
    auto down = as<MouseEvent>(translateEvent(e, 640, 480, none));  // released again by poll time
    EXPECT_EQ(down.type, MouseEvent::Type::Down);
    EXPECT_EQ(down.button, MouseButton::Left);
    EXPECT_EQ(down.x, 12);
    EXPECT_EQ(down.y, 34);
    EXPECT_EQ(down.clickCount, 2);
    EXPECT_TRUE(down.leftDown);

    e.type = SDL_MOUSEBUTTONUP;
    // The reverse case: the polled state still has the left button down, but its release is what
    // is being reported, so leftDown is false.
    auto up = as<MouseEvent>(translateEvent(e, 640, 480, held));
    EXPECT_EQ(up.type, MouseEvent::Type::Up);
    EXPECT_FALSE(up.leftDown);

    e.button.button = SDL_BUTTON_RIGHT;
    auto right = as<MouseEvent>(translateEvent(e, 640, 480, held));
    EXPECT_EQ(right.button, MouseButton::Right);
    EXPECT_TRUE(right.leftDown);  // the left one is still held

    auto m = make(SDL_MOUSEMOTION);
    m.motion.x = 100;
    m.motion.y = 200;
    m.motion.state = SDL_BUTTON_LMASK;
    // Motion events carry their own button mask, which gives leftDown here although the pointer
    // state is empty.
    auto move = as<MouseEvent>(translateEvent(m, 640, 480, none));
    EXPECT_EQ(move.type, MouseEvent::Type::Move);
    EXPECT_EQ(move.x, 100);
    EXPECT_TRUE(move.leftDown);

    auto w = make(SDL_MOUSEWHEEL);
    w.wheel.y = 1;
    w.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    // The position is taken from the pointer state, 7 and 8, since no coordinates are set in the
    // wheel event.
    auto wheel = as<MouseEvent>(translateEvent(w, 640, 480, held));
    EXPECT_EQ(wheel.type, MouseEvent::Type::Wheel);
    EXPECT_EQ(wheel.deltaY, 1);
    EXPECT_EQ(wheel.x, 7);
    EXPECT_EQ(wheel.y, 8);
    // A flipped wheel reports the opposite sign, so y = 1 becomes a deltaY of -1 and the caller
    // sees one direction convention.
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(as<MouseEvent>(translateEvent(w, 640, 480, held)).deltaY, -1);
}

TEST(SdlEvents, KeysCarryCodeModifiersAndRepeat) {
    auto e = make(SDL_KEYDOWN);
    e.key.keysym.sym = SDLK_a;
    // One modifier from each side of the keyboard: either Shift sets shift and either Ctrl sets
    // control.
    e.key.keysym.mod = KMOD_LSHIFT | KMOD_RCTRL;
    e.key.repeat = 1;
    auto k = as<KeyEvent>(translateEvent(e, 640, 480, {}));
    EXPECT_EQ(k.type, KeyEvent::Type::Down);
    EXPECT_EQ(k.keyCode, 65);
    EXPECT_EQ(k.nativeKey, SDLK_a);
    EXPECT_TRUE(k.shift);
    EXPECT_TRUE(k.control);
    EXPECT_FALSE(k.alt);
    EXPECT_TRUE(k.repeat);
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    EXPECT_EQ(as<KeyEvent>(translateEvent(e, 640, 480, {})).type, KeyEvent::Type::Up);
}

TEST(SdlEvents, TouchIsScaledToTheWindow) {
    auto e = make(SDL_FINGERMOTION);
    e.tfinger.fingerId = 42;
    // SDL gives finger positions as fractions of the window: 0.5 of 800 is 400 and 0.25 of 600 is
    // 150. Pressure passes through unscaled.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    e.tfinger.pressure = 0.75f;
    auto t = as<TouchEvent>(translateEvent(e, 800, 600, {}));
    EXPECT_EQ(t.type, TouchEvent::Type::Move);
    EXPECT_EQ(t.id, 42);
    EXPECT_DOUBLE_EQ(t.x, 400);
    EXPECT_DOUBLE_EQ(t.y, 150);
    EXPECT_DOUBLE_EQ(t.pressure, 0.75);
}

TEST(SdlEvents, GamepadInputs) {
    struct Case {
        SDL_Event event;
        GamepadEvent::Type type;
        int index;
        double value;
        int hat;
    };
    // Axis, hat and button events all come from joystick 3, so the loop can check the pad number
    // once for every row.
    auto axis = [](Sint16 v) {
        auto e = make(SDL_JOYAXISMOTION);
        e.jaxis.which = 3;
        e.jaxis.axis = 1;
        e.jaxis.value = v;
        return e;
    };
    auto hat = make(SDL_JOYHATMOTION);
    hat.jhat.which = 3;
    hat.jhat.value = SDL_HAT_LEFTUP;
    auto button = make(SDL_JOYBUTTONDOWN);
    button.jbutton.which = 3;
    button.jbutton.button = 7;
    // The axis range is uneven: 32767 gives exactly 1.0, and -32768 over the same divisor would
    // fall just below -1. A hat pushed to a corner sets two flags at once.
    const Case cases[] = {
        {axis(32767), GamepadEvent::Type::AxisMove, 1, 1.0, 0},
        {axis(-32768), GamepadEvent::Type::AxisMove, 1, -1.0, 0},  // clamped
        {axis(0), GamepadEvent::Type::AxisMove, 1, 0.0, 0},
        {hat, GamepadEvent::Type::HatMove, 0, 0, GamepadEvent::kHatLeft | GamepadEvent::kHatUp},
        {button, GamepadEvent::Type::ButtonDown, 7, 0, 0},
    };
    for (const auto& c : cases) {
        auto g = as<GamepadEvent>(translateEvent(c.event, 640, 480, {}));
        EXPECT_EQ(g.type, c.type);
        EXPECT_EQ(g.pad, 3);
        EXPECT_EQ(g.index, c.index);
        EXPECT_DOUBLE_EQ(g.value, c.value);
        EXPECT_EQ(g.hat, c.hat);
    }
}

TEST(SdlEvents, WindowEventsAndIgnoredOnes) {
    struct Case {
        Uint8 sdl;
        WindowEvent::Type type;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_GAINED, WindowEvent::Type::FocusIn},
        {SDL_WINDOWEVENT_FOCUS_LOST, WindowEvent::Type::FocusOut},
        {SDL_WINDOWEVENT_MINIMIZED, WindowEvent::Type::Minimize},
        {SDL_WINDOWEVENT_RESTORED, WindowEvent::Type::Restore},
        {SDL_WINDOWEVENT_MAXIMIZED, WindowEvent::Type::Maximize},
        {SDL_WINDOWEVENT_CLOSE, WindowEvent::Type::Close},
    };
    for (const auto& c : cases) {
        auto e = make(SDL_WINDOWEVENT);
        e.window.event = c.sdl;
        EXPECT_EQ(as<WindowEvent>(translateEvent(e, 640, 480, {})).type, c.type);
    }
    auto r = make(SDL_WINDOWEVENT);
    r.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For a size change, data1 is the new width and data2 the new height; they win over the 640 by
    // 480 passed in.
    r.window.data1 = 1024;
    r.window.data2 = 768;
    auto resize = as<WindowEvent>(translateEvent(r, 640, 480, {}));
    EXPECT_EQ(resize.type, WindowEvent::Type::Resize);
    EXPECT_EQ(resize.width, 1024);
    EXPECT_EQ(resize.height, 768);
    // Quitting the application and closing the window both arrive as Close.
    EXPECT_EQ(as<WindowEvent>(translateEvent(make(SDL_QUIT), 640, 480, {})).type, WindowEvent::Type::Close);

    auto moved = make(SDL_WINDOWEVENT);
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    // An event the program has no use for gives an empty optional, not a default event, so callers
    // must test the result before reading it.
    EXPECT_FALSE(translateEvent(moved, 640, 480, {}).has_value());
    EXPECT_FALSE(translateEvent(make(SDL_TEXTINPUT), 640, 480, {}).has_value());
}

}  // namespace
