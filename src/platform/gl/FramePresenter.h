#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace platform::gl {

// Shows one software-rendered frame: uploads the premultiplied ARGB pixels
// (one uint32 per pixel, 0xAARRGGBB, rows top to bottom) to one texture and
// draws it as a quad over the whole viewport, opaque, with the colours of
// pixels a blend mode left partly clear divided back out. Needs a current
// GL 2.1 context.
class FramePresenter {
public:
    FramePresenter();
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // `stride` is in pixels; 0 means `width`.
    void present(const std::uint32_t* argb, int width, int height, int stride, int viewportWidth, int viewportHeight);
    // Draws premultiplied pixels over what the bound framebuffer holds,
    // blended by their alpha (what is drawn after the full-screen passes).
    void overlay(const std::uint32_t* argb, int width, int height, int stride, int viewportWidth, int viewportHeight);

private:
    void upload(const std::uint32_t* argb, int width, int height, int stride);
    void drawQuad(GLuint program, GLint sampler);

    GLuint overlayProgram_ = 0;
    GLint overlaySampler_ = -1;
    GLuint program_ = 0;
    GLuint texture_ = 0;
    GLuint buffer_ = 0;
    GLint samplerLocation_ = -1;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
};

}  // namespace platform::gl
