/*
 * Slides a still picture of the scene out of the screen while the live scene, redrawn at each
 * draw, slides in beside it. The constructor turns the direction into offsets, start() takes the
 * still picture and sets off two tweens, and update() copies their values into the two matrices.
 * draw() then composes both pictures into drawBitmap, which fills the shape on the transition
 * layer. update() and draw() do nothing until start() has run.
 */
#include "trelvox/engine/graphics/transitions/SlideTransition.h"

#include "platform/render/BitmapDraw.h"
#include "trelvox/base/Trace.h"

namespace trelvox::engine::graphics::transitions {

using utils::motion::Easing;
using utils::motion::TweenFloat2;

SlideTransition::SlideTransition(std::shared_ptr<platform::display::Sprite> spr,
                                 std::shared_ptr<platform::display::Shape> col, double d, const std::string& dir)
    : Transition(d), sceneSpr(std::move(spr)), sceneCol(std::move(col)) {
    const Screen s = screen();
    const double w = s.drawable ? s.width : 0, h = s.drawable ? s.height : 0;
    // The offsets are equal and opposite, so the two pictures stay edge to edge. With h = 480,
    // "up" moves the live scene from y = -480 to 0 while the old picture moves from 0 to 480.
    if (dir == SLIDE_UP) {
        newSceneMatrix.ty = -h;
        ty = h;
    } else if (dir == SLIDE_DOWN) {
        newSceneMatrix.ty = h;
        ty = -h;
    } else if (dir == SLIDE_LEFT) {
        newSceneMatrix.tx = -w;
        tx = w;
    } else if (dir == SLIDE_RIGHT) {
        newSceneMatrix.tx = w;
        tx = -w;
    } else {
        TRACE("Invalid slide direction: " + dir);
        complete = true;
    }
}

void SlideTransition::fill(const platform::display::BitmapDataPtr& picture) {
    auto& g = rect->graphics();
    g.clear();
    if (!screen_.drawable) return;
    g.beginBitmapFill(picture, {}, true, false);
    g.drawRect(0, 0, screen_.width, screen_.height);
    g.endFill();
}

void SlideTransition::start() {
    active = true;
    // The size is taken once and kept, so pictures and drawing agree for the whole slide. When it
    // is not drawable the pictures are 1 by 1 and are not shown, but the tweens still run and end
    // the transition.
    screen_ = screen();
    oldBitmap = newPicture(screen_);
    if (screen_.drawable) {
        oldBitmap->fillRect(oldBitmap->rect(), 0xFF000000u);
        if (sceneCol) platform::render::draw(*oldBitmap, *sceneCol);
        if (sceneSpr) platform::render::draw(*oldBitmap, *sceneSpr);
    }
    newBitmap = newPicture(screen_);
    drawBitmap = newPicture(screen_);
    rect = std::make_shared<platform::display::Shape>();
    fill(oldBitmap);
    if (auto* l = layer()) l->addChild(rect);
    osm_xy = std::make_unique<TweenFloat2>();
    nsm_xy = std::make_unique<TweenFloat2>();
    const std::int32_t ms = tweenMs();
    osm_xy->tween(oldSceneMatrix.tx, tx, oldSceneMatrix.ty, ty, &Easing::linear, ms);
    // Both tweens have the same length, so the end of this one stands for both.
    nsm_xy->doOnComplete([this] { stop(); });
    nsm_xy->tween(newSceneMatrix.tx, 0, newSceneMatrix.ty, 0, &Easing::linear, ms);
}

void SlideTransition::update(double) {
    if (!osm_xy || !nsm_xy) return;
    oldSceneMatrix.tx = osm_xy->value1;
    oldSceneMatrix.ty = osm_xy->value2;
    newSceneMatrix.tx = nsm_xy->value1;
    newSceneMatrix.ty = nsm_xy->value2;
}

void SlideTransition::draw() {
    if (!rect || !screen_.drawable) return;
    newBitmap->fillRect(newBitmap->rect(), 0xFF000000u);
    if (sceneCol) platform::render::draw(*newBitmap, *sceneCol);
    if (sceneSpr) platform::render::draw(*newBitmap, *sceneSpr);
    // Cleared: where a fractional offset leaves a seam, no older frame shows.
    drawBitmap->fillRect(drawBitmap->rect(), 0xFF000000u);
    platform::render::draw(*drawBitmap, *newBitmap, newSceneMatrix);
    platform::render::draw(*drawBitmap, *oldBitmap, oldSceneMatrix);
    fill(drawBitmap);
}

void SlideTransition::cleanup() {
    sceneSpr.reset();
    takeOff(rect);
}

}  // namespace trelvox::engine::graphics::transitions
