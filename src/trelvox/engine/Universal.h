#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/ScreenLayout.h"

namespace trelvox::engine {

// The window as the screen set-up sees it. The application adapts its
// platform window to this.
class ScreenDevice {
public:
    virtual ~ScreenDevice() = default;
    virtual void resize(int width, int height) = 0;
    // The stage's display state: interactive full screen or normal.
    virtual void setFullScreen(bool fullScreen) = 0;
    // The size of the whole screen the window is on.
    virtual double fullScreenWidth() const = 0;
    virtual double fullScreenHeight() const = 0;
    // The window's own state, which the user may change without the engine.
    virtual bool isFullScreen() const { return false; }
    virtual bool isMinimized() const { return false; }
    // The window's present size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
};

// The way back to the application for a rebuild of the whole game.
struct ApplicationHooks {
    std::function<void()> reloadGame;
    std::vector<std::function<void()>>* reloadListeners = nullptr;
    // Lets go of the application before the process ends in the middle of
    // a run, so that no static outlives what it refers to.
    std::function<void()> beforeExit;
};

// The root sprite: fits the game area into the window, chooses the asset
// scale and creates the Engine once preloading is done.
class Universal : public platform::display::Sprite {
public:
    std::shared_ptr<platform::display::Shape> maskLayer;

    static inline ScreenDevice* window = nullptr;
    static inline double logicalWidth = 0, logicalHeight = 0;
    static inline double windowWidth = 0, windowHeight = 0;
    static inline ApplicationHooks* am = nullptr;
    // The window's user has sized it (or maximised it): outside full screen
    // the game is fitted into the window as it is, not sized back to the
    // configuration's size. Kept across a rebuild of the game, as the window is.
    static inline bool followWindow = false;

    Universal();

    void onAdded();
    void initServices() {}
    void initScreen(bool fullScreen);
    static double getDesiredScale(double width, double height, int stageWidth, int stageHeight) {
        return engine::getDesiredScale(width, height, stageWidth, stageHeight);
    }
    // Creates the Engine with this sprite as its root.
    void preloaderComplete();

    static void initWindow(ScreenDevice* window);
    // Absent counts as false; tracing stays on unless release mode asks for silence.
    static void setupTracing(std::optional<bool> enable);
    static void reloadGame();
    static void addReloadListener(std::function<void()> listener);

    // The services the Engine is created with (clock, random source, context
    // kind, whether it reads the game data).
    static inline EngineServices engineServices;

    const std::shared_ptr<Engine>& engine() const { return engine_; }
    // The last layout initScreen applied.
    const ScreenLayout& layout() const { return layout_; }

private:
    platform::display::EventDispatcher::ListenerId addedListener_ = 0;
    std::shared_ptr<Engine> engine_;
    ScreenLayout layout_;
};

}  // namespace trelvox::engine
