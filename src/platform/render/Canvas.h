#pragma once

#include <cairo.h>
#include <pixman.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/DirectCompositor.h"
#include "platform/render/DrawList.h"

namespace platform::render {

// Premultiplied ARGB32 pixels a canvas draws into.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int strideBytes = 0;
    // The target's own cairo surface; drawing the whole target goes through it.
    cairo_surface_t* surface = nullptr;
};

// Draws commands of a draw list into part of a target: the whole frame, or
// one band of rows. Each group gets an offscreen layer over its part of the
// canvas. Quads marked in `direct` (one flag per quad of the list, or none)
// go straight to pixman, the others through cairo, as vector paths do; those
// with a sprite in `sprites` (one per quad, or none) are drawn as that sprite.
class Canvas {
public:
    // `clip` is the part of list.frame this canvas draws; whole is true when
    // it is all of it (the target's own surface is used then).
    Canvas(const PixelTarget& target, const DrawList& list, const PixelBox& clip, bool whole, DirectCache& cache,
           const std::vector<std::uint8_t>& direct, const std::vector<Sprite>& sprites);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Draws commands [begin, end); a group's commands are all inside the range.
    void draw(std::uint32_t begin, std::uint32_t end);
    // Leaves out the list's quads before this one, which nothing drawn shows.
    void startAt(std::uint32_t quad) { firstQuad_ = quad; }
    // Draws quads [first, first + count) of a QUADS command.
    void drawQuads(std::uint32_t first, std::uint32_t count);
    // Draws one quad of a QUADS command, the common case quickly.
    void drawQuadAt(std::uint32_t index);
    // Draws a sprite of a QUADS command.
    void drawSprite(const Sprite& s);
    // Makes everything drawn visible in the target's pixels.
    void finish();

private:
    struct Layer {
        cairo_surface_t* surface = nullptr;
        cairo_t* cr = nullptr;
        pixman_image_t* pixman = nullptr;
        bool owned = false;
        // Device pixels this canvas draws of the layer, and all of the layer.
        PixelBox box;
        PixelBox full;
        // The device pixel of the layer's first pixel.
        int x = 0, y = 0;
        bool cairoDrew = false;
        bool pixmanDrew = false;
    };

    cairo_t* cairoOf(Layer& l);
    pixman_image_t* pixmanOf(Layer& l);
    cairo_surface_t* image(const display::BitmapData& bd);
    cairo_surface_t* subImage(const display::BitmapData& bd, int x, int y, int w, int h);
    // A new surface of a cropped quad's whole image (the caller destroys it).
    cairo_surface_t* wholeImage(const Quad& q);

    bool pushLayer(const PixelBox& box, const PixelBox& full);
    void popLayer(display::BlendMode mode, double alpha, const display::ColorTransform* ct,
                  const std::vector<std::shared_ptr<display::BitmapFilter>>* filters);
    void composePerPixel(Layer& dst, const Layer& src, display::BlendMode mode, double alpha);

    void drawQuad(const Quad& q, bool direct);
    void drawQuadCairo(const Quad& q);
    void drawTiles(const Command& c);
    void drawPath(const PathItem& p);

    const DrawList& list_;
    DirectCache& cache_;
    const std::vector<std::uint8_t>& direct_;
    const std::vector<Sprite>& sprites_;
    std::uint32_t firstQuad_ = 0;
    std::vector<Layer> layers_;
    std::unordered_map<const display::BitmapData*, cairo_surface_t*> images_;
    struct SubKey {
        const display::BitmapData* bd;
        int x, y, w, h;
        bool operator==(const SubKey&) const = default;
    };
    struct SubKeyHash {
        std::size_t operator()(const SubKey& k) const;
    };
    std::unordered_map<SubKey, cairo_surface_t*, SubKeyHash> subImages_;
};

}  // namespace platform::render
