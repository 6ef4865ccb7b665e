#pragma once

#include <memory>
#include <optional>

#include "platform/display/BitmapData.h"

namespace platform::gl {
class Texture;
}  // namespace platform::gl

namespace trelvox::engine::graphics {

// The engine's hold on the GL context: taken once, when the Engine is made
// with one, and the largest texture side the engine allows itself; and the
// helpers that move a bitmap's pixels into a texture of that context.
//
// Frames are drawn in software, so an image handed to the GPU keeps the
// premultiplied copy the renderer draws from: it draws as before, and only
// its readable pixels go. Without a context nothing is uploaded.
class GLUtil {
public:
    static constexpr int MAX_TEXTURE_CAP = 4096;
    static constexpr unsigned MAX_TEXTURE_SIZE = 0x0D33;

    // Reads the current context's MAX_TEXTURE_SIZE; nothing after the first call.
    static void initialize();
    // initialize with the value a context answered (none: it answered nothing).
    static void initializeWith(std::optional<int> maxTextureSize);
    static bool isInitialized() { return initialized_; }
    // Half the GL maximum, at most MAX_TEXTURE_CAP; 0 before initialize.
    static int textureMaxSize() { return textureMaxSize_; }
    // For tests that need a fresh process state.
    static void resetForTests();

    // Makes the image's texture (again, while its pixels can be read); with
    // the flag, then drops its readable pixels. Without a context, or when
    // the context takes no texture of that size, the image is left as it is.
    static void uploadTexture(platform::display::BitmapData& image, bool disposeSoftwareBuffer);
    // Drops the image's readable pixels: it keeps its texture and its
    // drawing copy, and can no longer be read or changed.
    static void disposeSoftwareBuffer(platform::display::BitmapData& image);
    // An image of size by size pixels that cannot be read: a clear texture
    // where there is a context, drawing clear.
    static std::shared_ptr<platform::display::BitmapData> createNewTexture(int size);
    // Discards what the image's texture held: it holds clear pixels after,
    // and an image that cannot be read draws clear.
    static void clearTexture(platform::display::BitmapData& image);
    // The image's texture on the engine's context, or null.
    static platform::gl::Texture* textureOf(const platform::display::BitmapData& image);

private:
    static inline bool initialized_ = false;
    static inline int textureMaxSize_ = 0;
};

}  // namespace trelvox::engine::graphics
