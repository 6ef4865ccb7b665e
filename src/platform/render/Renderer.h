#pragma once

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/DisplayObject.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "platform/render/Surface.h"

namespace platform::display {
class BitmapData;
}

namespace platform::render {

// How the drawn subtree as a whole meets the target.
struct RenderOptions {
    const display::ColorTransform* colorTransform = nullptr;
    display::BlendMode blendMode = display::BlendMode::NORMAL;
    // In target pixels; nullptr draws everywhere.
    const geom::Rectangle* clipRect = nullptr;
    // Smooths every bitmap, whatever its own setting.
    bool smoothing = false;
};

// Draws a display subtree into a surface. The root is placed by `matrix`
// alone: its own position, scale, rotation, alpha, colour transform, blend
// mode and visibility are not used (its filters are); everything below it is
// drawn with its own. Implementations: the cairo software renderer here, a
// GPU one later.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(const display::DisplayObject& root, Surface& target, const geom::Matrix& matrix) = 0;
};

class SoftwareRenderer : public Renderer {
public:
    void render(const display::DisplayObject& root, Surface& target, const geom::Matrix& matrix) override {
        render(root, target, matrix, RenderOptions{});
    }
    void render(const display::DisplayObject& root, Surface& target, const geom::Matrix& matrix,
                const RenderOptions& options);
    // A bare image as the root, with the image's own pixels and no smoothing unless asked.
    void render(const display::BitmapData& image, Surface& target, const geom::Matrix& matrix,
                const RenderOptions& options);
};

}  // namespace platform::render
