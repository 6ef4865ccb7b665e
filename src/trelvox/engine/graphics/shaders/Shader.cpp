/*
 * Builds a GL program inside the constructor: each source is compiled and attached, then the
 * program is linked, and only a successful link sets the flag that the location lookups test. A GL
 * context must be current from construction through destruction, because each step calls GL
 * directly.
 */
#include "trelvox/engine/graphics/shaders/Shader.h"

#include "platform/gl/GlContext.h"
#include "trelvox/base/Trace.h"

namespace trelvox::engine::graphics::shaders {

GLuint Shader::compile(const std::string& source, GLenum type) {
    bool ok = false;
    GLuint shader = platform::gl::compileStage(type, source, ok);
    if (!ok) {
        TRACE(platform::gl::shaderLog(shader));
        TRACE("From source:\n" + source);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

Shader::Shader(const std::vector<ShaderSource>& sources) {
    program = glCreateProgram();
    for (const ShaderSource& s : sources) {
        // A failed stage leaves `program` non-zero but unlinked, so usable() is false and the
        // destructor still has a program to delete.
        GLuint shader = compile(s.src, s.fragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER);
        // The rest is not compiled and the program never linked.
        if (shader == 0) return;
        glAttachShader(program, shader);
        glDeleteShader(shader);  // the program keeps it alive
    }
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        TRACE(platform::gl::programLog(program));
        GLint validate = 0;
        glGetProgramiv(program, GL_VALIDATE_STATUS, &validate);
        TRACE("VALIDATE_STATUS: " + std::to_string(validate));
        TRACE("ERROR: " + std::to_string(glGetError()));
        return;
    }
    linked_ = true;
}

Shader::~Shader() {
    if (program) glDeleteProgram(program);
}

// GL raises an error when an unlinked program is asked for a location, so the flag is tested
// first.
GLint Shader::attribute(const std::string& name) const {
    return linked_ ? glGetAttribLocation(program, name.c_str()) : -1;
}

GLint Shader::uniform(const std::string& name) const {
    return linked_ ? glGetUniformLocation(program, name.c_str()) : -1;
}

}  // namespace trelvox::engine::graphics::shaders
