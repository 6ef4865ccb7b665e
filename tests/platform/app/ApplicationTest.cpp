/*
 * Runs the application without a real window, on a virtual clock at 65 frames a second, and checks
 * what reaches listeners, in which order, and what the frames look like. Events come in through
 * inject, injectAt or changes to the window. A step hands over the events and finished sounds due,
 * then sends enterFrame, and the stage is drawn unless that is switched off. Most tests write what
 * they hear into a local log and compare the whole sequence, so an extra event fails as surely as
 * a missing one. The rest cover changes to a Signal while it emits and the gradual release of
 * freed pixel memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/audio/Sound.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/render/BitmapDraw.h"

namespace {

using namespace platform::app;
using platform::display::Event;

// About 15.385 ms, not a whole number. Expected times are worked out from the frame's index and
// then rounded down, so that no error adds up: frames 1, 2 and 3 fall at 15, 30 and 46 ms.
constexpr double kFrameMs = 1000.0 / 65.0;

// A move carries no button. A release names the left button but has leftDown false, since the
// button is no longer held by then.
MouseEvent mouse(MouseEvent::Type type, double x, double y) {
    MouseEvent m;
    m.type = type;
    m.x = x;
    m.y = y;
    m.button = type == MouseEvent::Type::Move ? MouseButton::None : MouseButton::Left;
    m.leftDown = type == MouseEvent::Type::Down;
    return m;
}

KeyEvent key(KeyEvent::Type type, int code) {
    KeyEvent k;
    k.type = type;
    k.keyCode = code;
    return k;
}

// Turns an event into a short line for the logs, with mouse positions cut to whole numbers.
// Whatever is not a mouse, key, window or touch event is called "gamepad", so a new kind of event
// needs its own branch here.
std::string describe(const PlatformEvent& e) {
    if (auto* m = std::get_if<MouseEvent>(&e)) {
        // Indexed by the enum's value, so the names must keep the order of MouseEvent::Type. An
        // enumerator put in between would shift the names, and one past the end would read outside
        // the array.
        const char* names[] = {"move", "down", "up", "wheel"};
        return std::string("mouse ") + names[static_cast<int>(m->type)] + " " + std::to_string(int(m->x)) + "," +
               std::to_string(int(m->y));
    }
    if (auto* k = std::get_if<KeyEvent>(&e))
        return std::string(k->type == KeyEvent::Type::Down ? "keydown " : "keyup ") + std::to_string(k->keyCode);
    if (auto* w = std::get_if<WindowEvent>(&e)) {
        // Follows the order of WindowEvent::Type in the same way. A size is added for a resize
        // alone, as in "window resize 800x600".
        const char* names[] = {"resize",  "focusin",  "focusout",   "minimize",
                               "restore", "maximize", "fullscreen", "close"};
        return std::string("window ") + names[static_cast<int>(w->type)] +
               (w->type == WindowEvent::Type::Resize ? " " + std::to_string(w->width) + "x" + std::to_string(w->height)
                                                     : "");
    }
    if (std::holds_alternative<TouchEvent>(e)) return "touch";
    return "gamepad";
}

TEST(HeadlessLoop, RunsNFramesOfEnterFrameOnTheVirtualClock) {
    auto app = Application::createHeadless();
    EXPECT_TRUE(app->isHeadless());
    EXPECT_EQ(app->stage().stageWidth(), 640);
    EXPECT_EQ(app->stage().stageHeight(), 480);
    EXPECT_DOUBLE_EQ(app->frameRate(), 65);

    auto child = std::make_shared<platform::display::Sprite>();
    app->stage().addChild(child);
    std::vector<std::int64_t> times;
    int childFrames = 0;
    // Reads the clock inside the frame, before it moves on: the first frame sees 0, and the clock
    // stands at ten frame lengths once the tenth is over.
    app->stage().addEventListener("enterFrame", [&](Event&) { times.push_back(app->clock().nowMs()); });
    child->addEventListener("enterFrame", [&](Event&) { ++childFrames; });

    EXPECT_EQ(app->run(10), 0);
    ASSERT_EQ(times.size(), 10u);
    EXPECT_EQ(childFrames, 10);
    for (std::size_t k = 0; k < times.size(); ++k)
        EXPECT_EQ(times[k], static_cast<std::int64_t>(std::floor(k * kFrameMs))) << "frame " << k;
    EXPECT_EQ(app->frameCount(), 10);
    EXPECT_NEAR(app->clock().nowMsExact(), 10 * kFrameMs, 1e-9);

    // A second run goes on from there.
    app->run(5);
    EXPECT_EQ(times.size(), 15u);
    // The fifteenth frame has index 14, and 14 frame lengths are 215.38 ms, so 215 is expected. A
    // clock started anew by the second run would give a far smaller time.
    EXPECT_EQ(times.back(), static_cast<std::int64_t>(std::floor(14 * kFrameMs)));
}

TEST(HeadlessLoop, InjectedEventsArriveInOrderBeforeTheFrame) {
    auto app = Application::createHeadless();
    std::vector<std::string> log;
    app->onEvent.add(
        [&](const PlatformEvent& e) { log.push_back(std::to_string(app->frameCount()) + " " + describe(e)); });
    app->onMouse.add([&](const MouseEvent& m) { log.push_back("  typed mouse " + std::to_string(int(m.x))); });
    app->onKey.add([&](const KeyEvent& k) { log.push_back("  typed key " + std::to_string(k.keyCode)); });
    app->stage().addEventListener("enterFrame",
                                  [&](Event&) { log.push_back(std::to_string(app->frameCount()) + " enterFrame"); });

    // Scheduled out of order on purpose. Frames sort the events first, and within a frame the
    // order of the calls holds: key 65 comes before key 37 in frame 2, although one is an up and
    // the other a down. The plain inject at the end is due at once and so lands in frame 0. For a
    // single event, onEvent hears it before the typed signal does.
    app->injectAt(2, key(KeyEvent::Type::Up, 65));
    app->injectAt(1, mouse(MouseEvent::Type::Down, 10, 20));
    app->injectAt(1, mouse(MouseEvent::Type::Up, 11, 21));
    app->injectAt(2, key(KeyEvent::Type::Down, 37));
    app->inject(mouse(MouseEvent::Type::Move, 5, 6));

    app->run(3);
    const std::vector<std::string> expect = {
        "0 mouse move 5,6", "  typed mouse 5",  "0 enterFrame", "1 mouse down 10,20", "  typed mouse 10",
        "1 mouse up 11,21", "  typed mouse 11", "1 enterFrame", "2 keyup 65",         "  typed key 65",
        "2 keydown 37",     "  typed key 37",   "2 enterFrame",
    };
    EXPECT_EQ(log, expect);
}

TEST(HeadlessLoop, EventsInjectedDuringAFrameWaitForTheNext) {
    auto app = Application::createHeadless();
    std::vector<std::int64_t> keyFrames;
    app->onKey.add([&](const KeyEvent&) { keyFrames.push_back(app->frameCount()); });
    app->stage().addEventListener("enterFrame", [&](Event&) {
        // Frame 0 has handed over its events by the time enterFrame is sent, so key 32 arrives in
        // frame 1.
        if (app->frameCount() == 0) app->inject(key(KeyEvent::Type::Down, 32));
    });
    // Injects from within the delivery itself. Key 33 must not join the batch being handed over,
    // so it arrives in frame 2. The test for 32 keeps key 33 from setting off another.
    app->onKey.add([&](const KeyEvent& k) {
        if (k.keyCode == 32) app->inject(key(KeyEvent::Type::Up, 33));
    });
    // Scheduled for a frame already passed: delivered at once.
    app->run(1);
    app->injectAt(0, key(KeyEvent::Type::Down, 40));
    app->run(3);
    // Frame 1 gets key 32 from the enterFrame before and key 40, whose frame 0 is over; frame 2
    // gets key 33.
    EXPECT_EQ(keyFrames, (std::vector<std::int64_t>{1, 1, 2}));
}

TEST(HeadlessLoop, FocusBecomesActivateAndDeactivate) {
    auto app = Application::createHeadless();
    std::vector<std::string> stageEvents;
    for (const char* type : {"activate", "deactivate"})
        app->stage().addEventListener(type, [&](Event& e) { stageEvents.push_back(e.type()); });
    // Four focus events make two stage events, because a focus change that repeats the present
    // state is dropped. That the very first FocusOut counts shows that the application starts out
    // active.
    app->injectAt(0, WindowEvent{WindowEvent::Type::FocusOut});
    app->injectAt(1, WindowEvent{WindowEvent::Type::FocusOut});
    app->injectAt(2, WindowEvent{WindowEvent::Type::FocusIn});
    app->injectAt(3, WindowEvent{WindowEvent::Type::FocusIn});
    app->run(4);
    EXPECT_EQ(stageEvents, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST(HeadlessLoop, ResizeAndFullScreenReachTheStage) {
    HeadlessOptions options;
    options.screenWidth = 1280;
    options.screenHeight = 720;
    auto app = Application::createHeadless({}, options);
    std::vector<std::string> log;
    app->onWindow.add([&](const WindowEvent& w) { log.push_back(describe(w)); });
    app->stage().addEventListener("resize", [&](Event&) {
        log.push_back("stage resize " + std::to_string(app->stage().stageWidth()) + "x" +
                      std::to_string(app->stage().stageHeight()));
    });

    // The window reports its new size at once, while the frame has that size after the next step.
    app->window().resize(800, 600);
    EXPECT_EQ(app->window().width(), 800);
    app->step();
    EXPECT_EQ(app->lastFrame()->width(), 800);
    EXPECT_EQ(app->lastFrame()->height(), 600);

    // Full screen takes its size from the screen given in the options, 1280 by 720. Leaving it
    // brings back the 800 by 600 set before, not the size the window started with.
    app->window().setFullScreen(true);
    EXPECT_TRUE(app->window().isFullScreen());
    app->window().setFullScreen(true);  // already: nothing more
    app->step();
    EXPECT_EQ(app->lastFrame()->width(), 1280);

    app->window().setFullScreen(false);
    app->step();
    EXPECT_FALSE(app->window().isFullScreen());
    EXPECT_EQ(app->window().width(), 800);

    app->window().resize(800, 600);  // same size: no event
    app->step();

    // The stage hears of a new size before the window's listeners do. Entering full screen adds an
    // event of its own ahead of the two resizes, while leaving it shows up as resizes alone.
    const std::vector<std::string> expect = {
        "stage resize 800x600",   "window resize 800x600", "window fullscreen",     "stage resize 1280x720",
        "window resize 1280x720", "stage resize 800x600",  "window resize 800x600",
    };
    EXPECT_EQ(log, expect);
}

TEST(HeadlessLoop, QuitEndsTheLoopWithItsStatus) {
    {
        auto app = Application::createHeadless();
        app->stage().addEventListener("enterFrame", [&](Event&) {
            // The frame in which quit is called still runs to its end: asked for while the count
            // is 4, it leaves the count at 5. After that step() returns false and counts nothing
            // more.
            if (app->frameCount() == 4) app->quit(3);
        });
        EXPECT_EQ(app->run(100), 3);
        EXPECT_EQ(app->frameCount(), 5);
        EXPECT_FALSE(app->step());
        EXPECT_EQ(app->frameCount(), 5);
    }
    {
        auto app = Application::createHeadless();
        // A close ends the loop as quit does, with status 0, and frame 2 is still finished, which
        // makes three.
        app->injectAt(2, WindowEvent{WindowEvent::Type::Close});
        EXPECT_EQ(app->run(), 0);  // no frame limit: only the close ends it
        EXPECT_EQ(app->frameCount(), 3);
    }
}

TEST(HeadlessLoop, SoundCompletionArrivesOnTheLoopBeforeEnterFrame) {
    auto app = Application::createHeadless();
    // 100 ms of sound at the mixer's rate.
    int rate = app->mixer().sampleRate();
    // One channel with a tenth of the rate in samples lasts 100 ms whatever rate the mixer uses.
    auto sound = platform::audio::Sound::fromPcm(std::vector<float>(rate / 10, 0.5f), 1, rate);
    auto channel = app->mixer().play(sound);
    std::vector<std::string> log;
    channel->onComplete([&] { log.push_back("complete " + std::to_string(app->frameCount())); });
    app->stage().addEventListener("enterFrame", [&](Event&) {
        // Logs just the two frames around the end of the sound. Frame 6 starts at 92.3 ms, with
        // the sound still playing, and frame 7 at 107.7 ms, so "complete 7" has to come between
        // their two entries.
        if (app->frameCount() >= 6 && app->frameCount() <= 7)
            log.push_back("enterFrame " + std::to_string(app->frameCount()));
    });
    app->run(10);
    // The seventh frame is the first with more than 100 ms behind it.
    EXPECT_EQ(log, (std::vector<std::string>{"enterFrame 6", "complete 7", "enterFrame 7"}));
}

TEST(HeadlessLoop, WindowBackgroundIsTheStageColour) {
    WindowConfig black;
    black.background = 0x000000;
    auto app = Application::createHeadless(black);
    EXPECT_EQ(app->stage().color(), 0x000000u);
    // Draws on demand, without a step having run. The pixel is opaque although the configured
    // colour has no alpha byte.
    EXPECT_EQ(app->renderFrame().getPixel32(5, 5), 0xFF000000u);
    // Without one the stage is white, and only the colour bytes count.
    EXPECT_EQ(Application::createHeadless()->stage().color(), 0xFFFFFFu);
    WindowConfig argb;
    // The top byte, 0x80, is dropped: the stage colour becomes 0x123456.
    argb.background = 0x80123456;
    EXPECT_EQ(Application::createHeadless(argb)->stage().color(), 0x123456u);
}

TEST(HeadlessLoop, FrameShowsTheStage) {
    auto app = Application::createHeadless();
    EXPECT_EQ(app->lastFrame(), nullptr);
    app->stage().setColor(0x336699);
    auto img = std::make_shared<platform::display::BitmapData>(4, 4, false, 0xFFFF0000);
    auto bitmap = std::make_shared<platform::display::Bitmap>(img);
    bitmap->setX(10);
    bitmap->setY(20);
    app->stage().addChild(bitmap);
    app->run(1);
    const auto* frame = app->lastFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width(), 640);
    EXPECT_EQ(frame->height(), 480);
    // The 4 by 4 image at 10,20 covers 10 to 13 across and 20 to 23 down. So 11,21 lies inside it,
    // and 14,24 is the first point past its lower right corner, where the stage shows again.
    EXPECT_EQ(frame->getPixel32(0, 0), 0xFF336699u);
    EXPECT_EQ(frame->getPixel32(11, 21), 0xFFFF0000u);
    EXPECT_EQ(frame->getPixel32(14, 24), 0xFF336699u);

    // Not drawn every frame when asked not to; renderFrame still draws.
    HeadlessOptions options;
    options.renderEveryFrame = false;
    auto quiet = Application::createHeadless({}, options);
    quiet->run(3);
    // Three frames have run, yet there is no image until renderFrame asks for one.
    EXPECT_EQ(quiet->lastFrame(), nullptr);
    EXPECT_EQ(quiet->renderFrame().width(), 640);
    EXPECT_NE(quiet->lastFrame(), nullptr);
}

// The frame the window is shown is the stage drawn straight into the kept
// frame; as an image it is what drawing the stage into an opaque image of the
// stage colour gives, the way frames used to be made.
TEST(HeadlessLoop, TheFrameIsTheStageDrawnIntoAnOpaqueImage) {
    using namespace platform::display;
    auto app = Application::createHeadless();
    Stage& stage = app->stage();
    stage.setColor(0x204060);
    // A fixed seed makes a failure repeatable. The generator's low eight bits are shifted away
    // because the low bits of such a generator repeat after a short cycle; the 24 bits left are
    // just enough for the largest range asked for, 0x1000000.
    std::uint32_t seed = 7;
    auto rnd = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    auto sprite = std::make_shared<BitmapData>(26, 37, true, 0);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 26; ++x)
            sprite->setPixel32(x, y, std::uint32_t(rnd(256)) << 24 | std::uint32_t(rnd(0x1000000)));
    for (int i = 0; i < 400; ++i) {
        auto b = std::make_shared<Bitmap>(sprite, i % 3 == 0);
        // Runs from -10 to almost 650 in hundredths, so that images hang over the left and right
        // edges or lie wholly outside, and most stand between two pixels. The y below is whole and
        // crosses the top and bottom edges.
        b->setX(rnd(660) - 10 + rnd(100) / 100.0);
        b->setY(rnd(500) - 10);
        b->setAlpha(0.2 + rnd(80) / 100.0);
        // Turns eight of the 400 images, those at 0, 50 and so on up to 350, so that drawing at an
        // angle is compared as well.
        if (i % 50 == 0) b->setRotation(rnd(360));
        stage.addChild(b);
    }
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginFill(0xFFCC00, 0.5);
    shape->graphics().drawCircle(320, 240, 100);
    stage.addChild(shape);
    // Holes through to the stage colour, partly clear where the erasing is faint.
    for (double a : {1.0, 0.4}) {
        // The erasing image is opaque, so its strength comes from the alpha set below: 1 for the
        // hole at x 50, 0.4 for the one at x 500. They are added last, over the images and the
        // circle.
        auto hole = std::make_shared<Bitmap>(std::make_shared<BitmapData>(40, 30, true, 0xFF000000));
        hole->setBlendMode(BlendMode::ERASE);
        hole->setAlpha(a);
        hole->setX(a == 1 ? 50 : 500);
        hole->setY(60);
        stage.addChild(hole);
    }
    app->run(1);
    const auto* frame = app->lastFrame();
    ASSERT_NE(frame, nullptr);
    BitmapData expected(640, 480, false, 0xFF204060);
    platform::render::draw(expected, stage);
    // Counts the pixels that differ and checks the sum once, since a check on each of the 307200
    // pixels could flood the output. Not one may be off, even by rounding.
    int differ = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) differ += frame->getPixel32(x, y) != expected.getPixel32(x, y);
    EXPECT_EQ(differ, 0);
    // This point is inside the full-strength hole, which spans 50 to 89 across and 60 to 89 down.
    // It reads opaque black there, not the stage colour 0x204060.
    EXPECT_EQ(frame->getPixel32(60, 70), 0xFF000000u);  // erased through: nothing shows
}

TEST(HeadlessLoop, TheFrameIsKeptFromFrameToFrame) {
    auto app = Application::createHeadless();
    app->step();
    const platform::render::Surface* first = app->frame();
    ASSERT_NE(first, nullptr);
    app->step();
    // The same surface is drawn into again as long as the size stays. After the resize below just
    // the size is checked, so a pointer from frame() should not be kept across one.
    EXPECT_EQ(app->frame(), first);
    EXPECT_EQ(app->frame()->width(), 640);
    app->window().resize(320, 200);
    app->step();
    EXPECT_EQ(app->frame()->width(), 320);
    EXPECT_EQ(app->frame()->height(), 200);
    // The image of a frame follows the frame drawn last.
    app->stage().setColor(0x00FF00);
    app->step();
    EXPECT_EQ(app->lastFrame()->getPixel32(0, 0), 0xFF00FF00u);
    app->stage().setColor(0x0000FF);
    // No step has run since the colour was set: renderFrame draws the stage as it is now.
    EXPECT_EQ(app->renderFrame().getPixel32(0, 0), 0xFF0000FFu);
}

// Frame after frame the window's frame is drawn again only where the stage
// changed, and is the stage drawn whole all the same: after a move, a resize
// and back, a new stage colour, and while it is drawn whole every time.
TEST(HeadlessLoop, FramesDrawnOnlyWhereTheyChangedAreTheStageDrawnWhole) {
    using namespace platform::display;
    auto app = Application::createHeadless();
    Stage& stage = app->stage();
    auto img = std::make_shared<BitmapData>(30, 20, true, 0xC0FF8000);
    std::vector<std::shared_ptr<Bitmap>> bitmaps;
    for (int i = 0; i < 8; ++i) {
        bitmaps.push_back(std::make_shared<Bitmap>(img, i % 2 == 0));
        // Spaced 70 across and 50 down, the 30 by 20 images never overlap, so a change to one
        // touches a small area. The half pixel makes their edges blend with the stage.
        bitmaps.back()->setX(70 * i + 5.5);
        bitmaps.back()->setY(50 * i + 3);
        stage.addChild(bitmaps.back());
    }
    // Draws the whole stage afresh into a new image and counts the pixels in which the last frame
    // differs. A place that should have been repainted and was not shows up here.
    auto differences = [&] {
        const BitmapData& frame = *app->lastFrame();
        BitmapData expected(frame.width(), frame.height(), false, 0xFF000000u | stage.color());
        platform::render::draw(expected, stage);
        int differ = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) differ += frame.getPixel32(x, y) != expected.getPixel32(x, y);
        return differ;
    };
    // The steps build on one another and must stay in this order: each changes the stage and
    // window as the one before left them. The flag says whether the frame after the change has to
    // be repainted in full.
    struct Step {
        const char* name;
        std::function<void()> change;
        bool whole;  // drawn all over again
    } steps[] = {
        {"the first frame", [] {}, true},
        {"a move", [&] { bitmaps[2]->setX(bitmaps[2]->x() + 7.25); }, false},
        {"nothing", [] {}, false},
        {"smaller", [&] { app->window().resize(320, 200); }, true},
        {"a move while smaller", [&] { bitmaps[1]->setY(bitmaps[1]->y() + 3); }, false},
        {"back", [&] { app->window().resize(640, 480); }, true},
        {"a new stage colour", [&] { stage.setColor(0x336699); }, true},
        {"drawn whole",
         [&] {
             // With this off, even the fade of one small image repaints the whole frame. It stays
             // off until the next step turns it on again, where nothing else changes and little
             // may be redrawn.
             app->setRepaintChanges(false);
             bitmaps[3]->setAlpha(0.5);
         },
         true},
        {"only what changes again", [&] { app->setRepaintChanges(true); }, false},
        {"a fade", [&] { bitmaps[4]->setAlpha(0.5); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        app->step();
        EXPECT_EQ(differences(), 0);
        // Adds up the repainted boxes, whose right and lower bounds are exclusive. A moved image
        // covers some 600 pixels at its old place and again at its new one, well below the limit
        // of a tenth: 30720 at 640 by 480 and 6400 at 320 by 200.
        long long area = 0;
        for (const auto& b : app->lastRepainted()) area += (long long)(b.x1 - b.x0) * (b.y1 - b.y0);
        const BitmapData& frame = *app->lastFrame();
        if (step.whole)
            EXPECT_EQ(area, (long long)frame.width() * frame.height());
        else
            EXPECT_LT(area, (long long)frame.width() * frame.height() / 10);
    }
}

TEST(Signal, RemovalDuringEmitSkipsTheRemovedAndDefersTheAdded) {
    Signal<int> signal;
    std::vector<std::string> calls;
    // Declared ahead and captured by reference, because the first handler has to remove one that
    // is added after it. The id is filled in before the first emit.
    Signal<int>::Id b = 0;
    signal.add([&](int v) {
        calls.push_back("a" + std::to_string(v));
        signal.remove(b);
        signal.add([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    b = signal.add([&](int) { calls.push_back("b"); });
    Signal<int>::Id c = 0;
    c = signal.add([&](int) {
        calls.push_back("c");
        // A handler may remove itself while it is being called; it finishes, and is gone from the
        // next emit on.
        signal.remove(c);
    });
    signal.emit(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c"}));
    calls.clear();
    signal.emit(2);
    // Of the first handler's two additions, the one made during emit(1) now runs, and the one made
    // during emit(2) waits in its turn. Removing b a second time does nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "late2"}));
}

}  // namespace

namespace {

// A scene's images freed at once go back to the system a frame's share at a
// time, the frame that freed them paying nothing.
TEST(HeadlessLoop, SparePixelBlocksGoBackAFrameShareAtATime) {
    using platform::display::sparePixelBytes;
    constexpr std::size_t kAll = ~std::size_t(0);
    constexpr std::size_t kShare = Application::kSparePixelBytesPerFrame;
    // The spare blocks belong to the whole process, not to an application, so earlier tests may
    // have left some behind. They are released first, to count from zero.
    platform::display::releaseSparePixelBytes(kAll);
    auto app = Application::createHeadless();
    std::vector<std::size_t> spareAtEnterFrame;
    std::vector<std::shared_ptr<platform::display::BitmapData>> images;
    app->stage().addEventListener("enterFrame", [&](Event&) {
        // Noted before the frame does anything, so an entry shows what earlier frames left. The
        // images are made in the first frame and dropped in the second, and the third entry is the
        // first to show them as spare.
        spareAtEnterFrame.push_back(sparePixelBytes());
        // The first frame lets go of ten images of 1 MB each.
        if (spareAtEnterFrame.size() == 1)
            for (int i = 0; i < 10; ++i) images.push_back(std::make_shared<platform::display::BitmapData>(512, 512));
        if (spareAtEnterFrame.size() == 2) images.clear();
    });
    app->run(6);
    // Ten images of 512 by 512 at four bytes a pixel make 10485760 bytes. The entries below expect
    // two full shares and a smaller or equal rest, so they hold only while kShare is at least a
    // third and at most half of this sum.
    const std::size_t freed = 10 * std::size_t(512 * 512 * 4);
    ASSERT_EQ(spareAtEnterFrame.size(), 6u);
    EXPECT_EQ(spareAtEnterFrame[1], 0u);
    EXPECT_EQ(spareAtEnterFrame[2], freed - kShare);
    EXPECT_EQ(spareAtEnterFrame[3], freed - 2 * kShare);
    EXPECT_EQ(spareAtEnterFrame[4], 0u);
    EXPECT_EQ(spareAtEnterFrame[5], 0u);
}

}  // namespace
