#pragma once

#include <cairo.h>

#include <cstdint>

namespace platform::display {
class BitmapData;
}

namespace platform::render {

// A premultiplied ARGB32 image that renderers draw into (one 32-bit word per
// pixel, alpha in the top byte, colours already multiplied by alpha).
class Surface {
public:
    // Starts fully transparent. Sizes below 1 become 1.
    Surface(int width, int height);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;

    int width() const { return width_; }
    int height() const { return height_; }
    int strideBytes() const { return stride_; }
    std::uint32_t* data();
    const std::uint32_t* data() const;
    // Premultiplied pixel; 0 outside.
    std::uint32_t pixel(int x, int y) const;
    // The pixel with alpha divided back out (straight ARGB), as BitmapData keeps it.
    std::uint32_t straightPixel(int x, int y) const;
    // Fills with a straight ARGB colour.
    void clear(std::uint32_t argb = 0);
    // Fills the pixels [x0, x1) x [y0, y1), clipped to the surface, likewise.
    void clear(std::uint32_t argb, int x0, int y0, int x1, int y1);
    // Copies a bitmap of the same size in (premultiplying); other sizes copy the overlap.
    void copyFrom(const display::BitmapData& bitmap);

    // For renderers: the cairo image behind the pixels. Call markDirty() after
    // writing through data() while a cairo context is drawing into it.
    cairo_surface_t* cairoSurface() const { return surface_; }
    void markDirty() { cairo_surface_mark_dirty(surface_); }

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

}  // namespace platform::render
