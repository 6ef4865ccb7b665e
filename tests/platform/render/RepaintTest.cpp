// A repaint draws again only what changed since the last one, and gives the
// pixels of clearing the frame and drawing it all: after every kind of change
// to every scene of the catalogue, and when nothing changed it draws nothing.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Scenes.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Filters.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/render/Damage.h"

using namespace platform::display;
using platform::render::PaintedFrame;
using platform::render::PixelBox;
using platform::render::Region;
using platform::render::SoftwareRenderer;
using platform::render::SoftwareSettings;
using platform::render::Surface;

namespace {

constexpr std::uint32_t kBackground = 0xFF183048;

// Every object under the root, the root first, in drawing order.
void collect(const DisplayObjectPtr& o, std::vector<DisplayObjectPtr>& out) {
    // The list holds shared pointers, so an object that a change removes from the tree stays alive
    // while the test goes on through the list. The root is at index 0, which lets the caller skip
    // it by starting at 1.
    out.push_back(o);
    if (o->isContainer())
        for (const auto& c : static_cast<DisplayObjectContainer&>(*o).children()) collect(c, out);
}

std::string firstDifference(const Surface& a, const Surface& b) {
    return scenes::firstDifference(a, b, "drawn again", "drawn whole");
}

long long areaOf(const std::vector<PixelBox>& boxes) {
    long long a = 0;
    // Boxes are half open, so the width is x1 - x0. The cast comes before the product to keep it
    // from overflowing int. Overlapping boxes would be counted twice.
    for (const PixelBox& b : boxes) a += (long long)(b.x1 - b.x0) * (b.y1 - b.y0);
    return a;
}

// A kind of change that can be tried on an arbitrary object. The return value tells the test
// whether it applied, so that a change which does not fit is skipped and not compared.
struct Change {
    const char* name;
    // False when the object has nothing of the kind to change.
    std::function<bool(DisplayObject&)> apply;
};

const std::vector<Change>& changes() {
    // Built on the first call and kept, so the reference returned stays valid for the whole run.
    // The functions hold no state: what they do depends on the object alone, and applying one
    // again changes it further.
    static const std::vector<Change> all = {
        {"move by part of a pixel",
         [](DisplayObject& o) {
             // Fractions move the edges off the pixel grid, so the area drawn again must take in
             // partly covered pixels at both the old and the new place.
             o.setX(o.x() + 3.25);
             o.setY(o.y() - 1.5);
             return true;
         }},
        {"move by whole pixels",
         [](DisplayObject& o) {
             o.setX(o.x() - 2);
             return true;
         }},
        {"fade",
         [](DisplayObject& o) {
             o.setAlpha(o.alpha() * 0.5);
             return true;
         }},
        {"hide",
         [](DisplayObject& o) {
             // Toggles instead of hiding, so an object that a scene starts with hidden appears,
             // and its area must be drawn although nothing of it was painted before.
             o.setVisible(!o.visible());
             return true;
         }},
        {"scale and turn",
         [](DisplayObject& o) {
             o.setScaleX(o.scaleX() * 1.5);
             o.setRotation(o.rotation() + 20);
             return true;
         }},
        {"recolour",
         [](DisplayObject& o) {
             o.setColorTransform(ColorTransform(1, 0.5, 0.25, 1, 30, 0, 0, 0));
             return true;
         }},
        {"filter",
         [](DisplayObject& o) {
             ColorMatrixFilter::Matrix m = ColorMatrixFilter::kIdentity;
             // Entry 0 is the factor of red for the red output and entry 4 its offset, so a red of
             // 100 becomes 0.2 * 100 + 90 = 110. The other rows stay as in the identity.
             m[0] = 0.2;
             m[4] = 90;
             o.setFilters({std::make_shared<ColorMatrixFilter>(m)});
             return true;
         }},
        {"blend mode",
         [](DisplayObject& o) {
             // Picks a mode that differs from the current one in either case, so the change is
             // real even for objects that already multiply.
             o.setBlendMode(o.blendMode() == BlendMode::MULTIPLY ? BlendMode::ADD : BlendMode::MULTIPLY);
             return true;
         }},
        {"pixels written",
         [](DisplayObject& o) {
             if (o.kind() != DisplayKind::BITMAP) return false;
             const auto& bd = static_cast<Bitmap&>(o).bitmapData();
             if (!bd) return false;
             // The pixels change in place while the bitmap keeps the same image object. A repaint
             // that compared just pointers would miss it, and other bitmaps showing the same image
             // have to be drawn again too.
             bd->fillRect({1, 1, 3, 2}, 0xFF40FF40);
             return true;
         }},
        {"other image",
         [](DisplayObject& o) {
             if (o.kind() != DisplayKind::BITMAP) return false;
             // The new image may differ in size and is half transparent, so the old area has to be
             // uncovered and what lies below has to show through the new one.
             static_cast<Bitmap&>(o).setBitmapData(std::make_shared<BitmapData>(5, 4, true, 0x80FF00FF));
             return true;
         }},
        {"drawing",
         [](DisplayObject& o) {
             // The kind is tested before the cast, since static_cast does no checking of its own.
             // Other kinds yield a null pointer and the change is skipped.
             Graphics* g = o.kind() == DisplayKind::SHAPE    ? &static_cast<Shape&>(o).graphics()
                           : o.kind() == DisplayKind::SPRITE ? &static_cast<Sprite&>(o).graphics()
                                                             : nullptr;
             if (!g) return false;
             // Adds to whatever is already drawn and does not clear it, so the object's extent can
             // grow.
             g->beginFill(0x30C0F0, 0.75);
             g->drawCircle(6, 5, 4);
             g->endFill();
             return true;
         }},
        {"tile",
         [](DisplayObject& o) {
             if (o.kind() != DisplayKind::TILEMAP) return false;
             auto& tm = static_cast<Tilemap&>(o);
             if (tm.tiles().empty()) return false;
             // The tile's fields are written directly, with no call on the map, so the repaint has
             // to find the difference from the tile's values.
             Tile& t = *tm.tiles().front();
             t.x += 1;
             t.alpha *= 0.5;
             return true;
         }},
        {"to the front",
         [](DisplayObject& o) {
             DisplayObjectContainer* p = o.parent();
             // An object without a parent, such as one removed earlier, has no place in an order,
             // and a single child cannot change its place. If the object is in front already the
             // call changes nothing, which the comparison also accepts.
             if (!p || p->numChildren() < 2) return false;
             p->setChildIndex(o.shared_from_this(), p->numChildren() - 1);
             return true;
         }},
        {"taken away",
         [](DisplayObject& o) {
             DisplayObjectContainer* p = o.parent();
             if (!p) return false;
             // The former area must be filled with what lay behind. A removed container takes its
             // children along; those later in the list are then changed outside the tree, and the
             // frame must not alter.
             p->removeChild(&o);
             return true;
         }},
    };
    return all;
}

// The scenes drawn from their root alone, which is what a repaint draws.
bool drawnByItsRoot(const scenes::Scene& s) {
    // A repaint takes a root, a target and a background but no matrix, colour transform, clip or
    // blend mode, so scenes that need one of those cannot be reproduced by it and are left out.
    return s.root && s.matrix == platform::geom::Matrix() && !s.colorTransform && !s.clipRect &&
           s.blendMode == BlendMode::NORMAL && !s.smoothing;
}

// Makes the reference frame. A new renderer for each call carries nothing over from earlier
// frames, and a single band keeps splitting out of the result.
void drawWhole(const DisplayObject& root, Surface& target, bool direct) {
    target.clear(kBackground);
    SoftwareSettings settings;
    settings.directCompositing = direct;
    settings.bands = 1;
    SoftwareRenderer(settings).render(root, target, {});
}

TEST(Repaint, DrawsWhatDrawingTheWholeFrameDraws) {
    for (bool direct : {true, false})
        for (const Change& change : changes()) {
            // The scenes are made anew for each change, so damage done by one kind of change does
            // not reach the next.
            for (scenes::Scene& s : scenes::fresh()) {
                if (!drawnByItsRoot(s)) continue;
                SCOPED_TRACE(s.name + ", " + change.name + (direct ? "" : ", through cairo"));
                std::vector<DisplayObjectPtr> objects;
                collect(s.root, objects);
                SoftwareSettings settings;
                settings.directCompositing = direct;
                settings.repaintShare = 1;  // only what changed, however much
                SoftwareRenderer renderer(settings);
                // Holds what the last repaint put on the target. It has to stay with the same
                // target through the loop, because each repaint compares the tree with it and then
                // updates it.
                PaintedFrame painted;
                Surface target(s.width, s.height), whole(s.width, s.height);
                renderer.repaint(*s.root, target, kBackground, painted);
                // A few objects of each scene, one after another, each drawn again.
                const std::size_t stride = objects.size() / 6 + 1;
                for (std::size_t i = 1; i < objects.size(); i += stride) {
                    if (!change.apply(*objects[i])) continue;
                    renderer.repaint(*s.root, target, kBackground, painted);
                    drawWhole(*s.root, whole, direct);
                    ASSERT_EQ(firstDifference(target, whole), "") << "after changing object " << i;
                }
                // The loop may end with a change that was skipped, but the last applied one has
                // been painted, so this call finds the tree as it was left.
                renderer.repaint(*s.root, target, kBackground, painted);
                EXPECT_TRUE(renderer.lastRepainted().empty()) << "nothing changed, yet it drew again";
            }
        }
}

TEST(Repaint, DrawsOnlyAroundWhatChanged) {
    auto root = std::make_shared<Sprite>();
    auto ground = std::make_shared<Bitmap>(std::make_shared<BitmapData>(200, 150, true, 0xFF204020));
    root->addChild(ground);
    auto image = std::make_shared<BitmapData>(8, 8, true, 0xFFFF8000);
    std::vector<std::shared_ptr<Bitmap>> bitmaps;
    for (int i = 0; i < 20; ++i) {
        bitmaps.push_back(std::make_shared<Bitmap>(image));
        // Twenty 8 x 8 images stand in a grid of five columns and four rows, 30 apart. The gaps of
        // 22 pixels keep changes to different images from touching.
        bitmaps.back()->setX(30 * (i % 5) + 3);
        bitmaps.back()->setY(30 * (i / 5) + 2);
        root->addChild(bitmaps.back());
    }
    SoftwareRenderer renderer;
    PaintedFrame painted;
    Surface target(200, 150);
    renderer.repaint(*root, target, kBackground, painted);
    EXPECT_EQ(renderer.lastRepainted(), (std::vector<PixelBox>{{0, 0, 200, 150}}));

    // Image 7 is in column 2, row 1, at (63, 32). Moved by 1, old and new together span x 63 to 72
    // and y 32 to 40; one more pixel on each side gives 62, 31, 73, 41.
    bitmaps[7]->setX(bitmaps[7]->x() + 1);
    renderer.repaint(*root, target, kBackground, painted);
    // The old place and the new one, with a pixel to spare on each side.
    EXPECT_EQ(renderer.lastRepainted(), (std::vector<PixelBox>{{62, 31, 73, 41}}));

    // A changed background, another target or a forgotten frame is drawn whole.
    renderer.repaint(*root, target, 0xFF000000, painted);
    EXPECT_EQ(areaOf(renderer.lastRepainted()), 200 * 150);
    // Same size, same tree and same background, yet its pixels have not been painted. Each of
    // these calls also records its frame, so the next one differs from it in a single respect.
    Surface other(200, 150);
    renderer.repaint(*root, other, 0xFF000000, painted);
    EXPECT_EQ(areaOf(renderer.lastRepainted()), 200 * 150);
    painted.forget();
    renderer.repaint(*root, other, 0xFF000000, painted);
    EXPECT_EQ(areaOf(renderer.lastRepainted()), 200 * 150);
    renderer.repaint(*root, other, 0xFF000000, painted);
    EXPECT_TRUE(renderer.lastRepainted().empty());

    // Far apart changes are drawn apart; most of the frame changed, all of it.
    bitmaps[0]->setAlpha(0.5);
    bitmaps[19]->setAlpha(0.5);
    renderer.repaint(*root, other, 0xFF000000, painted);
    EXPECT_EQ(renderer.lastRepainted(), (std::vector<PixelBox>{{2, 1, 12, 11}, {122, 91, 132, 101}}));
    root->setX(1);  // the root's own place is not drawn
    renderer.repaint(*root, other, 0xFF000000, painted);
    EXPECT_TRUE(renderer.lastRepainted().empty());
    ground->setAlpha(0.9);
    renderer.repaint(*root, other, 0xFF000000, painted);
    EXPECT_EQ(renderer.lastRepainted(), (std::vector<PixelBox>{{0, 0, 200, 150}}));
}

// Layers of art drawn at half size, the middle one fading slowly, as a
// board's backdrop pulses: a step of the fade that draws the same 8-bit alpha
// draws nothing again, and every frame, drawn from the layers' resampled
// pixels, is what sampling them afresh draws.
TEST(Repaint, ASlowFadeOfScaledLayersDrawsWhatDrawingAfreshDraws) {
    for (bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "straight to pixman" : "through cairo");
        auto root = std::make_shared<Sprite>();
        std::vector<std::shared_ptr<Bitmap>> layers;
        for (int i = 0; i < 3; ++i) {
            // The lowest layer is opaque and the two above it have alpha that varies from pixel to
            // pixel, so a wrong blend or resampling of the middle one would show in the result.
            auto bd = std::make_shared<BitmapData>(240, 180, i != 0, 0);
            for (int y = 0; y < 180; ++y)
                for (int x = 0; x < 240; ++x)
                    bd->setPixel32(x, y,
                                   std::uint32_t(i == 0 ? 255 : (x * 3 + y + 60 * i) % 256) << 24 |
                                       std::uint32_t((x * 5 + i * 70) % 256) << 16 | std::uint32_t(y * 7 % 256) << 8 |
                                       std::uint32_t(40 * i));
            auto layer = std::make_shared<Bitmap>(bd);
            layer->setSmoothing(true);
            layer->setScaleX(0.5);
            layer->setScaleY(0.5);
            root->addChild(layer);
            layers.push_back(layer);
        }
        SoftwareSettings settings;
        settings.directCompositing = direct;
        SoftwareRenderer renderer(settings);
        PaintedFrame painted;
        // Half of 240 x 180 is exactly the frame, so edges play no part and the whole frame
        // depends on the layers.
        Surface target(120, 90), whole(120, 90);
        const double alphas[] = {0.7, 0.7, 0.7004, 0.75, 0.5, 0.5, 0.9995, 1.0};
        for (std::size_t i = 0; i < std::size(alphas); ++i) {
            // On the direct path 0.9995 * 255 is 254.9 and rounds to 255, the same as 1.0, so step
            // 7 draws nothing; step 2 is a small move of the same sort. Through cairo just an
            // equal alpha counts as unchanged. The first frame has no predecessor and must be
            // drawn.
            const bool same8Bits = i > 0 && (alphas[i] == alphas[i - 1] || (direct && (i == 2 || i == 7)));
            layers[1]->setAlpha(alphas[i]);
            renderer.repaint(*root, target, kBackground, painted);
            drawWhole(*root, whole, direct);
            ASSERT_EQ(firstDifference(target, whole), "") << "at alpha " << alphas[i];
            // Checked in both directions: drawing again for an equal alpha fails, and so does
            // skipping a step that changes it.
            EXPECT_EQ(renderer.lastRepainted().empty(), same8Bits) << "at alpha " << alphas[i];
        }
    }
}

