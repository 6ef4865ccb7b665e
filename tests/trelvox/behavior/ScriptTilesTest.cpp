// The tiles of a running scene from scripts: setting and clearing cells keeps
// the autotile variants and the collision (the solid grid in the simple mode,
// dynamic tiles in the rigid one) in step; the cell queries; the tile a
// collision point lies in.
#include <gtest/gtest.h>

#include "support/ScriptEngine.h"
#include "trelvox/engine/Config.h"
#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/collision/Masks.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/TileLayer.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"

namespace {

using platform::display::BitmapData;
using trelvox::behavior::Script;
using trelvox::engine::Engine;
using trelvox::models::actor::Collision;
using trelvox::models::actor::CollisionPoint;
using trelvox::testing::ScriptEngine;

// Changes and queries the tiles of a small map that the fixture writes out as game data and then
// loads into a running engine. The tests go through the static script calls and compare the result
// with the layer's own tiles, its solid grid and the engine's dynamic tiles. Each test calls
// start() first, choosing the simple or the rigid physics mode, because the layer pointers are
// unset until then. Cells are given as row and then column in the script calls, while the grid and
// the dynamic tile keys put x first.
constexpr int kTileset = 40;
// These must match the ids in tiles.json below. Rock has a collision shape, wall is an autotile
// without one, and water is animated with two frame durations.
constexpr int kRock = 0, kWall = 1, kWater = 2;

// 8 x 6 cells of 8 pixels: a block of wall autotiles and a floor of rock.
constexpr const char* kLayers = R"(, "tileSize": [8, 8], "layers": [
    {"id": 0, "name": "Ground", "tiles": {
      "legend": {"w": ["Ground", 1], "#": ["Ground", 0]},
      "rows": ["wwwww...",
               "wwwww...",
               "wwwww...",
               "wwwww...",
               "........",
               "##......"]}},
    {"id": 1, "name": "Over"}])";

class ScriptTilesTest : public ::testing::Test {
protected:
    // The data files and the physics mode have to be in place before s.start(), which loads the
    // scene from them. Rigid mode sets nothing here and relies on the mode ScriptEngine leaves in
    // place.
    void start(bool simple) {
        s.src.write("game.json", R"({"initialScene": "Start",
          "tileShapes": [{"id": 0, "name": "Full", "points": [[0, 0], [1, 0], [1, 1], [0, 1]]}],
          "autotileFormats": [{"id": 2, "name": "Wall", "across": 1, "down": 1,
                               "corners": [[[0, 0], [1, 0], [0, 1], [1, 1]], [[1, 1], [0, 1], [1, 0], [0, 0]]],
                               "flags": [0, 1]}]})");
        s.src.writePng("art/ground-1x.png", BitmapData(16, 8, true, 0xFF806040));
        s.src.writePng("art/wall-1x.png", BitmapData(8, 8, true, 0xFF707070));
        s.src.writePng("art/water-1x.png", BitmapData(16, 8, true, 0xFF2050C0));
        s.src.write("resources/tiles.json", R"({"tilesets": [{"id": 40, "name": "Ground", "tileSize": [8, 8],
          "image": "../art/ground-{scale}.png",
          "tiles": [{"id": 0, "collision": "Full", "metadata": "rock"},
                    {"id": 1, "autotile": "Wall", "image": "../art/wall-{scale}.png"},
                    {"id": 2, "frame": 0, "durations": [100, 100], "image": "../art/water-{scale}.png"}]}]})");
        s.scene("[]", kLayers);
        if (simple) trelvox::engine::Config::physicsMode = trelvox::engine::PhysicsMode::SIMPLE_PHYSICS;
        s.start();
        ground = s.engine->getLayerById(0, false).get();
        tiles = dynamic_cast<trelvox::models::scene::Layer&>(*ground).tiles.get();
        ASSERT_TRUE(tiles);
    }
    // The autotile variants, row by row.
    std::vector<std::string> variants() const {
        // One character for each cell, '0' plus the variant's number, so a whole layer can be
        // compared as rows of text.
        std::vector<std::string> out;
        for (int r = 0; r < tiles->numRows; ++r) {
            std::string row;
            for (int c = 0; c < tiles->numCols; ++c) row += char('0' + tiles->autotileAt(r, c));
            out.push_back(row);
        }
        return out;
    }
    // The grid takes the column first, so the arguments change places here.
    bool solid(int row, int col) const { return tiles->grid->getTile(col, row); }

    ScriptEngine s;
    // Both pointers are borrowed from the engine's layer and hold only as long as the engine keeps
    // that layer.
    trelvox::models::scene::RegularLayer* ground = nullptr;
    trelvox::models::scene::TileLayer* tiles = nullptr;
};

