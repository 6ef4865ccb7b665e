/*
 * Decodes a scene's tile file into one tile layer per block. A single cursor first runs over the
 * table of lengths and then over each block from where the last one ended, so blocks can only be
 * read in file order. Each run of cells is resolved through the caller's tileset lookup and
 * written to the layer, and tiles with a collision id also mark the layer's grid. The cell total
 * and the set of animated tiles belong to the reader and grow over all its calls, so one reader
 * should serve one scene.
 */
#include "trelvox/data/TileFile.h"

#include <algorithm>
#include <cmath>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"

namespace trelvox::data {

// Signed big-endian reads over the tile file that fail at the end of the data.
class TileFileReader::Bytes {
public:
    // Keeps a reference, not a copy: the vector must outlive this cursor.
    explicit Bytes(const std::vector<uint8_t>& bytes) : b_(bytes) {}
    std::size_t position() const { return pos_; }
    // Cannot wrap below zero, as the reads advance the position only after checking that enough
    // bytes are left.
    std::size_t remaining() const { return b_.size() - pos_; }
    // On failure neither the output nor the position changes. The bytes are joined as unsigned, so
    // the sign comes only from the last conversion: FF FF FF FE gives -2.
    bool readInt(int32_t& out) {
        if (remaining() < 4) return false;
        out = int32_t(uint32_t(b_[pos_]) << 24 | uint32_t(b_[pos_ + 1]) << 16 | uint32_t(b_[pos_ + 2]) << 8 |
                      uint32_t(b_[pos_ + 3]));
        pos_ += 4;
        return true;
    }
    bool readShort(int16_t& out) {
        if (remaining() < 2) return false;
        out = int16_t(uint16_t(uint16_t(b_[pos_]) << 8 | uint16_t(b_[pos_ + 1])));
        pos_ += 2;
        return true;
    }

private:
    const std::vector<uint8_t>& b_;
    std::size_t pos_ = 0;
};

TileFileReader::TileFileReader(Scene* scene, std::string label, TileGeometry geometry, TilesetLookup tilesets)
    : scene_(scene), label_(std::move(label)), geometry_(geometry), tilesets_(std::move(tilesets)) {}

void TileFileReader::fail(const std::string& what) const { throw base::ScriptText(label_ + ": " + what); }

void TileFileReader::failLayer(int32_t layer, const std::string& what) const {
    fail("layer " + std::to_string(layer) + ": " + what);
}

// Columns and rows are whole tiles only: a scene 650 wide with tiles of 32 gives 20 columns, and
// the last 10 units have none.
std::shared_ptr<models::scene::TileLayer> TileFileReader::newTileLayer(int32_t layerID) {
    const auto& g = geometry_;
    // Checked before the divisions below, which need a positive tile size.
    if (g.tileWidth <= 0 || g.tileHeight <= 0)
        failLayer(layerID, "tile size " + std::to_string(g.tileWidth) + " by " + std::to_string(g.tileHeight) +
                               " is not valid.");
    // Two negative sizes would otherwise multiply to a positive number of cells.
    if (g.sceneWidth < 0 || g.sceneHeight < 0) failLayer(layerID, "the scene size is negative.");
    int32_t cols = int32_t(std::floor(double(g.sceneWidth) / double(g.tileWidth)));
    int32_t rows = int32_t(std::floor(double(g.sceneHeight) / double(g.tileHeight)));
    // Every layer may be as large as a grid allows, but not the scene's
    // layers together.
    totalCells_ += int64_t(cols) * rows;
    // Tested before the layer is made, so an oversized one is never allocated. The product is
    // taken in 64 bits: 65536 by 65536 cells would not fit in 32.
    if (totalCells_ > kMaxSceneCells)
        failLayer(layerID, "the scene's tile layers hold more than " + std::to_string(kMaxSceneCells) + " cells.");
    try {
        return std::make_shared<models::scene::TileLayer>(layerID, scene_, cols, rows, g.tileWidth, g.tileHeight);
    } catch (const base::ScriptText& e) {
        failLayer(layerID, e.what());
    }
}

std::map<int32_t, std::shared_ptr<models::scene::TileLayer>> TileFileReader::readRawLayers(
    const std::vector<uint8_t>* bytes, int32_t count, const std::string& file) {
    std::map<int32_t, std::shared_ptr<models::scene::TileLayer>> out;
    if (!bytes || count <= 0) return out;
    Bytes in(*bytes);
    if (count > kMaxLayerBlocks)
        fail(file + ": " + std::to_string(count) + " layer blocks are more than the " +
             std::to_string(kMaxLayerBlocks) + " a scene may have.");
    // Refuses a count the file cannot hold before allocating for it: 10 bytes have room for 2
    // lengths, so a count of 3 fails.
    if (std::size_t(count) > bytes->size() / 4)
        fail(file + " is too short for " + std::to_string(count) + " layer blocks.");
    std::vector<int32_t> lengths(static_cast<std::size_t>(count), 0);
    // The results need no check, because the test above proved that the whole table is there.
    for (auto& l : lengths) in.readInt(l);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        auto layer = readRawLayer(in, lengths[i], int32_t(i), file);
        // A replaced layer's cells still count toward the total, and its animated tiles stay
        // listed.
        out[layer->layerID] = layer;
    }
    return out;
}

