// The scripting API's view, keyboard, mouse and cursor, character codes,
// and the target of the drawing context.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"
#include "platform/display/InputEvents.h"
#include "support/ScriptEngine.h"
#include "trelvox/engine/graphics/G.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/engine/input/Key.h"
#include "trelvox/models/scene/Layers.h"

namespace {

using trelvox::behavior::Script;
using trelvox::engine::Engine;
using trelvox::engine::input::Input;
using trelvox::engine::input::Key;
using trelvox::testing::ScriptEngine;

// Feeds keys, mouse events and static camera and pointer fields to the engine and checks what the
// script functions answer. Events are dispatched to the harness's stage; a press or a release can
// be read at once and is gone after the next frame, while the held state lasts until the release.
// The scale, the camera and the application are static, so what a test changes there is put back.
// Where scripts draw is checked by comparing the addresses of Graphics objects.
TEST(ScriptText, CharacterCodesGiveOneCharacterOrNone) {
    struct Case {
        int code;
        const char* text;
    };
    // The control codes 0 to 31 and 127 to 159 give an empty text, so the rows sit on both sides
    // of each border: 31 and 32, 126 and 127, 159 and 160. Codes above 0xFFFF up to 0x10FFFF still
    // give one character.
    const Case cases[] = {
        {65, "A"},
        {32, " "},
        {126, "~"},
        {31, ""},
        {0, ""},
        {-1, ""},
        {127, ""},
        {128, ""},
        {159, ""},
        {160, "\u00A0"},
        {233, "\u00E9"},
        {0x20AC, "\u20AC"},
        {0xFFFD, "\uFFFD"},
        {0x1F600, "\U0001F600"},
        {0x10FFFF, "\U0010FFFF"},
        // Halves of a surrogate pair and codes past Unicode are no character.
        {0xD800, ""},
        {0xDFFF, ""},
        {0x110000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Script::charFromCharCode(c.code), c.text);
    }
}

class ScriptInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Written before the engine starts, as layer 1 of the scene refers to this background by
        // its name.
        s.src.write("resources/sky.json", R"({"backgrounds": [{"id": 50, "name": "Sky",
                                                 "image": "../art/red-{scale}.png"}]})");
        // Two regular layers, 0 and 2, with a background layer between them. The actor stands on
        // layer 2, so its layer can be told from the first one.
        s.scene("[]", R"(, "layers": [{"id": 0, "name": "Front"}, {"id": 1, "name": "Sky", "background": "Sky"},
                                       {"id": 2, "name": "Back"}],
                        "actors": [{"id": 1, "type": "Box", "layer": "Back", "x": 4, "y": 4}])");
        s.start();
        ASSERT_EQ(s.failures(), std::vector<std::string>{});
    }
    // These fields are static and would carry a changed scale or camera into the next test.
    void TearDown() override {
        Engine::SCALE = 1;
        Engine::cameraX = Engine::cameraY = 0;
    }
    void key(bool down, int code) {
        platform::display::KeyboardEvent e(down ? "keyDown" : "keyUp");
        e.keyCode = code;
        s.harness.stage->dispatchEvent(e);
    }
    // The last argument is true for mouseDown alone; moves and releases pass false.
    void mouse(const std::string& type, double x, double y) { s.harness.mouse(type, x, y, type == "mouseDown"); }
    const platform::display::Graphics* target() const { return s.engine->gContext->graphics; }
    // Gives null when the id has no layer or when the layer is of another kind, such as the
    // background, because the cast then yields null.
    const platform::display::Graphics* overlayOf(int layerID) const {
        auto layer = std::dynamic_pointer_cast<trelvox::models::scene::Layer>(s.engine->getLayerById(layerID));
        return layer ? &layer->overlay->graphics() : nullptr;
    }

    ScriptEngine s;
};

