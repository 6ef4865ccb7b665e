// The running side of tiles: the tile clock, the cells a tile layer places
// for a view, the tile maps it places them in, and the autotile variants
// recomputed around a changed cell.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/LoadSettings.h"
#include "platform/assets/AssetSource.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/scene/AutotileFormat.h"
#include "trelvox/models/scene/TileLayer.h"
#include "trelvox/models/scene/Tileset.h"

namespace trelvox::testing {
namespace {

using models::ViewSettings;
using models::scene::AutotileFormat;
using models::scene::Corners;
using models::scene::Tile;
using models::scene::TileLayer;
using models::scene::Tileset;
using platform::display::BitmapData;

// One duration per frame, so the length of the list sets the frame count: frames({0}) is a still
// tile and three entries make an animated one.
std::shared_ptr<const std::vector<int32_t>> frames(std::vector<int32_t> d) {
    return std::make_shared<const std::vector<int32_t>>(std::move(d));
}

// A format whose variant number is the neighbour pattern itself.
std::shared_ptr<AutotileFormat> patternFormat() {
    std::vector<std::shared_ptr<Corners>> corners;
    // Makes a new object each time although the points are equal. Variants are numbered by object,
    // so one shared recipe would collapse all 256 patterns into a single variant.
    for (int i = 0; i < 256; ++i) corners.push_back(std::make_shared<Corners>(Corners({0, 0}, {1, 0}, {0, 1}, {1, 1})));
    return std::make_shared<AutotileFormat>("pattern", 0, 1, 1, corners);
}

class TileLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        models::GameAssets::setSource(assets);
        editLoadSettings([](auto& s) {
            s.assetScale = 1;
            s.imgBase = "1x";
        });
    }
    void TearDown() override {
        models::GameAssets::setSource(nullptr);
        resetLoadSettings();
    }
    // A tileset of 32-pixel tiles: tile i sits at sheet cell i.
    std::shared_ptr<Tileset> tileset(int32_t id, std::vector<std::shared_ptr<const std::vector<int32_t>>> tiles,
                                     std::shared_ptr<AutotileFormat> format = nullptr) {
        auto ts = std::make_shared<Tileset>(id, 0, "Set", 4, 4, 32, 32, false, std::vector<std::shared_ptr<Tile>>{});
        // Only tile 0 receives the format; the others stay plain even in an autotile set, which
        // gives the tests both kinds from one tileset.
        for (std::size_t i = 0; i < tiles.size(); ++i)
            ts->tiles.push_back(std::make_shared<Tile>(int32_t(i), -1, "", int32_t(i), tiles[i],
                                                       i == 0 ? format : nullptr, nullptr, ts.get()));
        assets->putImage(ts->imagePath(), BitmapData(128, 128, true, 0xFF808080));
        // Animated tiles and the autotile need an image of their own, with one 32-pixel cell per
        // frame. Still, plain tiles are drawn from the sheet. All images must be stored before the
        // load below.
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i]->size() > 1 || (i == 0 && format))
                assets->putImage(ts->tiles[i]->imagePath(),
                                 BitmapData(32 * int(tiles[i]->size()), 32, true, 0xFF00FF00));
        ts->loadGraphics();
        return ts;
    }
    // The scene is sized to match a grid of cols by rows tiles. The screen is 20 tiles wide and 15
    // high, which the window and count tests rely on.
    ViewSettings view(int32_t cols = 100, int32_t rows = 100) const {
        ViewSettings v;
        v.screenWidth = 640;
        v.screenHeight = 480;
        v.sceneWidth = cols * 32;
        v.sceneHeight = rows * 32;
        return v;
    }
    // Passes false so that filling sets the tiles without recomputing autotile variants.
    static void fill(TileLayer& layer, const std::shared_ptr<Tile>& tile) {
        for (int32_t r = 0; r < layer.numRows; ++r)
            for (int32_t c = 0; c < layer.numCols; ++c) layer.setTileAt(r, c, tile, false);
    }
    std::shared_ptr<platform::assets::MemoryAssetSource> assets =
        std::make_shared<platform::assets::MemoryAssetSource>();
};

