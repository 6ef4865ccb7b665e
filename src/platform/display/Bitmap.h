#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform::display {

// Whether a bitmap's on-screen position is rounded to whole pixels. AUTO
// rounds it only while the bitmap is drawn unrotated, unskewed and at a
// scale within 0.1% of 1; ALWAYS rounds it under any transform.
enum class PixelSnapping { NEVER, AUTO, ALWAYS };

// Shows a BitmapData with its top-left corner at the origin.
class Bitmap : public DisplayObject {
public:
    explicit Bitmap(BitmapDataPtr data = nullptr, bool smoothing = false,
                    PixelSnapping pixelSnapping = PixelSnapping::AUTO)
        : DisplayObject(DisplayKind::BITMAP),
          data_(std::move(data)),
          smoothing_(smoothing),
          pixelSnapping_(pixelSnapping) {}

    const BitmapDataPtr& bitmapData() const { return data_; }
    // A new image turns smoothing off; callers that want it set it again.
    void setBitmapData(BitmapDataPtr data) {
        data_ = std::move(data);
        smoothing_ = false;
    }
    geom::Rectangle localBounds() const override {
        return data_ ? geom::Rectangle{0, 0, double(data_->width()), double(data_->height())} : geom::Rectangle{};
    }
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v) { smoothing_ = v; }
    PixelSnapping pixelSnapping() const { return pixelSnapping_; }
    void setPixelSnapping(PixelSnapping p) { pixelSnapping_ = p; }
    // The device matrix the image is drawn with, given the one it is placed by.
    static geom::Matrix snapped(const geom::Matrix& m, PixelSnapping p);

private:
    BitmapDataPtr data_;
    bool smoothing_;
    PixelSnapping pixelSnapping_;
};

}  // namespace platform::display
