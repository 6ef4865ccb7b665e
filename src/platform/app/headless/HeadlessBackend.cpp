#include "platform/app/headless/HeadlessBackend.h"

#include <algorithm>

namespace platform::app::headless {

HeadlessWindow::HeadlessWindow(HeadlessBackend& owner, const WindowConfig& config, const HeadlessOptions& options)
    : owner_(owner),
      width_(std::max(1, config.width)),
      height_(std::max(1, config.height)),
      windowedWidth_(width_),
      windowedHeight_(height_),
      screenWidth_(std::max(1, options.screenWidth)),
      screenHeight_(std::max(1, options.screenHeight)),
      title_(config.title) {
    if (config.fullScreen) {
        fullScreen_ = true;
        width_ = screenWidth_;
        height_ = screenHeight_;
    }
}

void HeadlessWindow::resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (fullScreen_) {
        // Remembered for leaving full screen, as a real window does.
        windowedWidth_ = width;
        windowedHeight_ = height;
        return;
    }
    if (width == width_ && height == height_) return;
    width_ = windowedWidth_ = width;
    height_ = windowedHeight_ = height;
    owner_.queue(WindowEvent{WindowEvent::Type::Resize, width_, height_});
}

void HeadlessWindow::setFullScreen(bool on) {
    if (on == fullScreen_) return;
    fullScreen_ = on;
    if (on) {
        width_ = screenWidth_;
        height_ = screenHeight_;
        owner_.queue(WindowEvent{WindowEvent::Type::FullScreen, width_, height_});
    } else {
        width_ = windowedWidth_;
        height_ = windowedHeight_;
    }
    owner_.queue(WindowEvent{WindowEvent::Type::Resize, width_, height_});
}

HeadlessBackend::HeadlessBackend(const WindowConfig& config, const HeadlessOptions& options)
    : output_(mixer_),
      window_(*this, config, options),
      renderEveryFrame_(options.renderEveryFrame),
      touch_(options.touch) {}

void HeadlessBackend::pollEvents(std::vector<PlatformEvent>& out) {
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

}  // namespace platform::app::headless

namespace platform::app {

std::unique_ptr<Application> Application::createHeadless(const WindowConfig& config, const HeadlessOptions& options) {
    return std::make_unique<Application>(std::make_unique<headless::HeadlessBackend>(config, options), config);
}

}  // namespace platform::app
