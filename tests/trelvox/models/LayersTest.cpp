// Scene layers as display objects: how interactive layers follow the camera
// and empty themselves, and how background layers choose their parallax,
// wrap their repeated copies, scroll and animate.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "support/TraceCapture.h"
#include "platform/display/Bitmap.h"
#include "trelvox/models/background/Backgrounds.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"

namespace trelvox::testing {
namespace {

using models::ViewSettings;
using models::background::ImageBackground;
using models::background::ScrollingBackground;
using models::scene::Layer;
using models::scene::TileLayer;
using models::scene::layers::BackgroundLayer;
using models::scene::layers::ScrollingBitmap;
using platform::display::BitmapData;

// The scene is twice as wide as the screen and exactly as high, so a camera can travel 640 pixels
// across and none down. The parallax and wrapping numbers in the tests below rest on these sizes.
ViewSettings view(bool pixelSnap = false) {
    ViewSettings v;
    v.screenWidth = 640;
    v.screenHeight = 480;
    v.sceneWidth = 1280;
    v.sceneHeight = 480;
    v.pixelSnap = pixelSnap;
    return v;
}

// The tiles span 40 x 32 = 1280 by 15 x 32 = 480 pixels, the same as the scene of view(). The
// vertical factor stays 1 unless a test passes its own.
std::shared_ptr<Layer> layer(double sfx, double sfy = 1) {
    return std::make_shared<Layer>(1, "L", 0, sfx, sfy, 1, std::nullopt,
                                   std::make_shared<TileLayer>(1, nullptr, 40, 15, 32, 32));
}

TEST(LayerTest, ChildrenAndTheOpacityAndBlendModeOfTheData) {
    // An opacity of 1.7 lies outside the valid range on purpose, and the named blend mode lets the
    // test see it handed down to the tiles.
    auto l = std::make_shared<Layer>(1, "L", 0, 1, 1, 1.7, platform::display::BlendMode::ADD,
                                     std::make_shared<TileLayer>(1, nullptr, 1, 1, 32, 32));
    ASSERT_EQ(l->numChildren(), 3);
    EXPECT_EQ(l->getChildAt(0), l->tiles);
    EXPECT_EQ(l->getChildAt(1), l->actorContainer);
    EXPECT_EQ(l->getChildAt(2), l->overlay);
    EXPECT_EQ(l->alpha(), 1.0) << "held within 0 and 1";
    EXPECT_EQ(l->tiles->blendMode(), platform::display::BlendMode::ADD) << "the tiles blend as their layer";
    // Without a tile layer the child list holds two entries, so child indexes shift by one against
    // an ordinary layer. A NaN opacity reads as fully opaque, and an absent blend mode as NORMAL.
    Layer hud(-1, "__hud__", -1, 0, 0, std::nan(""), std::nullopt, nullptr);
    EXPECT_EQ(hud.numChildren(), 2);
    EXPECT_EQ(hud.alpha(), 1.0);
    EXPECT_EQ(hud.blendMode(), platform::display::BlendMode::NORMAL);
}

TEST(LayerTest, FollowingTheCameraWithPixelSnapping) {
    auto l = layer(0.5);
    // Snapping rounds the camera before the factor is applied: 101.6 becomes 102, then 51. The
    // overlay takes the rounded camera without the factor, while the tile column is counted from
    // the unrounded product 50.8.
    l->updatePosition(view(true), 101.6, 0, 10);
    EXPECT_EQ(l->x(), -51) << "the rounded camera 102 times 0.5";
    EXPECT_EQ(l->overlay->x(), 102);
    EXPECT_EQ(l->cameraOldX, 1) << "trunc(trunc(50.8) / 32)";

    auto m = layer(1);
    m->updatePosition(view(true), 10, 0, 10);
    // The flag is cleared by hand, so a true seen later can come only from a following update.
    // With snapping it follows the 32 pixel tile column: cameras 10 and 20 both fall in column 0,
    // and 40 falls in column 1.
    m->cameraMoved = false;  // as after a drawing pass
    m->updatePosition(view(true), 20, 0, 10);
    EXPECT_FALSE(m->cameraMoved) << "still within the first tile";
    m->updatePosition(view(true), 40, 0, 10);
    EXPECT_TRUE(m->cameraMoved);
}

TEST(LayerTest, FollowingTheCameraWithoutPixelSnapping) {
    auto l = layer(1);
    EXPECT_TRUE(l->cameraMoved) << "a new layer draws its tiles once";
    // The first update is needed before the flag is cleared, because it replaces the start values
    // of the old camera position. Otherwise the next update would be compared with those start
    // values and not with a real position.
    l->updatePosition(view(), 0, 0, 10);
    EXPECT_EQ(l->cameraOldX, 0) << "the start values are replaced";
    l->cameraMoved = false;
    // A quarter of a pixel stays within the same tile and the same whole pixel, yet it counts as a
    // move here, unlike with snapping.
    l->updatePosition(view(), 0.25, 0, 10);
    EXPECT_TRUE(l->cameraMoved) << "any move counts";
    EXPECT_EQ(l->x(), -0.25);
    EXPECT_EQ(l->overlay->x(), 0.25) << "the overlay draws in view coordinates";

    auto fixed = layer(0, 0);
    fixed->updatePosition(view(), 0, 0, 10);
    fixed->cameraMoved = false;
    // Both factors are 0, so a camera at 300, 200 gives the same scroll position as one at 0, 0.
    // The product is negated for the layer's place, which leaves x at negative zero; it equals 0
    // and shows its sign only to signbit.
    fixed->updatePosition(view(), 300, 200, 10);
    EXPECT_FALSE(fixed->cameraMoved) << "a layer that does not scroll never moves";
    EXPECT_EQ(fixed->x(), 0);
    EXPECT_TRUE(std::signbit(fixed->x()));
    // NaN times a factor of 0 is still NaN, and NaN is unequal to every number, so the comparison
    // with the old position reports a change even on a fixed layer.
    fixed->updatePosition(view(), std::nan(""), 0, 10);
    EXPECT_TRUE(fixed->cameraMoved) << "a NaN compares as a move";
}

TEST(LayerTest, ClearEmptiesAllButTheTiles) {
    auto l = layer(1);
    auto tile = std::make_shared<models::scene::Tile>(0, -1, "", 0, nullptr, nullptr, nullptr, nullptr);
    l->tiles->setTileAt(0, 0, tile);
    // An attached image is held twice, as a child of the layer and in attachedImages, and clear
    // has to drop both. With two of them, a walk that skipped an entry while removing would leave
    // a fourth child behind.
    for (int i = 0; i < 2; ++i) {
        auto image = std::make_shared<platform::display::Bitmap>();
        l->addChild(image);
        l->attachedImages.push_back(image);
    }
    l->actorContainer->addChild(std::make_shared<platform::display::Sprite>());
    l->overlay->graphics().drawRect(0, 0, 4, 4);
    l->clear();
    EXPECT_EQ(l->numChildren(), 3);
    EXPECT_TRUE(l->attachedImages.empty());
    EXPECT_EQ(l->actorContainer->numChildren(), 0);
    EXPECT_TRUE(l->overlay->graphics().empty());
    // The tile layer object keeps its place as child 0, while the tile set in it above is gone and
    // noTiles is raised again.
    EXPECT_EQ(l->getChildAt(0), l->tiles);
    EXPECT_EQ(l->tiles->tileCount(), 0);
    EXPECT_TRUE(l->tiles->noTiles);
}

// ---- background layers ----

std::shared_ptr<BitmapData> image(int w, int h) { return std::make_shared<BitmapData>(w, h, true, 0xFF336699); }

// A background layer over a background made here, its frames in place.
std::shared_ptr<BackgroundLayer> background(std::shared_ptr<ImageBackground> bg,
                                            std::vector<std::shared_ptr<BitmapData>> frames, bool custom = false,
                                            double sfx = 0, double sfy = 0) {
    // The model is attached by hand with its frames, first image and loaded flag already set. This
    // has to precede load, which builds the layer's bitmap or scrolling bitmap from the model. An
    // empty frame list leaves the model with a null image.
    auto l = std::make_shared<BackgroundLayer>(2, "Back", 0, sfx, sfy, 1, std::nullopt, -1, custom);
    bg->frames = std::move(frames);
    bg->img = bg->frames.empty() ? nullptr : bg->frames.front();
    bg->graphicsLoaded = true;
    l->model = std::move(bg);
    l->load(view());
    return l;
}

// The arguments are in a different order from the constructor's: repeats comes first here and last
// there, so tests can ask for a repeating image without naming durations or parallax factors.
std::shared_ptr<ImageBackground> plain(bool repeats = false, std::vector<int32_t> durations = {}, double px = 0,
                                       double py = 0) {
    return std::make_shared<ImageBackground>(9, -1, "Sky", std::move(durations), px, py, repeats);
}

TEST(BackgroundLayerTest, APlainImageTakesItsParallaxFromItsSize) {
    // An image of 960 has 320 pixels more than the screen, spread over the camera's 640 pixels of
    // travel: 320 / 640 = 0.5. At camera 640 the layer stands at -320 and its right edge meets the
    // screen's. An image as wide as the screen has nothing to spare, and one as wide as the scene
    // or wider gets factor 0 too.
    struct Case {
        int width;
        double factor;
        double xAt640;
    } cases[] = {{960, 0.5, -320}, {1280, 0, 0}, {640, 0, 0}, {2000, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto l = background(plain(), {image(c.width, 480)});
        EXPECT_EQ(l->getBitmap(), l->bitmap);
        EXPECT_EQ(l->scrollFactorX, c.factor);
        // The image is as high as the screen, so there is nothing to scroll vertically.
        EXPECT_EQ(l->scrollFactorY, 0);
        l->updatePosition(view(), 640, 0, 10);
        EXPECT_EQ(l->x(), c.xAt640);
    }
    // The same 960 pixel image would get 0.5 from its size; the custom flag keeps the
    // constructor's 0.25 and 0.75 instead.
    auto custom = background(plain(), {image(960, 480)}, true, 0.25, 0.75);
    EXPECT_EQ(custom->scrollFactorX, 0.25) << "a custom scroll keeps the layer's own factors";
}

TEST(BackgroundLayerTest, ARepeatingImageWrapsItsCopiesAroundTheCamera) {
    // The 640 by 480 screen needs 7 by 5 copies of the 100 pixel image, so one tiled block is 700
    // by 500. Nine such blocks in a three by three grid cover the screen wherever the offset lies
    // within a block.
    auto l = background(plain(true, {}, 0.5, 0), {image(100, 100)});
    ScrollingBitmap* s = l->scrollingBitmap();
    ASSERT_TRUE(s);
    ASSERT_TRUE(l->model->repeated);
    EXPECT_EQ(s->cacheWidth, 700) << "tiled past the screen in whole copies";
    EXPECT_EQ(s->numChildren(), 9);
    // 1001 x 0.5 is 500.5, which ends as the whole offset -500. That is less than one block of
    // 700, so nothing folds yet.
    l->updatePosition(view(), 1001, 0, 10);
    EXPECT_EQ(s->xPos, -500);
    l->updatePosition(view(), 1500, 0, 10);
    EXPECT_EQ(s->xPos, -50) << "-750 folds back within one copy";
    // Block 0 sits at the offset itself, block 2 one width to its right (-50 + 700 = 650) and
    // block 4 one height of 500 above. Their order in images matters to whoever moves them.
    EXPECT_EQ(s->images[0]->x(), -50);
    EXPECT_EQ(s->images[2]->x(), 650);
    EXPECT_EQ(s->images[4]->y(), -500);
    EXPECT_EQ(l->x(), 0) << "the layer itself stays";
}

TEST(BackgroundLayerTest, AScrollingBackgroundMovesAPixelAStepAndJumpsBack) {
    // The last two arguments are the speeds across and down. A speed of -10 gives -1 pixel an
    // update here, and a speed of 20 gives 2 in a later test.
    auto bg = std::make_shared<ScrollingBackground>(9, -1, "Clouds", std::vector<int32_t>{}, 0, 0, true, -10, 0);
    // The image is 700 wide and already covers the screen, so one copy's width, where the offset
    // jumps back, is 700.
    auto l = background(bg, {image(700, 480)});
    ScrollingBitmap* s = l->scrollingBitmap();
    ASSERT_TRUE(s);
    l->updatePosition(view(), 0, 0, 10);
    EXPECT_EQ(s->images[0]->x(), -1);
    // Together with the update above, these 699 make 700 updates of one pixel, which brings the
    // offset to a full copy width. The 701st puts it at 0, where the neighbouring copy shows the
    // same picture as at -700.
    for (int i = 2; i <= 700; ++i) l->updatePosition(view(), 0, 0, 10);
    EXPECT_EQ(s->images[0]->x(), -700);
    l->updatePosition(view(), 0, 0, 10);
    EXPECT_EQ(s->images[0]->x(), 0) << "past one copy the offset starts again";

    s->stop();
    for (int i = 0; i < 5; ++i) l->updatePosition(view(), 0, 0, 10);
    EXPECT_EQ(s->images[0]->x(), 0) << "stopped, it stays";
    s->start();
    l->updatePosition(view(), 0, 0, 10);
    EXPECT_EQ(s->images[0]->x(), -1) << "and goes on from its offset";
}

TEST(BackgroundLayerTest, ScrollSpeedAndFactorsFromScripts) {
    // Loading gives this image a horizontal factor of 0.5 from its size. The later setScrollFactor
    // replaces it, which is why camera 100 moves the layer by 100 and not by 50.
    auto still = background(plain(), {image(960, 480)});
    still->setScrollSpeed(5, 5);
    still->updatePosition(view(), 0, 0, 10);
    EXPECT_EQ(still->x(), 0) << "a plain image ignores a scroll speed";
    still->setScrollFactor(1, 0);
    still->updatePosition(view(), 100, 0, 10);
    EXPECT_EQ(still->x(), -100);

    auto repeating = background(plain(true), {image(100, 100)});
    repeating->setScrollSpeed(20, 0);
    repeating->updatePosition(view(), 0, 0, 10);
    EXPECT_EQ(repeating->scrollingBitmap()->images[0]->x(), 2) << "a repeating image scrolls once asked";
}

TEST(BackgroundLayerTest, FramesChangeOnTheirDurations) {
    auto f0 = image(64, 64), f1 = image(64, 64);
    // Updates come in steps of 10, so frame 0 with duration 100 is left on the tenth update and
    // frame 1 with duration 50 on the fifteenth. A frame changes on the update that reaches its
    // duration, not on the one after, hence nine zeros and five ones.
    auto l = background(plain(false, {100, 50}), {f0, f1});
    ASSERT_TRUE(l->isAnimated);
    std::vector<int> shown;
    for (int i = 0; i < 16; ++i) {
        l->updatePosition(view(), 0, 0, 10);
        shown.push_back(l->bitmap->bitmapData() == f1);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0}));
    auto other = image(8, 8);
    l->setImage(other);
    EXPECT_EQ(l->bitmap->bitmapData(), other);
    EXPECT_EQ(l->currIndex, 0);
}

// A frame held cropped is shown cropped as large as its whole image, so the
// layer's size, parallax and bounds are the whole image's; a layer with
// another blend shows the whole image made again.
TEST(BackgroundLayerTest, AFrameHeldCroppedStandsForItsWholeImage) {
    // An absent blend mode and a named NORMAL must behave alike. Only ADD among these needs the
    // whole image, clear border included.
    struct Case {
        const char* what;
        std::optional<platform::display::BlendMode> blend;
        bool shownCropped;
    } cases[] = {
        {"normal blend", std::nullopt, true},
        {"normal blend named", platform::display::BlendMode::NORMAL, true},
        {"another blend", platform::display::BlendMode::ADD, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto held = image(40, 30);
        // The crop gives the corner of the held part inside the whole image, then the whole
        // image's size: the 40 by 30 pixels belong at 500, 200 of a 960 by 480 picture.
        const platform::display::ImageCrop crop{500, 200, 960, 480};
        auto whole = image(960, 480);
        auto bg = plain(false, {100, 50});
        bg->frames = {held, whole};
        // crops runs parallel to frames, index by index, and an empty entry marks a frame that is
        // held whole.
        bg->crops = {crop, std::nullopt};
        bg->img = held;
        bg->graphicsLoaded = true;
        auto l = std::make_shared<BackgroundLayer>(2, "Back", 0, 0, 0, 1, c.blend, -1, false);
        l->model = bg;
        l->load(view());
        EXPECT_EQ(l->scrollFactorX, 0.5) << "the parallax of a 960 pixel wide image";
        EXPECT_EQ(l->cacheWidth, 960);
        EXPECT_EQ(l->cacheHeight, 480);
        EXPECT_EQ(l->bitmap->localBounds(), platform::geom::Rectangle(0, 0, 960, 480));
        EXPECT_EQ(l->bitmap->crop().has_value(), c.shownCropped);
        if (c.shownCropped) {
            EXPECT_EQ(l->bitmap->bitmapData(), held);
            EXPECT_EQ(l->bitmap->crop()->x, 500);
        } else {
            // The remade image puts the held pixels back at their corner, so 500, 200 is the first
            // filled pixel and 499, 200, just left of it, is clear.
            ASSERT_EQ(l->bitmap->bitmapData()->width(), 960);
            EXPECT_EQ(l->bitmap->bitmapData()->getPixel32(500, 200), 0xFF336699u);
            EXPECT_EQ(l->bitmap->bitmapData()->getPixel32(499, 200), 0u);
        }
        // The next frame is whole, the one after cropped again.
        for (int i = 0; i < 10; ++i) l->updatePosition(view(), 0, 0, 10);
        EXPECT_EQ(l->bitmap->bitmapData(), whole);
        EXPECT_FALSE(l->bitmap->crop());
        for (int i = 0; i < 5; ++i) l->updatePosition(view(), 0, 0, 10);
        EXPECT_EQ(l->bitmap->crop().has_value(), c.shownCropped);
        EXPECT_EQ(l->bitmap->localBounds().width, 960);
        // An image given at run time is shown whole.
        auto given = image(8, 8);
        l->setImage(given);
        EXPECT_FALSE(l->bitmap->crop());
        EXPECT_EQ(l->bitmap->localBounds().width, 8);
    }
}

TEST(BackgroundLayerTest, AMissingBackgroundShowsNothing) {
    TraceCapture traces;
    // No background has been set up under id 77 and no model is attached, so load finds nothing,
    // warns and adds no child. Later calls must cope with a layer that has no bitmap.
    auto none = std::make_shared<BackgroundLayer>(2, "Back", 0, 1, 1, 1, std::nullopt, 77, false);
    none->load(view());
    EXPECT_TRUE(traces.contains("Warning: Could not load a background. Ignoring..."));
    EXPECT_EQ(none->numChildren(), 0);
    none->updatePosition(view(), 50, 0, 10);
    EXPECT_EQ(none->x(), -50) << "it still scrolls, empty";
    none->setImage(image(4, 4));  // no plain bitmap to change
    EXPECT_EQ(none->numChildren(), 0);

    // Here the model exists but its first frame is null, which also ends with no child and no
    // animation.
    auto missingFirst = background(plain(), {nullptr});
    EXPECT_EQ(missingFirst->numChildren(), 0);
    EXPECT_FALSE(missingFirst->isAnimated);
}

}  // namespace
}  // namespace trelvox::testing
