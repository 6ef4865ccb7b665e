#pragma once

#include <memory>
#include <string>

namespace platform::gl {

// An OpenGL context without a window, through EGL (Mesa's llvmpipe where
// there is no GPU). Frames are drawn into framebuffer objects; the context
// has no back buffer of its own worth drawing into.
// Whether this thread has a current OpenGL context (EGL or GLX), asked of
// the libraries already loaded; false when none is loaded.
bool hasCurrentContext();

class HeadlessContext {
public:
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // A current context, or null with the reason in `why` (no EGL library,
    // no display, no config or no context).
    static std::unique_ptr<HeadlessContext> create(std::string* why = nullptr);
    void makeCurrent();

private:
    HeadlessContext() = default;
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace platform::gl
