// The drawing patterns the engine builds on: images drawn through bitmap
// fills, faded copies through an alpha mask, glyph tiles tinted on the way
// into an image, filtered tile layers, blend-mode draws between images and
// captures of the whole stage. Pixel-exact where no smoothing is involved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Filters.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"
#include "platform/render/BitmapDraw.h"

using namespace platform::display;
using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;
using platform::render::draw;

namespace {

std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// A 3 x 2 image with six distinct opaque colours.
std::shared_ptr<BitmapData> sixColours() {
    auto b = std::make_shared<BitmapData>(3, 2, true, 0);
    const std::uint32_t c[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (int i = 0; i < 6; ++i) b->setPixel32(i % 3, i / 3, c[i]);
    return b;
}

void expectRegion(const BitmapData& out, const BitmapData& img, int ox, int oy) {
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            bool inside = x >= ox && x < ox + img.width() && y >= oy && y < oy + img.height();
            std::uint32_t want = inside ? img.getPixel32(x - ox, y - oy) : 0u;
            EXPECT_EQ(hex(out.getPixel32(x, y)), hex(want)) << "at " << x << "," << y;
        }
}

// An image at an integer point through a repeating, unsmoothed bitmap fill
// over exactly its own rectangle lands pixel for pixel, also after the
// drawing surface itself is moved.
TEST(EngineDrawing, ImageThroughATranslatedBitmapFillLandsExactly) {
    auto img = sixColours();
    struct Case {
        double px, py, shapeX;
    };
    for (Case c : {Case{0, 0, 0}, Case{4, 3, 0}, Case{2, 1, 3}}) {
        auto shape = std::make_shared<Shape>();
        shape->setX(c.shapeX);
        Matrix mtx;
        mtx.translate(c.px, c.py);
        shape->graphics().beginBitmapFill(img, mtx, true, false);
        shape->graphics().drawRect(c.px, c.py, img->width(), img->height());
        shape->graphics().endFill();
        auto root = std::make_shared<Sprite>();
        root->addChild(shape);
        BitmapData out(10, 6, true, 0);
        draw(out, *root);
        SCOPED_TRACE(c.px + c.shapeX);
        expectRegion(out, *img, int(c.px + c.shapeX), int(c.py));
    }
}

// A faded copy: a transparent image filled with 0 receives the source
// through a mask whose alpha is the opacity, with merging on. Colours stay,
// alpha becomes source alpha times mask alpha.
TEST(EngineDrawing, AlphaMaskCopyKeepsColoursAndScalesAlpha) {
    auto img = sixColours();
    img->setPixel32(2, 1, 0x80102030);
    for (double alpha : {0.5, 0.25, 0.0}) {
        int a = int(alpha * 255);
        BitmapData mask(3, 2, true, std::uint32_t(a) << 24);
        BitmapData copy(3, 2, true, 0);
        copy.copyPixels(*img, Rectangle{0, 0, 3, 2}, Point{0, 0}, &mask, Point{0, 0}, true);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                std::uint32_t s = img->getPixel32(x, y);
                std::uint32_t wantA = ((s >> 24) * std::uint32_t(a) + 127) / 255;
                std::uint32_t got = copy.getPixel32(x, y);
                EXPECT_NEAR(double(got >> 24), double(wantA), 1.0) << alpha << " at " << x << "," << y;
                if (wantA > 0) {
                    EXPECT_EQ(hex(got & 0xFFFFFF), hex(s & 0xFFFFFF)) << alpha << " at " << x << "," << y;
                }
            }
    }
}

