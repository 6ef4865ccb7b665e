/*
 * Helpers around the current OpenGL context: version queries, error checks, and the making of
 * textures, shaders and programs. linkProgram builds on compileShader, which builds on
 * compileStage; the upper two turn a failure into a GlError carrying the driver's log and delete
 * the objects they made. All of it works on the calling thread's current context.
 */
#include "platform/gl/GlContext.h"

#include <cstdio>
#include <vector>

namespace platform::gl {

namespace {
// glGetString returns null on an error, which becomes an empty string here.
std::string str(const GLubyte* s) { return s ? reinterpret_cast<const char*>(s) : ""; }
}  // namespace

GlInfo queryInfo() {
    GlInfo info;
    info.vendor = str(glGetString(GL_VENDOR));
    info.renderer = str(glGetString(GL_RENDERER));
    info.version = str(glGetString(GL_VERSION));
    // epoxy packs the version as ten times major plus minor: 21 splits into 2 and 1.
    int v = epoxy_gl_version();
    info.major = v / 10;
    info.minor = v % 10;
    return info;
}

bool hasGl21() {
    if (!epoxy_is_desktop_gl()) return epoxy_gl_version() >= 20;
    return epoxy_gl_version() >= 21;
}

void checkError(const char* where) {
    GLenum first = glGetError();
    if (first == GL_NO_ERROR) return;
    // Each glGetError call clears one flag. The limit of 16 ends the loop even if the context
    // keeps reporting errors.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%04X", first);
    throw GlError(std::string("OpenGL error ") + buf + " in " + where);
}

namespace {

template <class GetParameter, class GetLog>
std::string infoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    // The length includes the closing null, so 1 also means an empty log.
    if (length <= 1) return {};
    std::vector<char> log(static_cast<std::size_t>(length), '\0');
    getLog(object, length, nullptr, log.data());
    return log.data();
}

}  // namespace

std::string shaderLog(GLuint shader) { return infoLog(shader, glGetShaderiv, glGetShaderInfoLog); }
std::string programLog(GLuint program) { return infoLog(program, glGetProgramiv, glGetProgramInfoLog); }

GLuint createPixelTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps; with nearest, a texture that has only level 0 is
    // complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The shader is returned even when compiling failed, so that its log can be read; the caller must
// delete it either way.
GLuint compileStage(GLenum type, const std::string& source, bool& compiled) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    compiled = ok != 0;
    return shader;
}

GLuint compileShader(GLenum type, const std::string& source, const std::string& name) {
    bool ok = false;
    GLuint shader = compileStage(type, source, ok);
    if (!ok) {
        // The log goes away with the shader, so it is copied first.
        const std::string log = shaderLog(shader);
        glDeleteShader(shader);
        throw GlError("cannot compile shader '" + name + "': " + log);
    }
    return shader;
}

GLuint linkProgram(const std::string& vertex, const std::string& fragment, const std::string& name,
                   std::initializer_list<const char*> attributes) {
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertex, name + " (vertex)");
    GLuint fs = 0;
    try {
        fs = compileShader(GL_FRAGMENT_SHADER, fragment, name + " (fragment)");
    } catch (...) {
        // Nothing else owns the vertex shader yet, so it is deleted before the error travels on.
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    GLuint location = 0;
    // Locations take effect at the next link, so they are bound before glLinkProgram.
    for (const char* a : attributes) glBindAttribLocation(program, location++, a);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = programLog(program);
        glDeleteProgram(program);
        throw GlError("cannot link shader program '" + name + "': " + log);
    }
    return program;
}

}  // namespace platform::gl
