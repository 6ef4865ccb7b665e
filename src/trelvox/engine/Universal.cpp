/*
 * Fits the root sprite into the window and creates the Engine. Being added to the stage starts the
 * first initScreen, which gathers configuration and screen sizes into one ScreenInput, lets
 * computeScreenLayout work out the result and copies it to this sprite, to the static fields and
 * to Engine. preloaderComplete then builds the Engine. The window and the application hooks are
 * static pointers that may be null, so they are tested before use.
 */
#include "trelvox/engine/Universal.h"

#include "trelvox/base/Trace.h"
#include "trelvox/base/Value.h"
#include "trelvox/engine/Config.h"

namespace trelvox::engine {

using base::formatFloat;

Universal::Universal() {
    addedListener_ = addEventListener("addedToStage", [this](platform::display::Event&) { onAdded(); });
}

void Universal::onAdded() {
    // Makes the set-up a one-time step: a later return to the stage neither replaces the mask nor
    // lays the screen out again.
    removeEventListener("addedToStage", addedListener_);
    maskLayer = std::make_shared<platform::display::Shape>();
    initScreen(Config::startInFullScreen);
}

void Universal::initWindow(ScreenDevice* w) {
    window = w;
    // A newly attached window is not followed, so initScreen leaves windowSize unset until the
    // flag is raised.
    followWindow = false;
}

void Universal::setupTracing(std::optional<bool> enable) {
    base::setTraceEnabled(enable.value_or(false) || !Config::releaseMode);
}

void Universal::reloadGame() {
    if (am && am->reloadGame) am->reloadGame();
}

void Universal::addReloadListener(std::function<void()> listener) {
    if (am && am->reloadListeners) am->reloadListeners->push_back(std::move(listener));
}

void Universal::initScreen(bool fullScreen) {
    TRACE("initScreen");
    // The mode is switched before the sizes below are read, so a window that changes size at once
    // is measured in its new state.
    if (window) window->setFullScreen(fullScreen);

    ScreenInput in;
    in.stageWidth = Config::stageWidth;
    in.stageHeight = Config::stageHeight;
    in.gameScale = Config::gameScale;
    in.fullScreen = fullScreen;
    platform::display::Stage* st = stage();
    // Without a window the stage's size stands in, and with neither the size is 0.
    in.fullScreenWidth = window ? window->fullScreenWidth() : st ? st->stageWidth() : 0;
    in.fullScreenHeight = window ? window->fullScreenHeight() : st ? st->stageHeight() : 0;
    in.scales = Config::scales;
    in.forceHiResAssets = Config::forceHiResAssets;
    in.scaleMode = Config::scaleMode;
    if (followWindow && window) in.windowSize = WindowSize{window->width(), window->height()};
    ScreenLayout l = computeScreenLayout(in);

    if (l.windowResize && window) window->resize(l.windowResize->width, l.windowResize->height);
    // The container above us (when it is not the stage) and this sprite start unscaled at the origin.
    for (platform::display::DisplayObject* o : {static_cast<platform::display::DisplayObject*>(parent()),
                                                static_cast<platform::display::DisplayObject*>(this)}) {
        if (!o || o == st) continue;
        o->setX(0);
        o->setY(0);
        o->setScaleX(1);
        o->setScaleY(1);
    }
    Engine::stage = st;
    windowWidth = l.windowWidth;
    windowHeight = l.windowHeight;

    std::string scales = "[";
    for (std::size_t i = 0; i < in.scales.size(); ++i) scales += (i ? "," : "") + in.scales[i].toString();
    scales += "]";
    TRACE("Game Width: " + std::to_string(in.stageWidth));
    TRACE("Game Height: " + std::to_string(in.stageHeight));
    TRACE("Game Scale: " + formatFloat(in.gameScale));
    TRACE("Window Width: " + formatFloat(windowWidth));
    TRACE("Window Height: " + formatFloat(windowHeight));
    TRACE("FullScreen Width: " + formatFloat(in.fullScreenWidth));
    TRACE("FullScreen Height: " + formatFloat(in.fullScreenHeight));
    TRACE("Enabled Scales: " + scales);
    TRACE("Scale Mode: " + ScaleMode::toString(in.scaleMode));

    // BitmapAnimation multiplies its frame sizes by this scale when it places itself, so a picture
    // placed before a change keeps its old offset until it is placed again.
    Engine::SCALE = l.assetScale.value;
    Engine::IMG_BASE = l.assetScale.name;
    TRACE("Theoretical Scale: " + formatFloat(l.theoreticalScale));
    TRACE("Asset Scale: " + Engine::IMG_BASE);

    setScaleX(l.scaleX);
    setScaleY(l.scaleY);
    setX(l.x);
    setY(l.y);
    logicalWidth = l.logicalWidth;
    logicalHeight = l.logicalHeight;
    Engine::screenScaleX = l.scaleX;
    Engine::screenScaleY = l.scaleY;

    // There is no mask before onAdded has made it. Clearing first keeps the rectangles of an
    // earlier layout from staying under the new ones.
    if (maskLayer) {
        auto& g = maskLayer->graphics();
        g.clear();
        std::uint32_t colour = st ? st->color() : 0;
        for (const MaskRect& r : l.mask) {
            g.beginFill(colour, 1);
            g.drawRect(r.x, r.y, r.width, r.height);
            g.endFill();
        }
    }
    TRACE("Logical Width: " + formatFloat(logicalWidth));
    TRACE("Logical Height: " + formatFloat(logicalHeight));
    TRACE("Scale X: " + formatFloat(l.scaleX));
    TRACE("Scale Y: " + formatFloat(l.scaleY));
    // Moved last, because the steps above still read from l.
    layout_ = std::move(l);
}

void Universal::preloaderComplete() {
    engine_ = std::make_shared<Engine>(*this, engineServices);
    if (platform::display::Stage* st = stage()) {
        // Sent once the Engine exists, so listeners registered during its construction hear the
        // event too.
        st->dispatchEvent("resize");
        if (Engine::engine && Engine::engine->isFullScreen) st->dispatchEvent("fullScreen");
    }
}

}  // namespace trelvox::engine
