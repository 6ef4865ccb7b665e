/*
 * Puts images on actors, scene layers and the HUD layer, and changes their order, place, look and
 * tweens there. An attached image is held in two places, the parent's child list and its
 * attachedImages list, and attaching and removing keep the two in step. The order operations touch
 * the child list alone, where index 0 is the back. The tween operations start from the image's
 * present values and hand over to its tween properties.
 */
#include "trelvox/engine/graphics/ImageDisplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/display/DisplayObjectContainer.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/models/scene/Layers.h"

namespace trelvox::engine::graphics {

namespace {

// Matches by the address of the object held, not by its content, and drops every entry for it
// while the others keep their order. A list without the item stays as it is.
template <class List, class Item>
void eraseFrom(List& list, const Item& item) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == item.get(); }),
               list.end());
}

// The parent's children count and the image's index, when it has a parent.
platform::display::DisplayObjectContainer* parentOf(const ImageDisplay::Image& img) {
    return img ? img->parent() : nullptr;
}

}  // namespace

void ImageDisplay::attachImageToActor(const Image& img, engine::Actor* actor, int x, int y, int pos) {
    if (!img || !actor) return;
    // Detaching first also clears the image from the old owner's attachedImages. Adding it
    // straight to the new parent would leave a stale entry there.
    if (img->parent()) removeImage(img);
    actor->addChild(img);
    // addChild has put the image last, so only BACK needs a move; FRONT and MIDDLE give the same
    // result.
    if (pos == BACK) actor->setChildIndex(img, 0);
    img->cacheParentAnchor = actor->cacheAnchor;
    img->set_imgX(x);
    img->set_imgY(y);
    img->set_smoothing(engine::Config::antialias);
    actor->attachedImages.push_back(img);
}

void ImageDisplay::attachImageToLayer(const Image& img, models::scene::Layer* layer, int x, int y, int pos) {
    if (!img || !layer) return;
    if (img->parent()) removeImage(img);
    if (pos == BACK)
        layer->addChildAt(img, 0);
    else
        layer->addChild(img);
    // The image may still be listed here although it had no parent to be removed from, so the list
    // is checked before adding it a second time.
    auto& list = layer->attachedImages;
    if (std::none_of(list.begin(), list.end(), [&](const auto& e) { return e.get() == img.get(); }))
        list.push_back(img);
    img->set_imgX(x);
    img->set_imgY(y);
    img->set_smoothing(engine::Config::antialias);
}

void ImageDisplay::attachImageToHUD(const Image& img, int x, int y) {
    // Without a running engine or a HUD layer the image keeps its present parent, since this test
    // comes before the detaching.
    if (!img || !engine::Engine::engine || !engine::Engine::engine->hudLayer) return;
    if (img->parent()) removeImage(img);
    models::scene::Layer& hud = *engine::Engine::engine->hudLayer;
    hud.addChild(img);
    hud.attachedImages.push_back(img);
    img->set_imgX(x);
    img->set_imgY(y);
    img->set_smoothing(engine::Config::antialias);
}

// The parent's type decides which list loses the image. A parent that is neither an actor nor a
// layer has no such list, and then only the child link is cut.
void ImageDisplay::removeImage(const Image& img) {
    platform::display::DisplayObjectContainer* parent = parentOf(img);
    if (!parent) return;
    if (auto* actor = dynamic_cast<engine::Actor*>(parent))
        eraseFrom(actor->attachedImages, img);
    else if (auto* layer = dynamic_cast<models::scene::Layer*>(parent))
        eraseFrom(layer->attachedImages, img);
    parent->removeChild(img);
}

void ImageDisplay::setOrderForImage(const Image& img, int order) {
    platform::display::DisplayObjectContainer* parent = parentOf(img);
    // An order outside the range is ignored, not clamped: with three children 0 to 2 are taken,
    // while 3 and -1 change nothing.
    if (parent && order >= 0 && order < parent->numChildren()) parent->setChildIndex(img, order);
}

int ImageDisplay::getOrderForImage(const Image& img) {
    platform::display::DisplayObjectContainer* parent = parentOf(img);
    return parent ? parent->getChildIndex(img) : -1;
}

