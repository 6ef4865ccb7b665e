#pragma once

#include <memory>
#include <string>

#include "platform/display/Shape.h"
#include "platform/geom/Rectangle.h"
#include "trelvox/engine/graphics/transitions/Transition.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::engine::graphics::transitions {

// The screen in one colour but for a centred window onto the scene, growing
// ("in") or shrinking ("out").
class RectangleTransition final : public Transition {
public:
    RectangleTransition(const std::string& direction, double duration, std::uint32_t color);

    platform::display::BitmapDataPtr rectangleImg;
    std::uint32_t color;
    std::unique_ptr<utils::motion::TweenFloat2> size;
    int beginWidth = 0, endWidth = 0, beginHeight = 0, endHeight = 0;
    std::shared_ptr<platform::display::Shape> rect;

    void start() override;
    void draw() override;
    void cleanup() override;

private:
    Screen screen_;
};

// Vertical slats of one colour in equal slots across the screen: narrowing
// to nothing ("in") or widening to fill their slots ("out").
class BlindsTransition final : public Transition {
public:
    static constexpr int DEFAULT_BLINDS = 10;
    BlindsTransition(const std::string& direction, double duration, int numBlinds, std::uint32_t color);

    std::uint32_t color;
    int numBlinds;
    std::unique_ptr<utils::motion::TweenFloat> blindWidth;
    double beginBlindWidth = 0, endBlindWidth = 0;
    platform::geom::Rectangle blindRect;
    std::shared_ptr<platform::display::Shape> rect;

    void start() override;
    void draw() override;
    void cleanup() override;

private:
    Screen screen_;
};

}  // namespace trelvox::engine::graphics::transitions
