/*
 * Checks the software renderer by drawing very small display trees and images and comparing chosen
 * pixels with values worked out by hand. Small helpers make plain images and wrap them in bitmaps,
 * which a test hangs under a root sprite together with the property it examines. The tree then
 * goes one of two ways: through draw into a BitmapData, read back as straight ARGB, or through
 * SoftwareRenderer into a Surface, whose pixel is premultiplied and whose straightPixel has the
 * alpha divided out. Because the root's own position and alpha are ignored, such properties have
 * to sit on a child to have an effect. Exact equality is used for untouched or fully covered
 * pixels, and near where 8-bit rounding may differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Filters.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/render/BitmapDraw.h"
#include "platform/render/Renderer.h"
#include "platform/render/Surface.h"

using namespace platform::display;
using platform::geom::Matrix;
using platform::geom::Rectangle;
using platform::render::draw;
using platform::render::RenderOptions;
using platform::render::SoftwareRenderer;
using platform::render::Surface;

namespace {

std::string hex(std::uint32_t v) {
    char buf[16];
    // The prefix, eight digits and the terminating zero take 11 bytes, so the 16-byte buffer
    // cannot truncate a 32-bit value.
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// Returns int rather than an unsigned type so that near can subtract two channels and get a
// negative difference.
int ch(std::uint32_t p, int shift) { return int((p >> shift) & 0xFF); }

// Every channel within tol.
::testing::AssertionResult near(std::uint32_t got, std::uint32_t want, int tol = 1) {
    // Alpha is compared along with the colours, so 0x00FF0000 and 0xFFFF0000 differ even though
    // their red is equal. The first channel out of range ends the check and reports both whole
    // pixels.
    for (int s : {24, 16, 8, 0})
        if (std::abs(ch(got, s) - ch(want, s)) > tol)
            return ::testing::AssertionFailure() << "got " << hex(got) << ", want " << hex(want);
    return ::testing::AssertionSuccess();
}

// The image is made with an alpha channel, so a translucent argb such as 0x80FFFFFF keeps its
// alpha.
std::shared_ptr<BitmapData> solid(int w, int h, std::uint32_t argb) {
    return std::make_shared<BitmapData>(w, h, true, argb);
}

std::shared_ptr<Bitmap> bitmapOf(std::shared_ptr<BitmapData> bd, double x = 0, double y = 0) {
    auto b = std::make_shared<Bitmap>(std::move(bd));
    b->setX(x);
    b->setY(y);
    return b;
}

// ---- blend modes ----

struct BlendCase {
    BlendMode mode;
    std::uint32_t src;                         // straight ARGB
    std::function<int(int d, int s)> channel;  // on opaque pairs; unused when wantFixed is set
    std::uint32_t wantFixed = 0;
};

// Clamps before rounding, so a formula may overshoot either end: 300.2 gives 255 and -4 gives 0.
int clamp255(double v) { return int(std::lround(std::fmin(255, std::fmax(0, v)))); }

TEST(RendererBlend, EachModeOnAKnownPair) {
    // The two colours are chosen so that the channels take different branches. Red has source 0xC0
    // above background 0x70, green and blue have it below, so ADD saturates in red (0xFFFFF0E0)
    // and SUBTRACT bottoms out there (0xFF0050A0).
    const std::uint32_t dst = 0xFF70A0C0;
    const std::uint32_t src = 0xFFC05020;
    auto mul = [](int d, int s) { return clamp255(d * s / 255.0); };
    auto scr = [](int d, int s) { return clamp255(d + s - d * s / 255.0); };
    // The second argument picks the branch. For red, d = 112 and s = 192 give 255 - 2 * 143 * 63 /
    // 255, which rounds to 184. OVERLAY calls this with the arguments swapped, so the background
    // picks the branch: 2 * 192 * 112 / 255 rounds to 169.
    auto hard = [&](int d, int s) {
        return s <= 127 ? clamp255(2.0 * d * s / 255) : clamp255(255 - 2.0 * (255 - d) * (255 - s) / 255);
    };
    // The ALPHA and ERASE rows pass nullptr, which leaves the function empty and makes the fixed
    // pixel count. Erasing with alpha 0x40 leaves 255 - 64 = 191, hence 0xBF, with the colour
    // kept.
    const BlendCase cases[] = {
        {BlendMode::NORMAL, src, [](int, int s) { return s; }},
        {BlendMode::ADD, src, [](int d, int s) { return std::min(255, d + s); }},
        {BlendMode::SUBTRACT, src, [](int d, int s) { return std::max(0, d - s); }},
        {BlendMode::MULTIPLY, src, mul},
        {BlendMode::SCREEN, src, scr},
        {BlendMode::LIGHTEN, src, [](int d, int s) { return std::max(d, s); }},
        {BlendMode::DARKEN, src, [](int d, int s) { return std::min(d, s); }},
        {BlendMode::DIFFERENCE, src, [](int d, int s) { return std::abs(d - s); }},
        {BlendMode::INVERT, src, [](int d, int) { return 255 - d; }},
        {BlendMode::HARDLIGHT, src, hard},
        {BlendMode::OVERLAY, src, [&](int d, int s) { return hard(s, d); }},
        // Alpha keeps the background by the object's alpha; erase takes it away.
        {BlendMode::ALPHA, 0x80FFFFFF, nullptr, 0x8070A0C0},
        {BlendMode::ERASE, 0xFF000000, nullptr, 0x00000000},
        {BlendMode::ERASE, 0x40000000, nullptr, 0xBF70A0C0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(blendModeName(c.mode)));
        BitmapData target(4, 4, true, dst);
        Sprite root;
        // A 2 x 2 object at (1, 1) in a 4 x 4 target covers columns and rows 1 and 2, leaving a
        // border one pixel wide to show any spill.
        auto b = bitmapOf(solid(2, 2, c.src), 1, 1);
        b->setBlendMode(c.mode);
        root.addChild(b);
        draw(target, root);
        std::uint32_t want = c.wantFixed;
        // An empty std::function tests false, so calling it is avoided for the fixed rows. The
        // computed pixel has alpha 0xFF because both source and background are opaque.
        if (c.channel)
            want = 0xFF000000u | std::uint32_t(c.channel(ch(dst, 16), ch(c.src, 16))) << 16 |
                   std::uint32_t(c.channel(ch(dst, 8), ch(c.src, 8))) << 8 |
                   std::uint32_t(c.channel(ch(dst, 0), ch(c.src, 0)));
        EXPECT_TRUE(near(target.getPixel32(1, 1), want, 2));
        EXPECT_TRUE(near(target.getPixel32(2, 2), want, 2));
        // Outside the object the background is untouched, whatever the mode.
        EXPECT_EQ(target.getPixel32(0, 0), dst);
        EXPECT_EQ(target.getPixel32(3, 3), dst);
    }
}

// The full result, white minus red, is 0x00FFFF. At alpha 0.5 it is mixed evenly with the old
// white: red becomes (255 + 0) / 2, about 0x80, while green and blue stay 255. Scaling the alpha
// must not halve the result itself.
TEST(RendererBlend, HalfAlphaSubtractIsWeighted) {
    BitmapData target(1, 1, true, 0xFFFFFFFF);
    Sprite root;
    auto b = bitmapOf(solid(1, 1, 0xFFFF0000));
    b->setBlendMode(BlendMode::SUBTRACT);
    b->setAlpha(0.5);
    root.addChild(b);
    draw(target, root);
    EXPECT_TRUE(near(target.getPixel32(0, 0), 0xFF80FFFF, 1));
}

// Multiplying the children separately would give another pixel: white times red is 0xFF0000, and
// half of red times green, which is black, would leave 0x800000. Composed as a group first, the
// green survives as 0x80.
TEST(RendererBlend, AContainerBlendsAsOneGroup) {
    BitmapData target(1, 1, true, 0xFFFFFFFF);
    Sprite root;
    auto group = std::make_shared<Sprite>();
    group->setBlendMode(BlendMode::MULTIPLY);
    group->addChild(bitmapOf(solid(1, 1, 0xFFFF0000)));
    auto green = bitmapOf(solid(1, 1, 0xFF00FF00));
    green->setAlpha(0.5);
    group->addChild(green);
    root.addChild(group);
    draw(target, root);
    // The children are composed first (red half covered by green), then multiplied once onto white.
    EXPECT_TRUE(near(target.getPixel32(0, 0), 0xFF808000, 2));
}

TEST(RendererBlend, NestedModesAndVectorShapes) {
    BitmapData target(2, 1, true, 0xFF808080);
    Sprite root;
    auto outer = std::make_shared<Sprite>();
    outer->setBlendMode(BlendMode::ADD);
    auto sh = std::make_shared<Shape>();
    sh->graphics().beginFill(0x404040);
    // The fill is left open here; what was drawn so far still has to appear without endFill.
    sh->graphics().drawRect(0, 0, 1, 1);
    outer->addChild(sh);
    // The subtracting child must act on the group's own content, so it covers the same single
    // pixel as the shape. The second target pixel lies outside both and has to keep its value.
    auto inner = bitmapOf(solid(1, 1, 0xFF202020), 0, 0);
    inner->setBlendMode(BlendMode::SUBTRACT);
    outer->addChild(inner);
    root.addChild(outer);
    draw(target, root);
    // Inside the group: 0x40 - 0x20 = 0x20, added onto 0x80.
    EXPECT_TRUE(near(target.getPixel32(0, 0), 0xFFA0A0A0, 2));
    EXPECT_EQ(target.getPixel32(1, 0), 0xFF808080u);
}

TEST(RendererBlend, DrawWithABlendModeArgument) {
    BitmapData target(2, 1, true, 0xFF808080);
    BitmapData src(1, 1, true, 0xFF404040);
    // The mode comes as an argument instead of from an object. The matrix shifts the source by
    // one, so just pixel 1 changes: 0x80 + 0x40 = 0xC0.
    draw(target, src, Matrix(1, 0, 0, 1, 1, 0), nullptr, BlendMode::ADD);
    EXPECT_EQ(target.getPixel32(0, 0), 0xFF808080u);
    EXPECT_TRUE(near(target.getPixel32(1, 0), 0xFFC0C0C0));
}

// ---- alpha, visibility, transforms ----

TEST(Renderer, AlphaMultipliesDownTheTree) {
    struct Case {
        double outer, inner;
        std::uint32_t want;
    };
    // The effective alpha is the product of both. For 0.5 and 0.5 it is 0.25, so red is 0.25 *
    // 255, about 0x40, and the blue background keeps the remaining 0xBF. An outer alpha of 0 hides
    // the child whatever its own alpha.
    const Case cases[] = {{1, 1, 0xFFFF0000}, {1, 0.5, 0xFF80007F}, {0.5, 0.5, 0xFF4000BF}, {0, 1, 0xFF0000FF}};
    for (const auto& c : cases) {
        BitmapData target(1, 1, true, 0xFF0000FF);
        Sprite root;
        auto mid = std::make_shared<Sprite>();
        auto b = bitmapOf(solid(1, 1, 0xFFFF0000));
        mid->setAlpha(c.outer);
        b->setAlpha(c.inner);
        mid->addChild(b);
        root.addChild(mid);
        draw(target, root);
        EXPECT_TRUE(near(target.getPixel32(0, 0), c.want)) << c.outer << " " << c.inner;
    }
}

TEST(Renderer, InvisibleObjectsAreSkipped) {
    BitmapData target(1, 1, true, 0xFF0000FF);
    Sprite root;
    auto mid = std::make_shared<Sprite>();
    mid->addChild(bitmapOf(solid(1, 1, 0xFFFF0000)));
    // The flag is set on the parent while the child stays visible, so the whole branch must be
    // skipped and not just the object that carries the flag.
    mid->setVisible(false);
    root.addChild(mid);
    draw(target, root);
    EXPECT_EQ(target.getPixel32(0, 0), 0xFF0000FFu);
}

TEST(Renderer, TheRootIsPlacedByTheMatrixAlone) {
    // Its own position and alpha do not count; its children's do.
    Sprite root;
    root.setX(3);
    root.setAlpha(0);
    root.addChild(bitmapOf(solid(1, 1, 0xFFFF0000), 1, 0));
    Surface s(4, 1);
    // The child's x of 1 plus the matrix's shift of 1 lands on pixel 2. Adding the root's own 3
    // would push it to 5, off the surface, and applying its alpha of 0 would leave nothing at all.
    SoftwareRenderer().render(root, s, Matrix(1, 0, 0, 1, 1, 0));
    EXPECT_EQ(s.pixel(1, 0), 0u);
    EXPECT_EQ(s.pixel(2, 0), 0xFFFF0000u);
}

std::shared_ptr<BitmapData> redGreen() {
    auto bd = std::make_shared<BitmapData>(2, 1, true, 0);
    bd->setPixel32(0, 0, 0xFFFF0000);
    bd->setPixel32(1, 0, 0xFF00FF00);
    return bd;
}

TEST(Renderer, ScaledAndRotatedBitmap) {
    {
        // Scale 2 without smoothing: each pixel becomes a 2 x 2 block.
        Surface s(4, 2);
        Sprite root;
        auto b = bitmapOf(redGreen());
        b->setScaleX(2);
        b->setScaleY(2);
        root.addChild(b);
        SoftwareRenderer().render(root, s, Matrix());
        const std::uint32_t want[2][4] = {{0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00},
                                          {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(s.pixel(x, y), want[y][x]) << x << "," << y;
    }
    {
        // A quarter turn clockwise about the bitmap's corner at (2, 0): the row becomes a column.
        Surface s(3, 3);
        Sprite root;
        auto b = bitmapOf(redGreen(), 2, 0);
        // With y pointing down, 90 degrees takes (x, y) to (-y, x). The red pixel then spans x
        // from -1 to 0, and the bitmap's x of 2 brings it to column 1; green follows one row
        // below. Column 2 stays empty because the image turns to the left of its corner.
        b->setRotation(90);
        root.addChild(b);
        SoftwareRenderer().render(root, s, Matrix());
        EXPECT_EQ(s.pixel(1, 0), 0xFFFF0000u);
        EXPECT_EQ(s.pixel(1, 1), 0xFF00FF00u);
        EXPECT_EQ(s.pixel(0, 0), 0u);
        EXPECT_EQ(s.pixel(2, 0), 0u);
    }
}

TEST(Renderer, SmoothingBlendsNeighboursOnlyWhenOn) {
    auto bw = std::make_shared<BitmapData>(2, 1, true, 0xFF000000);
    bw->setPixel32(1, 0, 0xFFFFFFFF);
    for (bool smooth : {false, true}) {
        Surface s(8, 1);
        Sprite root;
        auto b = std::make_shared<Bitmap>(bw, smooth);
        // Enlarged four times, black covers pixels 0 to 3 and white 4 to 7. The centre of pixel 3
        // falls at 3.5 / 4 = 0.875 in the source, between the two source centres at 0.5 and 1.5,
        // so linear smoothing gives a grey near 96. The wide limits do not pin the exact filter.
        b->setScaleX(4);
        root.addChild(b);
        SoftwareRenderer().render(root, s, Matrix());
        int grey = ch(s.pixel(3, 0), 16);
        if (smooth) {
            EXPECT_GT(grey, 0x10);
            EXPECT_LT(grey, 0xF0);
        } else {
            EXPECT_EQ(s.pixel(3, 0), 0xFF000000u);
            EXPECT_EQ(s.pixel(4, 0), 0xFFFFFFFFu);
        }
    }
}

TEST(Renderer, DegenerateTransformDrawsNothingAndBreaksNothing) {
    Surface s(2, 1);
    Sprite root;
    auto flat = bitmapOf(solid(1, 1, 0xFFFF0000));
    // A zero scale gives a matrix without an inverse, so there is no way to map target pixels back
    // to the image. The sibling added afterwards proves that drawing goes on after such an object.
    flat->setScaleX(0);
    root.addChild(flat);
    root.addChild(bitmapOf(solid(1, 1, 0xFF00FF00), 1, 0));
    SoftwareRenderer().render(root, s, Matrix());
    EXPECT_EQ(s.pixel(0, 0), 0u);
    EXPECT_EQ(s.pixel(1, 0), 0xFF00FF00u);
}

// ---- colour transform and filters ----

TEST(Renderer, ColorTransformOnAnObject) {
    BitmapData target(2, 1, true, 0);
    Sprite root;
    auto b = bitmapOf(solid(1, 1, 0xFFFF8000));
    // The first four numbers multiply red, green, blue and alpha, the last four are added. Red
    // 0xFF * 0 is 0, green keeps 0x80, and blue is 0 + 255 = 0xFF.
    b->setColorTransform(ColorTransform(0, 1, 1, 1, 0, 0, 255, 0));
    root.addChild(b);
    draw(target, root);
    EXPECT_TRUE(near(target.getPixel32(0, 0), 0xFF0080FF));
    EXPECT_EQ(target.getPixel32(1, 0), 0u);  // offsets do not paint where nothing was drawn
}

TEST(Renderer, ColorTransformArgumentOfDraw) {
    BitmapData target(1, 1, true, 0);
    BitmapData src(1, 1, true, 0xFF204060);
    // The colours are halved and the alpha factor stays 1: 0x20, 0x40, 0x60 become 0x10, 0x20,
    // 0x30 on an opaque pixel. A halved alpha would show in the same comparison.
    ColorTransform half(0.5, 0.5, 0.5, 1);
    draw(target, src, Matrix(), &half);
    EXPECT_TRUE(near(target.getPixel32(0, 0), 0xFF102030));
}

// The matrix has four rows of five, one row per output channel, with factors for red, green, blue
// and alpha and then an offset. The first row picks blue and the third picks red, so 0x10, 0x20,
// 0x30 comes out as 0x30, 0x20, 0x10.
TEST(Renderer, ColorMatrixFilterOnAnObject) {
    BitmapData target(1, 1, true, 0);
    Sprite root;
    auto b = bitmapOf(solid(1, 1, 0xFF102030));
    // Swap red and blue.
    b->setFilters({std::make_shared<ColorMatrixFilter>(
        ColorMatrixFilter::Matrix{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0})});
    root.addChild(b);
    draw(target, root);
    EXPECT_TRUE(near(target.getPixel32(0, 0), 0xFF302010));
}

// ---- vector drawing ----

TEST(RendererGraphics, SolidRectAndCircle) {
    Surface s(10, 10);
    Sprite root;
    auto sh = std::make_shared<Shape>();
    sh->graphics().beginFill(0x00FF00, 0.5);
    sh->graphics().drawRect(0, 0, 2, 2);
    sh->graphics().endFill();
    sh->graphics().beginFill(0xFF0000);
    sh->graphics().drawCircle(6, 6, 3);
    sh->graphics().endFill();
    root.addChild(sh);
    SoftwareRenderer().render(root, s, Matrix());
    // The half-transparent green is read through straightPixel because pixel would return it
    // premultiplied, with green near 0x80 as well. The circle can be read directly: at full alpha
    // both forms are equal.
    EXPECT_TRUE(near(s.straightPixel(1, 1), 0x8000FF00));
    // The centre of this pixel, (2.5, 2.5), is about 4.95 from the circle's centre, beyond its
    // radius of 3, and the rectangle ends at 2. The corner pixel (9, 9) is equally far on the
    // other side.
    EXPECT_EQ(s.pixel(2, 2), 0u);
    EXPECT_EQ(s.pixel(6, 6), 0xFFFF0000u);
    EXPECT_EQ(s.pixel(9, 9), 0u);
}

TEST(RendererGraphics, LinesAreDrawnOnlyWithALineStyle) {
    for (bool styled : {false, true}) {
        Surface s(10, 3);
        Shape sh;
        if (styled) sh.graphics().lineStyle(1, 0x0000FF);
        // A line one unit thick at y = 1.5 covers y from 1 to 2, exactly row 1, so full colour
        // there and nothing in row 0 can be demanded. At a whole y it would be spread over two
        // rows by antialiasing.
        sh.graphics().moveTo(0, 1.5);
        sh.graphics().lineTo(10, 1.5);
        SoftwareRenderer().render(sh, s, Matrix());
        EXPECT_EQ(s.pixel(5, 1), styled ? 0xFF0000FFu : 0u);
        EXPECT_EQ(s.pixel(5, 0), 0u);
    }
}

TEST(RendererGraphics, SpriteDrawingIsBehindItsChildren) {
    Surface s(2, 1);
    Sprite sp;
    sp.graphics().beginFill(0xFF0000);
    sp.graphics().drawRect(0, 0, 2, 1);
    // The child is half as wide as the sprite's drawing, so one pixel shows the order and the
    // other shows that the drawing is there.
    sp.addChild(bitmapOf(solid(1, 1, 0xFF00FF00)));
    SoftwareRenderer().render(sp, s, Matrix());
    EXPECT_EQ(s.pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(s.pixel(1, 0), 0xFFFF0000u);
}

// Four different colours make it possible to tell from one pixel which column and which row of the
// pattern was sampled.
std::shared_ptr<BitmapData> quad() {
    // 2 x 2: A B / C D
    auto bd = std::make_shared<BitmapData>(2, 2, true, 0);
    bd->setPixel32(0, 0, 0xFFAA0000);
    bd->setPixel32(1, 0, 0xFF00BB00);
    bd->setPixel32(0, 1, 0xFF0000CC);
    bd->setPixel32(1, 1, 0xFFDDDDDD);
    return bd;
}

TEST(RendererGraphics, BitmapFillRepeatsOrClampsItsEdges) {
    struct Case {
        bool repeat;
        Matrix m;
        int x, y;
        std::uint32_t want;
    };
    // Repeating takes the coordinate modulo 2, so (5, 3) reads (1, 1), which is D. With the
    // pattern moved right by 1, target x = 0 reads -1: repeating must wrap it to column 1 (B), not
    // leave it negative, and clamping must bring it to column 0 (A).
    const Case cases[] = {
        {true, {}, 2, 0, 0xFFAA0000},  // wraps to A
        {true, {}, 3, 1, 0xFFDDDDDD},  // wraps to D
        {true, {}, 5, 3, 0xFFDDDDDD},
        {false, {}, 2, 0, 0xFF00BB00},  // B continues right
        {false, {}, 5, 0, 0xFF00BB00},
        {false, {}, 0, 5, 0xFF0000CC},                 // C continues down
        {false, {}, 5, 5, 0xFFDDDDDD},                 // D fills the corner
        {true, {1, 0, 0, 1, 1, 0}, 1, 0, 0xFFAA0000},  // the matrix moves the pattern
        {true, {1, 0, 0, 1, 1, 0}, 0, 0, 0xFF00BB00},
        {false, {1, 0, 0, 1, 1, 0}, 0, 0, 0xFFAA0000},  // left of it A is clamped
    };
    for (const auto& c : cases) {
        Surface s(6, 6);
        Shape sh;
        // Smoothing is off, so each target pixel takes one source colour unmixed and the
        // comparison can be exact.
        sh.graphics().beginBitmapFill(quad(), c.m, c.repeat, false);
        sh.graphics().drawRect(0, 0, 6, 6);
        sh.graphics().endFill();
        SoftwareRenderer().render(sh, s, Matrix());
        EXPECT_EQ(s.pixel(c.x, c.y), c.want) << (c.repeat ? "repeat " : "clamp ") << c.x << "," << c.y;
    }
}

TEST(RendererGraphics, LinearGradientEnds) {
    Surface s(256, 1);
    Shape sh;
    Matrix box;
    // The box maps the gradient onto x from 0 to 256. Sampling at pixel centres misses the ends by
    // half a pixel, about 0.5 of 255, hence the small tolerances.
    box.createGradientBox(256, 1);
    sh.graphics().beginGradientFill({0xFF0000, 0x0000FF}, {1, 1}, {0, 255}, box);
    sh.graphics().drawRect(0, 0, 256, 1);
    sh.graphics().endFill();
    SoftwareRenderer().render(sh, s, Matrix());
    EXPECT_TRUE(near(s.pixel(0, 0), 0xFFFF0000, 2));
    EXPECT_TRUE(near(s.pixel(255, 0), 0xFF0000FF, 2));
    EXPECT_TRUE(near(s.pixel(128, 0), 0xFF7F007F, 3));

    // Ratios inside the span: padded beyond the first and last stops.
    Surface p(256, 1);
    Shape sh2;
    // Ratios run from 0 to 255 over the box, so the stops lie near x = 64 and x = 192. Pixel 10 is
    // before the first and takes solid green; pixel 250 is past the last, where alpha 0 makes the
    // premultiplied pixel entirely zero.
    sh2.graphics().beginGradientFill({0x00FF00, 0x000000}, {1, 0}, {64, 192}, box);
    sh2.graphics().drawRect(0, 0, 256, 1);
    SoftwareRenderer().render(sh2, p, Matrix());
    EXPECT_TRUE(near(p.pixel(10, 0), 0xFF00FF00, 2));
    EXPECT_EQ(p.pixel(250, 0), 0u);
}

// ---- tile maps ----

struct TileFixture {
    std::shared_ptr<Tileset> ts;
    TileFixture() {
        auto atlas = std::make_shared<BitmapData>(4, 2, true, 0);
        atlas->fillRect({0, 0, 2, 2}, 0xFFFF0000);
        atlas->fillRect({2, 0, 2, 2}, 0xFF00FF00);
        ts = std::make_shared<Tileset>(atlas);
        ts->addRect({0, 0, 2, 2});  // 0 red
        ts->addRect({2, 0, 2, 2});  // 1 green
    }
};

TEST(RendererTiles, OrderAlphaVisibilityAndClip) {
    struct Case {
        const char* name;
        std::function<void(Tilemap&)> build;
        int x, y;
        std::uint32_t want;
    };
    // Tiles are 2 x 2. The scaled one starts at 1 and is 3 wide, so (3, 3) is its last pixel. The
    // one at x = 1 ends before column 3, where the atlas's green would show if too much were
    // copied. The last one starts at x = 4, just past the map's width.
    const Case cases[] = {
        {"later tiles on top",
         [](Tilemap& m) {
             m.addTile(std::make_shared<Tile>(0));
             m.addTile(std::make_shared<Tile>(1));
         },
         0, 0, 0xFF00FF00},
        {"inserted at the back",
         [](Tilemap& m) {
             m.addTile(std::make_shared<Tile>(0));
             // Index 0 is the back of the map, so the red tile added earlier remains on top.
             m.addTileAt(std::make_shared<Tile>(1), 0);
         },
         0, 0, 0xFFFF0000},
        {"per-tile alpha",
         [](Tilemap& m) {
             m.addTile(std::make_shared<Tile>(0));
             auto t = std::make_shared<Tile>(1);
             t->alpha = 0.5;
             m.addTile(t);
         },
         1, 1, 0xFF807F00},
        {"invisible tile skipped",
         [](Tilemap& m) {
             m.addTile(std::make_shared<Tile>(0));
             auto t = std::make_shared<Tile>(1);
             t->visible = false;
             m.addTile(t);
         },
         0, 0, 0xFFFF0000},
        {"unknown id draws nothing", [](Tilemap& m) { m.addTile(std::make_shared<Tile>(7)); }, 0, 0, 0},
        {"placed and scaled", [](Tilemap& m) { m.addTile(std::make_shared<Tile>(1, 1, 1, 1.5, 1.5)); }, 3, 3,
         0xFF00FF00},
        {"only its own rectangle", [](Tilemap& m) { m.addTile(std::make_shared<Tile>(0, 1, 0)); }, 3, 0, 0},
        {"clipped to the map's size", [](Tilemap& m) { m.addTile(std::make_shared<Tile>(1, 4, 0)); }, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TileFixture f;
        Tilemap map(4, 4, f.ts, false);
        c.build(map);
        // The surface is larger than the 4 x 4 map so that column 4 really exists. On a surface of
        // the map's size, a read there would return 0 even if clipping failed.
        Surface s(6, 6);
        SoftwareRenderer().render(map, s, Matrix());
        EXPECT_TRUE(near(s.pixel(c.x, c.y), c.want));
    }
}

TEST(RendererTiles, MapAlphaAppliesToEveryTile) {
    TileFixture f;
    Sprite root;
    auto map = std::make_shared<Tilemap>(4, 4, f.ts, false);
    map->addTile(std::make_shared<Tile>(0));
    // The map needs a parent here: drawn as the root, as in the test above, its alpha would not
    // count.
    map->setAlpha(0.5);
    root.addChild(map);
    Surface s(2, 2);
    SoftwareRenderer().render(root, s, Matrix());
    EXPECT_TRUE(near(s.straightPixel(0, 0), 0x80FF0000));
}

// ---- drawing into images ----

TEST(BitmapDraw, ClipRectLimitsTheChange) {
    BitmapData target(4, 1, true, 0xFF000000);
    BitmapData src(4, 1, true, 0xFFFFFFFF);
    // The clip starts at 1 and is 2 wide, so pixels 1 and 2 change although the source covers all
    // four. Checking both ends catches a clip taken as right edge instead of width.
    Rectangle clip{1, 0, 2, 1};
    draw(target, src, Matrix(), nullptr, BlendMode::NORMAL, &clip);
    EXPECT_EQ(target.getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(target.getPixel32(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(target.getPixel32(2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(target.getPixel32(3, 0), 0xFF000000u);
}

// At alpha 1 of 255, premultiplied channels can hold just 0 or 1, and dividing back gives 0 or
// 255, so 0x80 and 0x40 would be lost. Pixels that the drawing does not reach must therefore not
// be converted and written back.
TEST(BitmapDraw, FaintPixelsElsewhereKeepTheirExactColour) {
    BitmapData target(2, 1, true, 0);
    target.setPixel32(1, 0, 0x01FF8040);  // would not survive a premultiplied round trip
    BitmapData src(1, 1, true, 0xFF00FF00);
    draw(target, src);
    EXPECT_EQ(target.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(target.getPixel32(1, 0), 0x01FF8040u);
}

TEST(BitmapDraw, IntoItselfReadsASnapshot) {
    BitmapData b(2, 1, true, 0);
    b.setPixel32(0, 0, 0xFFFF0000);
    // The image is source and target at once. Shifted by one, its red pixel lands on pixel 1,
    // while pixel 0 lies outside the shifted copy and keeps its red.
    draw(b, b, Matrix(1, 0, 0, 1, 1, 0));
    EXPECT_EQ(b.getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(b.getPixel32(1, 0), 0xFFFF0000u);
}

TEST(BitmapDraw, FlipThroughANegativeScale) {
    auto src = redGreen();
    BitmapData out(2, 1, true, 0);
    // The negative scale maps x to 2 - x. The red source pixel from 0 to 1 goes to 1 to 2 and
    // green goes to 0 to 1. Without the shift of 2 the mirrored image would lie wholly left of the
    // target.
    Matrix m(-1, 0, 0, 1, 2, 0);
    draw(out, *src, m);
    EXPECT_EQ(out.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(out.getPixel32(1, 0), 0xFFFF0000u);
}

TEST(BitmapDraw, OpaqueTargetStaysOpaque) {
    BitmapData target(1, 1, false, 0xFF0000FF);
    BitmapData src(1, 1, true, 0xFFFFFFFF);
    // Erasing at full alpha would bring a transparent image's alpha to 0. For an image made
    // without transparency the alpha byte has to read 0xFF; the colour left behind is not checked.
    draw(target, src, Matrix(), nullptr, BlendMode::ERASE);
    EXPECT_EQ(target.getPixel32(0, 0) >> 24, 0xFFu);
}

TEST(Surface, ClearAndStraightPixels) {
    Surface s(2, 2);
    EXPECT_EQ(s.pixel(0, 0), 0u);
    // The argument is straight and what is stored is premultiplied: 0xFF * 0x80 / 255 = 0x80 in
    // red. A read beyond the right edge returns 0 and does not run on into the next row.
    s.clear(0x80FF0000);
    EXPECT_EQ(s.pixel(1, 1), 0x80800000u);
    EXPECT_TRUE(near(s.straightPixel(1, 1), 0x80FF0000));
    EXPECT_EQ(s.pixel(2, 0), 0u);
}

}  // namespace

namespace {

TEST(Renderer, FarAwayObjectsAreSkippedSafely) {
    Surface s(4, 4);
    Sprite root;
    for (double far : {1e9, -1e9, 3e7}) {
        // The bitmap is far away through its position and the shape through the coordinates of its
        // path, so both the transform and the outline have to cope with large numbers.
        auto b = bitmapOf(solid(2, 2, 0xFFFF0000), far, far);
        root.addChild(b);
        auto sh = std::make_shared<Shape>();
        sh->graphics().beginFill(0xFF0000);
        sh->graphics().drawRect(far, 0, 10, 10);
        root.addChild(sh);
    }
    auto huge = bitmapOf(solid(1, 1, 0xFF00FF00));
    huge->setScaleX(1e12);  // beyond what the rasteriser can place: may vanish, must not wrap or crash
    huge->setScaleY(1e12);
    huge->setX(-1);
    root.addChild(huge);
    SoftwareRenderer().render(root, s, Matrix());
    // The far objects are red and the huge one is green, so testing the red channel alone accepts
    // a huge bitmap that is drawn or dropped, but not a far object wrapped back into view.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(s.pixel(x, y) & 0x00FF0000u, 0u) << hex(s.pixel(x, y));  // never red
}

}  // namespace

namespace {

TEST(RendererBlend, GroupsAwayFromTheOriginLandInPlace) {
    for (BlendMode mode : {BlendMode::ADD, BlendMode::SUBTRACT}) {
        SCOPED_TRACE(std::string(blendModeName(mode)));
        BitmapData target(12, 12, true, 0xFF808080);
        Sprite root;
        auto b = bitmapOf(solid(2, 2, 0xFF202020), 7, 8);
        b->setBlendMode(mode);
        root.addChild(b);
        // The clip also starts away from the origin. If a blend result were placed relative to the
        // clip or to a temporary layer, the 2 x 2 block would miss columns 7 and 8 and rows 8 and
        // 9, and the neighbours checked below would change.
        Rectangle clip{6, 6, 6, 6};
        draw(target, root, Matrix(), nullptr, BlendMode::NORMAL, &clip);
        std::uint32_t want = mode == BlendMode::ADD ? 0xFFA0A0A0 : 0xFF606060;
        EXPECT_TRUE(near(target.getPixel32(7, 8), want));
        EXPECT_TRUE(near(target.getPixel32(8, 9), want));
        EXPECT_EQ(target.getPixel32(6, 8), 0xFF808080u);
        EXPECT_EQ(target.getPixel32(9, 8), 0xFF808080u);
        EXPECT_EQ(target.getPixel32(7, 10), 0xFF808080u);
    }
}

}  // namespace

namespace {

TEST(RendererGraphics, QuarterTurnedGradientRunsTopToBottom) {
    Surface s(1, 100);
    Shape sh;
    Matrix box;
    // acos(-1) is pi, so the box is turned by 90 degrees and the first colour lies at the top. The
    // centres of rows 0 and 99 are half a row from the ends, 0.5 / 100 * 255 or about 1.3 levels,
    // which the tolerance of 3 covers.
    box.createGradientBox(1, 100, std::acos(-1.0) / 2);
    // Alphas above 1 count as fully opaque.
    sh.graphics().beginGradientFill({0xFFFFFF, 0x000000}, {100, 100}, {0, 255}, box);
    sh.graphics().drawRect(0, 0, 1, 100);
    SoftwareRenderer().render(sh, s, Matrix());
    EXPECT_TRUE(near(s.pixel(0, 0), 0xFFFFFFFF, 3));
    EXPECT_TRUE(near(s.pixel(0, 99), 0xFF000000, 3));
}

}  // namespace
