// Utils: walking and emptying the display tree.
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Tilemap.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::utils {

using platform::display::DisplayObject;
using platform::display::DisplayObjectContainer;
using platform::display::Tilemap;

void Utils::applyToAllChildren(DisplayObjectContainer& container,
                               const std::function<void(const std::shared_ptr<DisplayObject>&)>& fn) {
    int n = container.numChildren();
    for (int i = 0; i < n; ++i) {
        auto child = container.getChildAt(i);
        if (!child) continue;  // fn changed the list after all
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get())) applyToAllChildren(*c, fn);
        fn(child);
    }
}

void Utils::removeAllChildren(DisplayObjectContainer& container) {
    while (container.numChildren() > 0) {
        auto child = container.getChildAt(0);
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get())) removeAllChildren(*c);
        if (auto* t = dynamic_cast<Tilemap*>(child.get())) removeAllTiles(*t);
        container.removeChildAt(0);
    }
}

void Utils::removeAllTiles(Tilemap& tiles) {
    // The platform's tiles are plain: there are no tile groups to empty first.
    while (tiles.numTiles() > 0) tiles.removeTileAt(0);
}

void Utils::demouse(DisplayObjectContainer& container) {
    int n = container.numChildren();
    for (int i = 0; i < n; ++i) {
        auto child = container.getChildAt(i);
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get())) demouse(*c);
        container.setMouseEnabled(false);
        container.setMouseChildren(false);
    }
}

platform::geom::Point Utils::getAnchorPoint(const DisplayObject& object) {
    platform::geom::Rectangle r = object.getBounds(&object);
    // Subtracted from 0 so that an origin at the corner gives (0, 0), not (-0, -0).
    return platform::geom::Point{0.0 - r.x, 0.0 - r.y};
}

}  // namespace trelvox::utils