// Glyph tiles drawn into an image through a colour transform of the tint's
// bytes / 255: white glyph pixels take the tint exactly, transparent ones
// stay transparent, the rest of the target keeps its pixels; tiles scaled by
// a whole factor without smoothing become solid blocks.
TEST(EngineDrawing, TintedScaledTilesIntoAnImage) {
    auto atlas = std::make_shared<BitmapData>(4, 2, true, 0);
    atlas->setPixel32(0, 0, 0xFFFFFFFF);  // glyph 0: a white pixel over a clear one
    atlas->setPixel32(2, 0, 0xFFFFFFFF);  // glyph 1: a 2 x 2 white square
    atlas->setPixel32(3, 0, 0xFFFFFFFF);
    atlas->setPixel32(2, 1, 0xFFFFFFFF);
    atlas->setPixel32(3, 1, 0xFFFFFFFF);
    auto ts = std::make_shared<Tileset>(atlas);
    ts->addRect({0, 0, 1, 2});
    ts->addRect({2, 0, 2, 2});

    BitmapData target(12, 6, true, 0);
    target.setPixel32(11, 5, 0xFF123456);
    Tilemap tm(target.width(), target.height(), ts, false);
    tm.addTile(std::make_shared<Tile>(0, 1, 0, 3, 3));  // 3 x 6 block, white on top 3 rows
    auto t1 = std::make_shared<Tile>(1, 5, 1, 1.5, 1.5);
    tm.addTile(t1);
    std::uint32_t tint = 0x3366CC;
    ColorTransform ct(((tint >> 16) & 0xFF) / 255.0, ((tint >> 8) & 0xFF) / 255.0, (tint & 0xFF) / 255.0, 1);
    draw(target, tm, Matrix(), &ct);

    for (int y = 0; y < 6; ++y)
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(hex(target.getPixel32(x, y)), hex(y < 3 ? 0xFF3366CCu : 0u)) << x << "," << y;
    // The 2 x 2 glyph at (5, 1) scaled 1.5 covers [5, 8) x [1, 4).
    for (int y = 1; y < 4; ++y)
        for (int x = 5; x < 8; ++x) EXPECT_EQ(hex(target.getPixel32(x, y)), hex(0xFF3366CCu)) << x << "," << y;
    EXPECT_EQ(target.getPixel32(8, 1), 0u);
    EXPECT_EQ(target.getPixel32(0, 0), 0u);
    EXPECT_EQ(target.getPixel32(11, 5), 0xFF123456u);

    // Tile alpha reaches the image; removing the tiles afterwards leaves the pixels.
    BitmapData faded(4, 2, true, 0);
    Tilemap tm2(4, 2, ts, false);
    auto half = std::make_shared<Tile>(1, 0, 0);
    half->alpha = 0.5;
    tm2.addTile(half);
    draw(faded, tm2);
    tm2.removeTiles();
    EXPECT_NEAR(double(faded.getPixel32(0, 0) >> 24), 128.0, 1.0);
    EXPECT_EQ(faded.getPixel32(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

// A tile layer inside a cached sprite, tinted by a colour-matrix filter set
// on the layer: the filter recolours the layer's glyphs only.
TEST(EngineDrawing, FilteredTileLayerInACachedSprite) {
    auto atlas = std::make_shared<BitmapData>(2, 1, true, 0);
    atlas->setPixel32(0, 0, 0xFFFFFFFF);
    atlas->setPixel32(1, 0, 0xFF808080);
    auto ts = std::make_shared<Tileset>(atlas, std::vector<Rectangle>{{0, 0, 2, 1}});
    auto label = std::make_shared<Sprite>();
    label->setCacheAsBitmap(true);
    label->graphics().beginFill(0x0000FF, 1);
    label->graphics().drawRect(0, 0, 4, 2);
    label->graphics().endFill();
    auto layer = std::make_shared<Tilemap>(4, 2, ts, false);
    layer->addTile(std::make_shared<Tile>(0, 1, 1));
    // Colourise to red: R' = R, G' = 0, B' = 0.
    ColorMatrixFilter::Matrix m = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    layer->setFilters({std::make_shared<ColorMatrixFilter>(m)});
    label->addChild(layer);
    BitmapData out(4, 2, true, 0);
    draw(out, *label);
    EXPECT_EQ(hex(out.getPixel32(0, 0)), hex(0xFF0000FFu));  // background untouched by the filter
    EXPECT_EQ(hex(out.getPixel32(1, 1)), hex(0xFFFF0000u));
    EXPECT_EQ(hex(out.getPixel32(2, 1)), hex(0xFF800000u));
    EXPECT_EQ(hex(out.getPixel32(3, 1)), hex(0xFF0000FFu));
}

// Drawing one image onto another with a translate and a blend mode, and the
// normal-mode merge copy, as the image API does.
TEST(EngineDrawing, ImageOntoImageByBlendModeAndByMergeCopy) {
    BitmapData src(2, 1, true, 0xFF404040);
    src.setPixel32(1, 0, 0x00000000);
    {
        BitmapData dest(4, 1, true, 0xFF202020);
        Matrix t;
        t.translate(1, 0);
        draw(dest, src, t, nullptr, BlendMode::ADD, nullptr, false);
        EXPECT_EQ(hex(dest.getPixel32(0, 0)), hex(0xFF202020u));
        EXPECT_EQ(hex(dest.getPixel32(1, 0)), hex(0xFF606060u));
        EXPECT_EQ(hex(dest.getPixel32(2, 0)), hex(0xFF202020u));  // a clear source pixel adds nothing
    }
    {
        BitmapData dest(4, 1, true, 0xFF202020);
        dest.copyPixels(src, src.rect(), Point{2, 0}, nullptr, Point{}, true);
        EXPECT_EQ(hex(dest.getPixel32(2, 0)), hex(0xFF404040u));
        EXPECT_EQ(hex(dest.getPixel32(3, 0)), hex(0xFF202020u));  // merged, not overwritten
    }
}

// In-place operations that read and write the same image: swapping one
// colour by threshold with copySource, and filtering over the whole rect.
TEST(EngineDrawing, InPlaceThresholdAndFilter) {
    BitmapData img(3, 1, true, 0);
    img.setPixel32(0, 0, 0xFFFF0000);
    img.setPixel32(1, 0, 0x80FF0000);  // same colour, not opaque: not swapped
    img.setPixel32(2, 0, 0xFF00FF00);
    int n = img.threshold(img, img.rect(), Point{0, 0}, "==", 0xFFFF0000, 0xFF0000FF, 0xFFFFFFFF, true);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(hex(img.getPixel32(0, 0)), hex(0xFF0000FFu));
    EXPECT_EQ(hex(img.getPixel32(1, 0)), hex(0x80FF0000u));
    EXPECT_EQ(hex(img.getPixel32(2, 0)), hex(0xFF00FF00u));

    // Swap red and blue.
    ColorMatrixFilter swap({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    img.applyFilter(img, img.rect(), Point{0, 0}, swap);
    EXPECT_EQ(hex(img.getPixel32(0, 0)), hex(0xFFFF0000u));
    EXPECT_EQ(hex(img.getPixel32(1, 0)), hex(0x800000FFu));
    EXPECT_EQ(hex(img.getPixel32(2, 0)), hex(0xFF00FF00u));

    // A chain into a fresh destination: the second filter reads the first's result.
    BitmapData frame(3, 1);  // platform defaults: transparent, opaque white
    frame.applyFilter(img, img.rect(), Point{0, 0}, swap);
    frame.applyFilter(frame, frame.rect(), Point{0, 0}, swap);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(hex(frame.getPixel32(x, 0)), hex(img.getPixel32(x, 0)));
}

// A capture of the stage: a new image of the stage's size (default fill)
// with the whole display tree drawn onto it; the stage colour is not part of it.
TEST(EngineDrawing, StageCapture) {
    Stage stage(4, 3);
    stage.setColor(0x000000);
    auto shape = std::make_shared<Shape>();
    shape->setX(1);
    shape->graphics().beginFill(0xFF0000, 1);
    shape->graphics().drawRect(0, 0, 2, 2);
    shape->graphics().endFill();
    stage.addChild(shape);
    BitmapData shot(stage.stageWidth(), stage.stageHeight());
    draw(shot, stage, Matrix(), nullptr, BlendMode::NORMAL, nullptr, true);
    EXPECT_EQ(hex(shot.getPixel32(0, 0)), hex(0xFFFFFFFFu));
    EXPECT_EQ(hex(shot.getPixel32(1, 0)), hex(0xFFFF0000u));
    EXPECT_EQ(hex(shot.getPixel32(2, 1)), hex(0xFFFF0000u));
    EXPECT_EQ(hex(shot.getPixel32(3, 2)), hex(0xFFFFFFFFu));
}

// The smoothing argument of draw smooths a bare image only: drawing a
// display tree with it on gives the same pixels as the tree shows, each
// bitmap with its own setting.
TEST(EngineDrawing, DrawSmoothingAppliesToBareImagesOnly) {
    auto bw = std::make_shared<BitmapData>(2, 1, true, 0xFF000000);
    bw->setPixel32(1, 0, 0xFFFFFFFF);
    Matrix four;
    four.scale(4, 1);
    {
        Stage stage(8, 1);
        auto crisp = std::make_shared<Bitmap>(bw, false);
        crisp->setScaleX(4);
        stage.addChild(crisp);
        BitmapData shot(8, 1);
        draw(shot, stage, Matrix(), nullptr, BlendMode::NORMAL, nullptr, true);
        EXPECT_EQ(hex(shot.getPixel32(3, 0)), hex(0xFF000000u));
        EXPECT_EQ(hex(shot.getPixel32(4, 0)), hex(0xFFFFFFFFu));
        // A smoothed bitmap in the tree stays smoothed when drawn without the flag.
        BitmapData plain(8, 1);
        auto soft = std::make_shared<Bitmap>(bw, true);
        soft->setScaleX(4);
        Sprite root;
        root.addChild(soft);
        draw(plain, root);
        int grey = int((plain.getPixel32(3, 0) >> 16) & 0xFF);
        EXPECT_GT(grey, 0x10);
        EXPECT_LT(grey, 0xF0);
    }
    for (bool smooth : {false, true}) {
        BitmapData out(8, 1);
        draw(out, *bw, four, nullptr, BlendMode::NORMAL, nullptr, smooth);
        int grey = int((out.getPixel32(3, 0) >> 16) & 0xFF);
        if (smooth) {
            EXPECT_GT(grey, 0x10);
            EXPECT_LT(grey, 0xF0);
        } else {
            EXPECT_EQ(grey, 0);
        }
    }
}

// A rotated image drawn through a non-repeating fill of an image padded by
// one clear pixel: outside the padded image nothing shows (the clamped edge
// is the clear padding), and a quarter turn puts the pixels where expected.
TEST(EngineDrawing, QuarterTurnedPaddedImageFill) {
    auto img = sixColours();
    auto padded = std::make_shared<BitmapData>(img->width() + 2, img->height() + 2, true, 0);
    padded->copyPixels(*img, img->rect(), Point{1, 1});
    Matrix mtx;
    mtx.rotate(M_PI / 2);  // about the image's top-left corner
    mtx.translate(6, 1);
    auto shape = std::make_shared<Shape>();
    shape->graphics().beginBitmapFill(padded, mtx, false, false);
    shape->graphics().drawRect(0, 0, 10, 10);
    shape->graphics().endFill();
    BitmapData out(10, 10, true, 0);
    draw(out, *shape);
    // Padded pixel (px, py) lands on device (6 - py - 1, 1 + px) after a quarter turn.
    for (int py = 0; py < padded->height(); ++py)
        for (int px = 0; px < padded->width(); ++px)
            EXPECT_EQ(hex(out.getPixel32(6 - py - 1, 1 + px)), hex(padded->getPixel32(px, py))) << px << "," << py;
    EXPECT_EQ(out.getPixel32(9, 9), 0u);
    EXPECT_EQ(out.getPixel32(0, 0), 0u);
}

// Rounded rectangles with the same corner arc on both axes, outline only
// and filled, as the drawing context issues them.
TEST(EngineDrawing, RoundRectFillAndOutline) {
    auto shape = std::make_shared<Shape>();
    auto& g = shape->graphics();
    g.beginFill(0x00FF00, 1);
    g.drawRoundRect(0, 0, 20, 10, 8, 8);
    g.endFill();
    BitmapData out(20, 10, true, 0);
    draw(out, *shape);
    EXPECT_EQ(out.getPixel32(10, 5), 0xFF00FF00u);
    EXPECT_EQ(out.getPixel32(0, 0), 0u);  // the corner is cut
    EXPECT_EQ(out.getPixel32(19, 9), 0u);
    EXPECT_EQ(out.getPixel32(10, 0), 0xFF00FF00u);  // the straight edge is full

    auto outline = std::make_shared<Shape>();
    outline->graphics().lineStyle(2, 0xFF0000, 1);
    outline->graphics().drawRoundRect(2, 2, 16, 8, 4, 4);
    BitmapData out2(20, 12, true, 0);
    draw(out2, *outline);
    EXPECT_EQ(out2.getPixel32(10, 6), 0u);  // no fill inside
    EXPECT_EQ(out2.getPixel32(10, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_GT(out2.getPixel32(10, 2) >> 24, 0x70u);
}

// Polygons as the drawing context issues them: the pen is moved, the fill
// begins at the first corner after the pen got there, a zero-length line
// marks that corner, and the last line closes on it. Filled rectangles with
// a line style set before the fill get their outline too.
TEST(EngineDrawing, PolygonAndOutlinedFillCallSequences) {
    {
        auto shape = std::make_shared<Shape>();
        auto& g = shape->graphics();
        g.lineStyle();
        g.moveTo(1, 1);
        g.moveTo(2, 2);
        g.beginFill(0xFF0000, 1);
        g.lineTo(2, 2);
        g.lineTo(10, 2);
        g.lineTo(10, 10);
        g.lineTo(2, 2);
        g.endFill();
        g.lineStyle();
        BitmapData out(12, 12, true, 0);
        draw(out, *shape);
        EXPECT_EQ(hex(out.getPixel32(9, 3)), hex(0xFFFF0000u));
        EXPECT_EQ(hex(out.getPixel32(7, 5)), hex(0xFFFF0000u));
        EXPECT_EQ(out.getPixel32(3, 9), 0u);
        EXPECT_EQ(out.getPixel32(1, 1), 0u);
    }
    {
        auto shape = std::make_shared<Shape>();
        auto& g = shape->graphics();
        g.lineStyle(2, 0x0000FF, 1);
        g.beginFill(0xFF0000, 1);
        g.drawRect(2, 2, 8, 8);
        g.endFill();
        g.lineStyle();
        BitmapData out(12, 12, true, 0);
        draw(out, *shape);
        EXPECT_EQ(hex(out.getPixel32(6, 6)), hex(0xFFFF0000u));
        EXPECT_EQ(hex(out.getPixel32(6, 2)), hex(0xFF0000FFu));  // the 2-pixel line covers y 1..3
        EXPECT_EQ(hex(out.getPixel32(1, 6)), hex(0xFF0000FFu));
        EXPECT_EQ(out.getPixel32(6, 0), 0u);
    }
    {
        // An outlined polygon with strokes only: lines, no fill between them.
        auto shape = std::make_shared<Shape>();
        auto& g = shape->graphics();
        g.lineStyle(1, 0x00FF00, 1);
        g.moveTo(0, 0);
        g.moveTo(2.5, 2.5);
        g.lineTo(2.5, 2.5);
        g.lineTo(9.5, 2.5);
        g.lineTo(9.5, 9.5);
        g.lineTo(2.5, 2.5);
        g.lineStyle();
        BitmapData out(12, 12, true, 0);
        draw(out, *shape);
        EXPECT_EQ(hex(out.getPixel32(6, 2)), hex(0xFF00FF00u));
        EXPECT_EQ(hex(out.getPixel32(9, 6)), hex(0xFF00FF00u));
        EXPECT_EQ(out.getPixel32(8, 4), 0u);
    }
}

// Drawing alphas above 1 count as 1 (the gradient background passes 100),
// before the object's own alpha applies.
TEST(EngineDrawing, DrawingAlphasAboveOneCountAsOne) {
    {
        auto shape = std::make_shared<Shape>();
        Matrix box;
        box.createGradientBox(640, 480, M_PI / 2, 0, 0);
        shape->graphics().beginGradientFill({0xFF0000, 0x0000FF}, {100, 100}, {0, 255}, box);
        shape->graphics().drawRect(0, 0, 640, 480);
        shape->graphics().endFill();
        BitmapData out(640, 480, true, 0);
        draw(out, *shape);
        for (int x : {0, 320, 639}) {
            EXPECT_EQ(hex(out.getPixel32(x, 0)), hex(0xFFFF0000u));
            EXPECT_EQ(hex(out.getPixel32(x, 479)), hex(0xFF0000FFu));
        }
    }
    struct Case {
        double fillAlpha, objectAlpha;
        int wantAlpha;
    };
    for (Case c : {Case{100, 0.5, 128}, Case{2, 1, 255}, Case{1, 0.5, 128}, Case{-3, 1, 0}, Case{NAN, 1, 0}}) {
        auto shape = std::make_shared<Shape>();
        shape->setAlpha(c.objectAlpha);
        shape->graphics().beginFill(0x00FF00, c.fillAlpha);
        shape->graphics().drawRect(0, 0, 2, 1);
        shape->graphics().endFill();
        shape->graphics().lineStyle(1, 0x0000FF, c.fillAlpha);
        shape->graphics().moveTo(3, 0.5);
        shape->graphics().lineTo(6, 0.5);
        auto root = std::make_shared<Sprite>();
        root->addChild(shape);
        BitmapData out(6, 1, true, 0);
        draw(out, *root);
        SCOPED_TRACE(c.fillAlpha);
        EXPECT_NEAR(double(out.getPixel32(0, 0) >> 24), c.wantAlpha, 1.0);
        EXPECT_NEAR(double(out.getPixel32(4, 0) >> 24), c.wantAlpha, 1.0);
    }
}

// Bitmaps snap to whole pixels by default while drawn unscaled and
// unrotated, so a frame centred at a half pixel lands crisply; scaled ones
// keep their exact place unless snapping is forced.
TEST(EngineDrawing, PixelSnappingOfBitmaps) {
    auto img = sixColours();
    auto drawAt = [&](double x, double y, double scale, PixelSnapping p) {
        auto b = std::make_shared<Bitmap>(img, false, p);
        b->setX(x);
        b->setY(y);
        b->setScaleX(scale);
        b->setScaleY(scale);
        auto root = std::make_shared<Sprite>();
        root->addChild(b);
        auto out = std::make_shared<BitmapData>(12, 8, true, 0);
        draw(*out, *root);
        return out;
    };
    auto expectSame = [](const BitmapData& a, const BitmapData& b) {
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                ASSERT_EQ(hex(a.getPixel32(x, y)), hex(b.getPixel32(x, y))) << x << "," << y;
    };
    EXPECT_EQ(Bitmap().pixelSnapping(), PixelSnapping::AUTO);
    // Rounded half up: 2.5 -> 3, 1.4 -> 1, -0.5 -> 0.
    expectRegion(*drawAt(2.5, 1.4, 1, PixelSnapping::AUTO), *img, 3, 1);
    expectRegion(*drawAt(-0.5, 0.6, 1, PixelSnapping::ALWAYS), *img, 0, 1);
    expectRegion(*drawAt(4.0004, 2, 1.0005, PixelSnapping::AUTO), *img, 4, 2);
    // Not snapped: never, or scaled under AUTO; forced snapping moves the scaled image.
    expectSame(*drawAt(2.25, 1, 2, PixelSnapping::AUTO), *drawAt(2.25, 1, 2, PixelSnapping::NEVER));
    expectSame(*drawAt(2.25, 1, 2, PixelSnapping::ALWAYS), *drawAt(2, 1, 2, PixelSnapping::NEVER));
    auto rotated = [&](PixelSnapping p) {
        auto b = std::make_shared<Bitmap>(img, false, p);
        b->setX(6.3);
        b->setY(1.3);
        b->setRotation(90);
        auto out = std::make_shared<BitmapData>(12, 8, true, 0);
        auto root = std::make_shared<Sprite>();
        root->addChild(b);
        draw(*out, *root);
        return out;
    };
    expectSame(*rotated(PixelSnapping::AUTO), *rotated(PixelSnapping::NEVER));
}

}  // namespace
