/*
 * Asks the current GL context once for its largest texture side and keeps half of it, capped, as
 * the engine's own limit.
 */
#include "trelvox/graphics/GLUtil.h"

#include <epoxy/gl.h>

#include <string>

#include "trelvox/base/Trace.h"

namespace trelvox::graphics {

void GLUtil::initialize() {
    if (initialized_) return;
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    // glGetError also reports an error left over from earlier GL calls; the answer is then treated
    // as none.
    initializeWith(glGetError() == GL_NO_ERROR ? std::optional<int>(value) : std::nullopt);
}

void GLUtil::initializeWith(std::optional<int> maxTextureSize) {
    if (initialized_) return;
    initialized_ = true;
    TRACE("GL value of MAX_TEXTURE_SIZE: " + (maxTextureSize ? std::to_string(*maxTextureSize) : std::string("null")));
    // A maximum of 4096 gives 2048, and 16384 gives 8192, which the cap lowers to 4096. No answer
    // gives 0, although initialized_ is set.
    const int half = maxTextureSize ? int(*maxTextureSize * 0.5) : 0;
    textureMaxSize_ = half > MAX_TEXTURE_CAP ? MAX_TEXTURE_CAP : half;
}

void GLUtil::resetForTests() {
    initialized_ = false;
    textureMaxSize_ = 0;
}

}  // namespace trelvox::graphics
