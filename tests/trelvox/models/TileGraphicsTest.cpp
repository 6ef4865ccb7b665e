/*
 * Checks how tilesets turn packed sheets and per-tile images into drawable pieces: sheets gain a
 * one-pixel border around their tiles, animated tiles get a strip with one rectangle per frame,
 * and autotiles get one strip per variant, put together from quarter tiles. Where a test loads
 * graphics, it stores generated images in the in-memory source before the load that should find
 * them. The generators encode coordinates in the pixels, so a mismatch shows that a pixel came
 * from the wrong place. The asset source and load settings are global, so the fixture sets them
 * before a test and resets them after it.
 */
#include <gtest/gtest.h>

#include "support/CountingSource.h"
#include "support/LoadSettings.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/scene/AutotileFormat.h"
#include "trelvox/models/scene/Tileset.h"

namespace trelvox::testing {
namespace {

using models::scene::AutotileFormat;
using models::scene::Corners;
using models::scene::Tile;
using models::scene::Tileset;
using platform::display::BitmapData;
using platform::geom::Point;
using platform::geom::Rectangle;

// Tilesets built directly over an in-memory asset folder, at a chosen scale.
class TileGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        models::GameAssets::setSource(assets);
        setScale(1);
    }
    // Both settings outlive the fixture, so without this a later test would read from this test's
    // images and scale.
    void TearDown() override {
        models::GameAssets::setSource(nullptr);
        resetLoadSettings();
    }
    // Handles scales 1 and 1.5 only: any value other than 1 selects the 1.5x folder. The scale and
    // folder must change together, because image paths are built from the folder while tile sizes
    // follow the scale.
    static void setScale(double scale) {
        editLoadSettings([&](auto& s) {
            s.assetScale = scale;
            s.imgBase = scale == 1 ? "1x" : "1.5x";
        });
    }
    // The id is the tile's place in the tileset's list, while frameIndex is its cell on the sheet,
    // counted row by row from 0. The number of durations is the number of frames, so the default
    // {0} makes a still tile.
    struct TileDef {
        int32_t id;
        int32_t frameIndex;
        std::vector<int32_t> durations{0};
        std::shared_ptr<AutotileFormat> format{};
    };
    // The tileset is made first with an empty list because each tile takes a pointer to it. That
    // pointer is a bare one, so the returned tileset has to be kept alive while its tiles are
    // used. Nothing is loaded here; the tests call loadGraphics themselves.
    std::shared_ptr<Tileset> makeTileset(int32_t across, int32_t down, int32_t tileSize,
                                         const std::vector<TileDef>& defs, bool readable = false) {
        auto ts = std::make_shared<Tileset>(7, 0, "Ground", across, down, tileSize, tileSize, readable,
                                            std::vector<std::shared_ptr<Tile>>{});
        for (auto& d : defs) {
            // Grows the list to reach the id and leaves skipped ids null. Ids 0 to 3 followed by 5
            // give six entries, with entry 4 null.
            if (std::size_t(d.id) >= ts->tiles.size()) ts->tiles.resize(std::size_t(d.id) + 1);
            ts->tiles[std::size_t(d.id)] = std::make_shared<Tile>(
                d.id, -1, "", d.frameIndex, std::make_shared<const std::vector<int32_t>>(d.durations), d.format,
                nullptr, ts.get());
        }
        return ts;
    }
    std::shared_ptr<platform::assets::MemoryAssetSource> assets =
        std::make_shared<platform::assets::MemoryAssetSource>();
};

// Every pixel tells its tile and its place: tile index, then local x and y.
uint32_t sheetPixel(int tile, int x, int y) {
    // Puts the tile in the red byte, x in green and y in blue, under full alpha: tile 2 at (3, 1)
    // is 0xFF020301. Each value must stay below 256 or it would spill into the next byte.
    return 0xFF000000u | uint32_t(tile) << 16 | uint32_t(x) << 8 | uint32_t(y);
}

// Fills the whole sheet with one marker colour before drawing the tiles, so the extra columns and
// rows keep it. If the conversion copied them, the marker would show up where paddedPixel expects
// transparency.
BitmapData packedSheet(int across, int down, int W, int H, int extra) {
    BitmapData b(across * W + extra, down * H + extra, true, 0xFFABCDEF);
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c)
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) b.setPixel32(c * W + x, r * H + y, sheetPixel(r * across + c, x, y));
    return b;
}

