#pragma once

#include <memory>

#include "platform/display/Shape.h"
#include "trelvox/engine/graphics/transitions/Transition.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::engine::graphics::transitions {

// A full-screen rectangle of one colour whose opacity the tween carries.
class FadeTransition : public Transition {
public:
    std::uint32_t color;
    std::shared_ptr<platform::display::Shape> rect;
    std::unique_ptr<utils::motion::TweenFloat> rectAlpha;

    void start() override;
    void update(double elapsed) override;
    void cleanup() override;

protected:
    FadeTransition(double duration, std::uint32_t color, double fromAlpha, double toAlpha);

private:
    double from_, to_;
};

// Opaque at its start, transparent at its end: reveals the scene.
class FadeInTransition final : public FadeTransition {
public:
    explicit FadeInTransition(double duration, std::uint32_t color = DEFAULT_COLOR)
        : FadeTransition(duration, color, 1, 0) {}
};

// Transparent at its start, opaque at its end: hides the scene.
class FadeOutTransition final : public FadeTransition {
public:
    explicit FadeOutTransition(double duration, std::uint32_t color = DEFAULT_COLOR)
        : FadeTransition(duration, color, 0, 1) {}
};

// A picture of what `oldImg` shows when it starts, fading out over whatever
// is beneath it.
class CrossfadeTransition final : public Transition {
public:
    CrossfadeTransition(std::shared_ptr<platform::display::DisplayObject> oldImg, double duration)
        : Transition(duration), oldImg(std::move(oldImg)) {}

    std::shared_ptr<platform::display::DisplayObject> oldImg;
    platform::display::BitmapDataPtr bitmap;
    std::shared_ptr<platform::display::Shape> rect;
    std::unique_ptr<utils::motion::TweenFloat> rectAlpha;

    void start() override;
    void update(double elapsed) override;
    void cleanup() override;
};

}  // namespace trelvox::engine::graphics::transitions
