/*
 * Declares a window backend on SDL and the view of its window that the rest of the program uses.
 * The backend owns the SDL handles, the pads, the sound output and the presenter, while the window
 * object borrows the handle and a reference to its owner. Events reach the caller through
 * pollEvents(), from SDL and from the queue the window fills.
 */
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Backend.h"
#include "platform/gl/FramePresenter.h"

namespace platform::app::sdl {

// Named ahead because the window refers to its owner, while the backend's definition needs the
// window's.
class SdlBackend;

class SdlWindow final : public Window {
public:
    // Owns neither argument, so it must not be used after the backend is gone.
    SdlWindow(SdlBackend& owner, SDL_Window* window) : owner_(owner), window_(window) {}
    int width() const override;
    int height() const override;
    void resize(int width, int height) override;
    bool isFullScreen() const override;
    void setFullScreen(bool on) override;
    bool isMinimized() const override;
    bool isMaximized() const override;
    bool hasFocus() const override;
    int screenWidth() const override;
    int screenHeight() const override;
    std::string title() const override;
    void setTitle(const std::string& title) override;
    // SDL_QUERY reports the cursor's state without changing it.
    bool cursorVisible() const override { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
    void setCursorVisible(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

private:
    SdlBackend& owner_;
    SDL_Window* window_;
};

// A real window with an OpenGL 2.1 context; the frame goes up as one texture.
class SdlBackend final : public Backend {
public:
    explicit SdlBackend(const WindowConfig& config);  // throws WindowError
    ~SdlBackend() override;

    Window& window() override { return *window_; }
    const system::Clock& clock() const override { return clock_; }
    audio::Mixer& mixer() override { return mixer_; }
    audio::AudioOutput& audioOutput() override { return *output_; }
    bool isHeadless() const override { return false; }
    void pollEvents(std::vector<PlatformEvent>& out) override;
    void present(const render::Surface& frame) override;
    bool hasGl() const override { return true; }
    void presentThrough(const render::Surface& frame, const render::Surface& overlay, FramePasses& passes) override;
    void endFrame(double frameMs) override;
    bool touchSupported() const override { return SDL_GetNumTouchDevices() > 0; }
    std::optional<std::array<double, 3>> accelerometer() override;

    // Held until the next pollEvents(), which delivers and clears it.
    void queue(const PlatformEvent& e) { queued_.push_back(e); }

private:
    void translate(const SDL_Event& e, std::vector<PlatformEvent>& out);

    system::RealClock clock_;
    // Declared before the output that is built on it, so it also outlives it.
    audio::Mixer mixer_;
    std::unique_ptr<audio::AudioOutput> output_;
    // This handle and the context are raw and are released by hand in the backend's destructor.
    SDL_Window* sdlWindow_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<gl::FramePresenter> presenter_;
    // Open pads by instance id; each entry holds one open reference to close.
    std::map<SDL_JoystickID, SDL_Joystick*> pads_;
    std::vector<PlatformEvent> queued_;
    // When the next frame is due, in the clock's milliseconds; negative until the first
    // endFrame().
    double nextFrame_ = -1;
    // The first accelerometer, opened when first asked for; asked once.
    SDL_Sensor* accel_ = nullptr;
    bool accelLooked_ = false;
};

}  // namespace platform::app::sdl
