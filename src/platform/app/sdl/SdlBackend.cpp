/*
 * Opens an SDL window with an OpenGL context and runs the input, picture, sound and timing of a
 * program through it. The constructor starts SDL, makes the window, the context and the frame
 * presenter in that order, then the sound output, and the destructor takes them down from the
 * sound back to SDL. In a running program pollEvents() gathers input, present() or
 * presentThrough() puts a frame in the window, and endFrame() sleeps until the next one is due.
 * SdlWindow works on the same SDL window without owning it, and hands events of its own back
 * through the backend's queue.
 */
#include "platform/app/sdl/SdlBackend.h"

#include <algorithm>
#include <cstdio>

#include "platform/app/Application.h"
#include "platform/app/sdl/EventTranslate.h"

namespace platform::app::sdl {

namespace {

// SDL counts the starts of each subsystem, so the same mask is used for starting and quitting to
// keep the counts even.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS;

// Without a display SDL falls back to drivers that show nothing; a window
// nobody can see is no window, unless such a driver was asked for.
bool onUnaskedDriver() {
    // The driver name is null while no video driver is running, which counts as no fallback. A
    // non-empty SDL_VIDEODRIVER counts as asking, whatever it names.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") && !(asked && *asked);
}

// Tries at most twice: attempt 0 quits and starts over on an unasked driver, attempt 1 quits and
// throws. Both leave nothing running behind them, which is why the constructor can call this
// before its try block.
void startVideo() {
    // SDL 2.26 now and then comes up on its offscreen driver though a display
    // is there (a process that opened and closed many windows); a second
    // start finds the display again.
    for (int attempt = 0;; ++attempt) {
        if (SDL_InitSubSystem(kSubsystems) != 0)
            throw WindowError(std::string("cannot start the window system: ") + SDL_GetError());
        if (!onUnaskedDriver()) return;
        SDL_QuitSubSystem(kSubsystems);
        if (attempt == 1) throw WindowError("cannot open a window: no display found");
    }
}

}  // namespace

// Measured in window coordinates, as the size given to translateEvent() is. The present methods
// ask for the drawable size in pixels instead, which may differ on a dense display.
int SdlWindow::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int SdlWindow::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// A width or height of 0 or less becomes 1, the same lower limit the constructor uses.
void SdlWindow::resize(int width, int height) { SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height)); }

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test finds
// both kinds of full screen.
bool SdlWindow::isFullScreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlWindow::setFullScreen(bool on) {
    if (on == isFullScreen()) return;
    // The desktop kind keeps the display's mode and stretches the window over it. A refusal is
    // reported and leaves without an event.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        std::fprintf(stderr, "cannot switch full screen: %s\n", SDL_GetError());
        return;
    }
    // The size is read after the switch, so the event carries the full screen size. It waits in
    // the queue until the next pollEvents().
    if (on) owner_.queue(WindowEvent{WindowEvent::Type::FullScreen, width(), height()});
}

bool SdlWindow::isMinimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }
bool SdlWindow::isMaximized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0; }
bool SdlWindow::hasFocus() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

int SdlWindow::screenWidth() const {
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(window_);
    // When the display cannot be told, the window's own width stands in, so callers still get a
    // usable number.
    if (index < 0 || SDL_GetDesktopDisplayMode(index, &mode) != 0) return width();
    return mode.w;
}

int SdlWindow::screenHeight() const {
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetDesktopDisplayMode(index, &mode) != 0) return height();
    return mode.h;
}

std::string SdlWindow::title() const { return SDL_GetWindowTitle(window_); }
void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

SdlBackend::SdlBackend(const WindowConfig& config) {
    startVideo();
    try {
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.depth ? 24 : 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, config.stencil ? 8 : 0);
        // With 0 or less the multisample attributes stay as SDL has them.
        if (config.antialiasing > 0) {
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.antialiasing);
        }
        Uint32 flags = SDL_WINDOW_OPENGL;
        if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (config.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        sdlWindow_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      std::max(1, config.width), std::max(1, config.height), flags);
        if (!sdlWindow_) throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
        context_ = SDL_GL_CreateContext(sdlWindow_);
        if (!context_) throw WindowError(std::string("cannot create an OpenGL context: ") + SDL_GetError());
        // Made current before the presenter is built, since OpenGL calls need a current context on
        // their thread.
        SDL_GL_MakeCurrent(sdlWindow_, context_);
        if (config.vsync) SDL_GL_SetSwapInterval(1);  // not fatal when refused: the loop paces itself
        try {
            presenter_ = std::make_unique<gl::FramePresenter>();
        } catch (const std::exception& e) {
            // Thrown inside the outer try, so it still passes through the cleanup below. Callers
            // thus see a WindowError for a failed presenter too.
            throw WindowError(std::string("cannot show frames: ") + e.what());
        }
        window_ = std::make_unique<SdlWindow>(*this, sdlWindow_);
    } catch (...) {
        // A constructor that throws gets no destructor call, so what was made so far is released
        // here, newest first. The presenter goes while its context still exists.
        presenter_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        if (sdlWindow_) SDL_DestroyWindow(sdlWindow_);
        SDL_QuitSubSystem(kSubsystems);
        throw;
    }
    // Kept out of the block above because a failure here must not close the window. The null
    // output takes the same mixer, so audioOutput() has an object to return either way.
    try {
        output_ = std::make_unique<audio::SdlAudioOutput>(mixer_);
    } catch (const std::exception& e) {
        // The game still runs without sound.
        std::fprintf(stderr, "%s; running without sound\n", e.what());
        output_ = std::make_unique<audio::NullAudioOutput>(mixer_);
    }
}

