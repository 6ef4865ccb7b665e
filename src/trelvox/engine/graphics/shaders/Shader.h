#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace trelvox::engine::graphics::shaders {

struct ShaderSource {
    std::string src;
    bool fragment = false;
};

// One GL program built from GLSL sources on the current context. Failures
// are traced, never thrown: a program that did not link is not usable and
// answers -1 for every location.
class Shader {
public:
    explicit Shader(const std::vector<ShaderSource>& sources);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // A compiled shader object, or 0 when the source did not compile (traced).
    static GLuint compile(const std::string& source, GLenum type);

    GLint attribute(const std::string& name) const;
    GLint uniform(const std::string& name) const;
    void bind() const { glUseProgram(program); }
    bool usable() const { return linked_; }

    GLuint program = 0;

private:
    bool linked_ = false;
};

}  // namespace trelvox::engine::graphics::shaders
