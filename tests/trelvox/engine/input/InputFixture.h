#pragma once

// An engine on a stage with the input state enabled on it; events reach the
// input the way the application delivers them, as display events on the stage.

#include <string>

#include "platform/display/InputEvents.h"
#include "support/EngineHarness.h"
#include "trelvox/engine/EngineListeners.h"
#include "trelvox/engine/input/Input.h"

namespace trelvox::testing {

class InputFixture {
public:
    explicit InputFixture(const std::string& keys = R"({"left":["LEFT"],"right":["RIGHT","D"],"action1":["Z"]})")
        : harness(R"({"stageWidth":640,"stageHeight":480,"gameScale":1,"scales":["1x"],"keys":)" + keys + "}", 640,
                  480) {
        engine = &harness.start(false);  // from no input state
        engine::input::Input::loadInputConfig();
        // The first frame only sets the clock; every later one runs one step.
        frame(0);
    }
    ~InputFixture() { engine::input::Input::resetStatics(); }

    void key(bool down, int code, bool repeat = false) {
        platform::display::KeyboardEvent e(down ? "keyDown" : "keyUp");
        e.keyCode = code;
        e.repeat = repeat;
        harness.stage->dispatchEvent(e);
    }
    void mouse(const std::string& type, double x = 0, double y = 0, bool buttonDown = false, int delta = 0) {
        harness.stage->setPointer(x, y);
        platform::display::MouseEvent e(type);
        e.stageX = e.localX = x;
        e.stageY = e.localY = y;
        e.buttonDown = buttonDown;
        e.delta = delta;
        harness.stage->dispatchEvent(e);
    }
    // One frame of one step (11 ms: a step needs more than 10 gathered).
    void step() { frame(first_ ? 11 : 10); }
    void frame(double ms) {
        if (ms > 0) first_ = false;
        harness.clock.advance(ms);
        harness.stage->dispatchEvent("enterFrame");
    }
    engine::SceneListeners& listeners() { return *engine->listeners; }

    EngineHarness harness;
    engine::Engine* engine = nullptr;

private:
    bool first_ = true;
};

}  // namespace trelvox::testing
