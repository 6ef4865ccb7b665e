#pragma once

#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/geom/Rectangle.h"
#include "trelvox/engine/graphics/transitions/Transition.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::engine::graphics::transitions {

// The live scene in square blocks of one colour each, the block size moving
// from its begin size to its end size.
class PixelizeTransition final : public Transition {
public:
    // Sizes below 1 count as 1: a block must cover at least a pixel.
    PixelizeTransition(double duration, int beginPixelSize, int endPixelSize);

    std::unique_ptr<utils::motion::TweenFloat> pixelSizeTween;
    int beginPixelSize, endPixelSize;
    platform::display::BitmapDataPtr srcImg, displayImg;
    std::shared_ptr<platform::display::Bitmap> displayBitmap;
    int c = 0, r = 0;
    int xOverflow = 0, yOverflow = 0;
    platform::geom::Rectangle pixelRect;
    int halfSize = 0;

    void start() override;
    void draw() override;
    void cleanup() override;

private:
    Screen screen_;
};

}  // namespace trelvox::engine::graphics::transitions
