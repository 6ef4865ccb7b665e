#pragma once

#include <cstdint>

namespace platform::display {
class DisplayObject;
}

namespace platform::app {

// Full-screen GL passes that the frame goes through on its way to the window.
// The software renderer draws what the display list paints before
// `boundary()` into the frame; the passes turn that frame into the picture
// in the target framebuffer; what is painted from the boundary on is drawn
// over their result.
class FramePasses {
public:
    virtual ~FramePasses() = default;
    // None, or no passes to run: the frame is shown as it is.
    virtual const display::DisplayObject* boundary() const = 0;
    // Called with the GL context current. `argb` is premultiplied 0xAARRGGBB,
    // rows top to bottom, `stride` in pixels. Leaves `target` holding the
    // result over its whole viewport.
    virtual void run(const std::uint32_t* argb, int width, int height, int stride, unsigned target, int viewportWidth,
                     int viewportHeight) = 0;
};

}  // namespace platform::app
