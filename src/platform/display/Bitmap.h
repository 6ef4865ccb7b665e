#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

namespace platform::display {

// Shows a BitmapData with its top-left corner at the origin.
class Bitmap : public DisplayObject {
 public:
  explicit Bitmap(BitmapDataPtr data = nullptr, bool smoothing = false)
      : data_(std::move(data)), smoothing_(smoothing) {}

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

 private:
  BitmapDataPtr data_;
  bool smoothing_;
};

}  // namespace platform::display
