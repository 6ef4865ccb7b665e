#pragma once

#include <cstdint>

#include "platform/display/BitmapData.h"
#include "trelvox/models/collision/Mask.h"

namespace trelvox::models::collision {

// An image as a mask: its pixels whose alpha reaches the threshold are
// solid. The box is the image's size, offset from the parent's collision box.
class Pixelmask : public Hitbox {
public:
    // Throws "Invalid Pixelmask source image." without an image.
    explicit Pixelmask(platform::display::BitmapDataPtr source, int32_t x = 0, int32_t y = 0);

    int32_t threshold = 1;

    const platform::display::BitmapDataPtr& get_data() const { return _data; }
    const platform::display::BitmapDataPtr& set_data(platform::display::BitmapDataPtr bitmap);
    // Pixel coordinates of the image.
    bool solidAt(int32_t x, int32_t y) const { return (_data->getPixel32(x, y) >> 24) >= uint32_t(threshold); }

    std::shared_ptr<Hitbox> clone() const override;
    Placed placed() const override;

private:
    platform::display::BitmapDataPtr _data;
};

}  // namespace trelvox::models::collision
