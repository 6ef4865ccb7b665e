/*
 * Makes an image serve as a hitbox of the image's size, and marks its placement so that the
 * overlap tests go pixel by pixel.
 */
#include "trelvox/models/collision/Pixelmask.h"

#include "trelvox/base/ScriptText.h"

namespace trelvox::models::collision {

namespace {

platform::display::BitmapDataPtr checked(platform::display::BitmapDataPtr source) {
    if (!source) throw base::ScriptText("Invalid Pixelmask source image.");
    return source;
}

}  // namespace

Pixelmask::Pixelmask(platform::display::BitmapDataPtr source, int32_t x, int32_t y)
    : Hitbox(Kind::Pixelmask, 1, 1, 0, 0, true, 0), _data(checked(std::move(source))) {
    _width = _data->width();
    _height = _data->height();
    _x = x;
    _y = y;
}

const platform::display::BitmapDataPtr& Pixelmask::set_data(platform::display::BitmapDataPtr bitmap) {
    // A null image throws before the assignment, so the old image and size stay.
    _data = checked(std::move(bitmap));
    _width = _data->width();
    _height = _data->height();
    update();
    return _data;
}

std::shared_ptr<Hitbox> Pixelmask::clone() const {
    // The copy is built on the same bitmap pointer; the pixels are not duplicated here.
    auto m = std::make_shared<Pixelmask>(_data, _x, _y);
    m->threshold = threshold;
    m->solid = solid;
    m->groupID = groupID;
    return m;
}

Mask::Placed Pixelmask::placed() const {
    Placed p = Hitbox::placed();
    p.shape = Placed::Shape::Pixels;
    // A borrowed pointer: the placement must not outlive this mask.
    p.pixels = this;
    return p;
}

}  // namespace trelvox::models::collision