// What the padded sheet must hold at (px, py): the cell's image, its edges
// repeated one pixel outward, transparent corners and leftovers.
uint32_t paddedPixel(int px, int py, int across, int down, int W, int H) {
    // A padded cell is two pixels wider and higher than its tile. With W = 4, px 7 falls in cell 1
    // at lx 0, its first image column, while px 5 falls in cell 0 at lx 4, its right border, which
    // the clamp below maps to column 3.
    int cx = px / (W + 2), cy = py / (H + 2);
    if (cx >= across || cy >= down) return 0;
    int lx = px % (W + 2) - 1, ly = py % (H + 2) - 1;
    bool edgeX = lx < 0 || lx >= W, edgeY = ly < 0 || ly >= H;
    // Outside in both directions means one of the four corner pixels, which are not filled from
    // the image. Outside in one direction only is an edge and repeats the nearest image pixel.
    if (edgeX && edgeY) return 0;
    return sheetPixel(cy * across + cx, std::clamp(lx, 0, W - 1), std::clamp(ly, 0, H - 1));
}

// Compares the entire padded sheet with paddedPixel, then checks the numbered rectangles against
// the same layout. The sheet is generated at the scaled size, so a tile of 4 at scale 1.5 is 6
// pixels wide.
TEST_F(TileGraphicsTest, PaddedSheetPixelsAndRectangles) {
    struct Case {
        const char* name;
        int across, down, tileSize;
        double scale;
        int extra;  // columns and rows beyond the whole tiles
    } cases[] = {{"2x2 at scale 1", 2, 2, 4, 1, 0},
                 {"2x2 at scale 1.5", 2, 2, 4, 1.5, 0},
                 {"2x2 at scale 1 with leftovers", 2, 2, 4, 1, 3},
                 {"2x2 at scale 1.5 with leftovers", 2, 2, 4, 1.5, 5},
                 {"2x1 of 16 at scale 1", 2, 1, 16, 1, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        setScale(c.scale);
        int W = int(c.tileSize * c.scale), H = W;
        // Ids and sheet positions differ on purpose; id 4 is a gap.
        std::vector<TileDef> defs;
        int n = c.across * c.down;
        // With four tiles, ids 0 to 3 take positions 3 to 0, so a mix-up of id and position fails
        // the checks. Id 5 then shares position 0 with id 3, which must still give it a rectangle
        // of its own.
        for (int i = 0; i < n; ++i) defs.push_back({i, n - 1 - i});
        defs.push_back({5, 0});
        auto ts = makeTileset(c.across, c.down, c.tileSize, defs);
        assets->putImage(ts->imagePath(), packedSheet(c.across, c.down, W, H, c.extra));
        ts->loadGraphics();

        ASSERT_TRUE(ts->graphicsLoaded);
        ASSERT_TRUE(ts->flTileset);
        const auto& padded = *ts->flTileset->bitmapData();
        int sw = c.across * W + c.extra, sh = c.down * H + c.extra;
        // Leftover pixels count towards the size although they are not copied. For two tiles of 6
        // with 5 extra, the sheet is 17 wide and the padded one 21: two cells of 8, then 5
        // transparent columns.
        ASSERT_EQ(padded.width(), sw + 2 * c.across);
        ASSERT_EQ(padded.height(), sh + 2 * c.down);
        int wrong = 0;
        for (int y = 0; y < padded.height(); ++y)
            for (int x = 0; x < padded.width(); ++x)
                if (padded.getPixel32(x, y) != paddedPixel(x, y, c.across, c.down, W, H) && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << padded.getPixel32(x, y);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(padded.getPixel32(0, 0), 0u) << "border corners stay transparent";
        EXPECT_EQ(padded.getPixel32(1, 0), padded.getPixel32(1, 1)) << "the top edge is extruded";

        // One rectangle per defined tile, numbered in list order, framing the tile's image.
        ASSERT_EQ(ts->sheetMap.size(), std::size_t(n + 1));
        ASSERT_EQ(ts->flTileset->numRects(), n + 1);
        EXPECT_FALSE(ts->sheetMap.count(4));
        // Gaps take no number: with four tiles, ids 0 to 3 get rectangles 0 to 3 and id 5 gets 4,
        // not 5.
        EXPECT_EQ(ts->sheetMap.at(5), n);
        for (auto& d : defs) {
            int col = d.frameIndex % c.across, row = d.frameIndex / c.across;
            // The rectangle starts one pixel inside its cell, leaving the border out. Position 3
            // with two columns and W = 4 is column 1, row 1, so x and y are 6 + 1 = 7.
            Rectangle r = ts->flTileset->getRect(ts->sheetMap.at(d.id));
            EXPECT_EQ(r.x, col * (W + 2) + 1) << d.id;
            EXPECT_EQ(r.y, row * (H + 2) + 1) << d.id;
            EXPECT_EQ(r.width, W);
            EXPECT_EQ(r.height, H);
            EXPECT_EQ(padded.getPixel32(int(r.x), int(r.y)), sheetPixel(d.frameIndex, 0, 0));
            EXPECT_EQ(padded.getPixel32(int(r.right()) - 1, int(r.bottom()) - 1),
                      sheetPixel(d.frameIndex, W - 1, H - 1));
        }
    }
}

// Tiles of 16 at scale 1.5 are 24 pixels, so cells are 26 apart. Tile 0 sits at position 7 of
// three columns, row 2 and column 1, which gives x = 26 + 1 and y = 2 * 26 + 1.
TEST_F(TileGraphicsTest, TileCellsInThePaddedSheet) {
    setScale(1.5);
    auto ts = makeTileset(3, 3, 16, {{0, 7}, {1, 0}, {2, -1}});
    struct Case {
        int32_t id;
        Rectangle expected;
    } cases[] = {{0, {27, 53, 24, 24}},  // row 2, column 1
                 {1, {1, 1, 24, 24}},
                 {9, {0, 0, 24, 24}},  // beyond the tile list
                 {-1, {0, 0, 24, 24}}};
    for (auto& c : cases) {
        Rectangle r = ts->getImageSourceForTile(c.id, 16, 16);
        EXPECT_EQ(r.x, c.expected.x) << c.id;
        EXPECT_EQ(r.y, c.expected.y) << c.id;
        EXPECT_EQ(r.width, c.expected.width) << c.id;
        EXPECT_EQ(r.height, c.expected.height) << c.id;
    }
    // The column count divides the position when row and column are worked out, so zero columns
    // needs its own answer.
    auto noColumns = makeTileset(0, 1, 16, {{0, 5}});
    EXPECT_EQ(noColumns->getImageSourceForTile(0, 16, 16).x, 0) << "a tileset without columns places nothing";
    auto zeroSize = makeTileset(2, 2, 0, {{0, 0}});
    // Two columns of real tiles would widen the output by 4. With no tile size it keeps the
    // input's width and stays transparent.
    auto out = zeroSize->convertPixels(BitmapData(8, 8, true, 0xFF112233));
    EXPECT_EQ(out->width(), 8) << "tiles of no size: nothing is cut";
    EXPECT_EQ(out->getPixel32(0, 0), 0u);
}

TEST_F(TileGraphicsTest, MissingImagesLeaveTilesOnTheSheet) {
    // Tile 0 is still and needs no image of its own. Tiles 1 and 2 have two frames each, but only
    // tile 2 gets an image, wide enough for two frames of 4 pixels.
    auto ts = makeTileset(2, 2, 4, {{0, 0}, {1, 1, {100, 100}}, {2, 2, {100, 100}}});
    assets->putImage("assets/graphics/1x/tileset-7-2.png", BitmapData(8, 4, true, 0xFF00FF00));
    ts->loadGraphics();
    EXPECT_TRUE(ts->graphicsLoaded) << "a missing sheet is no error";
    EXPECT_FALSE(ts->pixels);
    EXPECT_FALSE(ts->flTileset);
    EXPECT_TRUE(ts->sheetMap.empty());
    EXPECT_FALSE(ts->tiles[1]->pixels || ts->tiles[1]->data) << "its own image is missing";
    ASSERT_TRUE(ts->tiles[2]->data) << "an animated tile with its image has its strip";

    // The first load marked the tileset as loaded even without a sheet, and a loaded tileset does
    // not load again. It is therefore unloaded before the sheet is supplied.
    ts->unloadGraphics();
    assets->putImage(ts->imagePath(), packedSheet(2, 2, 4, 4, 0));
    ts->reloadGraphics(-1);
    ASSERT_TRUE(ts->flTileset);
    // The count of 3 includes tile 2: having its own strip does not remove a tile from the sheet's
    // numbering.
    EXPECT_EQ(ts->sheetMap.size(), 3u) << "the tile without its image is drawn from the sheet";
    EXPECT_FALSE(ts->tiles[1]->data);
    // The reload replaced the graphics, so all tiles must be marked for their source to be taken
    // anew.
    for (auto& t : ts->tiles) EXPECT_TRUE(t->updateSource);
}

TEST_F(TileGraphicsTest, AnimatedTileStripIsNumberedPerFrame) {
    setScale(1.5);
    auto ts = makeTileset(2, 2, 4, {{0, 0, {100, 100, 100}}});
    // Three frames of 4 pixels at scale 1.5 make 18 by 6. Unlike the sheet, a strip has no
    // borders, so frame i starts at exactly 6 * i.
    assets->putImage("assets/graphics/1.5x/tileset-7-0.png", BitmapData(18, 6, true, 0xFF0000FF));
    ts->loadGraphics();
    auto& tile = *ts->tiles[0];
    ASSERT_TRUE(tile.data);
    EXPECT_EQ(tile.data->bitmapData(), tile.pixels);
    ASSERT_EQ(tile.data->numRects(), 3);
    for (int i = 0; i < 3; ++i) {
        Rectangle r = tile.data->getRect(i);
        EXPECT_EQ(r.x, 6 * i);
        EXPECT_EQ(r.y, 0);
        EXPECT_EQ(r.width, 6);
        EXPECT_EQ(r.height, 6);
    }
    EXPECT_EQ(tile.currFrame, 2) << "loading leaves the clock at the last frame";

    // Holding the old strip keeps its address in use, so a second load could not pass the
    // comparison by allocating a new strip at the same place.
    auto strip = tile.data;
    ts->loadGraphics();
    EXPECT_EQ(tile.data, strip) << "a loaded tileset does not load again";
    ts->unloadGraphics();
    EXPECT_FALSE(tile.data || tile.pixels);
    EXPECT_FALSE(ts->flTileset || ts->pixels);
}

// The sheet's pixels are emptied only when disposal is on and the tileset is not readable. The
// drawable tileset has its own padded copy, so the pixel check at its rectangle must pass in all
// three cases.
TEST_F(TileGraphicsTest, DisposedSheetsKeepTheirPaddedCopy) {
    struct Case {
        bool dispose, readable, kept;
    } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (auto& c : cases) {
        editLoadSettings([&](auto& s) { s.disposeImages = c.dispose; });
        auto ts = makeTileset(2, 2, 4, {{0, 3}}, c.readable);
        assets->putImage(ts->imagePath(), packedSheet(2, 2, 4, 4, 0));
        ts->loadGraphics();
        ASSERT_TRUE(ts->pixels) << "the emptied sheet is still referred to";
        // An emptied bitmap has width 0, which tells it apart from a null pointer: the first goes
        // with disposal, the second with unloading.
        EXPECT_EQ(ts->pixels->width() > 0, c.kept) << c.dispose << c.readable;
        ASSERT_TRUE(ts->flTileset);
        Rectangle r = ts->flTileset->getRect(ts->sheetMap.at(0));
        EXPECT_EQ(ts->flTileset->bitmapData()->getPixel32(int(r.x), int(r.y)), sheetPixel(3, 0, 0));
        ts->unloadGraphics();
        EXPECT_FALSE(ts->pixels);
        EXPECT_EQ(ts->sheetMap.size(), 1u) << "the map stays until the next load";
    }
}

// ---- autotile variants -------------------------------------------------------

uint32_t imagePixel(int x, int y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); }

// Makes an image whose pixels name their own position. In an image 288 wide, x passes 255 and
// spills into the red byte, but the values stay distinct because y remains below 256.
BitmapData coordinateImage(int w, int h) {
    BitmapData b(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel32(x, y, imagePixel(x, y));
    return b;
}

// Builds the 256-entry pattern table: the first patterns take the given recipes and the others
// share one object. As variants are counted by object, {a} with b gives two variants, a for
// pattern 0 and b for patterns 1 to 255.
std::shared_ptr<AutotileFormat> formatOf(int32_t across, int32_t down, std::vector<std::shared_ptr<Corners>> first,
                                         std::shared_ptr<Corners> rest) {
    std::vector<std::shared_ptr<Corners>> byPattern(256, rest);
    for (std::size_t i = 0; i < first.size(); ++i) byPattern[i] = first[i];
    return std::make_shared<AutotileFormat>("F", 1, across, down, byPattern);
}

// Rebuilds each strip pixel from the recipe and compares it with what createAutotileAnimations
// made. The method is called directly, so no image has to be stored or loaded.
TEST_F(TileGraphicsTest, VariantStripsAreAssembledFromQuarters) {
    // The points count quarter tiles, not pixels. A block of 3 by 2 tiles has 6 by 4 quarters, so
    // recipe a takes the block's outer corners, while b takes scattered quarters and would expose
    // swapped ones.
    auto a = std::make_shared<Corners>(Point{0, 0}, Point{5, 0}, Point{0, 3}, Point{5, 3});
    auto b = std::make_shared<Corners>(Point{2, 1}, Point{1, 2}, Point{4, 0}, Point{3, 3});
    struct Case {
        const char* name;
        int imgW, imgH, frames, across, down;
        int W, H;  // one tile in the image
    } cases[] = {{"3 frames, blocks of 3 by 2 tiles of 32", 288, 64, 3, 3, 2, 32, 32},
                 {"odd tile size", 30, 10, 2, 3, 2, 5, 5},
                 {"one frame", 12, 8, 1, 3, 2, 4, 4}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto format = formatOf(c.across, c.down, {a}, b);
        ASSERT_EQ(format->autotileArrayLength, 2);
        std::vector<int32_t> durations(std::size_t(c.frames), 100);
        auto ts = makeTileset(2, 2, c.W, {{0, 0, durations, format}});
        auto& tile = *ts->tiles[0];
        BitmapData image = coordinateImage(c.imgW, c.imgH);
        auto strips = tile.createAutotileAnimations(image, *format);
        ASSERT_EQ(strips.size(), 2u);
        // Integer halves drop the odd pixel: a tile of 5 has quarters of 2, which cover 4 by 4, so
        // its last row and column keep the default fill.
        int qW = c.W / 2, qH = c.H / 2;
        for (std::size_t v = 0; v < 2; ++v) {
            const Corners& k = v == 0 ? *a : *b;
            const auto& s = *strips[v];
            ASSERT_EQ(s.width(), c.W * c.frames);
            ASSERT_EQ(s.height(), c.H);
            int wrong = 0;
            for (int y = 0; y < c.H; ++y)
                for (int x = 0; x < s.width(); ++x) {
                    int f = x / c.W, lx = x % c.W;
                    uint32_t expected = 0xFFFFFFFFu;  // the bitmap's default fill
                    if (lx < 2 * qW && y < 2 * qH) {
                        bool right = lx >= qW, bottom = y >= qH;
                        const Point& p = bottom ? (right ? k.br : k.bl) : (right ? k.tr : k.tl);
                        // Adds the quarter's place in the block, the frame's block and the pixel's
                        // place within the quarter. In the first case, column 33 of strip 0 is
                        // frame 1, lx 1; the top-left quarter is at 0, so sx is 0 + 1 * 32 * 3 + 1
                        // = 97.
                        int sx = int(p.x) * qW + f * c.W * c.across + lx % qW;
                        int sy = int(p.y) * qH + y % qH;
                        expected = imagePixel(sx, sy);
                    }
                    if (s.getPixel32(x, y) != expected && wrong++ < 5)
                        ADD_FAILURE() << "strip " << v << " pixel (" << x << ", " << y << ")";
                }
            EXPECT_EQ(wrong, 0);
        }
        // dummyRect is static and shared by all tiles, so it shows the quarter size of the latest
        // cut and is read before the next case runs.
        EXPECT_EQ(Tile::dummyRect.width, qW);
        EXPECT_EQ(Tile::dummyRect.height, qH);
    }
    // Frame 1 of the first case cuts from the second frame block.
    auto format = formatOf(3, 2, {a}, b);
    auto ts = makeTileset(2, 2, 32, {{0, 0, {100, 100, 100}, format}});
    auto strips = ts->tiles[0]->createAutotileAnimations(coordinateImage(288, 64), *format);
    EXPECT_EQ(strips[0]->getPixel32(32, 0), imagePixel(96, 0));
}

// With a block of one tile, recipe a puts each quarter back in its own place, so variant 0 must
// equal the stored image pixel for pixel. The missing recipe still counts as a variant and gets a
// strip of full size.
TEST_F(TileGraphicsTest, VariantTilesLoadTheirStrips) {
    auto a = std::make_shared<Corners>(Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1});
    auto format = formatOf(1, 1, {a}, nullptr);  // patterns 1 to 255 name no recipe
    auto ts = makeTileset(2, 2, 4, {{0, 0, {50, 50}, format}, {1, 1, {0}, format}});
    assets->putImage("assets/graphics/1x/tileset-7-0.png", coordinateImage(8, 4));
    ts->loadGraphics();
    auto& tile = *ts->tiles[0];
    ASSERT_EQ(tile.autotiles.size(), 2u);
    EXPECT_FALSE(tile.pixels || tile.data) << "the base tile keeps nothing of its own";
    for (auto& v : tile.autotiles) {
        ASSERT_TRUE(v->data);
        EXPECT_EQ(v->durations, tile.durations) << "variants share the durations";
        ASSERT_EQ(v->data->numRects(), 2);
        EXPECT_EQ(v->data->getRect(1).x, 4);
        EXPECT_EQ(v->pixels->width(), 8);
    }
    EXPECT_EQ(tile.autotiles[0]->pixels->getPixel32(5, 3), imagePixel(5, 3));
    EXPECT_EQ(tile.autotiles[1]->pixels->getPixel32(5, 3), 0xFFFFFFFFu) << "a variant without a recipe stays plain";
    auto& missing = *ts->tiles[1];
    for (auto& v : missing.autotiles) EXPECT_FALSE(v->pixels || v->data) << "no image: variants use the sheet";

    // Unloading goes through the tileset and has to reach the variants too, as they hold the
    // strips while the base tile holds none.
    ts->unloadGraphics();
    for (auto& v : tile.autotiles) EXPECT_FALSE(v->pixels || v->data);

    auto flat = std::make_shared<AutotileFormat>("Flat", 2, 0, 1, std::vector<std::shared_ptr<Corners>>(256, a));
    EXPECT_TRUE(tile.createAutotileAnimations(coordinateImage(8, 4), *flat).empty())
        << "blocks of no tiles cannot be cut";
}

// Variants are numbered in the order their recipe objects first appear, compared by object and not
// by points. In the last case pattern 0 brings a, pattern 1 brings b and the rest return to a, so
// there are two variants. The expected default is in each case the number of pattern 255's recipe.
TEST_F(TileGraphicsTest, AutotileFormatNumbering) {
    auto a = std::make_shared<Corners>(Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1});
    auto b = std::make_shared<Corners>(Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1});  // equal points
    struct Case {
        const char* name;
        std::shared_ptr<AutotileFormat> format;
        int32_t length, defaultIndex, index1;
    } cases[] = {{"one object everywhere", formatOf(1, 1, {}, a), 1, 0, 0},
                 {"A first, then B", formatOf(1, 1, {a}, b), 2, 1, 1},
                 {"equal points stay distinct", formatOf(1, 1, {a, b}, a), 2, 0, 1}};
    for (auto& c : cases) {
        EXPECT_EQ(c.format->autotileArrayLength, c.length) << c.name;
        EXPECT_EQ(c.format->defaultAnimationIndex, c.defaultIndex) << c.name;
        EXPECT_EQ(c.format->animIndex[1], c.index1) << c.name;
        EXPECT_EQ(c.format->animIndex[0], 0) << c.name;
        ASSERT_EQ(c.format->animCorners.size(), std::size_t(c.length));
    }
    EXPECT_EQ(cases[1].format->animCorners[1], b);
}

