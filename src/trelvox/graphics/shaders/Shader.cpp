/*
 * Compiles a list of shader sources, links them into one GL program and looks up locations in it.
 * A failure does not throw: it is traced and leaves linked_ false, after which lookups answer -1.
 * A GL context must be current for construction, lookups on a linked program and destruction.
 */
#include "trelvox/graphics/shaders/Shader.h"

#include "trelvox/base/Trace.h"

namespace trelvox::graphics::shaders {

namespace {

// Takes the query functions as arguments because GL has separate ones for shaders and programs
// with the same shape.
template <class GetLength, class GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog) {
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the closing NUL, so 1 means an empty log.
    if (length <= 1) return {};
    std::string log(std::size_t(length), '\0');
    getLog(object, length, nullptr, log.data());
    // Cuts the text at the first NUL, since the buffer was sized to hold the terminator as well.
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

}  // namespace

// Returns 0 on failure, with the shader object already deleted; otherwise the caller owns the
// result.
GLuint Shader::compile(const std::string& source, GLenum type) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        TRACE(infoLog(shader, glGetShaderiv, glGetShaderInfoLog));
        TRACE("From source:\n" + source);
        // Comes after the trace, because the log is read from this object.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// On an early return the program object still exists, and the destructor frees it.
Shader::Shader(const std::vector<ShaderSource>& sources) {
    program = glCreateProgram();
    for (const ShaderSource& s : sources) {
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
        TRACE(infoLog(program, glGetProgramiv, glGetProgramInfoLog));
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

GLint Shader::attribute(const std::string& name) const {
    // GL itself answers -1 for a name the program does not use, so callers handle both cases
    // alike.
    return linked_ ? glGetAttribLocation(program, name.c_str()) : -1;
}

GLint Shader::uniform(const std::string& name) const {
    return linked_ ? glGetUniformLocation(program, name.c_str()) : -1;
}

}  // namespace trelvox::graphics::shaders
