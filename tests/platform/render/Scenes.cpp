/*
 * Builds a fixed set of small drawing scenes from seeded pseudo-random pixels and positions, draws
 * a scene in software, and compares or hashes the resulting pixels. Each builder seeds its own
 * generator, assembles a display tree or a single image, and returns it with its draw options in a
 * Scene. fresh() runs the builders, all() keeps one shared result, and render() turns a scene into
 * pixels that firstDifference() and digest() then examine. Because a builder draws from one
 * running sequence, adding, removing or reordering a draw changes whatever that scene draws
 * afterwards.
 */
#include "Scenes.h"

#include <cstdio>

#include "platform/display/Bitmap.h"
#include "platform/display/Filters.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"

using namespace platform::display;
using platform::geom::Matrix;
using platform::geom::Rectangle;

namespace scenes {

namespace {

// A linear congruential generator whose whole state is one word, so a seed fixes the sequence. The
// unsigned arithmetic wraps at 32 bits by definition.
struct Rng {
    std::uint32_t s;
    std::uint32_t next() {
        s = s * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so they are dropped;
        // results have 24 bits, just enough for one RGB value.
        return s >> 8;
    }
    // Gives 0 to n - 1. n must be positive, as zero would divide by zero.
    int upTo(int n) { return int(next() % std::uint32_t(n)); }
    // Uses 16 bits of one draw, and both ends can come up: 0 gives lo and 65535 gives hi. For
    // real(0, 360), a draw of 32768 gives about 180.003.
    double real(double lo, double hi) { return lo + (hi - lo) * (next() & 0xFFFF) / 65535.0; }
};

// Sets only the name, size and background. Options keep the defaults of Scene, and root and image
// stay null, so the builder must set one of them before the scene reaches render().
Scene make(const char* name, int width, int height, std::uint32_t background) {
    Scene s;
    s.name = name;
    s.width = width;
    s.height = height;
    s.background = background;
    return s;
}

// Straight ARGB with every kind of alpha: clear, faint, half, opaque.
std::shared_ptr<BitmapData> noise(Rng& r, int w, int h) {
    auto bd = std::make_shared<BitmapData>(w, h, true, 0);
    // 0xFF is listed three times so that about three pixels in seven are opaque, while each other
    // alpha takes about one in seven.
    const std::uint32_t alphas[] = {0, 0x10, 0x80, 0xC0, 0xFF, 0xFF, 0xFF};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bd->setPixel32(x, y, alphas[r.upTo(7)] << 24 | (r.next() & 0xFFFFFF));
    return bd;
}

// The sprite of the throughput benchmark: an opaque ellipse on clear pixels.
std::shared_ptr<BitmapData> ellipse(int w, int h, std::uint32_t rgb) {
    auto bd = std::make_shared<BitmapData>(w, h, true, 0);
    double cx = w / 2.0, cy = h / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Measured from the pixel's top left corner, not its middle. With w = 26, x = 0 gives
            // dx = -1 and fails the strict test below, so column 0 stays clear, while x = 25 gives
            // 12/13 and is filled near the middle row.
            double dx = (x - cx) / cx, dy = (y - cy) / cy;
            if (dx * dx + dy * dy < 1) bd->setPixel32(x, y, 0xFF000000u | rgb);
        }
    return bd;
}

// The pixels are held by shared pointer, so callers that pass the same image repeatedly get many
// bitmaps over one BitmapData, and a change to its pixels would show in all of them.
std::shared_ptr<Bitmap> bitmap(std::shared_ptr<BitmapData> bd, double x, double y, bool smooth = false,
                               PixelSnapping snap = PixelSnapping::AUTO) {
    auto b = std::make_shared<Bitmap>(std::move(bd), smooth, snap);
    b->setX(x);
    b->setY(y);
    return b;
}

std::shared_ptr<Shape> stripes(int w, int h) {
    auto s = std::make_shared<Shape>();
    const std::uint32_t colours[] = {0x70A0C0, 0xFFFFFF, 0x000000, 0xC05020, 0x808080};
    for (int i = 0; i < 5; ++i) {
        s->graphics().beginFill(colours[i], i == 4 ? 0.5 : 1);
        // Dividing by 5.0 keeps the fractions: at h = 24 each band is 4.8 high, so the inner
        // edges, at 4.8, 9.6 and so on, fall between pixels. The last band is half transparent and
        // lets the background through.
        s->graphics().drawRect(0, h * i / 5.0, w, h / 5.0);
        s->graphics().endFill();
    }
    return s;
}

Scene blendModes() {
    Scene s = make("blend modes", 66, 24, 0xFF204060);
    Rng r{1};
    auto root = std::make_shared<Sprite>();
    root->addChild(stripes(66, 24));
    const BlendMode modes[] = {BlendMode::NORMAL, BlendMode::ADD,       BlendMode::SUBTRACT, BlendMode::MULTIPLY,
                               BlendMode::SCREEN, BlendMode::LIGHTEN,   BlendMode::DARKEN,   BlendMode::DIFFERENCE,
                               BlendMode::INVERT, BlendMode::HARDLIGHT, BlendMode::OVERLAY,  BlendMode::ALPHA,
                               BlendMode::ERASE};
    int i = 0;
    for (BlendMode m : modes) {
        // Columns are 4 wide with a gap of 1. The thirteenth starts at 61 and ends at 65, inside
        // the width of 66; another mode needs a wider scene. Each column is 20 high and so crosses
        // all five stripes.
        auto b = bitmap(noise(r, 4, 20), 1 + 5 * i, 2);
        b->setBlendMode(m);
        // Modes 1, 4, 7 and 10 (ADD, SCREEN, DIFFERENCE and OVERLAY) are also combined with an
        // object alpha.
        if (i % 3 == 1) b->setAlpha(0.6);
        root->addChild(b);
        ++i;
    }
    s.root = root;
    return s;
}

Scene alphas() {
    Scene s = make("alpha down the tree", 20, 12, 0xFF0000FF);
    Rng r{2};
    auto root = std::make_shared<Sprite>();
    const double values[] = {1, 0.5, 0.25, 0.8, 0.01, 0.999};
    for (int i = 0; i < 6; ++i) {
        auto mid = std::make_shared<Sprite>();
        mid->setAlpha(values[i]);
        auto b = bitmap(noise(r, 3, 10), 3 * i, 1);
        // The child takes the list backwards, so strong and weak alphas meet: at i = 1 a child of
        // 0.01 sits in a parent of 0.5, and at i = 4 the two are exchanged.
        b->setAlpha(values[5 - i]);
        mid->addChild(b);
        root->addChild(mid);
    }
    // Added last, over the first columns, so it would cover visible pixels if the renderer ignored
    // the visible flag.
    auto hidden = bitmap(noise(r, 4, 4), 0, 0);
    hidden->setVisible(false);
    root->addChild(hidden);
    s.root = root;
    return s;
}

Scene moved() {
    Scene s = make("moved, snapped and flipped bitmaps", 48, 40, 0xFF336699);
    Rng r{3};
    auto root = std::make_shared<Sprite>();
    auto img = noise(r, 7, 5);
    const PixelSnapping snaps[] = {PixelSnapping::AUTO, PixelSnapping::NEVER, PixelSnapping::ALWAYS};
    for (int i = 0; i < 18; ++i) {
        // i % 2 and i % 3 together run through all six pairs of smoothing and snapping, three
        // times in 18 objects. The ranges let the 7 by 5 image hang over the target's edges.
        auto b = bitmap(img, r.real(-4, 44), r.real(-3, 38), i % 2 == 1, snaps[i % 3]);
        if (i % 5 == 0) b->setScaleX(-1);
        // Only 90, 180 or 270 degrees. With the flips of scale -1 this keeps the scene within
        // plain moves, flips and quarter turns, so generalTransforms can stay false; any other
        // angle or scale would require setting it.
        if (i % 7 == 0) b->setRotation(90 * (1 + r.upTo(3)));
        if (i % 4 == 0) b->setAlpha(r.real(0.1, 0.9));
        root->addChild(b);
    }
    s.root = root;
    return s;
}

Scene turned() {
    Scene s = make("scaled and turned bitmaps", 64, 48, 0xFF101010);
    s.generalTransforms = true;
    Rng r{4};
    auto root = std::make_shared<Sprite>();
    auto img = noise(r, 9, 6);
    const double scales[] = {2, 0.5, 1.5, 3, 1.25, 0.75};
    for (int i = 0; i < 16; ++i) {
        auto b = bitmap(img, r.real(0, 56), r.real(0, 40), i % 2 == 0);
        b->setScaleX(scales[i % 6]);
        // The offset of 2 always picks a different entry from the x scale, so no bitmap is scaled
        // evenly: i = 0 gives 2 by 1.5. The first eight are only scaled, the rest are turned as
        // well.
        b->setScaleY(scales[(i + 2) % 6]);
        if (i >= 8) b->setRotation(r.real(0, 360));
        if (i % 3 == 0) b->setAlpha(0.7);
        root->addChild(b);
    }
    auto skewed = bitmap(img, 30, 5);
    // A shear that separate scale and rotation setters would not produce, with a translation that
    // also falls between pixels.
    skewed->setTransformMatrix(Matrix(1.2, 0.3, -0.4, 0.9, 30.5, 5.25));
    root->addChild(skewed);
    s.root = root;
    return s;
}

Scene recoloured() {
    Scene s = make("colour transforms and filters", 40, 16, 0);
    Rng r{5};
    auto root = std::make_shared<Sprite>();
    auto a = bitmap(noise(r, 8, 8), 1, 1);
    a->setColorTransform(ColorTransform(0, 1, 1, 1, 0, 0, 255, 0));
    root->addChild(a);
    auto b = bitmap(noise(r, 8, 8), 10, 1);
    b->setColorTransform(ColorTransform(0.5, 0.5, 0.5, 0.5, 10, 20, 30, 40));
    b->setAlpha(0.7);
    root->addChild(b);
    auto c = bitmap(noise(r, 8, 8), 19, 1);
    // The matrix has four rows of five, one for each output channel. Red is taken from blue and
    // blue from red, while green and alpha pass through.
    c->setFilters({std::make_shared<ColorMatrixFilter>(
        ColorMatrixFilter::Matrix{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0})});
    root->addChild(c);
    auto group = std::make_shared<Sprite>();
    group->setX(28);
    // Set on the parent, so the tint has to reach both children. They overlap in a 2 by 2 square,
    // from 4,6 to 6,8.
    group->setColorTransform(ColorTransform(1, 0.2, 0.2, 1, 0, 0, 0, 0));
    group->addChild(bitmap(noise(r, 6, 6), 0, 2));
    group->addChild(bitmap(noise(r, 6, 6), 4, 6));
    root->addChild(group);
    s.root = root;
    return s;
}

Scene vectors() {
    Scene s = make("vector drawing", 80, 60, 0xFFFFFFFF);
    Rng r{6};
    auto root = std::make_shared<Sprite>();
    auto sh = std::make_shared<Shape>();
    auto& g = sh->graphics();
    g.beginFill(0x00FF00, 0.5);
    g.drawRect(1, 1, 20, 10);
    g.endFill();
    g.beginFill(0xFF0000);
    g.drawCircle(40, 12, 9.5);
    g.endFill();
    g.lineStyle(2, 0x0000FF, 0.8);
    g.beginFill(0xFFCC00);
    g.drawRoundRect(55, 2, 22, 14, 8);
    g.endFill();
    // Thickness 0 still draws a thin line; the call without arguments further down is what turns
    // the stroke off, leaving the triangle with a fill alone.
    g.lineStyle(0, 0x000000);
    g.moveTo(2, 20.5);
    g.lineTo(78, 24.5);
    g.lineStyle();
    g.beginFill(0x8000FF, 0.9);
    g.moveTo(5, 30);
    g.lineTo(30, 28);
    g.lineTo(22, 50);
    g.lineTo(5, 30);
    g.endFill();
    root->addChild(sh);
    auto fills = std::make_shared<Shape>();
    Matrix fm(1, 0, 0, 1, 1, 0);
    // The first bitmap fill repeats its 3 by 3 image across the rectangle. The second does not
    // repeat, is smoothed, and is scaled and turned by its matrix.
    fills->graphics().beginBitmapFill(noise(r, 3, 3), fm, true, false);
    fills->graphics().drawRect(34, 28, 14, 14);
    fills->graphics().beginBitmapFill(noise(r, 3, 3), Matrix(2, 0.5, -0.5, 2, 50, 28), false, true);
    fills->graphics().drawRect(50, 28, 14, 14);
    Matrix box;
    // The box is 28 wide and turned by 0.3 radians, but the rectangle filled from it is 40 wide,
    // so the colours beyond the gradient's end are drawn too.
    box.createGradientBox(28, 14, 0.3, 34, 44);
    fills->graphics().beginGradientFill({0xFF0000, 0x00FF00, 0x0000FF}, {1, 0.5, 1}, {0, 128, 255}, box);
    fills->graphics().drawRect(34, 44, 40, 14);
    fills->graphics().endFill();
    fills->setAlpha(0.8);
    root->addChild(fills);
    auto sp = std::make_shared<Sprite>();
    sp->graphics().beginFill(0x00FFFF);
    sp->graphics().drawRect(0, 0, 6, 6);
    // Gives one sprite both a drawing of its own and a child, so the order of the two shows: the
    // child belongs on top.
    sp->addChild(bitmap(noise(r, 3, 3), 1, 1));
    sp->setX(2);
    sp->setY(52);
    root->addChild(sp);
    s.root = root;
    return s;
}

Scene tiles() {
    Scene s = make("tile maps", 72, 40, 0xFF000000);
    Rng r{7};
    auto root = std::make_shared<Sprite>();
    auto atlas = noise(r, 16, 8);
    auto ts = std::make_shared<Tileset>(atlas);
    for (int i = 0; i < 4; ++i) ts->addRect({i * 4.0, 0, 4, 4});
    ts->addRect({0, 4, 8, 4});
    ts->addRect({14.5, 5, 4, 4});  // partly off the image
    // Captures the generator and the tileset by reference: the maps share one tileset, but each
    // call continues the random sequence and gets another layout. Swapping the calls below would
    // swap the layouts.
    auto map = [&](double x, double y, bool smooth) {
        auto m = std::make_shared<Tilemap>(20, 16, ts, smooth);
        m->setX(x);
        m->setY(y);
        for (int i = 0; i < 14; ++i) {
            // Positions reach from -2 to 18 and 14 in a map of 20 by 16, so some tiles cross the
            // map's edges and have to be cut there.
            auto t = std::make_shared<Tile>(i % 7, r.real(-2, 18), r.real(-2, 14));
            if (i % 4 == 1) t->alpha = 0.5;
            if (i % 5 == 2) t->scaleX = t->scaleY = 1.5;
            if (i % 6 == 3) t->rotation = 90;
            // Tile 9 is also half transparent and turned by the tests above, so hiding must win
            // over other settings.
            if (i == 9) t->visible = false;
            m->addTile(t);
        }
        return m;
    };
    root->addChild(map(0, 0, false));
    root->addChild(map(24, 2, true));
    auto faded = map(48, 20, false);
    faded->setAlpha(0.5);
    root->addChild(faded);
    auto off = map(2.5, 21.25, false);  // a clip that does not fall on pixel edges
    root->addChild(off);
    s.root = root;
    // Needed because some tiles are scaled by 1.5.
    s.generalTransforms = true;
    return s;
}

Scene groups() {
    Scene s = make("nested groups and masks", 48, 32, 0xFF808080);
    Rng r{8};
    auto root = std::make_shared<Sprite>();
    auto outer = std::make_shared<Sprite>();
    // A blend mode on a container applies to its children as one picture. The child's SUBTRACT
    // therefore acts inside the group, on the grey rectangle, before the result is added to the
    // background.
    outer->setBlendMode(BlendMode::ADD);
    auto sh = std::make_shared<Shape>();
    sh->graphics().beginFill(0x404040);
    sh->graphics().drawRect(0, 0, 20, 12);
    outer->addChild(sh);
    auto inner = bitmap(noise(r, 10, 10), 3, 1);
    inner->setBlendMode(BlendMode::SUBTRACT);
    outer->addChild(inner);
    root->addChild(outer);
    auto multiply = std::make_shared<Sprite>();
    multiply->setBlendMode(BlendMode::MULTIPLY);
    multiply->setX(22);
    multiply->addChild(bitmap(noise(r, 8, 8), 0, 0));
    auto half = bitmap(noise(r, 8, 8), 3, 3);
    half->setAlpha(0.5);
    multiply->addChild(half);
    root->addChild(multiply);
    auto mask = std::make_shared<Sprite>();
    mask->setY(16);
    mask->addChild(bitmap(noise(r, 16, 14), 0, 0));
    auto keep = bitmap(noise(r, 8, 8), 2, 2);
    // ALPHA and ERASE change the alpha of what the group has already drawn, so the 16 by 14 bitmap
    // must come first. The group's HARDLIGHT mode gives them a layer of their own to work on.
    keep->setBlendMode(BlendMode::ALPHA);
    mask->addChild(keep);
    auto erase = bitmap(noise(r, 6, 6), 9, 6);
    erase->setBlendMode(BlendMode::ERASE);
    mask->addChild(erase);
    mask->setBlendMode(BlendMode::HARDLIGHT);
    root->addChild(mask);
    auto invert = bitmap(noise(r, 9, 9), 36, 20);
    invert->setBlendMode(BlendMode::INVERT);
    invert->setAlpha(0.75);
    root->addChild(invert);
    s.root = root;
    return s;
}

Scene clipped() {
    Scene s = make("clipped, recoloured and blended draw", 24, 20, 0xFF204080);
    Rng r{9};
    auto root = std::make_shared<Sprite>();
    root->addChild(bitmap(noise(r, 20, 16), 1, 1));
    auto sh = std::make_shared<Shape>();
    sh->graphics().beginFill(0xFF8800, 0.7);
    sh->graphics().drawCircle(12, 10, 7);
    root->addChild(sh);
    s.root = root;
    // From here on the settings belong to the whole draw, not to an object: render() passes them
    // to the renderer beside the tree. The clip's left, right and bottom edges, 3.5, 18.5 and
    // 15.25, fall between pixels.
    s.matrix = Matrix(1, 0, 0, 1, 2, 1);
    s.clipRect = Rectangle{3.5, 2, 15, 13.25};
    s.colorTransform = ColorTransform(0.8, 1, 0.6, 0.9, 20, 0, 0, 0);
    s.blendMode = BlendMode::SCREEN;
    return s;
}

Scene scrolled() {
    Scene s = make("scrolled and cut containers", 48, 36, 0xFF102030);
    Rng r{12};
    auto root = std::make_shared<Sprite>();
    root->addChild(stripes(48, 36));
    // Moved by its rectangle's corner and cut to it, at a scale whose edges
    // fall between pixels; inside, every kind of drawing, and a second cut.
    auto view = std::make_shared<Sprite>();
    view->setX(3);
    view->setY(2);
    view->setScaleX(1.5);
    view->setScaleY(1.5);
    // At scale 1.5 the 19.5 by 15.25 cut covers 29.25 by 22.875 pixels from 3,2, ending at 32.25
    // and 24.875.
    view->setScrollRect(Rectangle{4, 2, 19.5, 15.25});
    view->addChild(bitmap(noise(r, 12, 10), 2, 1));
    auto turned = bitmap(noise(r, 8, 6), 18, 4);
    turned->setRotation(30);
    view->addChild(turned);
    auto disc = std::make_shared<Shape>();
    disc->graphics().beginFill(0x40C070, 0.8);
    disc->graphics().drawCircle(20, 14, 8);
    view->addChild(disc);
    auto inner = std::make_shared<Sprite>();
    inner->setX(6);
    inner->setY(10);
    // Taking off the outer corner 4,2 puts this container at 2,8, which scales and moves to 6,14
    // on the target. Its cut is 13.5 by 7.5 pixels there.
    inner->setScrollRect(Rectangle{0, 0, 9, 5});
    // Reaches past the inner cut on all four sides, so each of its edges has something to remove.
    auto multiplied = bitmap(noise(r, 14, 9), -2, -1);
    multiplied->setBlendMode(BlendMode::MULTIPLY);
    inner->addChild(multiplied);
    view->addChild(inner);
    root->addChild(view);
    s.root = root;
    s.generalTransforms = true;
    return s;
}

Scene smoothedCapture() {
    Scene s = make("capture with smoothing", 32, 24, 0xFFFFFFFF);
    Rng r{10};
    auto stage = std::make_shared<Stage>(32, 24);
    // The bitmaps and the fill all ask for no smoothing; only the scene's smoothing option, set at
    // the end, requests it.
    stage->addChild(bitmap(noise(r, 6, 4), 1, 1, false));
    auto b = bitmap(noise(r, 6, 4), 8, 1, false);
    b->setScaleX(3);
    b->setScaleY(2);
    stage->addChild(b);
    auto fill = std::make_shared<Shape>();
    // The 4 by 4 image is doubled to 8 pixels, so it repeats four times across the 32 and one and
    // a half times down the 12.
    fill->graphics().beginBitmapFill(noise(r, 4, 4), Matrix(2, 0, 0, 2, 0, 12), true, false);
    fill->graphics().drawRect(0, 12, 32, 12);
    stage->addChild(fill);
    s.root = stage;
    s.smoothing = true;
    s.generalTransforms = true;
    return s;
}

Scene crowd() {
    Scene s = make("a crowd of sprites", 640, 480, 0xFF000000);
    Rng r{11};
    auto stage = std::make_shared<Stage>(640, 480);
    auto bunny = ellipse(26, 37, 0xFFCCE5);
    auto faint = noise(r, 26, 37);
    for (int i = 0; i < 600; ++i) {
        // All 600 bitmaps share two images: every fifth is the noise, the others the ellipse.
        // Positions start at -20 and -30, less than the image's 26 by 37, so even the furthest out
        // at the top left still shows a strip.
        auto b = bitmap(i % 5 == 0 ? faint : bunny, r.real(-20, 630), r.real(-30, 470), i % 3 == 0);
        if (i % 4 == 0) b->setAlpha(r.real(0.05, 1));
        stage->addChild(b);
    }
    s.root = stage;
    return s;
}

Scene turnedCrowd() {
    Scene s = make("a turned crowd", 320, 240, 0xFF000000);
    s.generalTransforms = true;
    Rng r{12};
    auto stage = std::make_shared<Stage>(320, 240);
    auto img = noise(r, 20, 20);
    for (int i = 0; i < 150; ++i) {
        auto b = bitmap(img, r.real(-10, 310), r.real(-10, 230), i % 2 == 0);
        b->setRotation(r.real(0, 360));
        b->setScaleX(r.real(0.5, 1.5));
        b->setScaleY(r.real(0.5, 1.5));
        b->setAlpha(r.real(0.3, 1));
        stage->addChild(b);
    }
    s.root = stage;
    return s;
}

Scene farAway() {
    Scene s = make("far away objects", 8, 8, 0);
    Rng r{13};
    auto root = std::make_shared<Sprite>();
    // Coordinates far outside an 8 by 8 target, to try conversions to narrower numbers: even the
    // smallest, 40000, is beyond a signed 16-bit integer's 32767.
    for (double far : {1e9, -1e9, 3e7, 40000.0}) {
        root->addChild(bitmap(noise(r, 2, 2), far, far));
        auto sh = std::make_shared<Shape>();
        sh->graphics().beginFill(0xFF0000);
        sh->graphics().drawRect(far, 0, 10, 10);
        root->addChild(sh);
    }
    // One pixel enlarged to cover the whole target, with its other edges about 1e12 away.
    auto huge = bitmap(noise(r, 1, 1), -1, 0);
    huge->setScaleX(1e12);
    huge->setScaleY(1e12);
    root->addChild(huge);
    auto flat = bitmap(noise(r, 2, 2), 1, 1);
    // Zero width leaves a transform with no inverse, and nothing to paint.
    flat->setScaleX(0);
    root->addChild(flat);
    // An ordinary bitmap after the extreme ones, so the picture shows whether drawing carried on
    // properly.
    root->addChild(bitmap(noise(r, 3, 3), 2, 2));
    s.root = root;
    return s;
}

Scene bareImage() {
    Scene s = make("a bare image with options", 16, 12, 0xFF808080);
    Rng r{14};
    // Sets image and leaves root null, which sends render() down its second branch.
    s.image = noise(r, 10, 8);
    s.matrix = Matrix(1, 0, 0, 1, 3, 2);
    s.colorTransform = ColorTransform(1, 1, 1, 0.5, 0, 0, 0, 0);
    s.blendMode = BlendMode::ADD;
    return s;
}

Scene bareImageScaled() {
    Scene s = make("a bare image scaled and smoothed", 24, 20, 0);
    s.generalTransforms = true;
    Rng r{15};
    s.image = noise(r, 6, 5);
    // The 6 by 5 image becomes 18 by 15 and spans 1.5 to 19.5 across, so both its side edges fall
    // between pixels.
    s.matrix = Matrix(3, 0, 0, 3, 1.5, 1);
    s.smoothing = true;
    return s;
}

}  // namespace

