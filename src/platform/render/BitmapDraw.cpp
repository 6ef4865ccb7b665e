// BitmapData::draw lives with the renderer: the display library holds the
// pixels, this library knows how to draw into them.
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/render/Renderer.h"

namespace platform::display {

namespace {

template <class Source>
void drawInto(BitmapData& target, const Source& source, const geom::Matrix& matrix, const ColorTransform* ct,
              BlendMode mode, const geom::Rectangle* clip, bool smoothing) {
    if (target.width() <= 0 || target.height() <= 0) return;
    render::Surface surface(target.width(), target.height());
    surface.copyFrom(target);
    render::RenderOptions opt{ct, mode, clip, smoothing};
    render::SoftwareRenderer().render(source, surface, matrix, opt);
    target.setFromPremultiplied(surface.data(), surface.strideBytes());
}

}  // namespace

void BitmapData::draw(const DisplayObject& source, const geom::Matrix& matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const geom::Rectangle* clipRect, bool smoothing) {
    (void)smoothing;  // only a bare image takes it
    drawInto(*this, source, matrix, colorTransform, blendMode, clipRect, false);
}

void BitmapData::draw(const BitmapData& source, const geom::Matrix& matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const geom::Rectangle* clipRect, bool smoothing) {
    // Drawing an image into itself reads a snapshot.
    if (&source == this) {
        BitmapData copy(*this);
        drawInto(*this, copy, matrix, colorTransform, blendMode, clipRect, smoothing);
        return;
    }
    drawInto(*this, source, matrix, colorTransform, blendMode, clipRect, smoothing);
}

}  // namespace platform::display
