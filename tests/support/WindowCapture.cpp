/*
 * Asks the X server, not SDL, how the window with the current OpenGL context looks: its size, its
 * pixels, and whether a window manager runs on its display. These queries start from
 * currentX11Window, which gets the display and window handle through SDL, and they give an empty
 * result or false when there is none. Built without SDL's X11 driver they are stubs with the same
 * answers. keepLoadedLibraries stands apart and walks the loader's list of libraries instead.
 */
#include "support/WindowCapture.h"

#include <dlfcn.h>
#include <link.h>

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#endif

namespace trelvox::testing {

namespace {

#ifdef SDL_VIDEO_DRIVER_X11
// Both handles are borrowed from SDL, so nothing here closes the display or destroys the window.
struct X11Window {
    Display* display;
    Window window;
};

std::optional<X11Window> currentX11Window() {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    if (!w) return std::nullopt;
    SDL_SysWMinfo info;
    // SDL reads this version to learn which layout of the struct the caller was built with; left
    // unset, the query fails.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return X11Window{info.info.x11.display, info.info.x11.window};
}

// A read of a window that lies partly off the screen fails; the default
// handler would end the process.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }
#endif

}  // namespace

std::optional<WindowGeometry> glWindowGeometry() {
#ifdef SDL_VIDEO_DRIVER_X11
    auto x = currentX11Window();
    if (!x) return std::nullopt;
    // Waits until the server has handled the requests already sent on this connection, so a resize
    // still in the queue is counted in the size.
    XSync(x->display, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(x->display, x->window, &a)) return std::nullopt;
    return WindowGeometry{a.width, a.height};
#else
    return std::nullopt;
#endif
}

bool windowManagerRuns() {
#ifdef SDL_VIDEO_DRIVER_X11
    auto x = currentX11Window();
    if (!x) return false;
    // A window manager names its own window on the root window, as the
    // window-manager specification asks.
    Atom check = XInternAtom(x->display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int got = XGetWindowProperty(x->display, DefaultRootWindow(x->display), check, 0, 1, False, XA_WINDOW, &type,
                                       &format, &count, &after, &data);
    // A missing property still returns Success, with the type None and a count of 0, so the return
    // value alone would not do.
    const bool runs = got == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return runs;
#else
    return false;
#endif
}

void keepLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) {
                // Already loaded: this only marks it never to be unloaded (the handle is kept on purpose).
                [[maybe_unused]] void* kept = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            // Anything but 0 would end the walk at this library.
            return 0;
        },
        nullptr);
}

std::optional<WindowPixels> captureGlWindow() {
#ifdef SDL_VIDEO_DRIVER_X11
    auto x = currentX11Window();
    auto g = glWindowGeometry();
    if (!x || !g || g->width <= 0 || g->height <= 0) return std::nullopt;
    // The handler holds for the whole process, so the previous one is put back; the XSync before
    // that lets outstanding errors arrive while they are still ignored.
    auto* previous = XSetErrorHandler(ignoreErrors);
    XImage* image = XGetImage(x->display, x->window, 0, 0, unsigned(g->width), unsigned(g->height), AllPlanes, ZPixmap);
    XSync(x->display, False);
    XSetErrorHandler(previous);
    if (!image) return std::nullopt;
    WindowPixels out;
    out.width = g->width;
    out.height = g->height;
    out.rgb.resize(std::size_t(g->width) * std::size_t(g->height));
    for (int y = 0; y < g->height; ++y)
        for (int px = 0; px < g->width; ++px) {
            const unsigned long p = XGetPixel(image, px, y);
            // Scales one colour channel to 0..255, whatever its width in the pixel. With the mask
            // 0xF800 the shift is 11 and top is 31, so a value of 16 gives 16 * 255 / 31 = 131. A
            // zero mask returns early, since the loop would look for a set bit for ever.
            auto channel = [p](unsigned long mask) {
                if (!mask) return 0u;
                int shift = 0;
                while (!((mask >> shift) & 1)) ++shift;
                unsigned long v = (p & mask) >> shift, top = mask >> shift;
                return unsigned(v * 255 / top);
            };
            out.rgb[std::size_t(y) * std::size_t(g->width) + std::size_t(px)] =
                channel(image->red_mask) << 16 | channel(image->green_mask) << 8 | channel(image->blue_mask);
        }
    XDestroyImage(image);
    return out;
#else
    return std::nullopt;
#endif
}

}  // namespace trelvox::testing
