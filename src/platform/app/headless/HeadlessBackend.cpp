/*
 * Runs the application without a real window: size changes are simulated and queued as events, and
 * frames are drawn only into an offscreen GL framebuffer, if GL was asked for and could be
 * started. The window writes to the backend's queue, which pollEvents hands to the loop.
 * presentThrough runs the passes, draws the overlay on top, then reads the pixels back into the
 * bitmap that shownFrame() returns. Without GL the run goes on and that bitmap stays null.
 */
#include "platform/app/headless/HeadlessBackend.h"

#include <algorithm>
#include <cstdio>

#include "platform/gl/FramePresenter.h"
#include "platform/gl/HeadlessContext.h"

namespace platform::app::headless {

// Window and screen sizes are raised to at least 1, so no later code sees an empty window. The
// windowed size starts as the configured one even when the run begins in full screen, so there is
// a size to return to.
HeadlessWindow::HeadlessWindow(HeadlessBackend& owner, const WindowConfig& config, const HeadlessOptions& options)
    : owner_(owner),
      width_(std::max(1, config.width)),
      height_(std::max(1, config.height)),
      windowedWidth_(width_),
      windowedHeight_(height_),
      screenWidth_(std::max(1, options.screenWidth)),
      screenHeight_(std::max(1, options.screenHeight)),
      title_(config.title) {
    // Sets the size directly and queues no event: the owner is still being constructed, and its
    // queue is declared after the window, so it does not exist yet.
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
    // Asking for the current size queues nothing, so listeners see a Resize only when the size
    // really changed.
    if (width == width_ && height == height_) return;
    width_ = windowedWidth_ = width;
    height_ = windowedHeight_ = height;
    owner_.queue(WindowEvent{WindowEvent::Type::Resize, width_, height_});
}

// Entering queues FullScreen and then Resize; leaving queues Resize alone. For example, a 640x480
// window that is resized to 800x600 while in full screen reports Resize 800x600 when it leaves.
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
      touch_(options.touch) {
    if (!options.gl) return;
    std::string why;
    // GL is optional: if the context or the presenter cannot be made, the reason goes to stderr
    // and the backend carries on with hasGl() false. A presenter failure also drops the context,
    // so a non-null gl_ means that presenter_ is set too.
    gl_ = gl::HeadlessContext::create(&why);
    if (gl_) {
        try {
            presenter_ = std::make_unique<gl::FramePresenter>();
        } catch (const std::exception& e) {
            why = e.what();
            gl_.reset();
        }
    }
    if (!gl_) std::fprintf(stderr, "running without OpenGL: %s\n", why.c_str());
}

HeadlessBackend::~HeadlessBackend() {
    if (!gl_) return;
    // GL objects can only be deleted with their context current, so this comes first. The
    // presenter is released here rather than left to member destruction for the same reason; the
    // context itself goes last, after this body.
    gl_->makeCurrent();
    presenter_.reset();
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteTextures(1, &colour_);
}

void HeadlessBackend::presentThrough(const render::Surface& frame, const render::Surface& overlay,
                                     FramePasses& passes) {
    if (!gl_) return;
    const int w = frame.width(), h = frame.height();
    // The framebuffer and its texture are kept between frames and the storage is reallocated only
    // when the frame size changes. The texture name stays the same, so a size change leaks
    // nothing.
    if (!framebuffer_ || w != fbWidth_ || h != fbHeight_) {
        if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
        if (!colour_) glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        fbWidth_ = w;
        fbHeight_ = h;
    }
    // The stride is passed in pixels, hence bytes divided by 4. The viewport equals the frame
    // size, so the result is not scaled.
    passes.run(frame.data(), w, h, frame.strideBytes() / 4, framebuffer_, w, h);
    // Bound again because the passes may have left another framebuffer bound, and both the overlay
    // and the read-back work on the current one.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    presenter_->overlay(overlay.data(), overlay.width(), overlay.height(), overlay.strideBytes() / 4, w, h);
    readBack_.resize(std::size_t(w) * std::size_t(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA with the reversed packed type gives 0xAARRGGBB words on any byte order, the layout the
    // bitmap uses.
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, readBack_.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shown_ || shown_->width() != w || shown_->height() != h)
        shown_ = std::make_unique<display::BitmapData>(w, h, false, 0xFF000000u);
    // GL's first row is the bottom one; a window shows no alpha.
    std::uint32_t* out = shown_->mutablePixels();
    for (int y = 0; y < h; ++y) {
        // Flips the rows: with h = 480, output row 0 is read from row 479 and output row 479 from
        // row 0.
        const std::uint32_t* row = readBack_.data() + std::size_t(h - 1 - y) * std::size_t(w);
        std::transform(row, row + w, out + std::size_t(y) * std::size_t(w),
                       [](std::uint32_t p) { return p | 0xFF000000u; });
    }
}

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
