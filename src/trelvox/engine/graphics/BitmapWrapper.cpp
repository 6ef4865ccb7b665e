/*
 * Shows an image at a position held in scene units, set directly or driven by tweens. A tween
 * update runs a callback into the wrapper's setters, and these turn the stored corner plus the
 * origin offset into a sprite position using the engine scale and the parent's shared anchor.
 * After the scale or the anchor changes, updatePosition has to run to bring the sprite back in
 * line.
 */
#include "trelvox/engine/graphics/BitmapWrapper.h"

#include "trelvox/engine/Engine.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::engine::graphics {

using utils::motion::TweenManager;

BitmapTweenProperties::BitmapTweenProperties(BitmapWrapper& b) : bmp(b) {
    // The callbacks capture this, so the object must stay at one address; the wrapper holds it
    // through a unique_ptr.
    xy.doOnUpdate([this] { onUpdateXY(); });
    angle.doOnUpdate([this] { onUpdateAngle(); });
    alpha.doOnUpdate([this] { onUpdateAlpha(); });
    scaleXY.doOnUpdate([this] { onUpdateScaleXY(); });
}

void BitmapTweenProperties::onUpdateXY() {
    bmp.set_imgX(xy.value1);
    bmp.set_imgY(xy.value2);
}

void BitmapTweenProperties::onUpdateAngle() { bmp.setRotation(angle.value); }
void BitmapTweenProperties::onUpdateAlpha() { bmp.setAlpha(alpha.value); }

void BitmapTweenProperties::onUpdateScaleXY() {
    bmp.setScaleX(scaleXY.value1);
    bmp.setScaleY(scaleXY.value2);
}

void BitmapTweenProperties::pause() { xy.paused = angle.paused = alpha.paused = scaleXY.paused = true; }
void BitmapTweenProperties::unpause() { xy.paused = angle.paused = alpha.paused = scaleXY.paused = false; }

void BitmapTweenProperties::cancel() { TweenManager::cancelActive({&xy, &angle, &alpha, &scaleXY}); }

BitmapWrapper::BitmapWrapper(std::shared_ptr<platform::display::Bitmap> image)
    : img(std::move(image)), cacheParentAnchor(utils::Utils::zero) {
    if (img) addChild(img);
}

double BitmapWrapper::set_imgX(double v) {
    setX((offsetX + v) * engine::Engine::SCALE - cacheParentAnchor->x);
    imgX_ = v;
    return v;
}

double BitmapWrapper::set_imgY(double v) {
    setY((offsetY + v) * engine::Engine::SCALE - cacheParentAnchor->y);
    imgY_ = v;
    return v;
}

void BitmapWrapper::setOrigin(double x, double y) {
    const double s = engine::Engine::SCALE;
    // The sprite and its child move by opposite amounts. At scale 2, going from offset 0 to 10
    // moves the sprite by +20 and puts the image at -20, so nothing shifts on screen.
    setX(this->x() + (x - offsetX) * s);
    setY(this->y() + (y - offsetY) * s);
    offsetX = x;
    offsetY = y;
    img->setX(-(x * s));
    img->setY(-(y * s));
}

void BitmapWrapper::updatePosition() {
    const double s = engine::Engine::SCALE;
    setX((imgX_ + offsetX) * s - cacheParentAnchor->x);
    setY((imgY_ + offsetY) * s - cacheParentAnchor->y);
}

BitmapTweenProperties& BitmapWrapper::get_tweenProps() {
    if (!tweenProps_) tweenProps_ = std::make_unique<BitmapTweenProperties>(*this);
    return *tweenProps_;
}

}  // namespace trelvox::engine::graphics
