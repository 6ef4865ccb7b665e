#pragma once

#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "trelvox/models/ViewSettings.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::engine::graphics {

class BitmapWrapper;

// The four tweens that move, turn, fade and scale one attached image.
class BitmapTweenProperties {
public:
    explicit BitmapTweenProperties(BitmapWrapper& bmp);

    utils::motion::TweenFloat2 xy;
    utils::motion::TweenFloat angle;
    utils::motion::TweenFloat alpha;
    utils::motion::TweenFloat2 scaleXY;
    BitmapWrapper& bmp;

    void onUpdateXY();
    void onUpdateAngle();
    void onUpdateAlpha();
    void onUpdateScaleXY();
    void pause();
    void unpause();
    void cancel();
};

// An image attached to an actor, a layer or the screen. Its own position is
// its origin point, kept in scene units (imgX, imgY for the image's corner,
// offsetX, offsetY for the origin inside it) and shown at that position
// times the asset scale minus the parent's anchor, which it shares with its
// parent by reference.
class BitmapWrapper : public platform::display::Sprite, public models::EngineScaleUpdateListener {
public:
    explicit BitmapWrapper(std::shared_ptr<platform::display::Bitmap> img);

    const std::shared_ptr<platform::display::Bitmap> img;
    double offsetX = 0;
    double offsetY = 0;
    std::shared_ptr<const platform::geom::Point> cacheParentAnchor;

    bool get_smoothing() const { return img->smoothing(); }
    bool set_smoothing(bool v) {
        img->setSmoothing(v);
        return v;
    }
    double get_imgX() const { return imgX_; }
    double get_imgY() const { return imgY_; }
    double set_imgX(double v);
    double set_imgY(double v);
    // Moves the origin while the image stays where it is on screen.
    void setOrigin(double x, double y);
    void updatePosition();
    void updateScale() { updatePosition(); }
    void updateScale(const models::ViewSettings&) override { updatePosition(); }
    // Made on first use and kept.
    BitmapTweenProperties& get_tweenProps();

private:
    double imgX_ = 0;
    double imgY_ = 0;
    std::unique_ptr<BitmapTweenProperties> tweenProps_;
};

}  // namespace trelvox::engine::graphics
