#pragma once

#include <optional>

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
        crop_.reset();
        smoothing_ = false;
    }
    // Shows data as the held part of a whole image (see ImageCrop): the
    // bitmap is as large as the whole image and draws what it would.
    void setBitmapData(BitmapDataPtr data, const std::optional<ImageCrop>& crop) {
        setBitmapData(std::move(data));
        if (data_) crop_ = crop;
    }
    // Where the image sits in the whole one it stands for; none for a whole image.
    const std::optional<ImageCrop>& crop() const { return crop_; }
    geom::Rectangle localBounds() const override {
        if (crop_) return {0, 0, double(crop_->wholeWidth), double(crop_->wholeHeight)};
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
    std::optional<ImageCrop> crop_;
    bool smoothing_;
    PixelSnapping pixelSnapping_;
};

}  // namespace platform::display
