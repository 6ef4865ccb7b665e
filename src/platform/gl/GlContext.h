#pragma once

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace platform::gl {

class GlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the current context offers; read once it is current.
struct GlInfo {
    std::string vendor;
    std::string renderer;
    std::string version;
    int major = 0;
    int minor = 0;
};

GlInfo queryInfo();
// True when the current context is at least OpenGL 2.1 (or GLES 2).
bool hasGl21();

// Throws GlError naming `where` if the context reported an error, and
// clears every pending error flag.
void checkError(const char* where);

// The driver's log of a shader or a program ("" when there is none).
std::string shaderLog(GLuint shader);
std::string programLog(GLuint program);

// A new 2D texture, bound, with nearest filtering and clamped at its edges:
// frames are shown pixel for pixel.
GLuint createPixelTexture();

// A shader object of the type given the source and compiled; `compiled`
// tells whether it compiled (the driver's log says why not).
GLuint compileStage(GLenum type, const std::string& source, bool& compiled);

// Compiles one shader stage; throws GlError with the driver's log.
GLuint compileShader(GLenum type, const std::string& source, const std::string& name);
// Links a program from a vertex and a fragment source, binding the named
// attributes to locations 0, 1, ... first; throws GlError with the log.
GLuint linkProgram(const std::string& vertex, const std::string& fragment, const std::string& name,
                   std::initializer_list<const char*> attributes = {});

}  // namespace platform::gl
