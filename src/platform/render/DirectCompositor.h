#pragma once

#include <pixman.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform::render {

// Whether pixman's 16.16 fixed-point maths can place the quad: its matrix
// and the inverse are well within range.
bool directable(const Quad& q);

// One thread's pixman images: views of images (whole, or a tile's rectangle
// of one) kept from frame to frame while the image's pixels and version stay
// the same, and solid masks for drawing alphas. No pixels are copied.
class DirectCache {
public:
    DirectCache() = default;
    ~DirectCache();
    DirectCache(const DirectCache&) = delete;
    DirectCache& operator=(const DirectCache&) = delete;

    struct View {
        pixman_image_t* image = nullptr;
        std::uint64_t used = 0;
        // Whether a filter was set on the image, and which.
        bool filtered = false;
        bool smooth = false;
    };

    // Starts a frame drawn from `list`; views unused in the last frame are let go.
    void beginFrame(const DrawList& list);
    // The view of the quad's source rectangle; nullptr when pixman cannot make one.
    View* view(const Quad& q);
    // The image the quad is drawn from.
    const ImageSource& source(const Quad& q) const { return list_->images[q.image]; }
    // A solid mask of this 8-bit alpha.
    pixman_image_t* mask(std::uint8_t alpha);

private:
    struct Key {
        const display::BitmapData* bitmap;
        const std::uint32_t* pixels;
        std::uint64_t version;
        int width, height, sx, sy, sw, sh;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    View* find(const Key& k);

    const DrawList* list_ = nullptr;
    std::unordered_map<Key, View, KeyHash> views_;
    // The whole-image view of each of the list's images, found once per frame.
    std::vector<View*> whole_;
    std::array<pixman_image_t*, 256> masks_{};
    std::uint64_t frame_ = 0;
};

// A quad drawn as whole source pixels onto whole device pixels, without
// sampling: an unsmoothed move, or a move by whole pixels.
struct Sprite {
    // Device pixels drawn: the source rectangle where it lands, within the quad's bounds.
    PixelBox box;
    // The source pixel drawn at the box's corner, and source pixels per row.
    const std::uint32_t* pixels = nullptr;
    int stride = 0;
    // The constant alpha each source pixel is multiplied by.
    std::uint8_t alpha = 255;
    // Every pixel it draws is opaque.
    bool opaque = false;
};

// Whether the directable quad is a sprite that draws something, and if so which.
bool sprite(const Quad& q, const ImageSource& img, Sprite& out);

// Draws the sprite's part within `region` (device pixels) onto premultiplied
// pixels `dst` (stride in pixels), whose pixel (0, 0) is device pixel (dstX, dstY).
void blendSprite(const Sprite& s, std::uint32_t* dst, int stride, int dstX, int dstY, const PixelBox& region);

// The 8-bit alpha a directable quad is drawn with: quads whose alphas give
// the same one draw the same pixels (0 draws nothing).
std::uint8_t drawnAlpha(double alpha);

// How pixman samples a quad that is not a sprite: the device-to-source
// transform (fixed at the centre of the quad's part of `layer`, as below),
// whole-pixel offsets added to device pixels, and the device pixels it can
// reach; or, `moved`, the whole pixels (ix, iy) the source is moved by.
struct Sampling {
    std::uint8_t alpha = 255;
    bool masked = false;
    bool smooth = false;
    bool moved = false;
    int ix = 0, iy = 0;
    pixman_transform_t transform{};
    int xo = 0, yo = 0;
    PixelBox reach;
};

// False when the quad draws nothing.
bool sampling(const Quad& q, const PixelBox& layer, Sampling& out);

// Device pixels of quads that pixman has to resample (scaled, turned or
// moved by part of a pixel), each resampled once and then drawn as a sprite
// while the quad stays as it is: the same pixels as sampling it afresh, for
// the cost of a plain blend. A quad is resampled the second frame it is
// drawn alike, so that what moves every frame costs no more than before.
class ResampledQuads {
public:
    // Resampled pixels kept at most, in bytes.
    static constexpr std::size_t kMostBytes = std::size_t(32) << 20;

    ResampledQuads() = default;
    ResampledQuads(const ResampledQuads&) = delete;
    ResampledQuads& operator=(const ResampledQuads&) = delete;

    // Starts a frame; what was not drawn in the last few is let go.
    void beginFrame();
    // The sprite that draws the directable quad, without a colour
    // transform, drawn straight into `layer` (the whole layer, as for
    // compositeQuad); false when it is a sprite already, draws nothing, or
    // has not been drawn alike in a frame before.
    bool sprite(const Quad& q, const ImageSource& img, const PixelBox& layer, Sprite& out);
    std::size_t bytes() const { return bytes_; }

private:
    struct Key {
        const std::uint32_t* pixels;
        std::uint64_t version;
        int width, height, sx, sy, sw, sh;
        std::array<pixman_fixed_t, 6> transform;
        int xo, yo;
        bool smooth;
        PixelBox box;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Resampled {
        std::vector<std::uint32_t> pixels;  // empty until drawn alike twice
        std::uint64_t used = 0;
        bool opaque = false;
    };
    std::unordered_map<Key, Resampled, KeyHash> quads_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 0;
};

// Composites a quad onto `dst`, whose pixel (0, 0) is device pixel
// (dstX, dstY), within `region` (device pixels), as cairo paints an image
// surface with a matrix, a filter, no extension and an alpha. The sampling
// transform is fixed at the centre of the quad's part of `layer`, the whole
// layer it is drawn into, so that a layer drawn band by band gives the same
// pixels as drawn at once.
void compositeQuad(DirectCache& cache, const Quad& q, pixman_image_t* dst, int dstX, int dstY, const PixelBox& region,
                   const PixelBox& layer);

}  // namespace platform::render
