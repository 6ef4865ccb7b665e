#pragma once

// The clock and the pointer of a test that plays a started engine: frames
// on the harness's virtual clock, engine steps without a frame, and the
// mouse at stage points, with the frames each gesture waits named. A game
// fixture takes it as a second base beside its engine:
//
//   class BoardGame : public game::testing::GameEngine, public trelvox::testing::PlayClock {
//   public:
//       BoardGame() : PlayClock(harness) {}
//   };
//   g.startClock();        // after start()
//   g.click(card);         // the pointer over it, then the button down and up
//   g.wait(600);           // 60 frames of a step each
//   EXPECT_EQ(g.ms, 630);

#include <string>

#include "support/EngineHarness.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"

namespace trelvox::testing {

// Frames from a move of the pointer until the scripts can tell: the input
// reads the pointer at the end of the next step.
inline constexpr int kFramesToReadAMove = 1;
// Frames from a move until an actor under the pointer hears it: its mouse
// state follows in the step after the input read the pointer.
inline constexpr int kFramesToHearAMove = 2;

class PlayClock {
public:
    // How long a frame is on the clock.
    enum class Frames {
        // Each frame runs one engine step: it is a step long, the first a
        // millisecond more, since the engine steps only once more than a
        // step has gathered.
        OneStep,
        // Each frame is a millisecond over a step, as ScriptEngine::frame():
        // about every tenth frame runs a second step.
        OverAStep,
    };

    // pointFrames: the frames pointAt() waits after a move unless told.
    explicit PlayClock(EngineHarness& harness, Frames frames = Frames::OneStep, int pointFrames = kFramesToReadAMove)
        : harness_(harness), frames_(frames), pointFrames_(pointFrames) {}

    // ---- time ----
    // A frame in which no time passes, from which the engine counts its steps.
    void startClock() { harness_.frame(0); }
    // n frames. `ms` grows by a step before each, so that what happens in a
    // frame is stamped with the time at its end.
    void tick(int n = 1) {
        const int step = engine::Engine::STEP_SIZE;
        for (int i = 0; i < n; ++i) {
            ms += step;
            harness_.frame((frames_ == Frames::OverAStep || first_) ? step + 1 : step);
            first_ = false;
        }
    }
    // The frames of `millis` (a part of a step left over is not played).
    void wait(int millis) { tick(millis / engine::Engine::STEP_SIZE); }
    // Frames until `millis` after the start.
    void until(int millis) { wait(millis - ms); }
    // Engine steps of `millis` without a frame: no input, actor pass or
    // drawing between them, and `ms` stays.
    void after(int millis) {
        for (int i = 0; i < millis / engine::Engine::STEP_SIZE; ++i)
            harness_.universal->engine()->update(engine::Engine::STEP_SIZE);
    }
    // The time played in frames.
    int ms = 0;

    // ---- the mouse ----
    // An event at a stage point; `down` is whether the button is held.
    void mouse(const std::string& type, double x, double y, bool down) { harness_.mouse(type, x, y, down); }
    // The pointer there, then the frames for it to be seen.
    void pointAt(double x, double y) { pointAt(x, y, pointFrames_); }
    void pointAt(double x, double y, int frames) {
        mouse("mouseMove", x, y, false);
        tick(frames);
    }
    void point(const engine::ActorPtr& a) { pointAt(a->getXCenter(), a->getYCenter()); }
    // The button down and up at a point, a frame each.
    void pressAndRelease(double x, double y) {
        mouse("mouseDown", x, y, true);
        tick();
        mouse("mouseUp", x, y, false);
        tick();
    }
    // The pointer there, then the button down and up.
    void clickAt(double x, double y) {
        pointAt(x, y);
        pressAndRelease(x, y);
    }
    // The same on the actor's centre, wherever it is at each event.
    void click(const engine::ActorPtr& a) {
        point(a);
        mouse("mouseDown", a->getXCenter(), a->getYCenter(), true);
        tick();
        mouse("mouseUp", a->getXCenter(), a->getYCenter(), false);
        tick();
    }

private:
    EngineHarness& harness_;
    Frames frames_;
    int pointFrames_;
    bool first_ = true;
};

}  // namespace trelvox::testing
