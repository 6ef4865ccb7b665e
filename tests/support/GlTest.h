/*
 * Gives a test an offscreen OpenGL target whose pixels it can inspect. The fixture's set-up makes
 * the shared context current and initialises the engine's GL helpers before the test body runs.
 * The body can then draw into a texture-backed framebuffer and read it back as packed integers.
 * That target calls GL from its constructor to its destructor, so it must live while the context
 * is current.
 */
#pragma once

// Tests that draw with OpenGL: one windowless EGL context for the process
// (Mesa's llvmpipe where there is no GPU). Without one they skip and say why.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/HeadlessContext.h"
#include "trelvox/engine/graphics/GLUtil.h"

namespace trelvox::testing {

class GlContextHolder {
public:
    static platform::gl::HeadlessContext* get(std::string* why) {
        static std::string reason;
        // Runs on the first call only; a failure stays cached as null with its reason, so later
        // tests skip without trying again.
        static std::unique_ptr<platform::gl::HeadlessContext> context = platform::gl::HeadlessContext::create(&reason);
        if (why) *why = reason;
        return context.get();
    }
};

// A framebuffer standing in for the window's back buffer, read back top row first.
class GlTarget {
public:
    GlTarget(int width, int height) : width_(width), height_(height) {
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~GlTarget() {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &texture_);
    }
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;

    GLuint framebuffer() const { return framebuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // 0xAARRGGBB, rows top to bottom.
    std::vector<std::uint32_t> read() const {
        std::vector<std::uint32_t> raw(std::size_t(width_) * std::size_t(height_)), out(raw.size());
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, raw.data());
        // Framebuffer 0 stays bound afterwards, so bind framebuffer() again before drawing more.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // GL's row 0 is the bottom one: with a height of 4, output row 0 takes raw row 3.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                out[std::size_t(y * width_ + x)] = raw[std::size_t((height_ - 1 - y) * width_ + x)];
        return out;
    }

private:
    int width_, height_;
    GLuint framebuffer_ = 0, texture_ = 0;
};

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        platform::gl::HeadlessContext* context = GlContextHolder::get(&why);
        // GTEST_SKIP returns from this function, so the null context is not used below; a derived
        // SetUp calling this one still continues and has to check IsSkipped().
        if (!context) GTEST_SKIP() << "no OpenGL context without a window: " << why;
        context->makeCurrent();
        engine::graphics::GLUtil::initialize();
    }
};

}  // namespace trelvox::testing
