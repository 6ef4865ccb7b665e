/*
 * Loads tileset images and prepares them for drawing. A still tile becomes a rectangle in its
 * tileset's padded sheet, an animated tile a strip with one rectangle per frame, and an autotile
 * one strip per variant, put together from quarter tiles. Tileset::loadGraphics loads the packed
 * sheet, lets the tiles load their strips, builds the padded sheet, and only then may dispose the
 * packed pixels it was copied from. The graphicsLoaded flag keeps loading and unloading from
 * running twice. Tile sizes are passed unscaled and multiplied by the asset scale where pixels are
 * computed.
 */
#include "trelvox/models/scene/Tileset.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "trelvox/models/GameAssets.h"

namespace trelvox::models::scene {

using platform::display::BitmapData;
using platform::geom::Rectangle;

// Null durations become an empty list, so the other methods can dereference the pointer without a
// test.
Tile::Tile(int32_t tileID, int32_t collisionID, std::string metadata, int32_t frameIndex,
           std::shared_ptr<const std::vector<int32_t>> durations, std::shared_ptr<AutotileFormat> autotileFormat,
           std::shared_ptr<std::map<int32_t, int32_t>> autotileMergeSet, Tileset* parent)
    : tileID(tileID),
      collisionID(collisionID),
      metadata(std::move(metadata)),
      frameIndex(frameIndex),
      parent(parent),
      durations(durations ? std::move(durations) : std::make_shared<const std::vector<int32_t>>()) {
    if (autotileFormat) {
        this->autotileFormat = std::move(autotileFormat);
        this->autotileMergeSet = std::move(autotileMergeSet);
        // Variants get no format, which ends the recursion: they have no variants of their own.
        // They share the frame list of the base tile.
        for (int32_t i = 0; i < this->autotileFormat->autotileArrayLength; ++i)
            autotiles.push_back(std::make_shared<Tile>(tileID, collisionID, this->metadata, frameIndex, this->durations,
                                                       nullptr, nullptr, parent));
    }
    // A tileset that loads later loads all its tiles then; only a tile that
    // joins an already loaded tileset decodes its image here (once, not twice).
    if (parent && parent->graphicsLoaded) loadGraphics();
    // Reset after loading, because numbering the frames leaves currFrame at the last one.
    updateSource = false;
    currFrame = 0;
    currTime = 0;
}

std::string Tile::imagePath() const {
    return GameAssets::graphicsFolder() + "tileset-" + std::to_string(parent ? parent->ID : -1) + "-" +
           std::to_string(tileID) + ".png";
}

void Tile::update(double elapsed) {
    if (durations->size() == 1) return;
    const auto& d = *durations;
    // A frame number past the end of the list counts as lasting 0 ms, so the clock returns to
    // frame 0 as soon as its time is positive.
    const int32_t duration = currFrame >= 0 && std::size_t(currFrame) < d.size() ? d[std::size_t(currFrame)] : 0;
    // Whole milliseconds in 64 bits, held to the int range: no sum or
    // negative duration of the data can wrap the clock.
    int64_t t = int64_t(currTime) + (std::isfinite(elapsed) ? int64_t(std::clamp(std::floor(elapsed), -1e9, 1e9)) : 0);
    // With durations 100 and 50, frame 0 and currTime 90, a step of 10 reaches exactly 100 and
    // stays. The next step of 10 gives 110, so frame 1 starts with 10 already spent. A step of 300
    // from time 0 moves one frame and leaves 200 for later calls.
    if (t > duration) {
        t -= duration;
        currFrame = std::size_t(currFrame) + 1 >= d.size() ? 0 : currFrame + 1;
        updateSource = true;
    }
    currTime = int32_t(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX));
}

Rectangle Tile::getSource(int32_t w, int32_t h) const {
    double s = assetScale();
    // Frame 3 of a tile 32 wide at scale 2 starts at x 192 and is 64 wide.
    return {double(currFrame) * w * s, 0, w * s, h * s};
}

void Tile::loadGraphics() {
    std::shared_ptr<BitmapData> image;
    // A still tile without a format keeps a null image, which loadAnimationPixels ignores; such a
    // tile is drawn from its tileset's padded sheet.
    if (isAnimated() || autotileFormat) image = GameAssets::image(imagePath());
    if (autotileFormat) {
        // The variants get the strips; the base tile keeps what it had.
        if (!image) return;
        auto strips = createAutotileAnimations(*image, *autotileFormat);
        for (std::size_t i = 0; i < strips.size() && i < autotiles.size(); ++i)
            autotiles[i]->loadAnimationPixels(strips[i]);
        return;
    }
    loadAnimationPixels(image);
}

