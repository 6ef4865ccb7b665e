// Every transition kind drawn through the software renderer at its start,
// middle and end, against golden images (see support/Golden.h; refresh with
// TRELVOX_UPDATE_GOLDEN=1 and --gtest_filter='Transitions*').
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/render/BitmapDraw.h"
#include "support/EngineHarness.h"
#include "support/Golden.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/transitions/CircleTransitions.h"
#include "trelvox/engine/graphics/transitions/CoverTransitions.h"
#include "trelvox/engine/graphics/transitions/FadeTransitions.h"
#include "trelvox/engine/graphics/transitions/PixelizeTransition.h"
#include "trelvox/engine/graphics/transitions/SlideTransition.h"
#include "trelvox/utils/motion/Tween.h"

namespace {

using namespace trelvox::engine::graphics::transitions;
using platform::display::BitmapData;
using trelvox::engine::Engine;
using trelvox::testing::EngineHarness;
using trelvox::testing::matchesGolden;
using trelvox::utils::motion::TweenManager;

// Runs the engine's screen transitions on a 64 by 48 stage and checks their pictures, completion,
// traces and clean-up. A transition is made, started, stepped by run, drawn, captured by
// screenshot and at last cleaned up; drawing is a separate call because stepping does not do it.
// Stage size and scale are statics of Engine, and the tween manager and the bubbles' random source
// are shared too, so tests set or seed what they depend on before making a transition.
constexpr const char* kConfig = R"({"stageWidth":64,"stageHeight":48,"gameScale":1,"scales":["1x"],"initSceneID":0})";
constexpr std::uint32_t kRed = 0xFF0000;

class TransitionsTest : public ::testing::Test {
protected:
    TransitionsTest() : harness(kConfig, 64, 48) {}
    // Puts the blue background on colorLayer and the blocks on master, the two layers that the
    // slide transitions are given.
    void SetUp() override {
        engine = &harness.start(false);
        // A scene to look at: a blue background under four coloured blocks.
        auto& back = engine->colorLayer->graphics();
        back.clear();
        back.beginFill(0x3050A0);
        back.drawRect(0, 0, 64, 48);
        back.endFill();
        scene = std::make_shared<platform::display::Shape>();
        const std::uint32_t colours[] = {0xE04040, 0x40C040, 0xE0C020, 0xF0F0F0};
        for (int i = 0; i < 4; ++i) {
            scene->graphics().beginFill(colours[i]);
            // Each block lies 14 to the right of and 8 below the one before: the first starts at
            // (4, 6) and the last at (46, 30), ending at (58, 42), inside the stage.
            scene->graphics().drawRect(4 + 14 * i, 6 + 8 * i, 12, 12);
            scene->graphics().endFill();
        }
        engine->master->addChild(scene);
    }
    // Draws the harness's whole display tree into a new opaque black frame, so nothing of an
    // earlier picture can show through.
    BitmapData screenshot() const {
        BitmapData frame(64, 48, false, 0xFF000000u);
        platform::render::draw(frame, *harness.universal);
        return frame;
    }
    // Advances the tweens and the transition as the engine's steps would.
    static void run(Transition& t, int ms) {
        // Time passes in whole steps of 10 ms: 50 gives five steps, 0 gives none, and 25 would be
        // rounded up to 30. Tweens go first so that the transition's own update sees their new
        // values.
        for (int done = 0; done < ms; done += 10) {
            TweenManager::update(10);
            t.update(10);
        }
    }