// The order matters: the sound output stops while the mixer it was given is alive, the pads close
// while the joystick subsystem runs, and the presenter goes before the context it was made in.
SdlBackend::~SdlBackend() {
    output_.reset();
    if (accel_) {
        SDL_SensorClose(accel_);
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
    for (auto& [id, pad] : pads_) SDL_JoystickClose(pad);
    presenter_.reset();
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(sdlWindow_);
    SDL_QuitSubSystem(kSubsystems);
}

void SdlBackend::pollEvents(std::vector<PlatformEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e, out);
    // Events queued by the window follow those from SDL. The caller's vector is appended to, not
    // cleared.
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

void SdlBackend::translate(const SDL_Event& e, std::vector<PlatformEvent>& out) {
    if (e.type == SDL_JOYDEVICEADDED) {
        // For an added pad `which` is a device index, but for a removed one it is an instance id.
        // The index can shift as pads come and go, so the map is keyed by the id.
        SDL_Joystick* pad = SDL_JoystickOpen(e.jdevice.which);
        if (!pad) return;
        SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        // SDL counts opens of one device, so the second open returns the same pad and must be
        // matched by a close.
        if (pads_.count(id)) {
            SDL_JoystickClose(pad);  // opened twice: drop the extra reference
            return;
        }
        pads_[id] = pad;
        GamepadEvent g;
        g.type = GamepadEvent::Type::Connected;
        g.pad = id;
        const char* name = SDL_JoystickName(pad);
        g.name = name ? name : "";
        g.axisCount = SDL_JoystickNumAxes(pad);
        out.push_back(g);
        return;
    }
    if (e.type == SDL_JOYDEVICEREMOVED) {
        auto it = pads_.find(e.jdevice.which);
        // A pad that was never opened here was never announced as connected, so its removal is not
        // reported either.
        if (it == pads_.end()) return;
        SDL_JoystickClose(it->second);
        pads_.erase(it);
        GamepadEvent g;
        g.type = GamepadEvent::Type::Disconnected;
        g.pad = e.jdevice.which;
        out.push_back(g);
        return;
    }
    PointerState pointer;
    pointer.buttons = SDL_GetMouseState(&pointer.x, &pointer.y);
    if (auto ev = translateEvent(e, window_->width(), window_->height(), pointer)) out.push_back(*ev);
}

// Readings are divided by standard gravity, so 9.80665 on an axis comes out as 1.0.
std::optional<std::array<double, 3>> SdlBackend::accelerometer() {
    if (!accelLooked_) {
        // Set before the search, so a device without a sensor is not searched again on each call.
        accelLooked_ = true;
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
            // Ends at the first accelerometer that opens; one that fails to open leaves the
            // pointer null and the search goes on.
            for (int i = 0; i < SDL_NumSensors() && !accel_; ++i)
                if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accel_ = SDL_SensorOpen(i);
            // The sensor subsystem stays started just when a sensor was opened; the destructor
            // relies on this and quits it under the same condition.
            if (!accel_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
        }
    }
    if (!accel_) return std::nullopt;
    float data[3] = {0, 0, 0};
    if (SDL_SensorGetData(accel_, data, 3) != 0) return std::nullopt;
    // SDL reports metres per second squared; the game reads g.
    return std::array<double, 3>{data[0] / SDL_STANDARD_GRAVITY, data[1] / SDL_STANDARD_GRAVITY,
                                 data[2] / SDL_STANDARD_GRAVITY};
}

void SdlBackend::present(const render::Surface& frame) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdlWindow_, &w, &h);
    // A pixel takes 4 bytes, so the stride is passed in pixels: rows of 448 bytes give 112, even
    // if the frame is only 100 wide.
    presenter_->present(frame.data(), frame.width(), frame.height(), frame.strideBytes() / 4, w, h);
    SDL_GL_SwapWindow(sdlWindow_);
}

void SdlBackend::presentThrough(const render::Surface& frame, const render::Surface& overlay, FramePasses& passes) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdlWindow_, &w, &h);
    passes.run(frame.data(), frame.width(), frame.height(), frame.strideBytes() / 4, 0, w, h);
    // The passes may leave another framebuffer bound; 0 is the window's own, where the overlay has
    // to land before the swap.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    presenter_->overlay(overlay.data(), overlay.width(), overlay.height(), overlay.strideBytes() / 4, w, h);
    SDL_GL_SwapWindow(sdlWindow_);
}

// Keeps a running deadline instead of sleeping a fixed time, so time spent on a frame shortens its
// sleep. With 16 ms frames and a first call at 1000, the deadline is 1016 and the sleep 16. A
// second call at 1020 moves it to 1032 and sleeps 12.
void SdlBackend::endFrame(double frameMs) {
    double now = clock_.nowMsExact();
    if (nextFrame_ < 0) nextFrame_ = now;
    nextFrame_ += frameMs;
    if (nextFrame_ > now) {
        // The cast drops the fraction of a millisecond, but the deadline keeps it, so the error
        // does not add up.
        SDL_Delay(static_cast<Uint32>(nextFrame_ - now));
    } else if (now - nextFrame_ > 4 * frameMs) {
        // With 16 ms frames the limit is 64 ms: 18 ms late just skips the sleep and later frames
        // make it up, while 68 ms late starts the schedule afresh from now.
        nextFrame_ = now;  // far behind (a stall): do not race to catch up
    }
}

}  // namespace platform::app::sdl

namespace platform::app {

// The backend is built first, so a WindowError leaves before there is an Application.
std::unique_ptr<Application> Application::createWindowed(const WindowConfig& config) {
    return std::make_unique<Application>(std::make_unique<sdl::SdlBackend>(config), config);
}

}  // namespace platform::app