// An opaque backdrop drawn over the whole frame hides what lies below it,
// which is then neither cleared nor drawn; what changes below or above it
// comes out as drawing everything does, in bands or not.
TEST(Repaint, AnOpaqueBackdropOverTheFrameHidesWhatLiesBelow) {
    for (int bands : {1, 4}) {
        SCOPED_TRACE(std::to_string(bands) + " bands");
        auto root = std::make_shared<Sprite>();
        auto below = std::make_shared<Shape>();
        below->graphics().beginFill(0xFF0000, 1);
        below->graphics().drawRect(0, 0, 30, 20);
        below->graphics().endFill();
        root->addChild(below);
        // Made without transparency, so it can hide what is below. At half scale its 100 x 80
        // pixels cover the 50 x 40 frame exactly, with nothing to spare.
        auto ground = std::make_shared<BitmapData>(100, 80, false, 0);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x)
                ground->setPixel32(x, y, std::uint32_t(x * 2) << 16 | std::uint32_t(y * 3) << 8);
        auto backdrop = std::make_shared<Bitmap>(ground);
        backdrop->setSmoothing(true);
        backdrop->setScaleX(0.5);
        backdrop->setScaleY(0.5);
        root->addChild(backdrop);
        // Half transparent and later at fractional positions, so whatever was left underneath
        // shows through it and its smoothed edges.
        auto above = std::make_shared<Bitmap>(std::make_shared<BitmapData>(9, 7, true, 0x8040C0FF));
        above->setSmoothing(true);
        root->addChild(above);
        SoftwareSettings settings;
        // The frame is split into bands shared by two threads, while the reference is drawn in one
        // band, so a seam between bands would appear as a difference.
        settings.bands = bands;
        settings.threads = 2;
        SoftwareRenderer renderer(settings);
        PaintedFrame painted;
        Surface target(50, 40), whole(50, 40);
        for (int frame = 0; frame < 6; ++frame) {
            below->setX(frame * 3);
            above->setX(frame * 4.5);
            above->setY(frame * 2.25);
            // At the last frames the backdrop no longer covers the frame.
            if (frame >= 4) backdrop->setX(5);
            renderer.repaint(*root, target, kBackground, painted);
            drawWhole(*root, whole, true);
            ASSERT_EQ(firstDifference(target, whole), "") << "frame " << frame;
        }
    }
}

