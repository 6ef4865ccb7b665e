/*
 * Draws software-rendered pixels with one texture, one quad and two programs. present clears the
 * target and draws a frame opaque; overlay blends more pixels over the result, so it comes after
 * present. Both go through upload and drawQuad and share the texture, so calls that alternate
 * between sizes reallocate its storage each time. Construction, drawing and destruction all need
 * the context to be current.
 */
#include "platform/gl/FramePresenter.h"

#include "platform/gl/GlContext.h"

namespace platform::gl {

namespace {

const char* kVertex = R"(#version 120
attribute vec2 aPosition;
attribute vec2 aTexCoord;
varying vec2 vTexCoord;
void main() {
    vTexCoord = aTexCoord;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// Half-transparent red arrives as (0.5, 0, 0, 0.5) and leaves as (1, 0, 0, 1). Zero alpha gives
// black instead of a division by zero.
const char* kFragment = R"(#version 120
uniform sampler2D uFrame;
varying vec2 vTexCoord;
void main() {
    vec4 c = texture2D(uFrame, vTexCoord);
    gl_FragColor = vec4(c.a > 0.0 ? c.rgb / c.a : vec3(0.0), 1.0);
}
)";

// Premultiplied pixels over the target: blended with ONE, ONE_MINUS_SRC_ALPHA.
const char* kOverlayFragment = R"(#version 120
uniform sampler2D uFrame;
varying vec2 vTexCoord;
void main() {
    gl_FragColor = texture2D(uFrame, vTexCoord);
}
)";

// x, y, u, v; the frame's first row is its top, so v runs downwards.
const GLfloat kQuad[] = {
    -1.f, -1.f, 0.f, 1.f,  //
    1.f,  -1.f, 1.f, 1.f,  //
    -1.f, 1.f,  0.f, 0.f,  //
    1.f,  1.f,  1.f, 0.f,
};

}  // namespace

FramePresenter::FramePresenter() {
    if (!hasGl21()) throw GlError("OpenGL 2.1 is needed to show the frame");
    // The attribute order gives aPosition location 0 and aTexCoord location 1, the numbers
    // drawQuad uses.
    program_ = linkProgram(kVertex, kFragment, "frame", {"aPosition", "aTexCoord"});
    samplerLocation_ = glGetUniformLocation(program_, "uFrame");
    overlayProgram_ = linkProgram(kVertex, kOverlayFragment, "frame overlay", {"aPosition", "aTexCoord"});
    overlaySampler_ = glGetUniformLocation(overlayProgram_, "uFrame");
    texture_ = createPixelTexture();
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    checkError("frame presenter set-up");
}

FramePresenter::~FramePresenter() {
    glDeleteBuffers(1, &buffer_);
    glDeleteTextures(1, &texture_);
    glDeleteProgram(program_);
    glDeleteProgram(overlayProgram_);
}

void FramePresenter::present(const std::uint32_t* argb, int width, int height, int stride, int viewportWidth,
                             int viewportHeight) {
    glViewport(0, 0, viewportWidth, viewportHeight);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // A scissor box would limit glClear as well as the quad, so this comes before the clear.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Tested after the clear, so a missing frame shows black; overlay tests first and leaves the
    // target untouched.
    if (argb == nullptr || width <= 0 || height <= 0) return;

    upload(argb, width, height, stride);
    drawQuad(program_, samplerLocation_);
}

void FramePresenter::overlay(const std::uint32_t* argb, int width, int height, int stride, int viewportWidth,
                             int viewportHeight) {
    if (argb == nullptr || width <= 0 || height <= 0) return;
    glViewport(0, 0, viewportWidth, viewportHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    upload(argb, width, height, stride);
    glEnable(GL_BLEND);
    // The colours already carry their alpha, so they are added as they are: at alpha 0.25 the
    // target keeps 0.75 of its own.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    drawQuad(overlayProgram_, overlaySampler_);
    glDisable(GL_BLEND);
}

void FramePresenter::upload(const std::uint32_t* argb, int width, int height, int stride) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length counts pixels: with width 100 and stride 128, GL skips 28 pixels after each row.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride > 0 ? stride : width);
    // A 0xAARRGGBB word is the BGRA byte order with the reversed packed type,
    // whatever the machine's endianness.
    if (width != textureWidth_ || height != textureHeight_) {
        // Storage is made anew only on a size change. The remembered size starts at 0 x 0 and both
        // callers reject such sizes, so the first upload lands here.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
        textureWidth_ = width;
        textureHeight_ = height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    }
    // Unpack state belongs to the context, so a leftover row length would skew later texture
    // uploads elsewhere.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void FramePresenter::drawQuad(GLuint program, GLint sampler) {
    glUseProgram(program);
    glUniform1i(sampler, 0);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // With a buffer bound the last argument is a byte offset: each vertex takes 16 bytes, position
    // at 0 and texture coordinates at 8.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat),
                          reinterpret_cast<const void*>(2 * sizeof(GLfloat)));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
}

}  // namespace platform::gl
