// How an actor is shown: its image on or off, the filters of its frames,
// and its current frame painted through a drawing context.
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/G.h"

namespace trelvox::engine {

void Actor::enableActorDrawing() {
    drawActor = true;
    if (currAnimation) currAnimation->setVisible(true);
}

void Actor::disableActorDrawing() {
    drawActor = false;
    if (currAnimation) currAnimation->setVisible(false);
}

platform::display::BitmapDataPtr Actor::getCurrentImage() const {
    return currAnimation ? currAnimation->getCurrentImage() : nullptr;
}

void Actor::setFilter(const graphics::FilterList& filters) {
    // A new list each time: a list handed out before stays as it was.
    auto all = std::make_shared<graphics::FilterList>();
    if (bitmapFilters) *all = *bitmapFilters;
    // What is no filter (a value by name of another kind) is left out.
    for (const auto& f : filters)
        if (f) all->push_back(f);
    bitmapFilters = std::move(all);
    if (currAnimation) currAnimation->set_filter(bitmapFilters);
}

void Actor::clearFilters() {
    bitmapFilters.reset();
    if (currAnimation) currAnimation->set_filter(nullptr);
}

void Actor::drawImage(graphics::G& g) {
    if (!currAnimation) return;
    double dx = 0, dy = 0;
    if (realAngle != 0) {
        // The frame turns about its corner in the context: move it back under
        // the actor's own pivot, whichever way it turned.
        const double s = Engine::SCALE;
        drawMatrix.identity();
        transformPoint = {s * -cacheWidth / 2, s * -cacheHeight / 2};
        drawMatrix.translate(-transformPoint.x, -transformPoint.y);
        drawMatrix.scale(realScaleX, realScaleY);
        drawMatrix.rotate(realAngle * DEG_TO_RAD);
        drawMatrix.translate(colX * s, colY * s);
        dx = transformMatrix.tx - drawMatrix.tx;
        dy = transformMatrix.ty - drawMatrix.ty;
    }
    const bool wasVisible = currAnimation->visible();
    currAnimation->setVisible(true);
    if (!(Config::disposeImages && !currAnimation->model->checkImageReadable()))
        g.drawImage(currAnimation->bitmapData(), dx, dy, realAngle * DEG_TO_RAD);
    currAnimation->setVisible(wasVisible);
}

}  // namespace trelvox::engine
