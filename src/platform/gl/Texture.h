#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace platform::gl {

// One RGBA texture of the current context, of a fixed size, holding
// premultiplied pixels (0xAARRGGBB words, rows top to bottom: row 0 of the
// texture is the top row). Each operation leaves the context's bindings as
// it found them, so it may run between the frame's own passes.
class Texture {
public:
    // Specified from the pixels (stride = width), or with no data when null.
    Texture(int width, int height, const std::uint32_t* argb);
    // Deleted while a context is current; at exit, after the context went,
    // there is nothing left to delete.
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    GLuint id() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Specifies the texture again at its size, from the pixels or with no
    // data: what it held is gone.
    void specify(const std::uint32_t* argb);
    // Every texel transparent black.
    void clear();
    // The texels, read back through a framebuffer: 0xAARRGGBB, top row first.
    std::vector<std::uint32_t> read() const;

private:
    GLuint texture_ = 0;
    int width_;
    int height_;
};

}  // namespace platform::gl
