/*
 * Loads small hand-made tile files through a scene and checks the cells, collision grids, animated
 * tiles and messages that result. The table rows describe a record, a tile file and an outcome;
 * runCase builds both files, loads scene 1 and compares. A row expects either an error text, in
 * which case nothing may be left in the scene, or a successful load that its check function
 * inspects. The last test covers a missing file, whose loss is reported without failing the load.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "support/TraceCapture.h"
#include "trelvox/base/ScriptText.h"

namespace trelvox::testing {
namespace {

using data::Scene;

// One row of the table. The defaults give a scene of 320 by 240 with 32 pixel tiles and one
// interactive layer, 7, so a row states just what it varies. A row without an error text must set
// check, because calling an empty std::function throws.
struct TileCase {
    const char* name;
    int32_t width = 320, height = 240, tileSize = 32;
    std::vector<int32_t> layers{7};  // interactive layers in the record
    int32_t depth = -1;              // -1: the number of blocks
    std::vector<TileBlock> blocks{};
    std::optional<std::vector<uint8_t>> raw{};  // replaces the tile file when set
    std::string error{};                        // expected error text part, or empty
    std::function<void(Scene&)> check{};
    std::string trace{};  // a trace line the load must write, or empty
};

void runCase(const TileCase& c) {
    SCOPED_TRACE(c.name);
    GameFixture f;
    addSceneResources(f);
    f.load();
    // The record counts the layer blocks. A row sets depth itself when that count has to disagree
    // with the file, or when raw bytes take the place of blocks.
    int32_t depth = c.depth >= 0 ? c.depth : int32_t(c.blocks.size());
    f.assets->put(scenePath(1),
                  sceneFile(1, c.width, c.height, c.tileSize, [&](const Writer& w, rq::scene::QelScene& s) {
                      s.setDepth(depth);
                      writeInteractiveLayers(w, s, c.layers);
                  }));
    // Raw bytes win over blocks. With neither, no tile file is written, which is how a row asks
    // for a missing one.
    if (c.raw)
        f.assets->put(tilePath(1), *c.raw);
    else if (!c.blocks.empty())
        f.assets->put(tilePath(1), tileFile(c.blocks));
    auto& scene = *data::GameModel::get().scenes.at(1);
    if (!c.error.empty()) {
        try {
            scene.load();
            ADD_FAILURE() << "no error";
        } catch (const base::ScriptText& e) {
            // Whatever goes wrong in the tile data, the message must say which scene it was in, so
            // this is checked for all error rows.
            EXPECT_NE(e.text().find("Scene 1 (Tiles)"), std::string::npos) << e.text();
            EXPECT_NE(e.text().find(c.error), std::string::npos) << e.text();
        }
        EXPECT_FALSE(scene.isLoaded());
        EXPECT_TRUE(scene.layers.empty()) << "a failed load leaves nothing behind";
        return;
    }
    // The capture starts right before the load, so the setup above adds no lines to search.
    TraceCapture capture;
    scene.load();
    c.check(scene);
    if (!c.trace.empty()) {
        bool found = false;
        for (const auto& m : capture.messages()) found = found || m.find(c.trace) != std::string::npos;
        EXPECT_TRUE(found) << "no trace with: " << c.trace;
    }
}

// Throws when the scene has no layer with this ID, and gives null when the layer is of a kind that
// holds no tiles.
std::shared_ptr<models::scene::TileLayer> tilesOf(Scene& s, int32_t id) {
    auto layer = std::dynamic_pointer_cast<models::scene::Layer>(s.layers.at(id));
    return layer ? layer->tiles : nullptr;
}

TEST(SceneTileFileTest, Table) {
    // The offsets and lengths in the error texts follow from the layout: a 4 byte length for each
    // block comes first, then the blocks, with 8 bytes of header and 8 for each run. One block
    // therefore starts at offset 4. Three stated blocks start at 12, where a file with one empty
    // block already ends, since 4 + 8 = 12.
    TileCase cases[] = {
        {.name = "a run wraps rows",
         .blocks = {{7, {{0, 20, 0, 12}}}},
         .check =
             [](Scene& s) {
                 auto t = tilesOf(s, 7);
                 EXPECT_EQ(t->numCols, 10);
                 // 240 / 32 is 7.5, and the half row at the bottom is not counted.
                 EXPECT_EQ(t->numRows, 7);
                 EXPECT_EQ(t->tileCount(), 12);
                 // Cells are addressed by row and then column. Twelve tiles fill the ten cells of
                 // row 0 and two of row 1, so column 1 is the last one set.
                 EXPECT_TRUE(t->getTileAt(1, 1));
                 EXPECT_FALSE(t->getTileAt(1, 2));
                 EXPECT_EQ(t->grid->solidCount(), 12);
                 EXPECT_TRUE(t->grid->getTile(1, 1));
                 EXPECT_EQ(t->name(), "Layer 7");
             }},
        {.name = "tileset -1 leaves cells empty and moves on",
         .blocks = {{7, {{0, -1, 0, 5}, {0, 20, 1, 1}, {0, 99, 0, 1}, {0, 20, -4, 1}, {0, 20, 50, 1}}}},
         .check =
             [](Scene& s) {
                 auto t = tilesOf(s, 7);
                 // The first run skips five cells, so tile 1 lands in column 5. The later runs
                 // name an unknown tileset, a negative tile and a tile the tileset lacks, and none
                 // of them adds a tile.
                 EXPECT_EQ(t->tileCount(), 1);
                 EXPECT_EQ(t->getTileAt(0, 5)->tileID, 1);
                 EXPECT_EQ(t->grid->solidCount(), 0) << "collision -1 marks nothing";
             }},
        {.name = "zero and negative run lengths fill nothing",
         .blocks = {{7, {{0, 20, 0, 0}, {0, 20, 0, -3}, {0, 20, 1, 1}}}},
         .check = [](Scene& s) { EXPECT_EQ(tilesOf(s, 7)->getTileAt(0, 0)->tileID, 1); }},
        {.name = "autotile values",
         .blocks = {{7, {{-1, 20, 0, 1}, {-6, 20, 0, 1}, {3, 20, 0, 1}, {4, -1, 0, 1}}}},
         .check =
             [](Scene& s) {
                 auto& a = tilesOf(s, 7)->autotileData;
                 // A negative value v is stored as -v - 1, so -1 gives 0 and -6 gives 5, while 3
                 // stays 3. The last run has no tileset, so its 4 is not stored and the cell keeps
                 // 0.
                 EXPECT_EQ((std::vector<int32_t>(a.begin(), a.begin() + 4)), (std::vector<int32_t>{0, 5, 3, 0}));
             }},
        {.name = "an animated tile is listed once over all layers",
         .layers = {7, 8},
         .blocks = {{7, {{0, 20, 2, 3}, {0, 20, 0, 2}}}, {8, {{0, 20, 2, 1}, {0, 20, 3, 1}}}},
         .check =
             [](Scene& s) {
                 // Tile 2 stands on both layers, four times in all, and is listed once. The order
                 // is that of first use, with tile 3 following.
                 ASSERT_EQ(s.animatedTiles.size(), 2u);
                 EXPECT_EQ(s.animatedTiles[0]->tileID, 2);
                 EXPECT_EQ(s.animatedTiles[1]->tileID, 3);
                 // Tiles 2 and 0 are both solid, so the runs of 3 and 2 mark five cells.
                 EXPECT_EQ(tilesOf(s, 7)->grid->solidCount(), 5);
             }},
        {.name = "a block of length 8 is an empty layer with a grid",
         .blocks = {{7, {}}},
         .check =
             [](Scene& s) {
                 auto t = tilesOf(s, 7);
                 EXPECT_EQ(t->tileCount(), 0);
                 ASSERT_TRUE(t->grid);
                 EXPECT_EQ(t->grid->columns, 10);
             }},
        {.name = "a layer without a block gets an empty tile layer",
         .layers = {7, 9},
         .blocks = {{7, {{0, 20, 0, 1}}}, {5, {{0, 20, 0, 1}}}},
         .check =
             [](Scene& s) {
                 auto t = tilesOf(s, 9);
                 EXPECT_EQ(t->tileCount(), 0);
                 // The layer has the full 10 by 7 cells of the scene although no block describes
                 // it.
                 EXPECT_EQ(t->numCols * t->numRows, 70);
                 EXPECT_FALSE(s.layers.count(5)) << "a block no layer names is not used";
             }},
        {.name = "depth 0 does not read the file",
         .depth = 0,
         .raw = std::vector<uint8_t>{0xFF, 0xFF},
         .check = [](Scene& s) { EXPECT_EQ(tilesOf(s, 7)->tileCount(), 0); }},
        {.name = "no tile file", .blocks = {}, .check = [](Scene& s) { EXPECT_EQ(tilesOf(s, 7)->numRows, 7); }},
        {.name = "a truncated file",
         .depth = 1,
         .blocks = {},
         .raw =
             [] {
                 auto b = tileFile({{7, {{0, 20, 0, 1}, {0, 20, 0, 1}}}});
                 // The stated length still covers both runs, so the second run breaks off three
                 // bytes early.
                 b.resize(b.size() - 3);
                 return b;
             }(),
         .error = "layer 7: "},
        {.name = "a file shorter than its lengths",
         .depth = 5,
         .blocks = {},
         .raw = tileFile({{7, {}}}),
         .error = "too short"},
        {.name = "more layer blocks than a scene may have",
         .depth = 65537,
         .blocks = {},
         .raw = std::vector<uint8_t>(65537 * 12, 0),
         .error = "assets/data/scene-1.scn: 65537 layer blocks are more than the 65536 a scene may have."},
        {.name = "a block that ends before its header",
         .depth = 3,
         .blocks = {},
         .raw = tileFile({{7, {}}}),
         .error = "block 0 at offset 12 ends before its header"},
        {.name = "bytes past a block's last whole run begin the next block",
         .layers = {7, 8},
         .blocks = {{7, {{0, 20, 0, 2}}, 7}, {8, {{0, 20, 1, 3}}}},
         .check =
             [](Scene& s) {
                 // The third value of a block is added to its stated length, here 8 + 2 * 8 + 7 =
                 // 31. The 7 bytes left over are too few for a run, so two runs are read and layer
                 // 8 starts directly after them. Skipping by the stated length would land inside
                 // that block.
                 EXPECT_EQ(tilesOf(s, 7)->tileCount(), 2);
                 auto t = tilesOf(s, 8);
                 EXPECT_EQ(t->tileCount(), 3);
                 EXPECT_EQ(t->getTileAt(0, 2)->tileID, 1);
             }},
        {.name = "blocks shorter than 16 bytes still read their header",
         .layers = {7, 8, 9},
         .blocks = {{7, {}, -5}, {9, {}, -20}, {8, {{0, 20, 1, 2}}}},
         .check =
             [](Scene& s) {
                 // The stated lengths are 8 - 5 = 3 and 8 - 20 = -12. The reader still takes 8
                 // bytes of header for each, or layer 8 would not be found.
                 EXPECT_EQ(tilesOf(s, 7)->tileCount(), 0);
                 ASSERT_TRUE(tilesOf(s, 9)->grid) << "a block without runs still makes its layer";
                 EXPECT_EQ(tilesOf(s, 8)->tileCount(), 2);
             }},
        {.name = "a block length past the end of the file",
         .blocks = {{7, {{0, 20, 0, 1}}, 8}},
         .error = "layer 7: assets/data/scene-1.scn: block 0 at offset 4 has length 24 but the file ends"},
        {.name = "cells past the last row are dropped",
         .blocks = {{7, {{0, 20, 0, 60}, {-4, 20, 2, 11}, {-5, 20, 0, 3}}}},
         .check =
             [](Scene& s) {
                 auto t = tilesOf(s, 7);
                 // The runs ask for 60 + 11 + 3 = 74 cells and the layer has 70. One cell of the
                 // second run and all three of the last are dropped, which makes the 4 in the
                 // trace.
                 EXPECT_EQ(t->tileCount(), 70);
                 ASSERT_EQ(t->autotileData.size(), 70u);
                 // The last cell comes from the second run, where -4 gives 3. A 4 here would mean
                 // that the dropped run had written over it.
                 EXPECT_EQ(t->autotileData[69], 3);
                 EXPECT_EQ(t->getTileAt(6, 9)->tileID, 2);
                 EXPECT_EQ(t->grid->solidCount(), 70);
                 EXPECT_EQ(s.animatedTiles.size(), 1u);
             },
         .trace = "Scene 1 (Tiles): layer 7: 4 tile cells past the last row"},
        {.name = "a tile size of 0",
         .tileSize = 0,
         .blocks = {{7, {}}},
         .error = "layer 7: Illegal Grid, sizes cannot be 0."},
        {.name = "a tile size of 0 without a tile file", .tileSize = 0, .blocks = {}, .error = "layer 7: tile size 0"},
        {.name = "a scene width of 0",
         .width = 0,
         .blocks = {{7, {}}},
         .error = "layer 7: Illegal Grid, sizes cannot be 0."},
    };
    for (auto& c : cases) runCase(c);
}

// A scene whose record counts layer blocks but whose tile file is gone still
// loads, with empty tile layers; the loss reaches standard error in any mode.
TEST(SceneTileFileTest, AMissingTileFileForLayerBlocksIsReported) {
    // No tile file is written in either pass. The record counts two blocks in the first and none
    // in the second, so the count alone decides whether the missing file is reported.
    for (int32_t depth : {2, 0}) {
        SCOPED_TRACE(depth);
        GameFixture f;
        addSceneResources(f);
        f.load();
        f.assets->put(scenePath(1), sceneFile(1, 320, 240, 32, [&](const Writer& w, rq::scene::QelScene& s) {
                          s.setDepth(depth);
                          writeInteractiveLayers(w, s, {7});
                      }));
        auto& scene = *data::GameModel::get().scenes.at(1);
        ErrorCapture errors;
        scene.load();
        EXPECT_TRUE(scene.isLoaded());
        EXPECT_EQ(tilesOf(scene, 7)->tileCount(), 0);
        if (depth > 0) {
            // The whole list is compared, so the loss must be reported once and nothing else may
            // be written with it.
            EXPECT_EQ(errors.errors(), (std::vector<std::string>{
                                           "Scene 1 (Tiles): Could not load assets/data/scene-1.scn; its tile layers "
                                           "are empty."}));
        } else {
            EXPECT_TRUE(errors.errors().empty()) << "no layer blocks, no file to miss";
        }
    }
}

}  // namespace
}  // namespace trelvox::testing
