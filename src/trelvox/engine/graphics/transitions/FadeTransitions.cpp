/*
 * Fades by drawing a shape once in start() and afterwards changing only its opacity: a linear
 * tween carries the value, update() copies it to the shape, and completion calls stop(). The
 * crossfade differs in filling its shape with a picture instead of a colour.
 */
#include "trelvox/engine/graphics/transitions/FadeTransitions.h"

#include "platform/render/BitmapDraw.h"

namespace trelvox::engine::graphics::transitions {

using utils::motion::Easing;
using utils::motion::TweenFloat;

FadeTransition::FadeTransition(double d, std::uint32_t c, double fromAlpha, double toAlpha)
    : Transition(d), color(c), from_(fromAlpha), to_(toAlpha) {
    // The same for both fades; the two alphas alone decide whether the scene is revealed or
    // hidden.
    direction = IN;
}

void FadeTransition::start() {
    active = true;
    const Screen s = screen();
    rect = std::make_shared<platform::display::Shape>();
    // Set before the shape joins the layer, as the tween's value reaches it only in update().
    rect->setAlpha(from_);
    // Four pixels past the right and bottom edges, so no seam shows there.
    if (s.drawable) cover(rect->graphics(), color, s.width + 4, s.height + 4);
    if (auto* l = layer()) l->addChild(rect);
    rectAlpha = std::make_unique<TweenFloat>();
    rectAlpha->doOnComplete([this] { stop(); });
    rectAlpha->tween(from_, to_, &Easing::linear, tweenMs());
}

void FadeTransition::update(double) {
    if (rect && rectAlpha) rect->setAlpha(rectAlpha->value);
}

void FadeTransition::cleanup() { takeOff(rect); }

void CrossfadeTransition::start() {
    active = true;
    const Screen s = screen();
    bitmap = newPicture(s);
    // Drawn once, so later changes to `oldImg` do not show in the fading picture.
    if (s.drawable && oldImg) platform::render::draw(*bitmap, *oldImg);
    rect = std::make_shared<platform::display::Shape>();
    if (s.drawable) {
        rect->graphics().beginBitmapFill(bitmap, {}, true, false);
        rect->graphics().drawRect(0, 0, s.width, s.height);
        rect->graphics().endFill();
    }
    if (auto* l = layer()) l->addChild(rect);
    rectAlpha = std::make_unique<TweenFloat>();
    rectAlpha->doOnComplete([this] { stop(); });
    rectAlpha->tween(1, 0, &Easing::linear, tweenMs());
}

void CrossfadeTransition::update(double) {
    if (rect && rectAlpha) rect->setAlpha(rectAlpha->value);
}

void CrossfadeTransition::cleanup() {
    bitmap.reset();
    // Once this reference is dropped, another start() would have nothing to picture.
    oldImg.reset();
    takeOff(rect);
}

}  // namespace trelvox::engine::graphics::transitions
