#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform::display {

// A container with its own drawing, shown behind its children.
class Sprite : public DisplayObjectContainer {
public:
    Sprite() : DisplayObjectContainer(DisplayKind::SPRITE) {}
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    geom::Rectangle localBounds() const override {
        return graphics_.bounds().unionWith(DisplayObjectContainer::localBounds());
    }

private:
    Graphics graphics_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace platform::display
