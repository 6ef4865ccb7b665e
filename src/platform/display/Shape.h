/*
 * A display object whose whole content is its own Graphics: callers draw through graphics(), and
 * localBounds() reads that drawing's bounds on each call.
 */
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform::display {

class Shape : public DisplayObject {
public:
    Shape() : DisplayObject(DisplayKind::SHAPE) {}
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    geom::Rectangle localBounds() const override { return graphics_.bounds(); }

private:
    Graphics graphics_;
};

}  // namespace platform::display