    // Declared before the harness, so it is built first and destroyed last, and is there for the
    // harness's whole life.
    trelvox::testing::TraceCapture traces;
    EngineHarness harness;
    // Points at the engine that harness.start returns by reference; the fixture does not own it.
    Engine* engine = nullptr;
    std::shared_ptr<platform::display::Shape> scene;
};

TEST_F(TransitionsTest, EachKindAtItsStartMiddleAndEnd) {
    // Holds a factory and not a finished transition, so each kind is built only when its turn
    // comes, after the one before has been cleaned up.
    struct Kind {
        const char* name;
        std::function<std::shared_ptr<Transition>(Engine&)> make;
    };
    const std::vector<Kind> kinds = {
        {"fade-in", [](Engine&) { return std::make_shared<FadeInTransition>(0.1, kRed); }},
        {"fade-out", [](Engine&) { return std::make_shared<FadeOutTransition>(0.1); }},
        {"crossfade",
         [](Engine& e) {
             auto t = std::make_shared<CrossfadeTransition>(e.root->shared_from_this(), 0.1);
             return t;
         }},
        {"slide-up",
         [](Engine& e) {
             return std::make_shared<SlideTransition>(e.master, e.colorLayer, 0.1, SlideTransition::SLIDE_UP);
         }},
        {"slide-right",
         [](Engine& e) {
             return std::make_shared<SlideTransition>(e.master, e.colorLayer, 0.1, SlideTransition::SLIDE_RIGHT);
         }},
        {"circle-in", [](Engine&) { return std::make_shared<CircleTransition>(Transition::IN, 0.1); }},
        {"circle-out", [](Engine&) { return std::make_shared<CircleTransition>(Transition::OUT, 0.1, kRed); }},
        {"bubbles-in", [](Engine&) { return std::make_shared<BubblesTransition>(Transition::IN, 0.1, 12); }},
        {"bubbles-out", [](Engine&) { return std::make_shared<BubblesTransition>(Transition::OUT, 0.1, 12, kRed); }},
        {"pixelize-out", [](Engine&) { return std::make_shared<PixelizeTransition>(0.1, 1, 8); }},
        {"pixelize-in", [](Engine&) { return std::make_shared<PixelizeTransition>(0.1, 8, 1); }},
        {"rectangle-in", [](Engine&) { return std::make_shared<RectangleTransition>(Transition::IN, 0.1, kRed); }},
        {"rectangle-out", [](Engine&) { return std::make_shared<RectangleTransition>(Transition::OUT, 0.1, 0); }},
        {"blinds-in", [](Engine&) { return std::make_shared<BlindsTransition>(Transition::IN, 0.1, 4, kRed); }},
        {"blinds-out", [](Engine&) { return std::make_shared<BlindsTransition>(Transition::OUT, 0.1, 4, 0); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Seeded anew for every kind, so the bubbles' golden images do not depend on how many
        // random numbers earlier kinds drew or on the order of the list.
        BubblesTransition::random().seed(11);
        std::shared_ptr<Transition> t = k.make(*engine);
        t->start();
        ASSERT_TRUE(t->isActive());
        const std::string base = std::string("tests/trelvox/engine/graphics/golden/transition-") + k.name;
        // The times are added up, not counted from the start: 0, then 50, then 50 more make 100
        // ms, the full 0.1 s of every kind above.
        const std::pair<int, const char*> moments[] = {{0, "start"}, {50, "middle"}, {50, "end"}};
        for (const auto& [ms, moment] : moments) {
            run(*t, ms);
            t->draw();
            // The file name joins kind and moment, as in transition-fade-in-middle.png, so
            // renaming either one needs a new golden image.
            EXPECT_TRUE(matchesGolden(screenshot(), base + "-" + moment + ".png")) << moment;
        }
        EXPECT_TRUE(t->isComplete());
        t->cleanup();
        t->cleanup();  // a second one does nothing
        // The layer must be empty again, or this kind's leftovers would appear in the next kind's
        // pictures.
        EXPECT_EQ(engine->transitionLayer->numChildren(), 0);
    }
}

// The pictures of the scene are drawn anew each frame: a block that moved
// leaves nothing behind where it was.
TEST_F(TransitionsTest, ScenePicturesLeaveNoGhosts) {
    const std::vector<std::function<std::shared_ptr<Transition>()>> kinds = {
        [] { return std::make_shared<RectangleTransition>(Transition::IN, 1, kRed); },
        [] { return std::make_shared<CircleTransition>(Transition::OUT, 1, kRed); },
        [] { return std::make_shared<PixelizeTransition>(1, 1, 1); },
        [this] { return std::make_shared<SlideTransition>(engine->master, engine->colorLayer, 1, "left"); },
    };
    // The four blocks go away so that a green pixel can only come from the one block that moves.
    engine->master->removeChild(scene);
    auto block = std::make_shared<platform::display::Shape>();
    block->graphics().beginFill(0x00FF00);
    block->graphics().drawRect(0, 0, 6, 6);
    block->graphics().endFill();
    engine->master->addChild(block);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(i);
        // Put back each round, since the round before left it at x 40. It covers x 29 to 34 and y
        // 21 to 26, around the middle of the stage, and the pixel read at (31, 23) lies inside it.
        block->setX(29);
        block->setY(21);
        auto t = kinds[i]();
        t->start();
        // The 3 is the slide's index in kinds and must follow it if the list changes. The other
        // kinds are caught halfway through their 1 s.
        run(*t, i == 3 ? 1000 : 500);  // the slide shows the live scene alone at its end
        t->draw();
        EXPECT_EQ(screenshot().getPixel(31, 23), 0x00FF00u);
        block->setX(40);
        // No time passes between the two draws, so only the block's move can change the picture.
        // It now covers x 40 to 45: (42, 23) must be green and (31, 23) must not.
        t->draw();
        const BitmapData after = screenshot();
        EXPECT_EQ(after.getPixel(42, 23), 0x00FF00u);
        EXPECT_NE(after.getPixel(31, 23), 0x00FF00u);
        t->cleanup();
    }
}

// Screens of no size or of no number: every kind runs its time out and
// draws nothing, rather than making images of impossible sizes.
TEST_F(TransitionsTest, ScreensOfNoSizeDrawNothing) {
    struct Screen {
        int width, height;
        double scale;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In turn: no width, a negative height, a scale that is no number, a scale of zero, and a
    // width of 1073741824, which times 48 rows is far beyond a 32-bit pixel count.
    const Screen screens[] = {{0, 48, 1}, {64, -5, 1}, {64, 48, nan}, {64, 48, 0}, {1 << 30, 48, 1}};
    const std::vector<std::function<std::shared_ptr<Transition>()>> kinds = {
        [] { return std::make_shared<FadeOutTransition>(0.05); },
        [this] { return std::make_shared<CrossfadeTransition>(engine->root->shared_from_this(), 0.05); },
        [this] { return std::make_shared<SlideTransition>(engine->master, engine->colorLayer, 0.05, "up"); },
        [] { return std::make_shared<CircleTransition>(Transition::IN, 0.05); },
        [] { return std::make_shared<BubblesTransition>(Transition::IN, 0.05); },
        [] { return std::make_shared<PixelizeTransition>(0.05, 1, 15); },
        [] { return std::make_shared<RectangleTransition>(Transition::IN, 0.05, 0); },
        [] { return std::make_shared<BlindsTransition>(Transition::OUT, 0.05, 10, 0); },
    };
    for (const Screen& s : screens) {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " at " + std::to_string(s.scale) +
                         ", kind " + std::to_string(i));
            // Set before the transition is made, so that its constructor and start both see the
            // odd screen. The halves are fields of their own and do not follow the full sizes, so
            // they are set as well.
            Engine::screenWidth = s.width;
            Engine::screenHeight = s.height;
            Engine::screenWidthHalf = s.width / 2;
            Engine::screenHeightHalf = s.height / 2;
            Engine::SCALE = s.scale;
            auto t = kinds[i]();
            t->start();
            // 50 ms is the whole 0.05 s, so completion is due even where there is nothing to show.
            run(*t, 50);
            t->draw();
            EXPECT_TRUE(t->isComplete());
            t->cleanup();
        }
    }
}

TEST_F(TransitionsTest, InvalidDirections) {
    struct Case {
        std::function<std::shared_ptr<Transition>()> make;
        // What isComplete says straight after construction; start is not called in this test.
        bool completeAtOnce;
        // Null means that no message at all may be traced.
        const char* trace;
    };
    const std::vector<Case> cases = {
        {[] { return std::make_shared<RectangleTransition>("In", 1, 0); }, true, "Invalid transition direction: In"},
        {[] { return std::make_shared<BlindsTransition>(Transition::THROUGH, 1, 10, 0); }, true,
         "Invalid transition direction: through"},
        {[this] { return std::make_shared<SlideTransition>(engine->master, engine->colorLayer, 1, "UP"); }, true,
         "Invalid slide direction: UP"},
        // The circle and bubbles kinds say nothing and run their time.
        {[] { return std::make_shared<CircleTransition>("sideways", 1); }, false, nullptr},
        {[] { return std::make_shared<BubblesTransition>("sideways", 1); }, false, nullptr},
    };
    for (const Case& c : cases) {
        // Without this, a message from the case before could satisfy this one, or break a case
        // that expects silence.
        traces.clear();
        auto t = c.make();
        EXPECT_EQ(t->isComplete(), c.completeAtOnce);
        if (c.trace) {
            EXPECT_TRUE(traces.contains(c.trace)) << c.trace;
        } else {
            EXPECT_TRUE(traces.messages().empty());
        }
    }
}

TEST_F(TransitionsTest, DurationsAndTheirTweens) {
    // Exactly 0 is over at birth; under a millisecond completes inside start;
    // a negative one at the first step.
    Transition none(0);
    EXPECT_TRUE(none.isActive() && none.isComplete());
    FadeOutTransition brief(0.0005);
    // Construction alone does not finish a short fade, unlike one of exactly 0; it takes the call
    // to start.
    EXPECT_FALSE(brief.isComplete());
    brief.start();
    EXPECT_TRUE(brief.isComplete());
    brief.cleanup();
    FadeInTransition backwards(-1);
    backwards.start();
    EXPECT_FALSE(backwards.isComplete());
    run(backwards, 10);
    EXPECT_TRUE(backwards.isComplete());
    backwards.cleanup();
    // A fade of 0.5 s is at half opacity 25 steps in.
    FadeOutTransition half(0.5);
    half.start();
    run(half, 250);
    EXPECT_DOUBLE_EQ(half.rect->alpha(), 0.5);
    run(half, 250);
    EXPECT_TRUE(half.isComplete());
    // The rectangle stays fully opaque once the fade is over, and its alpha is read before cleanup
    // ends the transition.
    EXPECT_DOUBLE_EQ(half.rect->alpha(), 1);
    half.cleanup();
}

TEST_F(TransitionsTest, BubbleGrids) {
    struct Case {
        int width, height, bubbles;
        // The number of bubble centres expected: 48 is 6 rows of 8 on 640 by 480, and 40 is 5 rows
        // of 8 on 1280 by 720.
        std::size_t made;
        // The expected values match the row height times the square root of 2, rounded up: 480 / 6
        // = 80 gives 113.1 and so 114, while 720 / 5 = 144 gives 203.6 and so 204.
        double endRadius;
    };
    const Case cases[] = {
        {640, 480, 50, 48, 114},
        {1280, 720, 50, 40, 204},
        {640, 480, 1, 0, 0},   // fewer bubbles than the aspect ratio: no row
        {640, 480, -3, 0, 0},  // no grid at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.bubbles));
        // The grid depends on the shape of the screen, so the size is set before the bubbles are
        // made.
        Engine::screenWidth = c.width;
        Engine::screenHeight = c.height;
        BubblesTransition b(Transition::OUT, 1, c.bubbles);
        b.start();
        // Positions and radius are read between start and cleanup, while the transition is still
        // set up.
        EXPECT_EQ(b.bubblePositions.size(), c.made);
        EXPECT_EQ(b.endRadius, c.endRadius);
        b.cleanup();
    }
}

}  // namespace
