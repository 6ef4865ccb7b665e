/*
 * Shows an image background as the layer's single child and advances its frame animation. The
 * resource id is resolved to a model first, then load turns the model into either a plain bitmap
 * or a ScrollingBitmap, and the later calls ask scrollingBitmap() which of the two is in place. A
 * plain bitmap is moved here from the layer's scroll factors, while a ScrollingBitmap holds its
 * own copy of the factors and places itself. Each updatePosition call moves the child first, then
 * runs the frame clock if the model has several frames.
 */
#include "trelvox/models/scene/layers/BackgroundLayer.h"

#include "trelvox/base/Trace.h"
#include "trelvox/base/Value.h"
#include "trelvox/models/ResourceRegistry.h"
#include "trelvox/models/background/Backgrounds.h"

namespace trelvox::models::scene::layers {

using platform::display::Bitmap;
using platform::display::BitmapDataPtr;
using platform::display::PixelSnapping;

BackgroundLayer::BackgroundLayer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX,
                                 double scrollFactorY, double opacity,
                                 std::optional<platform::display::BlendMode> blendMode, int32_t resourceID,
                                 bool customScroll)
    : RegularLayer(ID, std::move(layerName), order, scrollFactorX, scrollFactorY, opacity, blendMode),
      resourceID(resourceID),
      customScroll(customScroll) {
    resolveModel();
}

void BackgroundLayer::resolveModel() {
    auto res = ResourceRegistry::find(resourceID);
    // The cast gives null both for an id that finds nothing and for a resource of another kind;
    // only the second is traced here. The old model is replaced in either case.
    model = std::dynamic_pointer_cast<background::ImageBackground>(res);
    if (res && !model)
        TRACE("Resource " + res->sID + " of background layer " + std::to_string(ID) + " is not a background.");
}

ScrollingBitmap* BackgroundLayer::scrollingBitmap() const {
    // The static cast relies on load, which stores either `bitmap` itself or a ScrollingBitmap in
    // bgChild.
    return bgChild && bgChild != bitmap ? static_cast<ScrollingBitmap*>(bgChild.get()) : nullptr;
}

double BackgroundLayer::parallaxFromSize(int32_t image, int32_t screen, int32_t scene) {
    // The strict order also keeps the divisor above zero. For an image of 1000, a screen of 800
    // and a scene of 1600 the result is 1 - 600 / 800 = 0.25: the camera travels 800 and the image
    // 200, exactly its excess over the screen.
    if (!(screen < image && image < scene)) return 0;
    return 1 - double(scene - image) / double(scene - screen);
}

void BackgroundLayer::load(const ViewSettings& view) {
    if (!model || !model->img) {
        TRACE_ERROR("Warning: Could not load a background. Ignoring...");
        return;
    }
    bitmap = std::make_shared<Bitmap>(model->img, view.smoothing, PixelSnapping::AUTO);
    // The whole frames are cached by frame index, so those of an earlier model must go before
    // showFrame can look one up.
    wholeFrames_.clear();
    if (!model->frames.empty() && model->img == model->frames.front()) showFrame(0);
    currIndex = 0;
    currTime = 0;
    frameCount = int32_t(model->frames.size());
    isAnimated = frameCount > 1;
    const int32_t SW = view.scaledScreenWidth(), SH = view.scaledScreenHeight();
    // Tiling comes before the ScrollingBitmap is built from the model's image, and is skipped for
    // a model already marked as repeated.
    if (model->repeats && !model->repeated) model->drawRepeated(SW, SH);
    double px, py;
    if (customScroll) {
        px = scrollFactorX;
        py = scrollFactorY;
    } else if (model->repeats) {
        px = model->parallaxX;
        py = model->parallaxY;
    } else {
        px = parallaxFromSize(int32_t(bitmap->localBounds().width), SW, view.scaledSceneWidth());
        py = parallaxFromSize(int32_t(bitmap->localBounds().height), SH, view.scaledSceneHeight());
    }
    // Tested before plain repetition because a scrolling background may repeat too, and the next
    // branch would drop its velocities.
    if (auto* s = dynamic_cast<background::ScrollingBackground*>(model.get())) {
        bgChild = std::make_shared<ScrollingBitmap>(model->img, s->xVelocity, s->yVelocity, px, py, resourceID,
                                                    model->repeats);
    } else if (model->repeats) {
        bgChild = std::make_shared<ScrollingBitmap>(model->img, 0, 0, px, py, resourceID);
    } else {
        cacheWidth = bitmap->localBounds().width;
        cacheHeight = bitmap->localBounds().height;
        // updatePosition moves a plain image by the layer's own factors, so the chosen ones are
        // stored here.
        scrollFactorX = px;
        scrollFactorY = py;
        bgChild = bitmap;
    }
    addChild(bgChild);
}

