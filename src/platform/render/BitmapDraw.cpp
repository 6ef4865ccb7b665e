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

  // Write back only what changed: a round trip through premultiplied form
  // would otherwise shift the colours of faint pixels that were not drawn on.
  const std::uint32_t* before = target.premultiplied();
  const std::uint32_t* after = surface.data();
  int w = target.width(), h = target.height();
  int stride = surface.strideBytes() / 4;
  bool changed = false;
  for (int y = 0; y < h && !changed; ++y)
    for (int x = 0; x < w; ++x)
      if (before[size_t(y) * size_t(w) + size_t(x)] != after[size_t(y) * size_t(stride) + size_t(x)]) {
        changed = true;
        break;
      }
  if (!changed) return;
  std::vector<std::uint32_t> keep(before, before + size_t(w) * size_t(h));
  std::vector<std::uint32_t> old(target.pixels(), target.pixels() + size_t(w) * size_t(h));
  target.setFromPremultiplied(after, surface.strideBytes());
  std::uint32_t* px = target.mutablePixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t i = size_t(y) * size_t(w) + size_t(x);
      if (keep[i] == after[size_t(y) * size_t(stride) + size_t(x)]) px[i] = old[i];
    }
}

}  // namespace

void BitmapData::draw(const DisplayObject& source, const geom::Matrix& matrix, const ColorTransform* colorTransform,
                      BlendMode blendMode, const geom::Rectangle* clipRect, bool smoothing) {
  drawInto(*this, source, matrix, colorTransform, blendMode, clipRect, smoothing);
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