// A crowd that moves all over is drawn whole, and compared with the last
// frame only now and then; once it stands still, only what changes is drawn.
TEST(Repaint, ACrowdMovingAllOverIsDrawnWholeUntilItStops) {
    auto root = std::make_shared<Sprite>();
    auto image = std::make_shared<BitmapData>(3, 3, true, 0xFF80FF80);
    std::vector<std::shared_ptr<Bitmap>> crowd;
    for (int i = 0; i < 5000; ++i) {
        crowd.push_back(std::make_shared<Bitmap>(image));
        root->addChild(crowd.back());
    }
    SoftwareRenderer renderer;
    PaintedFrame painted;
    Surface target(160, 120), whole(160, 120);
    auto place = [&](int frame) {
        for (int i = 0; i < int(crowd.size()); ++i) {
            // 157 and 117 are the frame's size less 3, so a 3 x 3 image stays inside: the largest
            // x is 156 and its last column 158. The frame number shifts the positions, so images
            // move at each step and some wrap round.
            crowd[std::size_t(i)]->setX((i * 7 + frame * 3) % 157);
            crowd[std::size_t(i)]->setY((i * 13 + frame * 5) % 117);
        }
    };
    for (int frame = 0; frame < 40; ++frame) {
        place(frame);
        renderer.repaint(*root, target, kBackground, painted);
        EXPECT_EQ(areaOf(renderer.lastRepainted()), 160 * 120) << frame;
    }
    int still = 0;
    // Comparison with the last frame happens just now and then while things move, so a still crowd
    // may be drawn whole a few more times. The loop waits for the first empty repaint, and the
    // limit of 40 keeps a failure from looping forever.
    while (still < 40 && !renderer.lastRepainted().empty()) {
        renderer.repaint(*root, target, kBackground, painted);
        ++still;
    }
    EXPECT_LT(still, 40) << "a still crowd keeps being drawn whole";
    crowd[10]->setAlpha(0.5);
    renderer.repaint(*root, target, kBackground, painted);
    // One faded 3 x 3 image needs a tiny area, so a limit of half the frame, 9600 pixels, leaves
    // room for margins and still rules out a full redraw.
    EXPECT_LT(areaOf(renderer.lastRepainted()), 160 * 120 / 2);
    drawWhole(*root, whole, true);
    EXPECT_EQ(firstDifference(target, whole), "");
}

