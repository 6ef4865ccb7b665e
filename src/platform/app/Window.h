#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform::app {

// The window could not be opened (no display, no OpenGL).
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowConfig {
    std::string title = "Trelvox";
    int width = 640;
    int height = 480;
    bool resizable = true;
    bool fullScreen = false;
    bool vsync = true;
    bool depth = true;
    bool stencil = true;
    int antialiasing = 0;  // multisample count, 0 for none
    double frameRate = 65;
    // RGB the stage is cleared to behind everything it shows.
    std::uint32_t background = 0xFFFFFF;
};

// The one window of the application. Size changes and full-screen switches
// take effect at once for the getters and reach the loop's listeners as
// window events in the next frame.
class Window {
public:
    virtual ~Window() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void resize(int width, int height) = 0;
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool on) = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isMaximized() const = 0;
    virtual bool hasFocus() const = 0;
    // The size of the display the window is on (its full-screen size).
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    virtual std::string title() const = 0;
    virtual void setTitle(const std::string& title) = 0;
    // The pointer's cursor over the window: shown until hidden.
    virtual bool cursorVisible() const = 0;
    virtual void setCursorVisible(bool visible) = 0;
};

}  // namespace platform::app
