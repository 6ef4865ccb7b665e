#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/app/Events.h"
#include "platform/app/FramePasses.h"
#include "platform/app/Window.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "platform/render/Surface.h"
#include "platform/system/Clock.h"

namespace platform::display {
class BitmapData;
}

namespace platform::app {

// What differs between a real window and the headless run; the loop itself
// lives in Application and is the same for both.
class Backend {
public:
    virtual ~Backend() = default;
    virtual Window& window() = 0;
    virtual const system::Clock& clock() const = 0;
    virtual audio::Mixer& mixer() = 0;
    virtual audio::AudioOutput& audioOutput() = 0;
    virtual bool isHeadless() const = 0;
    // Appends the events that arrived since the last call, in order.
    virtual void pollEvents(std::vector<PlatformEvent>& out) = 0;
    // Whether present() wants a frame (false for a headless run that draws
    // only when asked).
    virtual bool wantsFrames() const { return true; }
    // Shows the frame: premultiplied pixels over an opaque background.
    virtual void present(const render::Surface& frame) = 0;
    // Whether a GL context is current for the run, so frames can go through passes.
    virtual bool hasGl() const { return false; }
    // Shows the frame through the passes, with the overlay drawn over their
    // result. Without GL the frame is shown as it is.
    virtual void presentThrough(const render::Surface& frame, const render::Surface& /*overlay*/,
                                FramePasses& /*passes*/) {
        present(frame);
    }
    // What the window shows when the passes drew it and it can be read
    // back (headless GL); nullptr otherwise.
    virtual const display::BitmapData* shownFrame() const { return nullptr; }
    // Ends the frame: waits for the next one (real) or moves time on (headless).
    virtual void endFrame(double frameMs) = 0;
    // Whether touch events can arrive.
    virtual bool touchSupported() const { return false; }
    // The accelerometer's last reading in g (x, y, z), or none without one.
    virtual std::optional<std::array<double, 3>> accelerometer() { return std::nullopt; }
};

}  // namespace platform::app