class ScriptTilesInBothModes : public ScriptTilesTest, public ::testing::WithParamInterface<bool> {};

// The parameter is true for simple mode. Each test of the suite runs once per mode, with Rigid or
// Simple in its name.
INSTANTIATE_TEST_SUITE_P(BothModes, ScriptTilesInBothModes, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Simple" : "Rigid"; });

TEST_P(ScriptTilesInBothModes, SettingATileRecomputesItsNeighboursAndItsCollisionFollows) {
    const bool simple = GetParam();
    start(simple);
    ASSERT_EQ(Engine::NO_PHYSICS, simple);
    const std::vector<std::string> whole = {"00000000", "00000000", "00000000", "00000000", "00000000", "00000000"};
    ASSERT_EQ(variants(), whole);
    // The key is made of the cell's pixel position and the layer's id: column 2 x 8 = 16, row 1 x
    // 8 = 8, layer 0.
    const std::string key = Script::dynamicTileKey(16, 8, 0);
    auto dynamicTiles = [&] { return s.engine->dynamicTiles.count(key); };

    // Rock into the block's middle: the eight walls around it now border
    // another tile; the walls further out do not.
    s.engine->tileUpdated = false;
    // The flag was cleared just before, so finding it true afterwards shows that this call set it.
    Script::setTileAt(1, 2, ground, kTileset, kRock);
    EXPECT_TRUE(s.engine->tileUpdated);
    const std::vector<std::string> around = variants();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c) {
            // Rows 0 to 2 and columns 1 to 3 without the centre: eight cells. The centre now holds
            // rock, which is no autotile, so its own variant stays 0.
            const bool neighbour = r <= 2 && c >= 1 && c <= 3 && !(r == 1 && c == 2);
            EXPECT_EQ(around[std::size_t(r)][std::size_t(c)] != '0', neighbour) << "row " << r << " col " << c;
        }
    EXPECT_EQ(Script::getTileIDAt(1, 2, ground), kRock);
    if (simple) {
        EXPECT_TRUE(solid(1, 2));
    } else {
        // In rigid mode the collision is an invisible actor with a static body, filed under the
        // cell's key, instead of a mark in the solid grid.
        ASSERT_EQ(dynamicTiles(), 1u);
        auto actor = s.engine->dynamicTiles.at(key);
        EXPECT_EQ(actor->getName(), "Terrain");
        EXPECT_FALSE(actor->visible());
        ASSERT_TRUE(actor->getBody());
        EXPECT_EQ(actor->getBody()->GetType(), b2_staticBody);
    }

    // The same tile again replaces the old one's collision: one remains.
    Script::setTileAt(1, 2, ground, kTileset, kRock);
    if (simple) {
        EXPECT_TRUE(solid(1, 2));
    } else {
        EXPECT_EQ(dynamicTiles(), 1u);
    }

    // Cleared, the cell still differs from the walls; its collision is gone.
    Script::removeTileAt(1, 2, ground);
    EXPECT_FALSE(Script::tileExistsAt(1, 2, ground));
    // For the walls an empty cell borders them just as rock does, so removing the rock changes no
    // variant.
    EXPECT_EQ(variants(), around);
    // Both kinds of collision are checked in both modes, so a leftover in the one the mode does
    // not use would show as well.
    EXPECT_FALSE(solid(1, 2));
    EXPECT_EQ(dynamicTiles(), 0u);

    // A wall back in the gap makes the block whole again, the cell included.
    Script::setTileAt(1, 2, ground, kTileset, kWall);
    EXPECT_EQ(variants(), whole);
    // The wall tile has no collision shape, so putting it back adds neither a solid cell nor a
    // dynamic tile.
    EXPECT_FALSE(solid(1, 2));
    EXPECT_EQ(dynamicTiles(), 0u);
}

