/*
 * Owns one cairo ARGB32 image and gives renderers its pixels as 32-bit words. Direct access goes
 * through data(), which first flushes cairo's pending drawing; the bulk writers here call
 * markDirty() afterwards, so that cairo and direct writes can alternate on the same memory. Rows
 * are found by the byte stride cairo chose, not by the width.
 */
#include "platform/render/Surface.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/display/BitmapData.h"
#include "platform/display/Premultiplied.h"

namespace platform::render {

using display::premultiply;

Surface::Surface(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
    // cairo reports failure through the status, not a null pointer. The destructor does not run
    // when a constructor throws, so the surface is released here.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        throw std::runtime_error("cannot make a drawing surface of " + std::to_string(width_) + " x " +
                                 std::to_string(height_) + " pixels");
    }
    stride_ = cairo_image_surface_get_stride(surface_);
}

Surface::~Surface() {
    if (surface_) cairo_surface_destroy(surface_);
}

// The source keeps its width and height but loses its image, so afterwards it can only be
// destroyed or assigned to.
Surface::Surface(Surface&& o) noexcept
    : surface_(std::exchange(o.surface_, nullptr)), width_(o.width_), height_(o.height_), stride_(o.stride_) {}

Surface& Surface::operator=(Surface&& o) noexcept {
    // Without this test a self-move would destroy the image and then keep the dangling pointer.
    if (this != &o) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = std::exchange(o.surface_, nullptr);
        width_ = o.width_;
        height_ = o.height_;
        stride_ = o.stride_;
    }
    return *this;
}

std::uint32_t* Surface::data() {
    cairo_surface_flush(surface_);
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_));
}

const std::uint32_t* Surface::data() const {
    cairo_surface_flush(surface_);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_));
}

std::uint32_t Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const auto* base = reinterpret_cast<const std::uint8_t*>(data());
    return reinterpret_cast<const std::uint32_t*>(base + size_t(y) * size_t(stride_))[x];
}

std::uint32_t Surface::straightPixel(int x, int y) const { return display::unpremultiply(pixel(x, y)); }

void Surface::clear(std::uint32_t argb) { clear(argb, 0, 0, width_, height_); }

// Clipping comes first, so the fill never leaves a row: at width 100, x from -5 to 120 becomes 0
// to 100. Pixels are replaced, not blended, so a transparent colour erases.
void Surface::clear(std::uint32_t argb, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x1 <= x0 || y1 <= y0) return;
    std::uint32_t v = premultiply(argb);
    auto* base = reinterpret_cast<std::uint8_t*>(data());
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + size_t(y) * size_t(stride_));
        std::fill(row + x0, row + x1, v);
    }
    markDirty();
}

void Surface::copyFrom(const display::BitmapData& bitmap) {
    int w = std::min(width_, bitmap.width()), h = std::min(height_, bitmap.height());
    if (w <= 0 || h <= 0) return;
    const std::uint32_t* src = bitmap.premultiplied();
    auto* base = reinterpret_cast<std::uint8_t*>(data());
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + size_t(y) * size_t(stride_));
        // The bitmap's rows follow each other at its own width, while the surface's are a stride
        // apart, so each row is copied separately.
        std::copy_n(src + size_t(y) * size_t(bitmap.width()), w, row);
    }
    markDirty();
}

}  // namespace platform::render
