/*
 * Makes, fills, clears and reads back a 2D texture while putting back the texture and framebuffer
 * bindings it disturbs. Uploads bind the texture inside a KeptTexture scope. Clearing and reading
 * attach it to a temporary TextureFramebuffer, since both work on a framebuffer and not on a
 * texture. The calls need a current context, except the destructor, which asks for one first.
 */
#include "platform/gl/Texture.h"

#include "platform/gl/GlContext.h"
#include "platform/gl/HeadlessContext.h"

namespace platform::gl {

namespace {

// The binding of a texture or a framebuffer, put back when the scope ends.
class KeptTexture {
public:
    KeptTexture() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &was_); }
    ~KeptTexture() { glBindTexture(GL_TEXTURE_2D, GLuint(was_)); }
    KeptTexture(const KeptTexture&) = delete;
    KeptTexture& operator=(const KeptTexture&) = delete;

private:
    GLint was_ = 0;
};

// A framebuffer with the texture as its colour, bound for the scope; the one
// bound before comes back after.
class TextureFramebuffer {
public:
    explicit TextureFramebuffer(GLuint texture) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &was_);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        // The framebuffer refers to the texture without owning it, so deleting the framebuffer
        // later leaves the texture and its pixels alive.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~TextureFramebuffer() {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(was_));
        glDeleteFramebuffers(1, &framebuffer_);
    }
    TextureFramebuffer(const TextureFramebuffer&) = delete;
    TextureFramebuffer& operator=(const TextureFramebuffer&) = delete;
    bool complete() const { return complete_; }

private:
    GLint was_ = 0;
    GLuint framebuffer_ = 0;
    bool complete_ = false;
};

}  // namespace

// A negative size becomes 0, so the later size checks need to look for 0 alone. The outer
// KeptTexture covers createPixelTexture, as specify keeps the binding for itself.
Texture::Texture(int width, int height, const std::uint32_t* argb)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
    KeptTexture kept;
    texture_ = createPixelTexture();
    specify(argb);
}

Texture::~Texture() {
    if (texture_ && hasCurrentContext()) glDeleteTextures(1, &texture_);
}

void Texture::specify(const std::uint32_t* argb) {
    KeptTexture kept;
    glBindTexture(GL_TEXTURE_2D, texture_);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows are width * 4 bytes with no padding. An alignment of 8 left by other code would break
    // odd widths: 3 pixels are 12 bytes, but each row would be taken as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void Texture::clear() {
    if (width_ == 0 || height_ == 0) return;
    TextureFramebuffer target(texture_);
    if (!target.complete()) {
        // Nothing to draw into: specifying it again drops what it held.
        specify(nullptr);
        return;
    }
    GLfloat colour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    // glClear obeys the scissor box, so leaving the test on could clear just part of the texture.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

std::vector<std::uint32_t> Texture::read() const {
    std::vector<std::uint32_t> out(std::size_t(width_) * std::size_t(height_), 0);
    if (out.empty()) return out;
    TextureFramebuffer source(texture_);
    // On failure the result still has its full size, filled with zeros, so a caller can't tell it
    // from a transparent texture.
    if (!source.complete()) return out;
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The texture's row 0 is the framebuffer's row 0: the top row comes first.
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return out;
}

}  // namespace platform::gl