// Boxes are added in the order listed and the result is compared in order too. In the side by side
// case a gap of one column is bridged: the joined box has 200 pixels against 190 for the two, a
// small price for one box fewer. A box with x0 equal to x1 covers nothing and is dropped.
TEST(Repaint, RegionMergesNearBoxesAndKeepsFewBoxes) {
    struct Case {
        const char* name;
        std::vector<PixelBox> added;
        std::vector<PixelBox> boxes;
    } cases[] = {
        {"apart", {{0, 0, 10, 10}, {100, 100, 110, 110}}, {{0, 0, 10, 10}, {100, 100, 110, 110}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 20, 20}}},
        {"inside", {{0, 0, 50, 50}, {5, 5, 20, 20}}, {{0, 0, 50, 50}}},
        {"side by side", {{0, 0, 10, 10}, {11, 0, 20, 10}}, {{0, 0, 20, 10}}},
        // The merge of two makes a third one worth merging.
        {"in a chain", {{0, 0, 10, 10}, {400, 0, 410, 10}, {10, 0, 400, 10}}, {{0, 0, 410, 10}}},
        {"empty", {{5, 5, 5, 9}}, {}},
    };
    for (const Case& c : cases) {
        Region r;
        for (const PixelBox& b : c.added) r.add(b);
        EXPECT_EQ(r.boxes(), c.boxes) << c.name;
    }
    Region many;
    // The boxes are 4 wide with gaps of 96, so they have to be merged wastefully to stay within
    // the limit. Merging may enlarge the region but must not lose an added box, or part of a
    // change would not be drawn.
    for (int i = 0; i < 40; ++i) many.add({i * 100, 0, i * 100 + 4, 4});
    EXPECT_LE(many.boxes().size(), Region::kMostBoxes);
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(many.holds({i * 100, 0, i * 100 + 4, 4})) << i;
}

}  // namespace
