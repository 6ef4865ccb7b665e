/*
 * Draws a display tree or an image onto a bitmap by rendering over a working copy of its pixels
 * and storing the result. Both overloads end in drawInto, which fills a Surface from the target,
 * runs the software renderer on it and writes the premultiplied pixels back.
 */
#include "platform/render/BitmapDraw.h"

#include "platform/render/Renderer.h"

namespace platform::render {

namespace {

template <class Source>
void drawInto(display::BitmapData& target, const Source& source, const geom::Matrix& matrix,
              const display::ColorTransform* ct, display::BlendMode mode, const geom::Rectangle* clip, bool smoothing) {
    // An empty target has nothing to draw on, so it is left before a surface is made.
    if (target.width() <= 0 || target.height() <= 0) return;
    Surface surface(target.width(), target.height());
    // The current pixels must be there before rendering, because blend modes combine the source
    // with them.
    surface.copyFrom(target);
    RenderOptions opt{ct, mode, clip, smoothing};
    // One pass: an image drawn now and then is not worth starting threads for.
    SoftwareSettings settings;
    settings.bands = 1;
    SoftwareRenderer(settings).render(source, surface, matrix, opt);
    target.setFromPremultiplied(surface.data(), surface.strideBytes());
}

}  // namespace

void draw(display::BitmapData& target, const display::DisplayObject& source, const geom::Matrix& matrix,
          const display::ColorTransform* colorTransform, display::BlendMode blendMode, const geom::Rectangle* clipRect,
          bool smoothing) {
    (void)smoothing;  // only a bare image takes it
    drawInto(target, source, matrix, colorTransform, blendMode, clipRect, false);
}

void draw(display::BitmapData& target, const display::BitmapData& source, const geom::Matrix& matrix,
          const display::ColorTransform* colorTransform, display::BlendMode blendMode, const geom::Rectangle* clipRect,
          bool smoothing) {
    // Compared by address: a different BitmapData with equal pixels is read directly, without a
    // copy.
    if (&source == &target) {
        display::BitmapData copy(source);
        drawInto(target, copy, matrix, colorTransform, blendMode, clipRect, smoothing);
        return;
    }
    drawInto(target, source, matrix, colorTransform, blendMode, clipRect, smoothing);
}

}  // namespace platform::render
