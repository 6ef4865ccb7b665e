#pragma once

#include <memory>
#include <string>

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "trelvox/engine/graphics/transitions/Transition.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::engine::graphics::transitions {

// A picture of the screen at the start slides off one edge while the live
// scene slides in from the opposite one.
class SlideTransition final : public Transition {
public:
    // The edge the live scene comes in from.
    static inline const std::string SLIDE_UP = "up";
    static inline const std::string SLIDE_DOWN = "down";
    static inline const std::string SLIDE_LEFT = "left";
    static inline const std::string SLIDE_RIGHT = "right";

    SlideTransition(std::shared_ptr<platform::display::Sprite> sceneSpr,
                    std::shared_ptr<platform::display::Shape> sceneCol, double duration, const std::string& direction);

    std::shared_ptr<platform::display::Sprite> sceneSpr;
    std::shared_ptr<platform::display::Shape> sceneCol;
    platform::display::BitmapDataPtr oldBitmap, newBitmap, drawBitmap;
    platform::geom::Matrix oldSceneMatrix, newSceneMatrix;
    std::unique_ptr<utils::motion::TweenFloat2> osm_xy, nsm_xy;
    double tx = 0, ty = 0;
    std::shared_ptr<platform::display::Shape> rect;

    void start() override;
    void update(double elapsed) override;
    void draw() override;
    void cleanup() override;

private:
    void fill(const platform::display::BitmapDataPtr& picture);
    Screen screen_;
};

}  // namespace trelvox::engine::graphics::transitions
