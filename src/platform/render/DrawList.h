#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Filters.h"
#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"

namespace platform::render {

struct RenderOptions;

// Device pixels [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelBox intersect(const PixelBox& o) const;
    bool operator==(const PixelBox&) const = default;
};

// An image the list draws from: its premultiplied pixels (stride width * 4)
// as they were when the list was made.
struct ImageSource {
    const display::BitmapData* bitmap = nullptr;
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t version = 0;
};

// A rectangle of an image placed on the device: a bitmap (the whole image)
// or a tile (a rectangle of its tile set's image).
struct Quad {
    std::uint32_t image = 0;  // into DrawList::images
    // The source rectangle, in image pixels, inside the image.
    int sx = 0, sy = 0, sw = 0, sh = 0;
    // Where the source rectangle's corner sits in the quad's own space.
    int ox = 0, oy = 0;
    // An image held cropped (display::ImageCrop): the source rectangle is
    // the whole image's, the image's cropW x cropH pixels sit at (cropX,
    // cropY) in it, and the rest is clear. It is sampled as the whole image
    // would be.
    bool cropped = false;
    int cropX = 0, cropY = 0, cropW = 0, cropH = 0;
    // The quad's own space to device pixels.
    geom::Matrix matrix;
    // In (0, 1]: the drawn pixels are composed with it.
    double alpha = 1;
    bool smooth = false;
    // Applied to the drawn pixels, before alpha; nullptr for none.
    const display::ColorTransform* colorTransform = nullptr;
    // Device pixels the quad can touch, clipped to the layer it is drawn in.
    PixelBox bounds;
};

// A tile map's rectangle (0, 0, width, height) placed by matrix: the tiles of
// its run draw inside it only.
struct TileClip {
    geom::Matrix matrix;
    double width = 0;
    double height = 0;
    // True when the rectangle falls exactly on device pixel edges; box is then
    // the clip, clipped to the layer.
    bool aligned = false;
    PixelBox box;
};

// A shape's or sprite's vector drawing.
struct PathItem {
    const display::Graphics* graphics = nullptr;
    geom::Matrix matrix;
    double alpha = 1;
    // Smooth bitmap fills whatever their own setting.
    bool smoothBitmaps = false;
    // Whether it fills with a bitmap or a gradient (anything but solid colour).
    bool patterned = false;
    // Device pixels it can touch, clipped to the layer it is drawn in.
    PixelBox bounds;
};

// Something drawn into a layer of its own, then composed as a whole: for a
// blend mode (ALPHA and ERASE mask what lies below), a colour transform or
// filters.
struct Group {
    // Device pixels the layer covers, within the enclosing layer.
    PixelBox box;
    display::BlendMode mode = display::BlendMode::NORMAL;
    double alpha = 1;
    const display::ColorTransform* colorTransform = nullptr;
    const std::vector<std::shared_ptr<display::BitmapFilter>>* filters = nullptr;
    // The index of the group's POP_GROUP command.
    std::uint32_t end = 0;
};

enum class CommandKind : std::uint8_t { QUADS, TILES, PATH, PUSH_GROUP, POP_GROUP };

struct Command {
    CommandKind kind;
    // QUADS, TILES: the run quads[first, first + count).
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    // TILES: into clips; PATH: into paths; PUSH_GROUP, POP_GROUP: into groups.
    std::uint32_t item = 0;
};

// One traversal of a display tree, in drawing order. Consecutive bitmaps
// share one QUADS command. Pointers into the tree (graphics, colour
// transforms, filters) and image pixels stay valid while the tree and its
// images are left unchanged.
struct DrawList {
    // Device pixels drawn to: the target, within the clip rectangle.
    PixelBox frame;
    std::vector<Command> commands;
    std::vector<Quad> quads;
    std::vector<ImageSource> images;
    std::vector<TileClip> clips;
    std::vector<PathItem> paths;
    std::vector<Group> groups;

    // Empties the list for a new frame, keeping its storage.
    void clear(const PixelBox& frame);
    // The index of the image in images, added on first use. Without
    // `pixels` the premultiplied pixels are left for whoever merges the list.
    std::uint32_t imageIndex(const display::BitmapData& bd, bool pixels = true);

    // Storage for walking large containers in chunks, kept between frames.
    std::vector<DrawList> chunks;

private:
    std::unordered_map<const display::BitmapData*, std::uint32_t> imageIndex_;
};

// Device pixels a transformed rectangle can touch, with a pixel to spare for
// smoothing; an empty box for a degenerate transform or rectangle.
PixelBox deviceBox(const geom::Rectangle& local, const geom::Matrix& m);
// A matrix the rasterisers can use: invertible and finite.
bool usable(const geom::Matrix& m);

// Runs task(i) for every i in [0, count), possibly side by side, and returns
// when all are done.
using Parallel = std::function<void(int count, const std::function<void(int)>& task)>;

// Makes `list` the draw commands of a tree drawn into `frame`. The root is placed by
// `matrix` alone: its own position, alpha, colour transform, blend mode and
// visibility are not used (its filters are); everything below it is drawn
// with its own. The options' colour transform, blend mode and filters group
// the whole drawing. Given `parallel`, the children of a large container are
// walked in chunks side by side; the list is the same.
void buildDrawList(DrawList& list, const PixelBox& frame, const display::DisplayObject& root,
                   const geom::Matrix& matrix, const RenderOptions& options, const Parallel* parallel = nullptr);
// A bare image as the root, smoothed only when the options ask.
void buildDrawList(DrawList& list, const PixelBox& frame, const display::BitmapData& image, const geom::Matrix& matrix,
                   const RenderOptions& options);

// The device pixels of a target of this size within the options' clip rectangle.
PixelBox frameBox(int width, int height, const RenderOptions& options);

}  // namespace platform::render