// The wrapper counts reads and passes them on to the same in-memory source, so images put into
// assets are still found. The tile image is stored before the tileset is built; a tile that loaded
// too early would therefore be counted.
TEST_F(TileGraphicsTest, EachTileImageIsDecodedOncePerLoad) {
    auto counting = std::make_shared<CountingSource>(assets);
    models::GameAssets::setSource(counting);
    const std::string tileImage = "assets/graphics/1x/tileset-7-0.png";
    assets->putImage(tileImage, BitmapData(12, 4, true, 0xFF0000FF));
    auto ts = makeTileset(2, 2, 4, {{0, 0, {100, 100, 100}}});
    EXPECT_EQ(counting->reads[tileImage], 0) << "tiles of a tileset not yet loaded wait for its load";
    ts->loadGraphics();
    EXPECT_EQ(counting->reads[tileImage], 1);
    ASSERT_TRUE(ts->tiles[0]->data);

    // A tile that joins a loaded tileset loads at once.
    const std::string lateImage = "assets/graphics/1x/tileset-7-1.png";
    assets->putImage(lateImage, BitmapData(8, 4, true, 0xFF00FF00));
    // The constructor itself does the loading here, because the tileset it is given is already
    // loaded. The image must be in place before this line.
    auto late =
        std::make_shared<Tile>(1, -1, "", 1, std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{50, 50}),
                               nullptr, nullptr, ts.get());
    EXPECT_EQ(counting->reads[lateImage], 1);
    EXPECT_TRUE(late->data);
}

}  // namespace
}  // namespace trelvox::testing