// Every call runs the builders again, so the trees and images are not shared with an earlier
// result. Copying a Scene is different: the copy points to the same root and image.
std::vector<Scene> fresh() {
    return {
        blendModes(), alphas(),    moved(),           turned(),          recoloured(), vectors(),
        tiles(),      groups(),    clipped(),         smoothedCapture(), crowd(),      turnedCrowd(),
        farAway(),    bareImage(), bareImageScaled(), scrolled(),
    };
}

const std::vector<Scene>& all() {
    // Built on first use and kept for the rest of the run. The const covers the vector and its
    // scenes, not the display objects behind the pointers, so a change made through root would
    // reach every later user.
    static const std::vector<Scene> scenes = fresh();
    return scenes;
}

// The target's size is the caller's choice, as the scene's width and height are not read here. One
// of root and image must be set; if both are, root is drawn.
int render(const Scene& s, platform::render::Surface& target, const platform::render::SoftwareSettings& settings) {
    std::uint32_t* px = target.data();
    // The stride counts bytes and a pixel takes four, so this also fills any padding at the end of
    // the rows.
    for (int i = 0; i < target.strideBytes() / 4 * target.height(); ++i) px[i] = s.background;
    // The fill went straight through the pointer from data(), so the change is reported before the
    // renderer uses the surface.
    target.markDirty();
    platform::render::RenderOptions opt;
    // The options hold plain pointers into the scene, or null where a setting is absent. They stay
    // valid because the scene outlives this call.
    opt.colorTransform = s.colorTransform ? &*s.colorTransform : nullptr;
    opt.blendMode = s.blendMode;
    opt.clipRect = s.clipRect ? &*s.clipRect : nullptr;
    opt.smoothing = s.smoothing;
    platform::render::SoftwareRenderer renderer(settings);
    if (s.root)
        renderer.render(*s.root, target, s.matrix, opt);
    else
        renderer.render(*s.image, target, s.matrix, opt);
    return renderer.lastBands();
}

