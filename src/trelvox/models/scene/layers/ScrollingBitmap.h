#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

namespace trelvox::models::scene::layers {

// An image that moves with a share of the camera and may scroll by itself.
// Repeating, it is nine copies of one bitmap in a 3 x 3 grid that wraps
// around, so that an image tiled to the screen's size covers the view
// wherever the camera goes; otherwise a single copy. Moving it moves the
// copies only: no pixels are copied.
class ScrollingBitmap : public platform::display::Sprite {
public:
    ScrollingBitmap(platform::display::BitmapDataPtr image, double xVelocity, double yVelocity, double parallaxX = 0,
                    double parallaxY = 0, int32_t backgroundID = 0, bool repeats = true);

    // images[0] is the one the others are placed around; only it exists
    // when the bitmap does not repeat.
    std::array<std::shared_ptr<platform::display::Bitmap>, 9> images;
    double curStep = 0;
    bool running = true;
    bool parallax;
    bool scrolling;
    double cacheWidth = 0;
    double cacheHeight = 0;
    double xP = 0, yP = 0;  // the offset the scrolling has gathered, in screen pixels
    double xPos = 0, yPos = 0;
    double xVelocity, yVelocity;  // a step moves velocity / 10 scene units
    double parallaxX, parallaxY;
    int32_t backgroundID;
    bool repeats;

    // Once a step: the camera's top-left corner in screen pixels and the
    // asset scale.
    void update(double x, double y, double scale);
    void resetPositions();
    void start() { running = true; }
    void stop() { running = false; }
    // Shows another image in every copy.
    void setImage(const platform::display::BitmapDataPtr& image);
};

}  // namespace trelvox::models::scene::layers
