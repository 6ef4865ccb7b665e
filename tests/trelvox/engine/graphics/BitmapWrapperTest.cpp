// Attached images: where they show for their parent's anchor and the asset
// scale, and how moving their origin keeps them in place.
#include "trelvox/engine/graphics/BitmapWrapper.h"

#include <gtest/gtest.h>

#include "trelvox/engine/Engine.h"
#include "trelvox/utils/Utils.h"
#include "trelvox/utils/motion/Tween.h"

namespace {

using trelvox::engine::Engine;
using trelvox::engine::graphics::BitmapWrapper;
namespace display = platform::display;

// Engine::SCALE and the tween list are static, so each test sets up and takes down what it shares
// with the tests after it.
class BitmapWrapperTest : public ::testing::Test {
protected:
    // With a scale of 2, positions in image units and on the display differ, so a missing
    // multiplication shows.
    void SetUp() override { Engine::SCALE = 2; }
    void TearDown() override {
        // Without these resets a later test would start at this scale, with tweens still running
        // on its time.
        Engine::SCALE = 1;
        trelvox::utils::motion::TweenManager::resetStatics();
    }
    std::shared_ptr<BitmapWrapper> wrap() {
        return std::make_shared<BitmapWrapper>(
            std::make_shared<display::Bitmap>(std::make_shared<display::BitmapData>(8, 8)));
    }
};

TEST_F(BitmapWrapperTest, ShowsAtItsPositionScaledMinusTheAnchor) {
    auto w = wrap();
    EXPECT_EQ(w->cacheParentAnchor, trelvox::utils::Utils::zero);
    EXPECT_EQ(w->getChildAt(0), w->img);
    // The image position is multiplied by the scale and the anchor is then taken off: 10 * 2 - 0 =
    // 20 here, and 10 * 2 - 16 = 4 once the anchor is set.
    w->set_imgX(10);
    EXPECT_EQ(w->x(), 20);
    auto anchor = std::make_shared<platform::geom::Point>(16, 0);
    w->cacheParentAnchor = anchor;
    // The same value is set again so that the position is worked out anew with the anchor just
    // assigned.
    w->set_imgX(10);
    EXPECT_EQ(w->x(), 4);
    anchor->x = 6;  // the parent moves its anchor in place
    // The wrapper shares the anchor point, so after a change in place this call is enough: 20 - 6
    // = 14.
    w->updatePosition();
    EXPECT_EQ(w->x(), 14);
}

TEST_F(BitmapWrapperTest, MovingTheOriginKeepsTheImageWhereItIs) {
    auto w = wrap();
    w->set_imgX(10);
    w->set_imgY(10);
    ASSERT_EQ(w->x(), 20);
    // The origin of 5 is 10 at scale 2: the wrapper moves on by 10 and the image inside moves back
    // by 10, so their sum stays 20.
    w->setOrigin(5, 5);
    EXPECT_EQ(w->x(), 30);
    EXPECT_EQ(w->y(), 30);
    EXPECT_EQ(w->img->x(), -10);
    EXPECT_EQ(w->img->y(), -10);
    EXPECT_EQ(w->x() + w->img->x(), 20) << "the image's pixels stay in place";
    w->setRotation(90);
    // A quarter turn with y pointing down takes (-10, -10) to (10, -10); added to the wrapper's
    // (30, 30) that is (40, 20).
    const auto corner = w->localToGlobal({-10, -10});
    EXPECT_EQ(corner.x, 40) << "and turn about the origin";
    EXPECT_EQ(corner.y, 20);

    Engine::SCALE = 1;
    w->updateScale();
    // Image position and origin are both scaled anew, (10 + 5) * 1 = 15, while the inner offset
    // keeps the value setOrigin gave it at scale 2.
    EXPECT_EQ(w->x(), 15) << "the position follows the new scale";
    EXPECT_EQ(w->img->x(), -10) << "the image inside does not";
}

TEST_F(BitmapWrapperTest, TheScaleChangeNoticeReachesImagesOnTheDisplayList) {
    auto parent = std::make_shared<display::Sprite>();
    auto w = wrap();
    parent->addChild(w);
    w->set_imgX(10);
    ASSERT_EQ(w->x(), 20);
    Engine::SCALE = 3;
    // The walk the engine runs over its display tree when the scale changes.
    trelvox::utils::Utils::applyToAllChildren(*parent, [](const std::shared_ptr<display::DisplayObject>& o) {
        // Objects that do not listen for the scale, such as the bitmap inside the wrapper, give a
        // null cast and are passed over.
        if (auto* listener = dynamic_cast<trelvox::models::EngineScaleUpdateListener*>(o.get()))
            listener->updateScale(trelvox::models::ViewSettings{});
    });
    EXPECT_EQ(w->x(), 30);
}

TEST_F(BitmapWrapperTest, TweensAreMadeOnceAndMoveTheImage) {
    auto w = wrap();
    auto& props = w->get_tweenProps();
    // The same object must come back, or a running tween could not be paused or cancelled through
    // a later call.
    EXPECT_EQ(&w->get_tweenProps(), &props);
    props.cancel();  // never started: nothing happens
    EXPECT_FALSE(props.xy.active);
    // With no easing function half the time gives half the way: x is 5 after 50 of 100 ms, shown
    // at 5 * 2 = 10.
    props.xy.tween(0, 10, 0, 4, nullptr, 100);
    props.pause();
    // Time that passes during a pause does not count. If it did, the next 50 ms would end the
    // tween at 10.
    trelvox::utils::motion::TweenManager::update(50);
    EXPECT_EQ(w->get_imgX(), 0);
    props.unpause();
    trelvox::utils::motion::TweenManager::update(50);
    EXPECT_EQ(w->get_imgX(), 5);
    EXPECT_EQ(w->x(), 10);
    props.cancel();
    // These 50 ms would have carried a live tween on to 10.
    trelvox::utils::motion::TweenManager::update(50);
    EXPECT_EQ(w->get_imgX(), 5) << "a cancelled tween leaves what it applied";
}

}  // namespace