TEST_F(ScriptInputTest, TheViewAndTheMouseAreInScenePixels) {
    // The camera and the mouse in device pixels at the asset scale 2.
    Engine::SCALE = 2;
    Engine::cameraX = 200;
    Engine::cameraY = 40;
    Input::mouseX = 50;
    Input::mouseY = 30;
    // Scripts get device pixels divided by the scale: the camera's 200 becomes 100 and the mouse's
    // 50 becomes 25.
    EXPECT_EQ(Script::getScreenX(), 100);
    EXPECT_EQ(Script::getScreenY(), 20);
    EXPECT_EQ(Script::getMouseX(), 25);
    EXPECT_EQ(Script::getMouseY(), 15);
    // The place in the world is the view's corner plus the pointer, both already scaled: 100 + 25
    // = 125 across and 20 + 15 = 35 down.
    EXPECT_EQ(Script::getMouseWorldX(), 125);
    EXPECT_EQ(Script::getMouseWorldY(), 35);
    // Half the screen size is added as it is; only the camera part is divided by the scale.
    EXPECT_EQ(Script::getScreenXCenter(), 100 + Engine::screenWidth * 0.5);
    EXPECT_EQ(Script::getScreenYCenter(), 20 + Engine::screenHeight * 0.5);
    ASSERT_TRUE(Script::getCamera());
    EXPECT_EQ(Script::getCamera(), s.engine->camera);
}

TEST_F(ScriptInputTest, TheMouseButtonAndWhereItWentDownAndUp) {
    EXPECT_EQ(Script::getMousePressedX(), 0);
    // A move alone reaches the pointer after the step.
    mouse("mouseMove", 10, 20);
    s.frame();
    mouse("mouseDown", 10, 20);
    // Read before a frame runs: the press shows as soon as the event is dispatched. The frame
    // after it ends the pressed state but not the held one.
    EXPECT_TRUE(Script::isMousePressed());
    EXPECT_TRUE(Script::isMouseDown());
    s.frame();
    EXPECT_FALSE(Script::isMousePressed());
    EXPECT_TRUE(Script::isMouseDown());
    EXPECT_EQ(Script::getMousePressedX(), 10);
    EXPECT_EQ(Script::getMousePressedY(), 20);
    mouse("mouseMove", 30, 40);
    s.frame();
    mouse("mouseUp", 30, 40);
    EXPECT_TRUE(Script::isMouseReleased());
    s.frame();
    EXPECT_FALSE(Script::isMouseReleased());
    EXPECT_FALSE(Script::isMouseDown());
    EXPECT_EQ(Script::getMouseReleasedX(), 30);
    EXPECT_EQ(Script::getMouseReleasedY(), 40);
    EXPECT_EQ(Script::getMousePressedX(), 10) << "kept after the release";
    EXPECT_EQ(Script::getMouseX(), 30);
}