std::string firstDifference(const platform::render::Surface& got, const platform::render::Surface& want,
                            const char* gotName, const char* wantName) {
    // Goes row by row, so the result is the topmost difference and the leftmost in its row. Only
    // the size of got is read; want must be at least as large.
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y)) {
                char text[128];
                // Long names are cut to fit the buffer, which is copied into the returned string
                // before it goes away.
                std::snprintf(text, sizeof text, "%d,%d: 0x%08X %s, 0x%08X %s", x, y, got.pixel(x, y), gotName,
                              want.pixel(x, y), wantName);
                return text;
            }
    return "";
}

std::uint64_t digest(int width, int height, const std::uint32_t* pixels, int strideBytes) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            // Takes bytes by shifting, lowest first, so the digest does not depend on the
            // machine's byte order.
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    // The size goes in first, so that the same 16 pixels laid out as 2 by 8 and as 4 by 4 are
    // hashed as different input.
    mix(std::uint32_t(width));
    mix(std::uint32_t(height));
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes, so the row is found through a byte pointer. Only width pixels of
        // it are mixed, so padding has no effect and equal pictures with different strides give
        // equal digests.
        const auto* row = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                                 std::size_t(y) * std::size_t(strideBytes));
        for (int x = 0; x < width; ++x) mix(row[x]);
    }
    return h;
}

}  // namespace scenes