// A frame ends only when the time exceeds its duration, and the surplus carries over. Ten steps of
// 10 reach 100 and stay; the 11th makes 110, which moves to frame 1 with 10 left. With durations
// of 0 nothing is subtracted, so three steps advance three times and leave 30.
TEST_F(TileLayerTest, TileClockAdvancesPastEachDurationAndCarriesTheRest) {
    struct Case {
        const char* name;
        std::vector<int32_t> durations;
        int steps;
        int32_t frame, time;
        int advances;
    } cases[] = {
        {"not yet past the first", {100, 100, 100}, 10, 0, 100, 0},
        {"past it on the 11th step", {100, 100, 100}, 11, 1, 10, 1},
        {"every 10 steps after", {100, 100, 100}, 21, 2, 10, 2},
        {"back to the first", {100, 100, 100}, 31, 0, 10, 3},
        {"a duration of 0 advances every step", {0, 0}, 3, 1, 30, 3},
        {"one frame never advances", {0}, 50, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tile t(0, -1, "", 0, frames(c.durations), nullptr, nullptr, nullptr);
        int advances = 0;
        for (int i = 0; i < c.steps; ++i) {
            // Cleared before each step because update sets the flag when the frame changes;
            // otherwise one advance would be counted again in later steps.
            t.updateSource = false;
            t.update(10);
            advances += t.updateSource;
        }
        EXPECT_EQ(t.currFrame, c.frame);
        EXPECT_EQ(t.currTime, c.time);
        EXPECT_EQ(advances, c.advances);
    }
}

// A window holds first and end column, then first and end row, with the ends exclusive. At the
// origin that is 20 + 2 columns and 15 + 2 rows. At scale 2 a view x of 200 is divided by 64,
// giving first column 3, while the window stays 22 wide.
TEST_F(TileLayerTest, VisibleCellsAreTheScreenPlusTwoColumnsAndRowsCutToTheGrid) {
    struct Case {
        const char* name;
        double scale;
        int32_t viewX, viewY, cols, rows;
        TileLayer::CellWindow window;
    } cases[] = {
        {"at the origin", 1, 0, 0, 100, 100, {0, 22, 0, 17}},
        {"mid tile", 1, 40, 70, 100, 100, {1, 23, 2, 19}},
        {"at scale 2, x 200", 2, 200, 0, 100, 100, {3, 25, 0, 17}},
        {"capped by the grid", 2, 200, 0, 20, 10, {3, 20, 0, 10}},
        {"left of the scene", 1, -50, -40, 100, 100, {-1, 21, -1, 16}},
        {"past the scene", 1, 4000, 0, 100, 100, {125, 100, 0, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileLayer layer(0, nullptr, c.cols, c.rows, 32, 32);
        ViewSettings v = view(c.cols, c.rows);
        v.scale = c.scale;
        EXPECT_EQ(layer.visibleCells(v, c.viewX, c.viewY), c.window);
    }
}

TEST_F(TileLayerTest, DrawPlacesTheVisibleCellsOnlyByRectangleNumber) {
    auto ts = tileset(3, {frames({0}), frames({0})});
    TileLayer layer(0, nullptr, 100, 100, 32, 32);
    fill(layer, ts->tiles[0]);
    layer.setTileAt(1, 2, ts->tiles[1], false);
    layer.setTileAt(0, 0, nullptr, false);
    layer.draw(view(), 40, 70);
    ASSERT_EQ(layer.numTilemaps(), 1);
    auto& map = layer.getTilemap(ts->flTileset, view());
    EXPECT_EQ(map.width(), 3200);
    EXPECT_EQ(map.numTiles(), 22 * 17) << "columns 1 to 22, rows 2 to 18";
    // Positions are in layer pixels and do not subtract the view: the first cell drawn is row 2,
    // column 1, so it lands at x 32, y 64.
    const auto& first = *map.getTileAt(0);
    EXPECT_EQ(first.x, 32);
    EXPECT_EQ(first.y, 64);
    EXPECT_EQ(first.id, ts->sheetMap.at(0));
    // Cell (1, 2) is outside this window; it is placed once the view covers it.
    layer.draw(view(), 0, 0);
    EXPECT_EQ(map.numTiles(), 22 * 17 - 1) << "the empty cell (0, 0) places nothing";
    int second = 0;
    for (auto& t : map.tiles())
        if (t->id == ts->sheetMap.at(1)) {
            ++second;
            EXPECT_EQ(t->x, 64);
            EXPECT_EQ(t->y, 32);
        }
    EXPECT_EQ(second, 1);
}

// Setting a null tile does not count as having tiles, so noTiles stays true and draw makes no tile
// map at all.
TEST_F(TileLayerTest, AFreshLayerOrOneOfNullsDrawsNothing) {
    TileLayer layer(0, nullptr, 10, 10, 32, 32);
    layer.setTileAt(2, 2, nullptr);
    EXPECT_TRUE(layer.noTiles);
    layer.draw(view(10, 10), 0, 0);
    EXPECT_EQ(layer.numTilemaps(), 0);
    EXPECT_EQ(layer.numChildren(), 0);
}

TEST_F(TileLayerTest, AnimatedCellsShowTheirTileClockInAMapAboveTheSheet) {
    auto ts = tileset(4, {frames({0}), frames({100, 100, 100})});
    TileLayer layer(0, nullptr, 10, 10, 32, 32);
    // The animated tile is in the first cell drawn, so its map is made before the sheet's and gets
    // the lower child index. Swapping these two cells would reverse the order checked below.
    layer.setTileAt(0, 0, ts->tiles[1], false);
    layer.setTileAt(0, 1, ts->tiles[0], false);
    layer.setTileAt(3, 3, ts->tiles[1], false);
    Tile& water = *ts->tiles[1];
    // The frame belongs to the tile, not to a cell. The number placed in the animated map is this
    // frame, which picks the matching rectangle of the strip.
    water.currFrame = 2;
    layer.draw(view(10, 10), 0, 0);
    ASSERT_EQ(layer.numTilemaps(), 2);
    auto& animated = layer.getTilemap(water.data, view(10, 10));
    auto& sheet = layer.getTilemap(ts->flTileset, view(10, 10));
    EXPECT_LT(layer.getChildIndex(&animated), layer.getChildIndex(&sheet))
        << "the map made first lies below the later ones";
    ASSERT_EQ(animated.numTiles(), 2);
    EXPECT_EQ(animated.getTileAt(0)->id, 2);
    EXPECT_EQ(animated.getTileAt(1)->id, 2) << "two cells of one tile show one frame";
    EXPECT_EQ(sheet.numTiles(), 1);
    EXPECT_FALSE(water.updateSource) << "a drawn tile's change is taken";
}

// Tile kinds of large tileset ids (which a key of id * 1000000 + tile in 32
// bits would have met at one key) are placed each from its own sheet.
TEST_F(TileLayerTest, TileKindsOfLargeTilesetIdsKeepTheirOwnSheets) {
    // Both tiles have id 0 and only their tilesets differ, so each cell must end up in the map of
    // its own sheet.
    auto low = tileset(2148, {frames({0})});
    auto high = tileset(6443, {frames({0})});
    TileLayer layer(0, nullptr, 2, 1, 32, 32);
    layer.setTileAt(0, 0, low->tiles[0], false);
    layer.setTileAt(0, 1, high->tiles[0], false);
    layer.draw(view(2, 1), 0, 0);
    ASSERT_EQ(layer.numTilemaps(), 2);
    EXPECT_EQ(layer.getTilemap(low->flTileset, view(2, 1)).numTiles(), 1);
    EXPECT_EQ(layer.getTilemap(high->flTileset, view(2, 1)).numTiles(), 1);
}

// The neighbour pattern around cells of one autotile, everything else empty
// (the variant number is the pattern in this format).
TEST_F(TileLayerTest, AutotileVariantsFollowTheirNeighbours) {
    // Each of the eight neighbours sets a bit when it lies in the grid and is not the same tile. A
    // lone cell in the middle has all bits, 255. In the top-left corner only right (64), below
    // (128) and the diagonal between them (4) count, giving 196: cells outside the grid set no
    // bit.
    auto ts = tileset(5, {frames({0}), frames({0})}, patternFormat());
    auto wall = ts->tiles[0];
    struct Cell {
        int32_t row, col;
    };
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        Cell probe;
        int32_t pattern;
    } cases[] = {
        {"alone in the middle", {{2, 2}}, {2, 2}, 255},
        {"alone in the top-left corner", {{0, 0}}, {0, 0}, 196},
        {"left of a pair", {{2, 2}, {2, 3}}, {2, 2}, 255 - 64},
        {"right of a pair", {{2, 2}, {2, 3}}, {2, 3}, 255 - 16},
        {"amid a block of nine", {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}, {2, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileLayer layer(0, nullptr, 5, 5, 32, 32);
        // Each call also refreshes the cells around the changed one, so a cell placed early is
        // brought up to date by later neighbours before the probe is read.
        for (const Cell& cell : c.cells) layer.setTileAt(cell.row, cell.col, wall);
        EXPECT_EQ(layer.autotileAt(c.probe.row, c.probe.col), c.pattern);
    }
    EXPECT_EQ(wall->autotileFormat->defaultAnimationIndex, 255);
}

// Follows one cell, (2, 2), while its neighbours change, to show which changes refresh the block
// and which leave stored values alone. The equal neighbour on the right clears bit 64, hence 191.
TEST_F(TileLayerTest, ChangingACellRecomputesTheBlockAroundIt) {
    auto fmt = patternFormat();
    auto ts = tileset(6, {frames({0}), frames({0})}, fmt);
    auto other = tileset(7, {frames({0})}, fmt);
    auto wall = ts->tiles[0], plain = ts->tiles[1], otherWall = other->tiles[0];
    TileLayer layer(0, nullptr, 5, 5, 32, 32);
    layer.setTileAt(2, 2, wall);
    layer.setTileAt(2, 3, wall);
    EXPECT_EQ(layer.autotileAt(2, 2), 191);

    layer.setTileAt(2, 3, otherWall);
    EXPECT_EQ(layer.autotileAt(2, 2), 255) << "another tile of the same format counts as different";
    EXPECT_EQ(layer.autotileAt(2, 3), 255);

    // The autotile is put back first so that the next call replaces an autotile with a plain tile.
    // The plain cell's own value becomes 0.
    layer.setTileAt(2, 3, wall);
    layer.setTileAt(2, 3, plain);
    EXPECT_EQ(layer.autotileAt(2, 2), 255) << "a plain tile replacing an autotile still refreshes";
    EXPECT_EQ(layer.autotileAt(2, 3), 0);

    // A plain tile over a plain tile refreshes nothing: a stale value stays.
    layer.setTileAt(1, 3, plain);
    // Writes a value that a refresh would not produce, at row * columns + column = 12. Cell (1, 3)
    // touches (2, 2) diagonally, so a refresh around it would overwrite the 77.
    layer.autotileData[2 * 5 + 2] = 77;
    layer.setTileAt(1, 3, plain);
    EXPECT_EQ(layer.autotileAt(2, 2), 77);
    // Loading passes no refresh: the file's values stand.
    layer.setTileAt(3, 2, wall, false);
    EXPECT_EQ(layer.autotileAt(2, 2), 77);
    // The explicit call does what the false above left out. Cell (3, 2) now holds the same tile
    // below (2, 2), which clears bit 128 and leaves 127.
    layer.updateAutotilesNear(3, 2);
    EXPECT_EQ(layer.autotileAt(2, 2), 255 - 128);
}

// The tiles are set without a refresh and the variant numbers written by hand, so draw must use
// the stored values as they are. Valid numbers run from 0 to 255 in this format; 300 and -1 fall
// outside, and the fourth cell is empty.
TEST_F(TileLayerTest, CellsShowTheVariantOfTheirAutotileValue) {
    auto ts = tileset(8, {frames({0})}, patternFormat());
    auto wall = ts->tiles[0];
    TileLayer layer(0, nullptr, 4, 1, 32, 32);
    layer.setTileAt(0, 0, wall, false);
    layer.setTileAt(0, 1, wall, false);
    layer.setTileAt(0, 2, wall, false);
    layer.autotileData[0] = 7;
    layer.autotileData[1] = 300;  // no such variant: nothing is placed
    layer.autotileData[2] = -1;
    layer.draw(view(4, 1), 0, 0);
    // One map for three filled cells shows that an invalid variant neither falls back to the sheet
    // nor leaves an empty map behind.
    ASSERT_EQ(layer.numTilemaps(), 1);
    auto& map = *std::static_pointer_cast<platform::display::Tilemap>(layer.getChildAt(0));
    ASSERT_EQ(map.numTiles(), 1);
    // Each variant has a strip of its own, so the map's tileset tells which variant was chosen.
    EXPECT_EQ(map.tileset(), wall->autotiles[7]->data);
}

}  // namespace
}  // namespace trelvox::testing
