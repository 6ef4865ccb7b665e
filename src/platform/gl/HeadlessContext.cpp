/*
 * Creates an OpenGL context with no window through EGL, and tells whether a context is already
 * current. create goes step by step from library to display, API, configuration, surface and
 * context; a failing step writes its reason through fail and returns null. From the moment ctx
 * exists, its destructor cleans up whatever the earlier steps made. A context that is returned is
 * already current on the calling thread.
 */
#include "platform/gl/HeadlessContext.h"

#include <dlfcn.h>
#include <epoxy/egl.h>

#include <cstring>

namespace platform::gl {

namespace {

bool fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// epoxy aborts the process when it cannot load EGL: look first.
bool eglLibraryPresent() {
    // The static makes this a single attempt per process; a failure is remembered too.
    static const bool present = [] {
        void* lib = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
        return lib != nullptr;  // kept open: epoxy loads the same library
    }();
    return present;
}

EGLDisplay openDisplay() {
    // Asking without a display yields the client extensions, or null where EGL does not support
    // that query. The surfaceless platform needs no display server, so it is preferred.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (client && std::strstr(client, "EGL_MESA_platform_surfaceless") && std::strstr(client, "EGL_EXT_platform_base"))
        return eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// A library's "current context" query, when the library is loaded already.
bool currentIn(const char* library, const char* query) {
    // RTLD_NOLOAD gives a handle only if the library is already in the process; one that is not
    // loaded cannot hold a current context.
    void* lib = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return false;
    using Query = void* (*)();
    auto f = reinterpret_cast<Query>(dlsym(lib, query));
    const bool current = f && f() != nullptr;
    // Even a RTLD_NOLOAD handle adds a reference, which this gives back.
    dlclose(lib);
    return current;
}

}  // namespace

bool hasCurrentContext() {
    return currentIn("libEGL.so.1", "eglGetCurrentContext") || currentIn("libGLX.so.0", "glXGetCurrentContext") ||
           currentIn("libGL.so.1", "glXGetCurrentContext");
}

std::unique_ptr<HeadlessContext> HeadlessContext::create(std::string* why) {
    if (!eglLibraryPresent()) {
        fail(why, "no EGL library (libEGL.so.1) on this machine");
        return nullptr;
    }
    EGLDisplay display = openDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        fail(why, "EGL has no display to render on");
        return nullptr;
    }
    std::unique_ptr<HeadlessContext> ctx(new HeadlessContext);
    // Set before any further step can fail, since the destructor does nothing without a display.
    ctx->display_ = display;
    // eglCreateContext makes a context for the API bound on this thread, which is OpenGL ES by
    // default, so this must come first.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        fail(why, "EGL offers no desktop OpenGL");
        return nullptr;
    }
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, so the count is tested as well.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) {
        fail(why, "EGL has no configuration for an OpenGL pbuffer");
        return nullptr;
    }
    // One pixel is enough for a surface to make current; larger drawing needs a framebuffer
    // object.
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    ctx->surface_ = eglCreatePbufferSurface(display, config, size);
    ctx->context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    // Both are tested together; if just one was created, the destructor frees it.
    if (ctx->surface_ == EGL_NO_SURFACE || ctx->context_ == EGL_NO_CONTEXT) {
        fail(why, "EGL cannot create an OpenGL context");
        return nullptr;
    }
    ctx->makeCurrent();
    // makeCurrent drops EGL's result, so success is judged by which context is now current.
    if (eglGetCurrentContext() != ctx->context_) {
        fail(why, "EGL cannot make the OpenGL context current");
        return nullptr;
    }
    return ctx;
}

void HeadlessContext::makeCurrent() { eglMakeCurrent(display_, surface_, surface_, context_); }

HeadlessContext::~HeadlessContext() {
    if (!display_) return;
    // EGL puts off destroying a context or surface that is still current, so they are released
    // first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT && context_) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE && surface_) eglDestroySurface(display_, surface_);
    // The display stays initialised: EGL shares it across the process.
}

}  // namespace platform::gl
