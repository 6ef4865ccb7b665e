#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "trelvox/base/Value.h"
#include "trelvox/utils/motion/Easing.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::engine::graphics::shaders {

class BasicShader;
class Shader;

// A uniform set by name: its location and its last value (a number, or a
// list of numbers for an array). Shared by the map, the changed list and
// the uniform's tween.
struct UniformRecord {
    GLint id = -1;
    base::Value value;
};

// One full-screen shader pass: a texture the size of the window (its
// input), a program, the screen quad and the uniforms set by name. It sits
// in the Engine's shader layer while enabled and draws nothing in the
// display list: the frame reaches it in GL (capture, then renderGL).
class PostProcess : public platform::display::DisplayObject {
public:
    static constexpr GLint UNIFORM_NOT_FOUND = -1;
    static const std::string vertexShader;
    // Whether passes can run: a GL context was taken when the Engine started.
    static bool isSupported();
    static std::vector<float> vertices();

    // `shader` is the fragment source when literal, else an asset path
    // (".glslx": a shader file; otherwise the whole text is the fragment
    // source). Throws base::ScriptText for a shader file that is malformed,
    // missing, or named outside the data folder.
    PostProcess(BasicShader* owner, const std::string& shader, bool literal = false);
    ~PostProcess() override;

    // A new texture at the window's size, the old one dropped.
    void rebuild();
    void createTexture(int width, int height);
    // This pass takes the next frame as its input.
    void capture();
    // The frame into this pass's texture (premultiplied ARGB, rows top
    // down, stride in pixels); called with the GL context current.
    void receiveFrame(const std::uint32_t* argb, int width, int height, int stride);
    // Draws the pass: into its owner's target pass, or else into
    // `backBuffer` with that viewport.
    void renderGL(GLuint backBuffer, int viewportWidth, int viewportHeight);

    void setUniform(const std::string& name, const base::Value& value);
    double getUniform(const std::string& name) const;
    void tweenUniform(const std::string& name, double targetValue, double durationSeconds = 1,
                      const utils::motion::EasingFunction* easing = nullptr);

    // The program linked: its drawing is the shader's; otherwise the pass
    // hands its input on unchanged.
    bool usable() const;
    GLuint framebuffer() const { return framebuffer_; }
    int textureWidth() const { return width_; }
    int textureHeight() const { return height_; }

    // The owner; it clears this when it goes.
    BasicShader* basicShader = nullptr;
    double time = 0;
    double timeScale = 1;
    GLint vertexSlot = -1, texCoordSlot = -1;
    GLint imageUniform = -1, resolutionUniform = -1, resolutionUsUniform = -1, timeUniform = -1;
    std::map<std::string, std::shared_ptr<UniformRecord>> uniforms;
    std::vector<std::shared_ptr<UniformRecord>> changedUniforms;
    std::map<std::string, std::unique_ptr<utils::motion::TweenFloat>> uniformTweens;
    std::unique_ptr<Shader> fullScreenShader;

    // The pass that takes the next frame; none when no pass captured.
    static PostProcess* captured();

private:
    void sendUniforms();
    void dropTexture();

    // Hands the input on unchanged when the pass's own program did not link.
    std::unique_ptr<Shader> copyShader_;
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
    GLuint buffer_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> flipped_;  // the frame bottom row first, as GL reads textures
};

}  // namespace trelvox::engine::graphics::shaders
