#pragma once

#include <cstdint>
#include <string>

#include "platform/display/DisplayObjectContainer.h"

namespace platform::display {

// The root of what is shown. The application raises its events:
// "enterFrame" once per rendered frame, "activate"/"deactivate" on focus
// changes and "resize" (from setStageSize) when the size changes.
class Stage : public DisplayObjectContainer {
public:
    Stage(int width = 0, int height = 0) : DisplayObjectContainer(DisplayKind::STAGE), width_(width), height_(height) {}

    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    // Dispatches "resize" on the stage when the size actually changed.
    void setStageSize(int width, int height);

    // Background colour (RGB) the frame is cleared to.
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb) { color_ = rgb & 0xFFFFFF; }
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps) { frameRate_ = fps; }
    // Where the pointer was last seen, in stage pixels.
    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }
    void setPointer(double x, double y) {
        mouseX_ = x;
        mouseY_ = y;
    }

    // Dispatches an event of this type on the stage, then on every object below
    // it (parents before children, back to front), as "enterFrame" reaches all.
    // The objects are collected before the first listener runs; the walk
    // only enters subtrees with listeners, so objects that listen to nothing
    // cost nothing, and an object whose first listener is added during the
    // broadcast hears the next one.
    void broadcast(const std::string& type);

private:
    int width_;
    int height_;
    std::uint32_t color_ = 0xFFFFFF;
    double frameRate_ = 60;
    double mouseX_ = 0;
    double mouseY_ = 0;
};

}  // namespace platform::display