// Two boxes side by side and a region beyond them: a press or a release
// that comes with the move bringing the pointer is heard where it happened,
// by the scene, the queries, the region and the actors in one step, each
// entered before it is pressed or released.
TEST(ScriptMouse, APressOrAReleaseWithItsMoveIsHeardWhereItHappened) {
    ScriptEngine s;
    // The points used below, 12, 20 and 36 across at 12 down, fall on the left box, the right box
    // and the zone in turn.
    s.scene("[]", R"(, "layers": [{"id": 0, "name": "Main"}],
                     "actors": [{"id": 1, "type": "Box", "layer": "Main", "x": 8, "y": 8},
                                {"id": 2, "type": "Box", "layer": "Main", "x": 16, "y": 8}],
                     "regions": [{"id": 3, "name": "Zone", "x": 32, "y": 8, "box": [8, 8]}])");
    s.start();
    ASSERT_EQ(s.failures(), std::vector<std::string>{});
    const auto left = s.engine->getActor(1), right = s.engine->getActor(2);
    const auto zone = Script::getRegion(3);
    ASSERT_TRUE(left && right && zone);
    std::vector<std::string> heard;
    auto states = [&](const std::string& who) {
        // The name is captured by value because the listener outlives this call, while the shared
        // log is captured by reference. As the lists below show, 1 is entering, -1 leaving, 3 a
        // press, 4 a button still held in a later frame and 5 a release.
        return [&heard, who](int state, auto&) { heard.push_back(who + " " + std::to_string(state)); };
    };
    left->mouseOverListeners.add(states("left"));
    right->mouseOverListeners.add(states("right"));
    zone->mouseOverListeners.add(states("zone"));
    // Reads the pointer at the moment a listener runs, so the log shows whether the pointer had
    // already moved by then.
    auto at = [] { return std::to_string(int(Script::getMouseX())) + "," + std::to_string(int(Script::getMouseY())); };
    s.engine->listeners->whenMousePressedListeners.add([&](auto&) { heard.push_back("pressed at " + at()); });
    s.engine->listeners->whenMouseReleasedListeners.add([&](auto&) { heard.push_back("released at " + at()); });
    // Asks the boxes during the scene's update, which places these entries between the scene's own
    // listeners and the mouse-over states.
    s.engine->listeners->whenUpdatedListeners.add([&](double, auto&) {
        for (const auto& [name, box] : {std::pair{"left", left}, std::pair{"right", right}}) {
            if (box->isMousePressed()) heard.push_back(std::string(name) + " isMousePressed");
            if (box->isMouseReleased()) heard.push_back(std::string(name) + " isMouseReleased");
        }
    });
    auto mouse = [&](const std::string& type, double x, double y) { s.harness.mouse(type, x, y, type == "mouseDown"); };
    // Empties the log first, so each expectation sees the events of a single frame in their order.
    auto frame = [&] {
        heard.clear();
        s.frame();
        return heard;
    };
    using Heard = std::vector<std::string>;

    mouse("mouseMove", 12, 12);
    // The result of this frame is not looked at: a move alone reaches the pointer after the step,
    // so the box is entered in the next one.
    s.frame();
    EXPECT_EQ(frame(), Heard{"left 1"});
    // Onto the right box and pressed in one frame.
    mouse("mouseMove", 20, 12);
    mouse("mouseDown", 20, 12);
    // The press brings the pointer to 20,12 before its listener is called. The left box is then
    // left and the right one entered before it hears the press, so an actor is not pressed without
    // being entered.
    EXPECT_EQ(frame(), (Heard{"pressed at 20,12", "right isMousePressed", "left -1", "right 1", "right 3"}));
    EXPECT_EQ(Script::getMousePressedX(), 20);
    EXPECT_EQ(frame(), Heard{"right 4"});
    // Dragged onto the region and released there in one frame.
    mouse("mouseMove", 36, 12);
    mouse("mouseUp", 36, 12);
    // The region hears of the pointer before the actors do. The right box was pressed but gets
    // only -1 and no 5, because the button came up over the zone.
    EXPECT_EQ(frame(), (Heard{"released at 36,12", "zone 1", "zone 5", "right -1"}));
    // A tap on the left box with no move before it.
    mouse("mouseDown", 12, 12);
    mouse("mouseUp", 12, 12);
    // Press and release both arrive before the frame, and neither is lost: each listener and query
    // sees the two, with entering ahead of them.
    EXPECT_EQ(frame(), (Heard{"pressed at 12,12", "released at 12,12", "left isMousePressed", "left isMouseReleased",
                              "zone -1", "left 1", "left 3", "left 5"}));
    // A still pointer's click.
    mouse("mouseDown", 12, 12);
    // The pointer is already on the box, so there is no 1 before the press.
    EXPECT_EQ(frame(), (Heard{"pressed at 12,12", "left isMousePressed", "left 3"}));
    mouse("mouseUp", 12, 12);
    EXPECT_EQ(frame(), (Heard{"released at 12,12", "left isMouseReleased", "left 5"}));
}