TEST_F(ScriptTilesTest, ClearingALoadedSolidTileClearsItsGridCell) {
    start(true);
    ASSERT_TRUE(solid(5, 0));
    auto terrain = s.engine->terrainGrids;
    ASSERT_EQ(terrain.size(), 1u);
    // It has to be the same object and not a copy: otherwise a cell cleared through the layer
    // would stay solid for whatever meets the terrain.
    EXPECT_EQ(terrain[0].get(), tiles->grid.get()) << "the terrain actor meets the layer's own grid";
    Script::removeTileAt(5, 0, ground);
    EXPECT_FALSE(solid(5, 0));
    // The rock next to it keeps its collision; only the cleared cell changes.
    EXPECT_TRUE(solid(5, 1));
}

TEST_F(ScriptTilesTest, ChangesThatNameNothingChangeNothing) {
    start(true);
    // A layer of a kind that holds no tiles. It is made here and passed directly, without being
    // added to the scene.
    trelvox::models::scene::layers::BackgroundLayer sky(9, "Sky", 0, 1, 1, 100, std::nullopt, -1, false);
    const std::vector<std::string> before = variants();
    const int count = tiles->tileCount();

    s.engine->tileUpdated = false;
    Script::removeTileAt(4, 3, ground);  // an empty cell
    Script::setTileAt(0, 0, &sky, kTileset, kRock);
    Script::setTileAt(0, 0, nullptr, kTileset, kRock);
    Script::setTileAt(0, 0, ground, 77, kRock);  // no such tileset
    Script::removeTileAt(0, 0, &sky);
    EXPECT_FALSE(s.engine->tileUpdated);
    // This comes after the check of the flag, so only the tile count and the variants are asserted
    // for it.
    Script::setTileAt(40, 40, ground, kTileset, kRock);  // outside the layer
    EXPECT_EQ(tiles->tileCount(), count);
    EXPECT_EQ(variants(), before);

    // A tile the tileset does not hold empties the cell.
    Script::setTileAt(5, 0, ground, kTileset, 99);
    EXPECT_FALSE(Script::tileExistsAt(5, 0, ground));
    EXPECT_FALSE(solid(5, 0));
}

TEST_F(ScriptTilesTest, AnAnimatedTileIsAdvancedOnceWhereverItIsPlaced) {
    start(true);
    const std::size_t before = s.engine->animatedTiles.size();
    Script::setTileAt(4, 0, ground, kTileset, kWater);
    Script::setTileAt(4, 1, ground, kTileset, kWater);
    Script::setTileAt(4, 2, ground, kTileset, kRock);
    // Two water cells share one tile object, so the list grows by one and not by two; listed
    // twice, the tile would be advanced twice as fast. The rock adds nothing.
    ASSERT_EQ(s.engine->animatedTiles.size(), before + 1);
    EXPECT_EQ(s.engine->animatedTiles.back(), Script::getTileAt(4, 0, ground));
}