void ImageDisplay::bringImageBack(const Image& img) {
    platform::display::DisplayObjectContainer* parent = parentOf(img);
    if (!parent) return;
    const int at = parent->getChildIndex(img);
    // Swaps places with the neighbour behind, for example from index 2 to 1; an image already at 0
    // stays.
    if (at > 0) parent->setChildIndex(img, at - 1);
}

void ImageDisplay::bringImageForward(const Image& img) {
    platform::display::DisplayObjectContainer* parent = parentOf(img);
    if (!parent) return;
    const int at = parent->getChildIndex(img);
    // The last index is the front, so with four children an image at 3 stays where it is.
    if (at < parent->numChildren() - 1) parent->setChildIndex(img, at + 1);
}

void ImageDisplay::bringImageToBack(const Image& img) {
    if (platform::display::DisplayObjectContainer* parent = parentOf(img)) parent->setChildIndex(img, 0);
}

void ImageDisplay::bringImagetoFront(const Image& img) {
    if (platform::display::DisplayObjectContainer* parent = parentOf(img))
        parent->setChildIndex(img, parent->numChildren() - 1);
}

void ImageDisplay::setXForImage(const Image& img, double x) {
    if (img) img->set_imgX(x);
}

void ImageDisplay::setYForImage(const Image& img, double y) {
    if (img) img->set_imgY(y);
}

void ImageDisplay::setOriginForImage(const Image& img, double x, double y) {
    if (img) img->setOrigin(x, y);
}

void ImageDisplay::fadeImageTo(const Image& img, double alpha, double duration,
                               const utils::motion::EasingFunction* easing) {
    // The tween gets milliseconds, so the duration in seconds is converted first, as in all the
    // tweens below.
    if (img) img->get_tweenProps().alpha.tween(img->alpha(), alpha, easing, utils::motion::tweenMilliseconds(duration));
}

void ImageDisplay::growImageTo(const Image& img, double scaleX, double scaleY, double duration,
                               const utils::motion::EasingFunction* easing) {
    // One tween drives both scales, so a new call replaces the course of the two together.
    if (img)
        img->get_tweenProps().scaleXY.tween(img->scaleX(), scaleX, img->scaleY(), scaleY, easing,
                                            utils::motion::tweenMilliseconds(duration));
}

void ImageDisplay::spinImageTo(const Image& img, double angle, double duration,
                               const utils::motion::EasingFunction* easing) {
    if (img)
        img->get_tweenProps().angle.tween(img->rotation(), angle, easing, utils::motion::tweenMilliseconds(duration));
}

void ImageDisplay::spinImageBy(const Image& img, double angle, double duration,
                               const utils::motion::EasingFunction* easing) {
    // The target is fixed at the call: from a rotation of 30, an angle of 90 tweens to 120. A
    // second such call made when the rotation reads 60 ends at 150, not 210.
    if (img)
        img->get_tweenProps().angle.tween(img->rotation(), img->rotation() + angle, easing,
                                          utils::motion::tweenMilliseconds(duration));
}

void ImageDisplay::moveImageTo(const Image& img, double x, double y, double duration,
                               const utils::motion::EasingFunction* easing) {
    if (img)
        img->get_tweenProps().xy.tween(img->get_imgX(), x, img->get_imgY(), y, easing,
                                       utils::motion::tweenMilliseconds(duration));
}

void ImageDisplay::moveImageBy(const Image& img, double x, double y, double duration,
                               const utils::motion::EasingFunction* easing) {
    // Both targets are offsets from the present place: at (10, 20), a move by (5, -8) ends at (15,
    // 12).
    if (img)
        img->get_tweenProps().xy.tween(img->get_imgX(), img->get_imgX() + x, img->get_imgY(), img->get_imgY() + y,
                                       easing, utils::motion::tweenMilliseconds(duration));
}

void ImageDisplay::setFilterForImage(const Image& img, std::shared_ptr<platform::display::BitmapFilter> filter) {
    if (!img || !img->img) return;
    // Works on a copy of the list and sets it back whole, so the new filter comes after those
    // already there and does not replace them.
    auto filters = img->img->filters();
    filters.push_back(std::move(filter));
    img->img->setFilters(std::move(filters));
}

void ImageDisplay::clearFiltersForImage(const Image& img) {
    if (img && img->img) img->img->setFilters({});
}

}  // namespace trelvox::engine::graphics
