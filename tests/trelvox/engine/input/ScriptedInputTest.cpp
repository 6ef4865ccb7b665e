// Scripted input: the file's lines, its errors, and its events played into an application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/input/ScriptedInput.h"

namespace {

using trelvox::engine::input::ScriptedEvent;
using trelvox::engine::input::ScriptedInput;
using trelvox::engine::input::ScriptedInputError;

TEST(ScriptedInput, LinesBecomeTimedEventsInFrameOrder) {
    ScriptedInput s = ScriptedInput::parse(
        "# walk right\n"
        "\n"
        "  30 key up RIGHT\r\n"
        "5 key down RIGHT\n"
        "7 mouse down 10.5 -2\n"
        "9 touch end 3 1 2\n",
        "walk.txt");
    const auto& e = s.events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].frame, 5);
    EXPECT_EQ(e[0].kind, ScriptedEvent::Kind::KeyDown);
    EXPECT_EQ(e[0].keyCode, 39);
    EXPECT_EQ(e[0].line, 4);
    EXPECT_EQ(e[1].kind, ScriptedEvent::Kind::MouseDown);
    EXPECT_EQ(e[1].x, 10.5);
    EXPECT_EQ(e[1].y, -2);
    // A touch line puts the id before the point: "3 1 2" is touch 3 at (1, 2).
    EXPECT_EQ(e[2].touchID, 3);
    EXPECT_EQ(e[3].frame, 30);
    EXPECT_TRUE(s.usesTouch());
}

TEST(ScriptedInput, AHashAfterAnEventStartsAComment) {
    ScriptedInput s = ScriptedInput::parse(
        "5 key down RIGHT # hold it\n"
        "6 mouse move 1 2#no space before it\n"
        "\t# indented\n"
        "7 key up RIGHT\t#\n",
        "comments.txt");
    const auto& e = s.events();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].kind, ScriptedEvent::Kind::KeyDown);
    EXPECT_EQ(e[1].kind, ScriptedEvent::Kind::MouseMove);
    // The hash ends the number even with no space before it, so "2#no" reads as 2 and not as a
    // malformed point.
    EXPECT_EQ(e[1].y, 2);
    EXPECT_EQ(e[2].kind, ScriptedEvent::Kind::KeyUp);
    EXPECT_EQ(e[2].line, 4);
}

TEST(ScriptedInput, ABadLineIsAnErrorNamingTheFileAndTheLine) {
    // Pairs of a bad line and the whole message it must give. The NUL case passes its length, 14,
    // because a plain literal would end at the Z and be a valid line. A backslash from the file is
    // doubled in the message, so it can't be mistaken for the start of an escape such as \x00.
    // Non-finite numbers are refused as points, and so is 1e300, although a double can hold it.
    const std::pair<std::string, std::string> cases[] = {
        {"x key down Z", "in.txt:2: the frame \"x\" is not a whole number, 0 or more"},
        {"-1 key down Z", "in.txt:2: the frame \"-1\" is not a whole number, 0 or more"},
        {"4", "in.txt:2: an event must follow the frame"},
        {"4 key press Z", "in.txt:2: a key is \"down\" or \"up\", not \"press\""},
        {"4 key down z", "in.txt:2: unknown key name \"z\""},
        {"4 key down", "in.txt:2: a key event is: FRAME key down|up KEY_NAME"},
        {"4 mouse click 1 2", "in.txt:2: the mouse does \"move\", \"down\" or \"up\", not \"click\""},
        {"4 mouse move 1", "in.txt:2: a mouse event is: FRAME mouse move|down|up X Y"},
        {"4 mouse move 1 nan", "in.txt:2: the point \"1 nan\" is not two numbers"},
        {"4 mouse move 1 1e300", "in.txt:2: the point \"1 1e300\" is not two numbers"},
        {"4 touch begin a 1 2", "in.txt:2: the touch id \"a\" is not a whole number"},
        {"4 pen down 1 2", "in.txt:2: unknown event \"pen\" (key, mouse or touch)"},
        // What the file holds is shown, never sent: a NUL would cut the
        // message short, an escape would drive the terminal.
        {std::string("4 key down Z\0Q", 14), "in.txt:2: unknown key name \"Z\\x00Q\""},
        {"4 key down \x1b]2;owned\x07", "in.txt:2: unknown key name \"\\x1B]2;owned\\x07\""},
        {"4 key \x1b[2Jdown Z", "in.txt:2: a key is \"down\" or \"up\", not \"\\x1B[2Jdown\""},
        {"4 mouse move 1 \xc2\x9b"
         "5m",
         "in.txt:2: the point \"1 \\xC2\\x9B5m\" is not two numbers"},
        {"4 key down a\\b", "in.txt:2: unknown key name \"a\\\\b\""},
    };
    for (const auto& [line, message] : cases) {
        try {
            ScriptedInput::parse(std::string("1 key down Z\n") + line + "\n", "in.txt");
            // Reached only when parse() does not throw. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "accepted: " << line;
        } catch (const ScriptedInputError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    EXPECT_THROW(ScriptedInput::load("/nonexistent/input.txt"), ScriptedInputError);
    // A directory exists and can be named, but it must fail with the same error type as a missing
    // file.
    EXPECT_THROW(ScriptedInput::load("/"), ScriptedInputError);
}

TEST(ScriptedInput, EventsArriveAtTheStartOfTheirFrameAtTheScreenOfThatMoment) {
    using trelvox::engine::Engine;
    auto app = platform::app::Application::createHeadless();
    std::vector<std::pair<std::int64_t, platform::app::PlatformEvent>> got;
    // Each event is stored with the frame count at its arrival, which is how the test tells frame
    // 0 from frame 2.
    app->onEvent.add([&](const platform::app::PlatformEvent& e) { got.emplace_back(app->frameCount(), e); });
    ScriptedInput s = ScriptedInput::parse("2 mouse down 10 20\n0 key down Z\n2 mouse move 15 20\n", "in.txt");
    s.attach(*app);
    // The scale, camera and offset change after parse() and attach() but before run(). Positions
    // worked out any earlier would miss these values and fail the checks below.
    Engine::SCALE = 2;
    Engine::cameraX = 4;
    Engine::screenScaleX = Engine::screenScaleY = 1.5;
    Engine::screenOffsetX = 7;
    // Three frames are 0, 1 and 2, the fewest that still reach the events of frame 2. The two
    // events there keep their order in the file, the press before the move.
    app->run(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].first, 0);
    EXPECT_EQ(std::get<platform::app::KeyEvent>(got[0].second).keyCode, 90);
    EXPECT_EQ(got[1].first, 2);
    const auto& down = std::get<platform::app::MouseEvent>(got[1].second);
    // Script units are scaled, moved by the camera, then put on the screen: (10 * 2 - 4) * 1.5 + 7
    // = 31 for x. For y the camera and the offset are 0, which leaves 20 * 2 * 1.5 = 60.
    EXPECT_EQ(down.x, (10 * 2 - 4) * 1.5 + 7);
    EXPECT_EQ(down.y, 20 * 2 * 1.5);
    EXPECT_TRUE(down.leftDown);
    EXPECT_TRUE(std::get<platform::app::MouseEvent>(got[2].second).leftDown);  // still held while moving
    EXPECT_EQ(app->stage().mouseX(), (15 * 2 - 4) * 1.5 + 7);
    Engine::resetStatics();
}

}  // namespace