std::shared_ptr<models::scene::TileLayer> TileFileReader::readRawLayer(Bytes& in, int32_t length, int32_t block,
                                                                       const std::string& file) {
    std::size_t start = in.position();
    int32_t layerID = 0, unused = 0;
    if (!in.readInt(layerID) || !in.readInt(unused))
        fail(file + ": block " + std::to_string(block) + " at offset " + std::to_string(start) +
             " ends before its header.");
    // Blocks follow one another without seeking: a block holds its whole
    // runs, (length - 8) / 8 truncated toward zero, so a short block has
    // none and bytes past its last whole run begin the next block.
    const int64_t runs = std::max<int64_t>((int64_t(length) - 8) / 8, 0);
    // Proves that the reads of the run loop cannot fail. A length of 28 means 2 runs, so 16 bytes
    // must be left after the header.
    if (uint64_t(runs) * 8 > in.remaining())
        failLayer(layerID, file + ": block " + std::to_string(block) + " at offset " + std::to_string(start) +
                               " has length " + std::to_string(length) + " but the file ends before it does.");
    // The grid first: it is what refuses sizes of 0, with its own text.
    std::shared_ptr<models::collision::Grid> grid;
    try {
        grid = std::make_shared<models::collision::Grid>(geometry_.sceneWidth, geometry_.sceneHeight,
                                                         geometry_.tileWidth, geometry_.tileHeight);
    } catch (const base::ScriptText& e) {
        failLayer(layerID, e.what());
    }
    auto layer = newTileLayer(layerID);
    layer->grid = grid;
    int64_t cells = int64_t(layer->numCols) * layer->numRows;
    // The cell index carries on from run to run, so one run may cross the end of a row.
    int64_t cell = 0, dropped = 0;
    for (int64_t r = 0; r < runs; ++r) {
        int16_t a = 0, t = 0, i = 0, n = 0;
        in.readShort(a);
        in.readShort(t);
        in.readShort(i);
        in.readShort(n);
        std::shared_ptr<models::scene::Tileset> tileset;
        // A tileset id of -1 means empty cells and skips the lookup; an id without a tileset gives
        // empty cells too.
        if (t != -1) tileset = tilesets_(t);
        // Negative values map to 0 and up: -1 gives 0 and -5 gives 4. Widening first lets -32768
        // become 32767.
        int32_t autotile = a < 0 ? -int32_t(a) - 1 : a;
        if (n <= 0) continue;
        std::shared_ptr<models::scene::Tile> tile = tileset ? tileset->tileAt(i) : nullptr;
        // Cells past the last row are dropped: nothing of them is stored,
        // but the file is not what its scene says, so say so.
        int64_t end = std::min<int64_t>(cell + n, cells);
        // With 100 cells, a run of 10 from cell 95 fills 5 and adds 5 here.
        dropped += cell + n - end;
        for (; cell < end; ++cell) {
            // With 20 columns, cell 25 is row 1, column 5. A layer without columns has no cells,
            // so this never divides by zero.
            int32_t row = int32_t(cell / layer->numCols), col = int32_t(cell % layer->numCols);
            layer->setTileAt(row, col, tile, false);
            if (!tile) continue;
            layer->autotileData[std::size_t(cell)] = autotile;
            // The grid takes the column first, while setTileAt takes the row first.
            if (tile->collisionID >= 0) layer->grid->setTile(col, row, true);
            // The set spans all layers of this reader, so a tile used in several is listed once.
            if (tile->isAnimated() && animatedSet_.insert(tile.get()).second) animatedTiles.push_back(tile);
        }
    }
    if (dropped > 0)
        TRACE(label_ + ": layer " + std::to_string(layerID) + ": " + std::to_string(dropped) +
              " tile cells past the last row of " + file + " dropped");
    return layer;
}

}  // namespace trelvox::data
