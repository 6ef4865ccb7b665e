/*
 * Creates, refreshes and clears textures that belong to individual bitmaps, and works out the
 * engine's texture size limit. A process-wide flag, set by the first initialization, decides
 * whether uploading and creating touch GL at all. Both clear old GL errors first, so that the
 * check afterwards reports on their own work, and on failure the image has no texture.
 */
#include "trelvox/engine/graphics/GLUtil.h"

#include <epoxy/gl.h>

#include <string>

#include "platform/gl/Texture.h"
#include "trelvox/base/Trace.h"

namespace trelvox::engine::graphics {

namespace {

// A texture of the engine's context, held by the image it was made of.
struct ContextTexture : platform::display::GpuTexture {
    ContextTexture(int width, int height, const std::uint32_t* argb) : texture(width, height, argb) {}
    platform::gl::Texture texture;
};

void clearErrors() {
    // glGetError hands out one recorded error at a time, so it is read until none is left. The
    // bound ends the loop even if errors keep coming, as they may without a current context.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
}

}  // namespace

void GLUtil::initialize() {
    if (initialized_) return;
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    initializeWith(glGetError() == GL_NO_ERROR ? std::optional<int>(value) : std::nullopt);
}

void GLUtil::initializeWith(std::optional<int> maxTextureSize) {
    if (initialized_) return;
    initialized_ = true;
    TRACE("GL value of MAX_TEXTURE_SIZE: " + (maxTextureSize ? std::to_string(*maxTextureSize) : std::string("null")));
    // A context maximum of 16384 halves to 8192 and is capped at 4096, while 4096 gives 2048. No
    // answer gives 0.
    const int half = maxTextureSize ? int(*maxTextureSize * 0.5) : 0;
    textureMaxSize_ = half > MAX_TEXTURE_CAP ? MAX_TEXTURE_CAP : half;
}

void GLUtil::resetForTests() {
    initialized_ = false;
    textureMaxSize_ = 0;
}

platform::gl::Texture* GLUtil::textureOf(const platform::display::BitmapData& image) {
    // The cast gives null both for an image without a texture and for a texture of another kind.
    auto* t = dynamic_cast<ContextTexture*>(image.texture().get());
    return t ? &t->texture : nullptr;
}

void GLUtil::uploadTexture(platform::display::BitmapData& image, bool disposeSoftwareBuffer) {
    if (!initialized_) return;
    platform::gl::Texture* held = textureOf(image);
    // An image that cannot be read has nothing newer than its texture.
    if (!held || image.readable()) {
        clearErrors();
        // What the renderer draws is what the texture holds: premultiplied.
        const std::uint32_t* pixels = image.width() > 0 && image.height() > 0 ? image.premultiplied() : nullptr;
        // A texture of the right size is filled again in place; a changed size needs a new one.
        if (held && held->width() == image.width() && held->height() == image.height())
            held->specify(pixels);
        else
            image.setTexture(std::make_shared<ContextTexture>(image.width(), image.height(), pixels));
        if (glGetError() != GL_NO_ERROR) {
            // Too large for the context, or out of its memory: the pixels stay.
            clearErrors();
            image.setTexture(nullptr);
            return;
        }
    }
    // The class name is needed because the flag of the same name hides the method.
    if (disposeSoftwareBuffer) GLUtil::disposeSoftwareBuffer(image);
}

void GLUtil::disposeSoftwareBuffer(platform::display::BitmapData& image) { image.keepDrawingCopyOnly(); }

std::shared_ptr<platform::display::BitmapData> GLUtil::createNewTexture(int size) {
    auto image = platform::display::BitmapData::drawingOnly(size, size);
    if (initialized_) {
        clearErrors();
        auto texture = std::make_shared<ContextTexture>(image->width(), image->height(), nullptr);
        texture->texture.clear();
        if (glGetError() == GL_NO_ERROR) image->setTexture(std::move(texture));
        clearErrors();
    }
    return image;
}

void GLUtil::clearTexture(platform::display::BitmapData& image) {
    if (platform::gl::Texture* t = textureOf(image)) {
        t->specify(nullptr);
        t->clear();
    }
    image.clearDrawingCopy();
}

}  // namespace trelvox::engine::graphics