void Tile::loadAnimationPixels(std::shared_ptr<BitmapData> image) {
    if (!image) return;
    pixels = image;
    data = std::make_shared<platform::display::Tileset>(image);
    int32_t w = parent ? parent->tileWidth : 0, h = parent ? parent->tileHeight : 0;
    int32_t n = int32_t(durations->size());
    for (int32_t i = 0; i < n; ++i) {
        // getSource reads currFrame, so the member itself serves as the loop counter. Rectangles
        // are added in frame order to make their numbers equal the frame numbers.
        currFrame = i;
        data->addRect(getSource(w, h));
    }
}

void Tile::unloadGraphics() {
    pixels = nullptr;
    data = nullptr;
    for (auto& v : autotiles) {
        v->pixels = nullptr;
        v->data = nullptr;
    }
}

// The size of dummyRect must be set beforehand, as createAutotileAnimations does. The rectangle is
// static and shared by all tiles, so cuts for two images cannot be interleaved.
Rectangle Tile::sourceRect(const platform::geom::Point& corner, double xOffset) {
    dummyRect.x = corner.x * dummyRect.width + xOffset;
    dummyRect.y = corner.y * dummyRect.height;
    return dummyRect;
}

std::vector<std::shared_ptr<BitmapData>> Tile::createAutotileAnimations(const BitmapData& image,
                                                                        const AutotileFormat& format) const {
    std::vector<std::shared_ptr<BitmapData>> strips;
    int32_t frames = int32_t(durations->size());
    // Without frames or whole tiles per block there is nothing to cut.
    if (frames < 1 || format.tilesAcross < 1 || format.tilesDown < 1) return strips;
    // The image holds one block per frame, side by side, each tilesAcross by tilesDown tiles. An
    // image of 256 by 96 with 2 frames and blocks of 4 by 3 gives W = 256 / 2 / 4 = 32 and H = 96
    // / 3 = 32, hence quarters of 16.
    int32_t W = base::truncateToInt(double(image.width()) / frames / format.tilesAcross);
    int32_t H = base::truncateToInt(double(image.height()) / format.tilesDown);
    int32_t qW = base::truncateToInt(W * 0.5), qH = base::truncateToInt(H * 0.5);
    dummyRect.width = qW;
    dummyRect.height = qH;
    strips.reserve(format.animCorners.size());
    for (auto& corners : format.animCorners) {
        auto strip = std::make_shared<BitmapData>(W * frames, H);
        // A variant without a recipe keeps the plain fill; so does a strip of
        // empty frames, whose frame count then need not be walked.
        if (corners && W > 0 && H > 0) {
            for (int32_t k = 0; k < frames; ++k) {
                // o is where frame k starts in the strip, b where its block starts in the image.
                // With W 32 and 4 tiles across, frame 1 has o = 32 and b = 128, so the corner (3,
                // 1) is cut at x 3 * 16 + 128 = 176, y 16.
                double o = double(k) * W, b = o * format.tilesAcross;
                strip->copyPixels(image, sourceRect(corners->tl, b), {o, 0});
                strip->copyPixels(image, sourceRect(corners->tr, b), {o + qW, 0});
                strip->copyPixels(image, sourceRect(corners->br, b), {o + qW, double(qH)});
                strip->copyPixels(image, sourceRect(corners->bl, b), {o, double(qH)});
            }
        }
        strips.push_back(std::move(strip));
    }
    return strips;
}

std::string Tileset::imagePath() const {
    return GameAssets::graphicsFolder() + "tileset-" + std::to_string(ID) + ".png";
}

void Tileset::loadGraphics() {
    if (graphicsLoaded) return;
    pixels = GameAssets::image(imagePath());
    for (auto& t : tiles)
        if (t) t->loadGraphics();
    setupFLTileset();
    // The padded copy is what gets drawn; the packed sheet is only kept when
    // the tileset asks for readable images.
    if (LoadSettings::current().disposeImages && !readableImages && pixels) pixels->dispose();
    graphicsLoaded = true;
}