void BackgroundLayer::loadFromImg(const BitmapDataPtr& img, bool repeats, const ViewSettings& view) {
    // A ScrollingBackground makes load build a ScrollingBitmap even when the image does not
    // repeat, so setScrollSpeed can still set it moving later. The single frame keeps the
    // animation off.
    auto bg =
        std::make_shared<background::ScrollingBackground>(-1, -1, "", std::vector<int32_t>{100}, 0, 0, repeats, 0, 0);
    bg->img = img;
    bg->frames = {img};
    model = std::move(bg);
    load(view);
}

void BackgroundLayer::setScrollFactor(double x, double y) {
    scrollFactorX = x;
    scrollFactorY = y;
    if (ScrollingBitmap* s = scrollingBitmap()) {
        s->parallaxX = x;
        s->parallaxY = y;
        // ScrollingBitmap::update tests this flag, not the factors, so it has to follow them.
        s->parallax = x != 0 || y != 0;
    }
}

void BackgroundLayer::setScrollSpeed(double x, double y) {
    if (ScrollingBitmap* s = scrollingBitmap()) {
        s->xVelocity = x;
        s->yVelocity = y;
        s->scrolling = x != 0 || y != 0;
    }
}

void BackgroundLayer::reload(int32_t id, const ViewSettings& view) {
    if (bgChild) {
        // load only adds a child, so the old one is taken off first. If the new id has no image,
        // the layer stays empty.
        removeChild(bgChild.get());
        bgChild = nullptr;
    }
    resourceID = id;
    resolveModel();
    load(view);
}

void BackgroundLayer::setImage(const BitmapDataPtr& img) {
    // A layer whose load found no image has no plain bitmap to change.
    if (bitmap) {
        const bool smooth = bitmap->smoothing();
        bitmap->setBitmapData(img);
        bitmap->setSmoothing(smooth);
    }
    currIndex = 0;
    currTime = 0;
    // The count comes from the model, not from `img`: with an animated model, the next frame
    // change puts a model frame back in the bitmap.
    frameCount = model ? int32_t(model->frames.size()) : 0;
    isAnimated = frameCount > 1;
}

void BackgroundLayer::updateAnimation(const ViewSettings& view, double elapsed) {
    currTime += elapsed;
    if (!model) return;
    const auto& d = model->durations;
    // A frame without a duration counts as 0 and gives way at the next call.
    const double duration = currIndex >= 0 && std::size_t(currIndex) < d.size() ? d[std::size_t(currIndex)] : 0;
    if (currTime < duration) return;
    // Time left over is dropped, and one call advances by at most one frame: with a duration of
    // 100 and calls of 60, the frame changes at 120 and the clock restarts from 0.
    currTime = 0;
    currIndex = currIndex + 1 >= frameCount ? 0 : currIndex + 1;
    const auto& frames = model->frames;
    const BitmapDataPtr frame =
        currIndex >= 0 && std::size_t(currIndex) < frames.size() ? frames[std::size_t(currIndex)] : nullptr;
    if (ScrollingBitmap* s = scrollingBitmap()) {
        cacheIndex = currIndex;
        if (model->repeats) model->drawRepeated(view.scaledScreenWidth(), view.scaledScreenHeight());
        currIndex = cacheIndex;
        s->setImage(frame);
    } else if (bitmap) {
        showFrame(std::size_t(currIndex));
    }
}

void BackgroundLayer::showFrame(std::size_t i) {
    const auto& frames = model->frames;
    const BitmapDataPtr frame = i < frames.size() ? frames[i] : nullptr;
    auto crop = model->cropOf(i);
    const bool smooth = bitmap->smoothing();
    // Needs both `model` and `bitmap` set. The uncropped copy is made the first time a frame needs
    // it and reused on later rounds of the animation.
    if (crop && frame && blendMode() != platform::display::BlendMode::NORMAL) {
        if (wholeFrames_.size() <= i) wholeFrames_.resize(i + 1);
        if (!wholeFrames_[i]) wholeFrames_[i] = frame->uncropped(*crop);
        bitmap->setBitmapData(wholeFrames_[i]);
    } else {
        bitmap->setBitmapData(frame, crop);
    }
    bitmap->setSmoothing(smooth);
}

void BackgroundLayer::updatePosition(const ViewSettings& view, double x, double y, double elapsed) {
    if (ScrollingBitmap* s = scrollingBitmap()) {
        s->update(x, y, view.scale);
    } else {
        // The image moves against the camera: x 100 with a factor of 0.25 puts it at -25.
        setX(-base::truncateToInt(x * scrollFactorX));
        setY(-base::truncateToInt(y * scrollFactorY));
    }
    if (isAnimated) updateAnimation(view, elapsed);
}

}  // namespace trelvox::models::scene::layers
