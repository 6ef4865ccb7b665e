/*
 * Gives the kinds of transition their common ground: measuring the screen, making pictures of it,
 * turning the duration into a tween length and reaching the engine's transition layer. A kind
 * takes a Screen from screen() and hands it to newPicture(), so its pictures match the size that
 * was checked.
 */
#include "trelvox/engine/graphics/transitions/Transition.h"

#include <cmath>
#include <limits>

#include "platform/render/BitmapDraw.h"

namespace trelvox::engine::graphics::transitions {

using engine::Engine;

Transition::Transition(double d) : duration(d) {
    if (duration == 0) active = complete = true;
}

Transition::Screen Transition::screen() {
    Screen s;
    s.width = Engine::screenWidth * Engine::SCALE;
    s.height = Engine::screenHeight * Engine::SCALE;
    // A picture larger than this is not a screen; it would only exhaust memory.
    constexpr double kLargest = 16384;
    // A NaN side fails these comparisons as well, so the picture size keeps its 1 by 1 default.
    // The lower bound of 1 also guarantees that the truncation below leaves at least one pixel:
    // 800.5 becomes 800.
    s.drawable = s.width >= 1 && s.height >= 1 && s.width <= kLargest && s.height <= kLargest;
    if (s.drawable) {
        s.pixelWidth = int(s.width);
        s.pixelHeight = int(s.height);
    }
    return s;
}

std::int32_t Transition::tweenMs() const {
    const double ms = std::trunc(duration * 1000);
    if (!(ms == ms)) return 0;  // NaN: over at once
    constexpr double lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    // The clamp must come before the cast, because converting a double outside the integer's range
    // is undefined.
    return std::int32_t(ms < lo ? lo : ms > hi ? hi : ms);
}

platform::display::BitmapDataPtr Transition::newPicture(const Screen& s) {
    return std::make_shared<platform::display::BitmapData>(s.pixelWidth, s.pixelHeight, true, 0xFF000000u);
}

void Transition::pictureScene(platform::display::BitmapData& picture) {
    picture.fillRect(picture.rect(), 0xFF000000u);
    Engine* e = Engine::engine;
    if (!e) return;
    if (e->colorLayer) platform::render::draw(picture, *e->colorLayer);
    if (e->master) platform::render::draw(picture, *e->master);
}

void Transition::cover(platform::display::Graphics& g, std::uint32_t color, double width, double height) {
    g.beginFill(rgb(color), 1);
    g.drawRect(0, 0, width, height);
    g.endFill();
}

platform::display::Sprite* Transition::layer() {
    Engine* e = Engine::engine;
    return e && e->transitionLayer ? e->transitionLayer.get() : nullptr;
}

}  // namespace trelvox::engine::graphics::transitions