void Tileset::setupFLTileset() {
    // Cleared before the test, so rectangle numbers of an earlier sheet do not survive when the
    // new image is missing.
    sheetMap.clear();
    if (!pixels) return;
    flTileset = std::make_shared<platform::display::Tileset>(convertPixels(*pixels));
    for (auto& t : tiles)
        if (t) sheetMap[t->tileID] = flTileset->addRect(getImageSourceForTile(t->tileID, tileWidth, tileHeight));
}

std::shared_ptr<BitmapData> Tileset::convertPixels(const BitmapData& image) const {
    double s = assetScale();
    int32_t W = base::truncateToInt(tileWidth * s), H = base::truncateToInt(tileHeight * s);
    // Only whole tiles count: an image 100 wide with tiles of 32 has 3 columns, and the padded
    // copy is 100 + 2 * 3 = 106 wide. A tile size of zero gives no cells instead of a division by
    // zero.
    int32_t across = W > 0 ? image.width() / W : 0, down = H > 0 ? image.height() / H : 0;
    auto out = std::make_shared<BitmapData>(image.width() + 2 * across, image.height() + 2 * down, true, 0);
    const int stride = out->width();
    for (int32_t r = 0; r < down; ++r) {
        for (int32_t c = 0; c < across; ++c) {
            // Each cell is W + 2 wide and its tile image starts one pixel in, so column 2 with W
            // 32 starts at 2 * 34 + 1 = 69. getImageSourceForTile computes the same positions, and
            // the two must change together.
            int x0 = c * (W + 2) + 1, y0 = r * (H + 2) + 1;
            out->copyPixels(image, {double(c) * W, double(r) * H, double(W), double(H)}, {double(x0), double(y0)});
            uint32_t* p = out->mutablePixels();
            auto at = [&](int x, int y) -> uint32_t& {
                return p[std::size_t(y) * std::size_t(stride) + std::size_t(x)];
            };
            // The rows above and below are repeated first, then the columns at the sides. The four
            // corner pixels of the border keep the transparent fill.
            for (int x = x0; x < x0 + W; ++x) {
                at(x, y0 - 1) = at(x, y0);
                at(x, y0 + H) = at(x, y0 + H - 1);
            }
            for (int y = y0; y < y0 + H; ++y) {
                at(x0 - 1, y) = at(x0, y);
                at(x0 + W, y) = at(x0 + W - 1, y);
            }
        }
    }
    return out;
}

Rectangle Tileset::getImageSourceForTile(int32_t tileID, int32_t width, int32_t height) const {
    double s = assetScale();
    double x = 0, y = 0;
    // A tileset without columns cannot place its tiles: they take the corner
    // like an id it does not define.
    if (auto tile = tileAt(tileID); tile && framesAcross > 0) {
        // frameIndex counts row by row: index 7 with 3 frames across is row 2, column 1.
        // convertPixels takes its columns from the image width instead, so framesAcross has to
        // agree with the image.
        double row = std::floor(double(tile->frameIndex) / framesAcross);
        double col = tile->frameIndex % framesAcross;
        x = col * 2 + (col * width) * s + 1;
        y = row * 2 + (row * height) * s + 1;
    }
    return {x, y, width * s, height * s};
}

void Tileset::unloadGraphics() {
    if (!graphicsLoaded) return;
    if (pixels) pixels->dispose();
    pixels = nullptr;
    flTileset = nullptr;
    for (auto& t : tiles)
        if (t) t->unloadGraphics();
    graphicsLoaded = false;
}

void Tileset::reloadGraphics(int32_t subID) {
    if (subID == -1) {
        // Unloading clears graphicsLoaded, without which loadGraphics would return at once. For a
        // tileset not yet loaded it does nothing, and the call simply loads it.
        unloadGraphics();
        loadGraphics();
        for (auto& t : tiles)
            if (t) t->updateSource = true;
    } else if (auto t = tileAt(subID)) {
        // Only the tile's own strips are renewed here; the padded sheet and its rectangle numbers
        // stay as they are.
        t->unloadGraphics();
        t->loadGraphics();
    }
    // Listeners are told after the new graphics are in place, and also when subID names no tile.
    reloadListeners.walk(TRELVOX_TRACE_SITE);
}

}  // namespace trelvox::models::scene
