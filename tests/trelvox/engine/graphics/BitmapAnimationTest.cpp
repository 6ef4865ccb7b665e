// The frame player: which frame it shows after so many steps, how it ends,
// follows a shared clock, takes durations of its own and filters frames.
#include "trelvox/engine/graphics/BitmapAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ActorSprites.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"

namespace {

using trelvox::engine::graphics::BitmapAnimation;
using trelvox::engine::graphics::FilterList;
using trelvox::models::actor::Animation;
using trelvox::testing::FrameSpec;
namespace display = platform::display;

class BitmapAnimationTest : public ::testing::Test {
protected:
    // Tests change the shared animation state, the disposeImages setting and the asset scale,
    // which are static and would carry over into the next test.
    void TearDown() override {
        Animation::resetStatics();
        trelvox::engine::Config::reset();
        trelvox::engine::Engine::SCALE = 1;
    }
    // The sprite is kept in the fixture so that tests can reach the model behind the player. A
    // second call replaces it, after which the field refers to the newer player's model.
    std::shared_ptr<BitmapAnimation> player(const FrameSpec& f) {
        sprite = trelvox::testing::makeSprite(1, {f});
        return std::make_shared<BitmapAnimation>(sprite->animations.at(f.id));
    }
    std::shared_ptr<trelvox::models::actor::Sprite> sprite;
};

// Frame index and finished flag after each run of updates of the step length.
TEST_F(BitmapAnimationTest, FrameIndexAfterSteps) {
    struct Case {
        const char* what;
        std::vector<int32_t> durations;
        bool looping;
        int steps;  // of 10 ms
        int frame;
        bool finished;
        double timer;
    };
    // An update adds the elapsed time and advances only when the timer exceeds the frame's
    // duration, then takes that duration off. Ten steps of 10 ms give exactly 100 and stay; the
    // eleventh gives 110, so the next frame starts with 10. A duration of 0 takes nothing off,
    // which is why the timer reaches 40 after four steps.
    const Case cases[] = {
        {"a timer equal to the duration does not advance", {100, 100}, true, 10, 0, false, 100},
        {"one step more does", {100, 100}, true, 11, 1, false, 10},
        {"looping wraps to the first frame", {100, 100}, true, 22, 0, false, 20},
        {"three frames reach the third at the 21st step", {100, 100, 100}, true, 21, 2, false, 10},
        {"and the first again at the 31st", {100, 100, 100}, true, 31, 0, false, 10},
        {"not looping holds the last frame", {50, 50}, false, 10, 1, false, 50},
        {"and ends once its duration is passed", {50, 50}, false, 11, 1, true, 10},
        {"a frame of duration 0 lasts one step", {0, 100}, true, 1, 1, false, 10},
        {"frames of duration 0 advance every step", {0, 0, 0}, true, 4, 1, false, 40},
        {"a finished animation of frames of 0 stays on its last", {0, 0}, false, 5, 1, true, 50},
        {"one frame is finished from the start", {100}, false, 0, 0, true, 0},
        {"one looping frame stays on it", {100}, true, 25, 0, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameSpec f;
        f.durations = c.durations;
        f.looping = c.looping;
        f.colors = {0xFF000001, 0xFF000002, 0xFF000003};
        auto p = player(f);
        for (int i = 0; i < c.steps; ++i) p->update(10);
        EXPECT_EQ(p->getCurrentFrame(), c.frame);
        EXPECT_EQ(p->isFinished(), c.finished);
        EXPECT_DOUBLE_EQ(p->timer, c.timer);
        EXPECT_EQ(p->bitmapData(), sprite->animations.at(0)->frames[std::size_t(c.frame)]) << "the frame shown";
    }
}

TEST_F(BitmapAnimationTest, AtMostOneFrameAdvancesPerUpdate) {
    FrameSpec f;
    f.durations = {100, 100};
    auto p = player(f);
    // 250 exceeds 100, so one frame passes and 150 stays on the timer. The next update makes it
    // 160, which passes one more frame and leaves 60.
    p->update(250);
    EXPECT_EQ(p->getCurrentFrame(), 1);
    EXPECT_EQ(p->timer, 150);
    p->update(10);
    EXPECT_EQ(p->getCurrentFrame(), 0) << "the backlog is worked off in the next update";
    EXPECT_EQ(p->timer, 60);
}

TEST_F(BitmapAnimationTest, ResetAndSetFrameStartPlayingAgain) {
    FrameSpec one;
    one.durations = {30};
    one.looping = false;
    auto p = player(one);
    EXPECT_TRUE(p->isFinished());
    // A single frame that does not loop counts as finished when created, but a reset clears the
    // flag. Its 30 ms must then be exceeded, so three updates of 10 are not enough and the fourth
    // ends it.
    p->reset();
    EXPECT_FALSE(p->isFinished()) << "a reset one-frame animation plays again";
    for (int i = 0; i < 3; ++i) p->update(10);
    EXPECT_FALSE(p->isFinished());
    p->update(10);
    EXPECT_TRUE(p->isFinished()) << "finished once its duration is exceeded";

    FrameSpec three;
    three.durations = {10, 10, 10};
    three.looping = false;
    auto q = player(three);
    // An index outside 0 to 2 falls back to the first frame. The eight updates are more than the
    // four needed to finish, so each round also shows that setFrame restarts a finished animation.
    for (int frame : {-1, 3, 99}) {
        for (int i = 0; i < 8; ++i) q->update(10);
        ASSERT_TRUE(q->isFinished());
        q->setFrame(frame);
        EXPECT_EQ(q->getCurrentFrame(), 0) << frame;
        EXPECT_EQ(q->timer, 0);
        EXPECT_FALSE(q->isFinished());
    }
    q->setFrame(2);
    EXPECT_EQ(q->getCurrentFrame(), 2);
    EXPECT_EQ(q->bitmapData(), sprite->animations.at(0)->frames[2]);
}

TEST_F(BitmapAnimationTest, SynchronisedLoopsFollowTheSharedClock) {
    FrameSpec f;
    f.durations = {20, 20, 20};
    f.sync = true;
    auto p = player(f);
    auto& model = *sprite->animations.at(0);
    auto q = std::make_shared<BitmapAnimation>(sprite->animations.at(0));
    for (int step = 0; step < 6; ++step) {
        // The shared clock moves first and the players then copy its index; in the other order
        // they would be a step behind. After 30 ms it passes the first 20 ms frame and after 50 ms
        // the second, so it ends on index 2.
        Animation::updateAll(10);
        p->update(10);
        q->update(99);  // elapsed takes no part
        EXPECT_EQ(p->getCurrentFrame(), model.sharedFrameIndex);
        EXPECT_EQ(q->getCurrentFrame(), model.sharedFrameIndex) << "every actor of the type shows the same frame";
        EXPECT_EQ(p->bitmapData(), q->bitmapData());
    }
    EXPECT_EQ(model.sharedFrameIndex, 2);

    // Synchronised but not looping: the player's own clock.
    FrameSpec once = f;
    once.looping = false;
    auto other = trelvox::testing::makeSprite(2, {once});
    auto r = std::make_shared<BitmapAnimation>(other->animations.at(0));
    // Three updates bring the player's own timer to 30, past the first 20 ms frame, so it shows
    // the second.
    for (int i = 0; i < 3; ++i) {
        Animation::updateAll(10);
        r->update(10);
    }
    EXPECT_EQ(r->getCurrentFrame(), 1);
}

TEST_F(BitmapAnimationTest, OwnDurationsLeaveTheSharedListAlone) {
    FrameSpec f;
    f.durations = {100, 100, 100};
    auto p = player(f);
    auto other = std::make_shared<BitmapAnimation>(sprite->animations.at(0));
    // The change goes to a list belonging to this player. The model's durations, and those of
    // another player on the same model, stay as they were.
    p->setFrameDuration(1, 30);
    p->setFrameDuration(7, 30);  // out of range: nothing
    EXPECT_EQ(p->getFrameDurations(), (std::vector<int32_t>{100, 30, 100}));
    EXPECT_EQ(other->getFrameDurations(), (std::vector<int32_t>{100, 100, 100}));
    EXPECT_EQ(sprite->animations.at(0)->durations, (std::vector<int32_t>{100, 100, 100}));
    other->setFrameDurations(5);
    EXPECT_EQ(other->getFrameDurations(), (std::vector<int32_t>{5, 5, 5}));
    other->update(6);
    EXPECT_EQ(other->getCurrentFrame(), 1) << "the new durations apply to the next update";
}

// Inverts red, then halves what it is given: applied in order.
class Invert : public display::BitmapFilter {
public:
    std::uint32_t apply(std::uint32_t argb) const override {
        ++calls;
        return argb ^ 0x00FF0000u;
    }
    std::shared_ptr<display::BitmapFilter> clone() const override { return std::make_shared<Invert>(); }
    // Mutable because apply is const yet has to count. A clone starts again at zero.
    mutable int calls = 0;
};
class HalveGreen : public display::BitmapFilter {
public:
    std::uint32_t apply(std::uint32_t argb) const override {
        std::uint32_t g = (argb >> 8) & 0xFF;
        // The mask keeps alpha, red and blue and clears green, so the halved green can be put in
        // without touching the rest. Integer division turns 0xFF into 0x7F.
        return (argb & 0xFFFF00FFu) | ((g / 2) << 8);
    }
    std::shared_ptr<display::BitmapFilter> clone() const override { return std::make_shared<HalveGreen>(); }
};

TEST_F(BitmapAnimationTest, FiltersChainAndFilterEachFrameOnce) {
    FrameSpec f;
    f.width = 2;
    f.height = 2;
    f.durations = {10, 10};
    f.colors = {0xFF00FF00, 0xFFFF8000};
    auto p = player(f);
    auto invert = std::make_shared<Invert>();
    // The order shows in the result: 0xFF00FF00 with red inverted is 0xFFFFFF00, and halving green
    // then gives 0xFFFF7F00.
    p->set_filter(std::make_shared<FilterList>(FilterList{invert, std::make_shared<HalveGreen>()}));
    ASSERT_TRUE(p->bitmapData());
    EXPECT_EQ(p->bitmapData()->getPixel32(0, 0), 0xFFFF7F00u) << "the second filter works on the first one's result";
    EXPECT_EQ(sprite->animations.at(0)->frames[0]->getPixel32(0, 0), 0xFF00FF00u) << "the model's frame stays";
    // Taken after the first frame alone, so it is the cost of filtering one frame. The updates
    // below show the second frame and then the first again; the total only doubles because the
    // first one's filtered image is reused.
    const int once = invert->calls;
    p->update(11);
    p->update(11);
    EXPECT_EQ(p->getCurrentFrame(), 0);
    EXPECT_EQ(invert->calls, 2 * once) << "each frame is filtered once, when first shown";

    // After a reload the filtered frame stays; the others are filtered from the new images.
    auto& model = *sprite->animations.at(0);
    // Only the frame not on show is replaced, so the displayed image must come through
    // framesUpdated unchanged.
    model.frames[1] = std::make_shared<display::BitmapData>(2, 2, true, 0xFF0000FF);
    p->framesUpdated();
    EXPECT_EQ(p->bitmapData()->getPixel32(0, 0), 0xFFFF7F00u);

    p->set_filter(nullptr);
    EXPECT_EQ(p->bitmapData(), model.frames[0]) << "no filter shows the model's own frame";

    // A list without a filter in it filters nothing: the frame, not a blank image.
    f.colors = {0x8000FF00, 0xFFFF8000};
    auto q = player(f);
    // Both an empty list and one holding a null entry must leave the pixels alone, including the
    // half-transparent alpha.
    for (const FilterList& none : {FilterList{}, FilterList{nullptr}}) {
        q->set_filter(std::make_shared<FilterList>(none));
        ASSERT_TRUE(q->bitmapData());
        EXPECT_EQ(q->bitmapData()->getPixel32(1, 1), 0x8000FF00u);
    }
}

TEST_F(BitmapAnimationTest, IsCentredOnItsParentAtTheAssetScale) {
    // The scale is set before the player is built. A 40x21 image then shows as 80x42, and half of
    // that puts its corner at -40, -21.
    trelvox::engine::Engine::SCALE = 2;
    FrameSpec f;
    f.width = 40;
    f.height = 21;
    auto p = player(f);
    EXPECT_EQ(p->x(), -40);
    EXPECT_EQ(p->y(), -21);
    EXPECT_EQ(p->frameDisplayWidth(), 80);
    EXPECT_EQ(p->frameDisplayHeight(), 42);
}

TEST_F(BitmapAnimationTest, DisposedImagesAreNotDrawnOrHandedOut) {
    trelvox::testing::TraceCapture traces;
    trelvox::engine::Config::disposeImages = true;
    FrameSpec f;
    auto p = player(f);
    EXPECT_EQ(p->getCurrentImage(), p->bitmapData()) << "a readable image is handed out";
    // Once the pixels are released, asking for the image yields the shared placeholder and a trace
    // naming the sprite, instead of the dead bitmap.
    sprite->animations.at(0)->frames[0]->dispose();
    EXPECT_EQ(p->getCurrentImage(), Animation::UNLOADED());
    EXPECT_TRUE(traces.contains("Can't get actor image with disposeImages enabled: sprite1"));
}

}  // namespace
