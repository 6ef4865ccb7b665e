/*
 * Places one image, or a 3 x 3 grid of it, from the camera position and a self-scrolling offset.
 * Each update rebuilds xPos and yPos, adds the gathered xP and yP while running, and hands the
 * result to resetPositions, which moves the bitmaps.
 */
#include "trelvox/models/scene/layers/ScrollingBitmap.h"

#include <cmath>

#include "trelvox/base/Value.h"

namespace trelvox::models::scene::layers {

using platform::display::Bitmap;

ScrollingBitmap::ScrollingBitmap(platform::display::BitmapDataPtr image, double xVelocity, double yVelocity,
                                 double parallaxX, double parallaxY, int32_t backgroundID, bool repeats)
    : parallax(parallaxX != 0 || parallaxY != 0),
      scrolling(xVelocity != 0 || yVelocity != 0),
      xVelocity(xVelocity),
      yVelocity(yVelocity),
      parallaxX(parallaxX),
      parallaxY(parallaxY),
      backgroundID(backgroundID),
      repeats(repeats) {
    // Without repetition the other eight entries stay null, which resetPositions and setImage
    // allow for.
    const std::size_t copies = repeats ? images.size() : 1;
    for (std::size_t i = 0; i < copies; ++i) {
        images[i] = std::make_shared<Bitmap>(image);
        addChild(images[i]);
    }
    cacheWidth = images[0]->width();
    cacheHeight = images[0]->height();
    resetPositions();
    xPos = yPos = 0;
}

void ScrollingBitmap::update(double x, double y, double scale) {
    bool refresh = false;
    if (parallax) {
        xPos = -base::truncateToInt(x * parallaxX);
        yPos = -base::truncateToInt(y * parallaxY);
        refresh = true;
    } else if (running) {
        xPos = yPos = 0;
    } else {
        // Stopped and without parallax, refresh stays false, so the bitmaps keep their place.
        xPos = xP;
        yPos = yP;
    }
    if (scrolling && running) {
        // A velocity of 5 at scale 2 adds 1 pixel a step.
        xP += scale * xVelocity / 10;
        yP += scale * yVelocity / 10;
        if (repeats) {
            // The grid looks the same one image width further on, so the gathered offset need not
            // grow beyond that.
            if (xP < -cacheWidth || xP > cacheWidth) xP = 0;
            if (yP < -cacheHeight || yP > cacheHeight) yP = 0;
        }
        // Only whole pixels are shown; xP keeps the fraction, so slow speeds still add up.
        xPos += std::floor(xP);
        yPos += std::floor(yP);
        curStep += 1;
        if (curStep >= 1) {
            curStep -= std::floor(curStep);
            refresh = true;
        }
    }
    if (refresh) resetPositions();
}

void ScrollingBitmap::resetPositions() {
    // Read again because setImage may have brought an image of another size.
    cacheWidth = images[0]->width();
    cacheHeight = images[0]->height();
    const double w = cacheWidth, h = cacheHeight;
    if (repeats) {
        // Folded into (-w, 0]; an image of no size has nothing to fold by.
        if (w > 0 && xPos < -w) xPos = std::fmod(xPos, w);
        // With h 100, -250 becomes -50.
        if (h > 0 && yPos < -h) yPos = std::fmod(yPos, h);
    }
    images[0]->setX(xPos);
    images[0]->setY(yPos);
    if (!repeats) return;
    const double X = xPos, Y = yPos;
    const double at[8][2] = {{X - w, Y},     {X + w, Y},     {X - w, Y - h}, {X, Y - h},
                             {X + w, Y - h}, {X - w, Y + h}, {X, Y + h},     {X + w, Y + h}};
    for (std::size_t i = 0; i < 8; ++i) {
        // Offset by one, as images[0] is the centre.
        images[i + 1]->setX(at[i][0]);
        images[i + 1]->setY(at[i][1]);
    }
}

void ScrollingBitmap::setImage(const platform::display::BitmapDataPtr& image) {
    for (auto& b : images)
        if (b) b->setBitmapData(image);
}

}  // namespace trelvox::models::scene::layers