TEST_F(ScriptInputTest, NamedControlsPressedHeldAndReleased) {
    // Scripts ask by the control's name, so the name is bound to a key before the key events are
    // sent.
    Input::define("fire", {Key::Z});
    key(true, Key::Z);
    EXPECT_TRUE(Script::isKeyPressed("fire"));
    EXPECT_TRUE(Script::isKeyDown("fire"));
    s.frame();
    EXPECT_FALSE(Script::isKeyPressed("fire"));
    EXPECT_TRUE(Script::isKeyDown("fire"));
    key(false, Key::Z);
    EXPECT_TRUE(Script::isKeyReleased("fire"));
    EXPECT_FALSE(Script::isKeyDown("fire"));
    s.frame();
    EXPECT_FALSE(Script::isKeyReleased("fire"));

    // Software presses go the same way as the key's.
    Script::simulateKeyPress("fire");
    EXPECT_TRUE(Script::isKeyPressed("fire"));
    EXPECT_TRUE(Script::isKeyDown("fire"));
    s.frame();
    Script::simulateKeyRelease("fire");
    EXPECT_TRUE(Script::isKeyReleased("fire"));
    EXPECT_FALSE(Script::isKeyDown("fire"));

    // A name the configuration does not define is never held.
    for (const char* name : {"nothing", ""}) {
        Script::simulateKeyPress(name);
        EXPECT_FALSE(Script::isKeyDown(name)) << name;
        EXPECT_FALSE(Script::isKeyPressed(name)) << name;
        Script::simulateKeyRelease(name);
        EXPECT_FALSE(Script::isKeyReleased(name)) << name;
    }
}

TEST_F(ScriptInputTest, ControlIsControlOrCommandAndShiftIsShift) {
    struct Case {
        int key;
        bool ctrl, shift;
    };
    // Either of two keys sets the control state, and Z shows that an ordinary key sets neither
    // state.
    for (const Case& c : {Case{Key::CONTROL, true, false}, Case{Key::COMMAND, true, false},
                          Case{Key::SHIFT, false, true}, Case{Key::Z, false, false}}) {
        SCOPED_TRACE(c.key);
        key(true, c.key);
        EXPECT_EQ(Script::isCtrlDown(), c.ctrl);
        EXPECT_EQ(Script::isShiftDown(), c.shift);
        key(false, c.key);
        // Both states must be clear after the release, or the next case would start with a key
        // still held.
        EXPECT_FALSE(Script::isCtrlDown() || Script::isShiftDown());
    }
}

TEST_F(ScriptInputTest, TheDrawingLayerIsAnOverlayOrTheSceneLayer) {
    // Drawing for the whole scene goes to the transition layer, which belongs to no layer of the
    // stack.
    const auto* scene = &s.engine->transitionLayer->graphics();
    const auto* front = overlayOf(0);
    const auto* back = overlayOf(2);
    ASSERT_TRUE(front && back);
    Script::setDrawingLayer(s.engine->getLayerById(0).get());
    EXPECT_EQ(target(), front);
    // A background layer has no overlay, and none is no layer: both change nothing.
    Script::setDrawingLayer(s.engine->getLayerById(1).get());
    EXPECT_EQ(target(), front);
    Script::setDrawingLayer(nullptr);
    EXPECT_EQ(target(), front);
    // The actor stands on layer 2, so the target moves from the front overlay to the back one. A
    // null actor then leaves it there.
    Script::setDrawingLayerToActorLayer(s.engine->getActor(1).get());
    EXPECT_EQ(target(), back);
    Script::setDrawingLayerToActorLayer(nullptr);
    EXPECT_EQ(target(), back);
    Script::setDrawingLayerToSceneLayer();
    EXPECT_EQ(target(), scene);
}

TEST(ScriptCursor, HiddenAndShownOnTheWindow) {
    // Without an application there is no cursor: nothing fails.
    Script::hideCursor();
    Script::showCursor();
    auto app = platform::app::Application::createHeadless();
    Input::application = app.get();
    EXPECT_TRUE(app->window().cursorVisible());
    Script::hideCursor();
    EXPECT_FALSE(app->window().cursorVisible());
    // Hiding is a state and not a count: after two calls, a single showCursor brings the cursor
    // back.
    Script::hideCursor();
    EXPECT_FALSE(app->window().cursorVisible());
    Script::showCursor();
    EXPECT_TRUE(app->window().cursorVisible());
    // The application ends with this test, so the static pointer to it is cleared first and later
    // calls find none.
    Input::application = nullptr;
}

}  // namespace
