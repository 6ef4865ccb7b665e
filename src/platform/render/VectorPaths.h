#pragma once

#include <cairo.h>

#include <functional>

#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "platform/render/DrawList.h"

namespace platform::render {

// The cairo view of an image's premultiplied pixels.
using ImageSurfaces = std::function<cairo_surface_t*(const display::BitmapData&)>;

// Replays a shape's vector drawing with cairo: fills are even-odd and
// close their outlines, outlines follow the fill they belong to.
void drawPath(cairo_t* cr, const PathItem& path, const ImageSurfaces& images);

cairo_filter_t filterFor(bool smooth);
cairo_matrix_t toCairo(const geom::Matrix& m);
void setMatrix(cairo_t* cr, const geom::Matrix& m);

}  // namespace platform::render
