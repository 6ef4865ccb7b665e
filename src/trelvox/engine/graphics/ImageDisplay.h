#pragma once

#include <memory>

#include "platform/display/Filters.h"
#include "trelvox/engine/graphics/BitmapWrapper.h"
#include "trelvox/utils/motion/Easing.h"

namespace trelvox::engine {
class Actor;
}
namespace trelvox::models::scene {
class Layer;
}

namespace trelvox::engine::graphics {

// The image display operations of the scripting API: images attached to
// actors, the HUD and scene layers, their drawing order, place, pivot,
// tweens and filters. A missing image, actor or layer makes an operation do
// nothing (the order query answers -1).
class ImageDisplay {
public:
    using Image = std::shared_ptr<BitmapWrapper>;
    static constexpr int FRONT = 0, MIDDLE = 1, BACK = 2;

    static void attachImageToActor(const Image& img, engine::Actor* actor, int x, int y, int pos = MIDDLE);
    static void attachImageToHUD(const Image& img, int x, int y);
    static void attachImageToLayer(const Image& img, models::scene::Layer* layer, int x, int y, int pos = MIDDLE);
    static void removeImage(const Image& img);

    static void setOrderForImage(const Image& img, int order);
    static int getOrderForImage(const Image& img);
    static void bringImageBack(const Image& img);
    static void bringImageForward(const Image& img);
    static void bringImageToBack(const Image& img);
    static void bringImagetoFront(const Image& img);

    static void setXForImage(const Image& img, double x);
    static void setYForImage(const Image& img, double y);
    static void setOriginForImage(const Image& img, double x, double y);

    // Durations in seconds; each kind of tween restarts from the present value.
    static void fadeImageTo(const Image& img, double alpha, double duration = 1,
                            const utils::motion::EasingFunction* easing = nullptr);
    static void growImageTo(const Image& img, double scaleX = 1, double scaleY = 1, double duration = 1,
                            const utils::motion::EasingFunction* easing = nullptr);
    static void spinImageTo(const Image& img, double angle, double duration = 1,
                            const utils::motion::EasingFunction* easing = nullptr);
    static void spinImageBy(const Image& img, double angle, double duration = 1,
                            const utils::motion::EasingFunction* easing = nullptr);
    static void moveImageTo(const Image& img, double x, double y, double duration = 1,
                            const utils::motion::EasingFunction* easing = nullptr);
    static void moveImageBy(const Image& img, double x, double y, double duration = 1,
                            const utils::motion::EasingFunction* easing = nullptr);

    static void setFilterForImage(const Image& img, std::shared_ptr<platform::display::BitmapFilter> filter);
    static void clearFiltersForImage(const Image& img);
};

}  // namespace trelvox::engine::graphics
