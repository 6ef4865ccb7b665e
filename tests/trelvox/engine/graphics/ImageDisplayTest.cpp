// Images shown on layers from scripts: attaching, order among the layer's
// children, tweens and filters.

#include <gtest/gtest.h>

#include "platform/display/Bitmap.h"
#include "platform/display/Filters.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/ImageDisplay.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::engine::graphics {
namespace {

namespace display = platform::display;
using models::scene::Layer;

// Checks the static ImageDisplay calls against real Layer and Actor objects, reading the outcome
// from the image's parent, its place among the children and the holder's attachedImages list. A
// test wraps small bitmaps, attaches them, then reorders, moves, tweens or filters them. Attaching
// also takes an image off its former holder, so the tests move images without removing them first.
// Tweens advance only when a test calls TweenManager::update, which makes their values exact at a
// chosen millisecond.
class ImageDisplayTest : public ::testing::Test {
protected:
    // The tween manager is static and outlives the fixture, so a tween left over here would be
    // advanced by the next test's update calls.
    void TearDown() override { utils::motion::TweenManager::resetStatics(); }
    static ImageDisplay::Image wrap() {
        return std::make_shared<BitmapWrapper>(
            std::make_shared<display::Bitmap>(std::make_shared<display::BitmapData>(4, 4)));
    }
    static std::shared_ptr<Layer> layer() {
        return std::make_shared<Layer>(1, "layer", 0, 1, 1, 1, display::BlendMode::NORMAL, nullptr);
    }
};

TEST_F(ImageDisplayTest, AttachingPlacesTheImageOnceAndBackOnlyForBack) {
    auto l = layer();
    // Places are counted from here because the layer starts with children of its own, and an image
    // in front goes after them.
    const int before = l->numChildren();  // the layer's own children
    auto front = wrap(), middle = wrap(), back = wrap();
    ImageDisplay::attachImageToLayer(front, l.get(), 3, 4, ImageDisplay::FRONT);
    ImageDisplay::attachImageToLayer(middle, l.get(), 0, 0);
    ImageDisplay::attachImageToLayer(back, l.get(), 0, 0, ImageDisplay::BACK);
    // Front was put at index before and middle at before + 1; inserting back at 0 then moved both
    // up by one.
    EXPECT_EQ(ImageDisplay::getOrderForImage(front), before + 1);  // behind it: the back one
    EXPECT_EQ(ImageDisplay::getOrderForImage(middle), before + 2);
    EXPECT_EQ(ImageDisplay::getOrderForImage(back), 0);
    EXPECT_EQ(front->get_imgX(), 3);
    EXPECT_EQ(front->get_imgY(), 4);
    ImageDisplay::attachImageToLayer(front, l.get(), 0, 0);
    EXPECT_EQ(l->attachedImages.size(), 3u) << "attached twice, listed once";
    // Onto another layer: off the first one's children and list.
    auto other = layer();
    // No removeImage comes first: attaching alone takes front off the old layer, whose list falls
    // from 3 to 2.
    ImageDisplay::attachImageToLayer(front, other.get(), 0, 0);
    EXPECT_EQ(l->attachedImages.size(), 2u);
    EXPECT_EQ(front->parent(), other.get());
    ImageDisplay::removeImage(front);
    EXPECT_EQ(front->parent(), nullptr);
    EXPECT_TRUE(other->attachedImages.empty());
    ImageDisplay::removeImage(front);  // no parent: nothing
    // A null image or a null layer must be ignored; the test passes here as long as neither call
    // crashes.
    ImageDisplay::attachImageToLayer(nullptr, l.get(), 0, 0);
    ImageDisplay::attachImageToLayer(wrap(), nullptr, 0, 0);
}

TEST_F(ImageDisplayTest, AnImageOnAnActorSharesItsAnchorAndLeavesItForALayer) {
    engine::ActorSpec spec;
    spec.physicsMode = engine::PhysicsMode::MINIMAL_PHYSICS;
    auto actor = std::make_shared<engine::Actor>(nullptr, spec);
    auto img = wrap(), behind = wrap();
    ImageDisplay::attachImageToActor(img, actor.get(), 5, 6);
    ImageDisplay::attachImageToActor(behind, actor.get(), 0, 0, ImageDisplay::BACK);
    EXPECT_EQ(img->cacheParentAnchor, actor->cacheAnchor) << "the same point, not a copy";
    EXPECT_EQ(ImageDisplay::getOrderForImage(behind), 0);
    EXPECT_EQ(actor->attachedImages.size(), 2u);
    auto l = layer();
    // The move goes from an actor to a layer, so the actor's list must drop img and keep only
    // behind.
    ImageDisplay::attachImageToLayer(img, l.get(), 1, 1);
    EXPECT_EQ(actor->attachedImages.size(), 1u);
    EXPECT_EQ(img->parent(), l.get());
    EXPECT_EQ(img->cacheParentAnchor, actor->cacheAnchor) << "a layer keeps the anchor it had";
    ImageDisplay::attachImageToActor(wrap(), nullptr, 0, 0);
}

TEST_F(ImageDisplayTest, OrderChangesStayWithinTheParentsChildren) {
    auto l = layer();
    auto a = wrap(), b = wrap();
    ImageDisplay::attachImageToLayer(a, l.get(), 0, 0);
    ImageDisplay::attachImageToLayer(b, l.get(), 0, 0);
    // Taken after both images are on, so the valid orders are 0 to last.
    const int last = l->numChildren() - 1;
    ASSERT_EQ(ImageDisplay::getOrderForImage(b), last);
    // b is already in front, so neither call may push it past the last index; the two calls to the
    // back below check the same at index 0.
    ImageDisplay::bringImagetoFront(b);
    ImageDisplay::bringImageForward(b);
    EXPECT_EQ(ImageDisplay::getOrderForImage(b), last);
    ImageDisplay::bringImageToBack(b);
    ImageDisplay::bringImageBack(b);
    EXPECT_EQ(ImageDisplay::getOrderForImage(b), 0);
    ImageDisplay::bringImageForward(b);
    EXPECT_EQ(ImageDisplay::getOrderForImage(b), 1);
    // Orders out of range are ignored and not clamped: clamping -1 would put b at 0, yet it stays
    // at 1.
    for (int order : {-1, last + 1, 1000000}) {
        ImageDisplay::setOrderForImage(b, order);
        EXPECT_EQ(ImageDisplay::getOrderForImage(b), 1) << order;
    }
    ImageDisplay::setOrderForImage(b, last);
    EXPECT_EQ(ImageDisplay::getOrderForImage(b), last);
    // An image without a parent has no order and reports -1, as null does, and the calls that
    // change the order leave both alone.
    auto loose = wrap();
    EXPECT_EQ(ImageDisplay::getOrderForImage(loose), -1);
    EXPECT_EQ(ImageDisplay::getOrderForImage(nullptr), -1);
    ImageDisplay::bringImageForward(loose);
    ImageDisplay::setOrderForImage(nullptr, 0);
}

TEST_F(ImageDisplayTest, TweensRestartFromThePresentValue) {
    auto img = wrap();
    ImageDisplay::moveImageBy(img, 10, 0);
    utils::motion::TweenManager::update(500);
    // After 500 ms x is 5, so the new target is 5 + 10 = 15. Counting from the first tween's
    // target would end at 20.
    ImageDisplay::moveImageBy(img, 10, 0);  // from where it is now
    utils::motion::TweenManager::update(1000);
    EXPECT_DOUBLE_EQ(img->get_imgX(), 15);
    // Durations are in seconds but update takes milliseconds, so 0.2 ends at 200. The three tweens
    // change different properties and must run side by side without replacing one another.
    ImageDisplay::fadeImageTo(img, 0.5, 0.2);
    ImageDisplay::spinImageBy(img, 90, 0.2);
    ImageDisplay::growImageTo(img, 2, 3, 0.2);
    utils::motion::TweenManager::update(200);
    EXPECT_DOUBLE_EQ(img->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(img->rotation(), 90);
    EXPECT_DOUBLE_EQ(img->scaleX(), 2);
    EXPECT_DOUBLE_EQ(img->scaleY(), 3);
    ImageDisplay::moveImageTo(nullptr, 1, 1);
}

TEST_F(ImageDisplayTest, FiltersGoOnTheBitmapInCallOrder) {
    auto img = wrap();
    auto one = std::make_shared<display::ColorMatrixFilter>(), two = std::make_shared<display::ColorMatrixFilter>();
    ImageDisplay::setFilterForImage(img, one);
    ImageDisplay::setFilterForImage(img, two);
    // An assertion that stops the test, because the indexing below would read past the end of a
    // shorter list.
    ASSERT_EQ(img->img->filters().size(), 2u);
    EXPECT_EQ(img->img->filters()[0], one);
    EXPECT_EQ(img->img->filters()[1], two);
    EXPECT_TRUE(img->filters().empty()) << "the wrapper's own filters are left alone";
    ImageDisplay::clearFiltersForImage(img);
    EXPECT_TRUE(img->img->filters().empty());
}

}  // namespace
}  // namespace trelvox::engine::graphics
