#pragma once

#include <memory>
#include <vector>

#include "platform/display/Shape.h"
#include "platform/geom/Point.h"
#include "platform/system/Random.h"
#include "trelvox/engine/graphics/transitions/Transition.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::engine::graphics::transitions {

// An iris: the scene shows through one circle centred on the screen, growing
// ("in") or shrinking ("out") in a cover of one colour.
class CircleTransition final : public Transition {
public:
    CircleTransition(const std::string& direction, double duration, std::uint32_t color = DEFAULT_COLOR);

    std::uint32_t color;
    std::unique_ptr<utils::motion::TweenFloat> radius;
    int beginRadius = 0, endRadius = 0;
    platform::display::BitmapDataPtr circleImg;
    std::shared_ptr<platform::display::Shape> s;

    void start() override;
    void draw() override;
    void cleanup() override;

private:
    Screen screen_;
};

// Circles on a grid of square cells: going "in" the scene shows through
// growing circles in the cover; going "out" growing circles of the colour
// cover the scene.
class BubblesTransition final : public Transition {
public:
    static constexpr int DEFAULT_BUBBLES = 50;
    // Where the bubble centres are drawn from; tests seed it.
    static platform::system::Random& random();

    BubblesTransition(const std::string& direction, double duration, int numBubbles = DEFAULT_BUBBLES,
                      std::uint32_t color = DEFAULT_COLOR);

    std::uint32_t color;
    int numBubbles;
    std::unique_ptr<utils::motion::TweenFloat> radius;
    double beginRadius = 0, endRadius = 0;
    std::shared_ptr<platform::display::Shape> rect;
    platform::display::BitmapDataPtr drawBitmap;
    std::vector<platform::geom::Point> bubblePositions;
    int screenWidth = 0, screenHeight = 0;

    void start() override;
    void draw() override;
    void cleanup() override;

private:
    Screen screen_;
};

}  // namespace trelvox::engine::graphics::transitions
