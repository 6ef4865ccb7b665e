#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Backend.h"
#include "platform/app/Events.h"
#include "platform/app/Window.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/render/Surface.h"

namespace platform::app {

struct HeadlessOptions {
    // The size a full-screen switch gives the headless window.
    int screenWidth = 1920;
    int screenHeight = 1080;
    // Render the stage every frame. When false, only renderFrame() draws.
    bool renderEveryFrame = true;
    // An OpenGL context through EGL, without a window: frames then go
    // through full-screen passes as in a window. When the machine has none,
    // the run goes on without GL (hasGl() false).
    bool gl = false;
    // Report touch support (there is no touch device, but injected touches arrive).
    bool touch = false;
};

// A connected gamepad as its Connected event described it.
struct GamepadInfo {
    std::string name;
    int axisCount = 0;
};

// The application: one window, one stage, one event loop. Each frame:
// the window's events (and injected ones) are delivered, finished sounds
// report their completion, "enterFrame" reaches the stage and everything
// on it, the stage is rendered and shown, and the clock moves to the next
// frame (65 a second by default). The application owns its renderer and
// the frame it renders into, kept from frame to frame and shown as it is:
// nothing is allocated or converted per frame on the way to the window.
class Application {
public:
    // Opens a real window with an OpenGL context and the sound device (or
    // no sound when there is none). Throws WindowError when no window can
    // be opened.
    static std::unique_ptr<Application> createWindowed(const WindowConfig& config = {});
    // No window, no device: a virtual clock that moves one frame time per
    // frame, as fast as the machine allows.
    static std::unique_ptr<Application> createHeadless(const WindowConfig& config = {},
                                                       const HeadlessOptions& options = {});

    Application(std::unique_ptr<Backend> backend, const WindowConfig& config);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    display::Stage& stage() { return *stage_; }
    const std::shared_ptr<display::Stage>& stagePtr() const { return stage_; }
    Window& window() { return backend_->window(); }
    const system::Clock& clock() const { return backend_->clock(); }
    audio::Mixer& mixer() { return backend_->mixer(); }
    bool isHeadless() const { return backend_->isHeadless(); }
    // Whether a GL context is current, so full-screen passes can run.
    bool hasGl() const { return backend_->hasGl(); }
    // The passes frames go through from now on; nullptr for none. Not owned.
    void setFramePasses(FramePasses* passes) { passes_ = passes; }
    double frameRate() const { return frameRate_; }

    bool touchSupported() const { return backend_->touchSupported(); }
    std::optional<std::array<double, 3>> accelerometer() { return backend_->accelerometer(); }
    // The gamepads connected now, by pad id.
    const std::map<int, GamepadInfo>& gamepads() const { return gamepads_; }

    // Every platform event, then its typed signal, in arrival order. Keys,
    // the pointer and touches are also dispatched on the stage as display
    // events ("keyDown", "mouseDown", "touchBegin", ...); pointer events go
    // first to the topmost mouse-enabled child of the stage under the pointer.
    Signal<PlatformEvent> onEvent;
    Signal<MouseEvent> onMouse;
    Signal<KeyEvent> onKey;
    Signal<TouchEvent> onTouch;
    Signal<GamepadEvent> onGamepad;
    Signal<WindowEvent> onWindow;
    // At the start of every frame, before its events are delivered, with the
    // frame's number (0 is the first): what is injected here arrives this frame.
    Signal<std::int64_t> onFrameStart;

    // Runs frames until quit() (or the window is closed), or until
    // `frames` frames have run. Returns the exit status.
    int run(std::optional<std::int64_t> frames = std::nullopt);
    // Runs one frame; false once the application has been asked to quit.
    bool step();
    // Ends the loop after the current frame.
    void quit(int status = 0);
    bool quitRequested() const { return quit_; }
    int exitStatus() const { return status_; }

    // Queues an event as if the window system had sent it: delivered at the
    // start of the next frame, after the real ones.
    void inject(const PlatformEvent& event);
    // Delivers the event at the start of frame `frame` (0 is the first).
    void injectAt(std::int64_t frame, const PlatformEvent& event);

    // Frames run so far.
    std::int64_t frameCount() const { return frame_; }
    // Draws the stage now into the frame and returns it as an image.
    const display::BitmapData& renderFrame();
    // The last frame drawn as an opaque image (for screenshots), or nullptr
    // before the first. Made from the frame when asked, not per frame.
    const display::BitmapData* lastFrame() const;
    // The frame itself: premultiplied pixels, or nullptr before the first.
    const render::Surface* frame() const { return hasFrame_ ? target_.get() : nullptr; }
    // The boxes of the frame the last drawing drew again (all of it, or what changed).
    const std::vector<render::PixelBox>& lastRepainted() const { return renderer_.lastRepainted(); }
    // Whether a frame is drawn again only where its drawing changed (the
    // default) or whole every time, the peer a benchmark measures it against.
    void setRepaintChanges(bool on) { repaintChanges_ = on; }

    // The spare pixel blocks given back to the system each frame, at most:
    // a few MB cost a frame a fraction of a millisecond.
    static constexpr std::size_t kSparePixelBytesPerFrame = std::size_t(4) << 20;

private:
    void deliver(const PlatformEvent& event);
    void dispatchOnStage(const PlatformEvent& event);
    // Draws the stage into the kept frame (and the overlay, when passes run).
    void drawFrame();
    // Shows the kept frame, through the passes when they ran.
    void presentFrame();
    // The passes to run this frame, or nullptr.
    const display::DisplayObject* passBoundary() const;

    std::unique_ptr<Backend> backend_;
    std::shared_ptr<display::Stage> stage_;
    double frameRate_;
    double lastFrameTime_ = 0;
    std::int64_t frame_ = 0;
    bool quit_ = false;
    int status_ = 0;
    bool focused_ = true;
    std::vector<PlatformEvent> pending_;
    std::multimap<std::int64_t, PlatformEvent> scheduled_;
    std::map<int, GamepadInfo> gamepads_;
    render::SoftwareRenderer renderer_;
    std::unique_ptr<render::Surface> target_;
    // What is painted from the passes' boundary on, drawn over their result.
    std::unique_ptr<render::Surface> overlay_;
    // What each of the two holds of the last frame drawn into it.
    render::PaintedFrame painted_;
    render::PaintedFrame paintedOverlay_;
    bool repaintChanges_ = true;
    FramePasses* passes_ = nullptr;
    bool throughPasses_ = false;  // the kept frame was drawn for the passes
    bool shownThroughPasses_ = false;
    bool hasFrame_ = false;
    std::uint64_t framesDrawn_ = 0;
    // The last frame as an image, and which drawing it shows.
    mutable std::unique_ptr<display::BitmapData> image_;
    mutable std::uint64_t imageOf_ = 0;
};

}  // namespace platform::app