TEST_F(ScriptTilesTest, CellQueriesAnswerForTilesAndForNone) {
    start(true);
    trelvox::models::scene::layers::BackgroundLayer sky(9, "Sky", 0, 1, 1, 100, std::nullopt, -1, false);
    auto over = s.engine->getLayerById(1, false).get();
    // Where there is no tile, ids are -1 and the data is empty. The wall shows that a tile can
    // exist and still have -1 as its collision id, since it has no shape.
    struct Case {
        const char* what;
        int row, col;
        const trelvox::models::scene::RegularLayer* layer;
        bool exists;
        int tileID, colID;
        std::string data;
        int tilesetID;
        bool collides;
    } cases[] = {
        {"rock", 5, 0, ground, true, kRock, 0, "rock", kTileset, true},
        {"wall", 0, 0, ground, true, kWall, -1, "", kTileset, false},
        {"empty cell", 4, 3, ground, false, -1, -1, "", -1, false},
        {"outside", -1, 0, ground, false, -1, -1, "", -1, false},
        {"layer without tiles there", 5, 0, over, false, -1, -1, "", -1, false},
        {"background layer", 5, 0, &sky, false, -1, -1, "", -1, false},
        {"any layer", 5, 0, nullptr, false, -1, -1, "", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Script::tileExistsAt(c.row, c.col, c.layer), c.exists);
        EXPECT_EQ(Script::getTileIDAt(c.row, c.col, c.layer), c.tileID);
        EXPECT_EQ(Script::getTileColIDAt(c.row, c.col, c.layer), c.colID);
        EXPECT_EQ(Script::getTileDataAt(c.row, c.col, c.layer), c.data);
        EXPECT_EQ(Script::getTilesetIDAt(c.row, c.col, c.layer), c.tilesetID);
        // Without a layer this query still finds the rock, while the others, which need one
        // particular layer, answer as for an empty cell.
        EXPECT_EQ(Script::tileCollisionAt(c.row, c.col, c.layer), c.collides);
    }
    EXPECT_EQ(Script::getTilesetIDByName("Ground"), kTileset);
    EXPECT_EQ(Script::getTilesetIDByName("Nowhere"), -1);
    EXPECT_EQ(Script::getTilePosition(0, 63.9), 7);
    EXPECT_EQ(Script::getTilePosition(1, 8), 1);
    // Positions are rounded down, not towards zero: -0.5 / 8 gives cell -1, outside the map, where
    // cutting off the fraction would give 0.
    EXPECT_EQ(Script::getTilePosition(0, -0.5), -1);
}

TEST_F(ScriptTilesTest, ACollisionPointOnATileEdgeCountsInTheTileItFacesAwayFrom) {
    start(true);
    // Rock in columns 0 and 1 of row 5; the point lies on the edge x = 16.
    struct Case {
        // The edge x = 16 belongs to column 1 on its left and column 2 on its right, so the normal
        // decides. If this side is the tile, the cell lies against the normal; if the other side
        // is, it lies along it. A normal of 1 thus means column 1 in the first case and column 2
        // in the second.
        const char* what;
        bool thisTile, otherTile;
        double normalX;
        bool rock;
    } cases[] = {
        {"this side, normal right: column 1", true, false, 1, true},
        {"this side, normal left: column 2", true, false, -1, false},
        {"other side, normal left: column 1", false, true, -1, true},
        {"other side, normal right: column 2", false, true, 1, false},
        {"no tile in the collision", false, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collision collision;
        collision.thisCollidedWithTile = c.thisTile;
        collision.otherCollidedWithTile = c.otherTile;
        // Collision points are in physical units, hence the conversion. The y of 44 lies inside
        // row 5, which spans 40 to 48, so only x is on an edge.
        const CollisionPoint point(Engine::toPhysicalUnits(16), Engine::toPhysicalUnits(44), c.normalX, 0);
        auto tile = Script::getTileForCollision(collision, point);
        EXPECT_EQ(tile != nullptr, c.rock);
        EXPECT_EQ(Script::getTileDataForCollision(collision, point), c.rock ? "rock" : "");
    }
}

}  // namespace
