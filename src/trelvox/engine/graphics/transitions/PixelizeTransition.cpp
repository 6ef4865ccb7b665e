/*
 * Shows the scene as a centred grid of square blocks, their size carried by a linear tween. Each
 * draw() pictures the scene into `srcImg`, reads one pixel at the middle of each block and fills
 * that block in `displayImg`, which the bitmap on the layer shows. The grid fields are worked out
 * again on every draw, with `pixelRect` serving as the moving block.
 */
#include "trelvox/engine/graphics/transitions/PixelizeTransition.h"

#include <algorithm>
#include <cmath>

#include "platform/render/BitmapDraw.h"

namespace trelvox::engine::graphics::transitions {

using utils::motion::Easing;
using utils::motion::TweenFloat;

PixelizeTransition::PixelizeTransition(double d, int begin, int end)
    : Transition(d), beginPixelSize(std::max(1, begin)), endPixelSize(std::max(1, end)) {}

void PixelizeTransition::start() {
    active = true;
    screen_ = screen();
    srcImg = newPicture(screen_);
    displayImg = newPicture(screen_);
    pixelRect = {};
    displayBitmap = std::make_shared<platform::display::Bitmap>(displayImg);
    displayBitmap->setVisible(screen_.drawable);
    if (auto* l = layer()) l->addChild(displayBitmap);
    pixelSizeTween = std::make_unique<TweenFloat>();
    pixelSizeTween->doOnComplete([this] { stop(); });
    pixelSizeTween->tween(beginPixelSize, endPixelSize, &Easing::linear, tweenMs());
}

void PixelizeTransition::draw() {
    if (!displayImg || !screen_.drawable) return;
    // Truncated to whole pixels, so 7.9 gives blocks of 7.
    const int size = std::max(1, int(pixelSizeTween ? pixelSizeTween->value : 1));
    // Each pixel would be its own block, so the scene goes straight into the shown picture.
    if (size == 1) {
        pictureScene(*displayImg);
        return;
    }
    pictureScene(*srcImg);
    const double W = screen_.width, H = screen_.height;
    // Rounded up so the blocks reach both edges. A width of 100 with blocks of 30 needs 4 columns,
    // 20 too wide, so the first starts at -10 and the last ends at 110.
    c = int(std::ceil(W / size));
    r = int(std::ceil(H / size));
    xOverflow = int(c * double(size) - W);
    yOverflow = int(r * double(size) - H);
    pixelRect = {-xOverflow * 0.5, -yOverflow * 0.5, double(size), double(size)};
    halfSize = int(size * 0.5);
    const int w = displayImg->width(), h = displayImg->height();
    const std::uint32_t* src = srcImg->pixels();
    std::uint32_t* dst = displayImg->mutablePixels();
    for (int row = 0; row < r; ++row) {
        for (int col = 0; col < c; ++col) {
            const int sx = int(halfSize + pixelRect.x), sy = int(halfSize + pixelRect.y);
            // A middle outside the picture yields 0 instead of reading out of range.
            const std::uint32_t sample = sx >= 0 && sy >= 0 && sx < w && sy < h ? src[std::size_t(sy) * w + sx] : 0;
            // Clipped to the picture, as edge blocks hang over it. A block's end and its
            // neighbour's start truncate the same sum, so no gap opens at half-pixel positions.
            const int x0 = std::max(0, int(pixelRect.x)), x1 = std::min(w, int(pixelRect.x + pixelRect.width));
            const int y0 = std::max(0, int(pixelRect.y)), y1 = std::min(h, int(pixelRect.y + pixelRect.height));
            for (int py = y0; py < y1; ++py)
                std::fill(dst + std::size_t(py) * w + x0, dst + std::size_t(py) * w + x1, sample);
            pixelRect.x += size;
        }
        // Back to the left edge, or the next row would begin where this one ended.
        pixelRect.x = -xOverflow * 0.5;
        pixelRect.y += size;
    }
}

void PixelizeTransition::cleanup() { takeOff(displayBitmap); }

}  // namespace trelvox::engine::graphics::transitions
