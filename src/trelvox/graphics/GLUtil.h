#pragma once

#include <optional>

namespace trelvox::graphics {

// The engine's hold on the GL context: taken once, when the Engine is made
// with one, and the largest texture side the engine allows itself.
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

private:
    static inline bool initialized_ = false;
    static inline int textureMaxSize_ = 0;
};

}  // namespace trelvox::graphics
