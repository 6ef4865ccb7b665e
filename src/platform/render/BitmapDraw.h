#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/DisplayObject.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform::render {

// Draws a display tree or an image into an image through the software
// renderer. clipRect is in the target's pixels. `smoothing` smooths a bare
// image source; a display tree's bitmaps and tile maps keep their own
// smoothing, so a capture of the stage looks as the stage is shown. Pixels
// the drawing leaves alone keep their exact straight values.
void draw(display::BitmapData& target, const display::DisplayObject& source, const geom::Matrix& matrix = {},
          const display::ColorTransform* colorTransform = nullptr,
          display::BlendMode blendMode = display::BlendMode::NORMAL, const geom::Rectangle* clipRect = nullptr,
          bool smoothing = false);
// Drawing an image into itself reads a snapshot of it.
void draw(display::BitmapData& target, const display::BitmapData& source, const geom::Matrix& matrix = {},
          const display::ColorTransform* colorTransform = nullptr,
          display::BlendMode blendMode = display::BlendMode::NORMAL, const geom::Rectangle* clipRect = nullptr,
          bool smoothing = false);

}  // namespace platform::render
