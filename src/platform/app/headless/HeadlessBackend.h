/*
 * Declares a window and a backend that keep all their state in memory, so the application loop can
 * run with no display or sound device. The backend owns the window, clock, mixer, output and
 * optional GL objects; the window holds a reference back to it to queue its changes. Time moves
 * only when endFrame is called, so a run does not depend on the speed of the machine.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Backend.h"
#include "platform/display/BitmapData.h"

namespace platform::gl {
// Only declared here, so the unique_ptr members below need the backend's destructor to be defined
// in the .cpp, where these types are complete.
class HeadlessContext;
class FramePresenter;
}  // namespace platform::gl

namespace platform::app::headless {

class HeadlessBackend;

// Reports itself as focused and never minimized or maximized, since nothing outside the program
// can change its state.
class HeadlessWindow final : public Window {
public:
    HeadlessWindow(HeadlessBackend& owner, const WindowConfig& config, const HeadlessOptions& options);
    int width() const override { return width_; }
    int height() const override { return height_; }
    void resize(int width, int height) override;
    bool isFullScreen() const override { return fullScreen_; }
    void setFullScreen(bool on) override;
    bool isMinimized() const override { return false; }
    bool isMaximized() const override { return false; }
    bool hasFocus() const override { return true; }
    int screenWidth() const override { return screenWidth_; }
    int screenHeight() const override { return screenHeight_; }
    std::string title() const override { return title_; }
    void setTitle(const std::string& title) override { title_ = title; }
    bool cursorVisible() const override { return cursorVisible_; }
    void setCursorVisible(bool visible) override { cursorVisible_ = visible; }

private:
    // The backend that holds this window as a member, so the reference stays valid for the
    // window's whole life.
    HeadlessBackend& owner_;
    int width_, height_;
    // The size to go back to when full screen ends; equal to the current size while windowed.
    int windowedWidth_, windowedHeight_;
    int screenWidth_, screenHeight_;
    bool fullScreen_ = false;
    bool cursorVisible_ = true;
    std::string title_;
};

// No window and no device: a virtual clock that the loop moves one frame
// time per frame, and a mixer pulled on that clock.
class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(const WindowConfig& config, const HeadlessOptions& options);
    ~HeadlessBackend() override;

    Window& window() override { return window_; }
    const system::Clock& clock() const override { return clock_; }
    audio::Mixer& mixer() override { return mixer_; }
    audio::AudioOutput& audioOutput() override { return output_; }
    bool isHeadless() const override { return true; }
    void pollEvents(std::vector<PlatformEvent>& out) override;
    bool wantsFrames() const override { return renderEveryFrame_; }
    void present(const render::Surface&) override {}
    bool hasGl() const override { return gl_ != nullptr; }
    // Draws into a framebuffer of the frame's size and reads it back.
    void presentThrough(const render::Surface& frame, const render::Surface& overlay, FramePasses& passes) override;
    // Null until presentThrough has run with GL. The bitmap is overwritten by the next such frame
    // and replaced when the size changes, so a caller that needs it longer must copy it.
    const display::BitmapData* shownFrame() const override { return shown_.get(); }
    // Does not wait: four frames of 25 ms move the clock by 100 ms however long they took to
    // compute.
    void endFrame(double frameMs) override { clock_.advance(frameMs); }
    bool touchSupported() const override { return touch_; }

    // Window changes reach the loop as events, like a real window's.
    void queue(const PlatformEvent& e) { queued_.push_back(e); }

private:
    system::VirtualClock clock_;
    // Must stay ahead of output_, which is constructed from it.
    audio::Mixer mixer_;
    audio::NullAudioOutput output_;
    HeadlessWindow window_;
    bool renderEveryFrame_;
    bool touch_;
    // Filled by queue() and emptied by pollEvents(), oldest first.
    std::vector<PlatformEvent> queued_;
    std::unique_ptr<gl::HeadlessContext> gl_;
    std::unique_ptr<gl::FramePresenter> presenter_;
    unsigned framebuffer_ = 0, colour_ = 0;
    int fbWidth_ = 0, fbHeight_ = 0;
    // Holds the pixels in GL's bottom-up order before they are flipped into shown_; kept as a
    // member so its memory is reused from frame to frame.
    std::vector<std::uint32_t> readBack_;
    std::unique_ptr<display::BitmapData> shown_;
};

}  // namespace platform::app::headless
