// The Engine's view: the camera and its limits, the zoom and full screen.
#include <algorithm>
#include <cmath>

#include "trelvox/base/Trace.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/scene/Layers.h"

namespace trelvox::engine {

void Engine::loadCamera() {
    ActorSpec spec;
    spec.ID = -1;
    spec.groupID = data::GameModel::DOODAD_ID;
    spec.width = spec.height = 2;
    spec.isSensor = true;
    spec.isKinematic = true;
    camera = Actor::make(this, std::move(spec));
    camera->setName("Camera");
    camera->isCamera = true;
    cameraX = cameraY = 0;
}

void Engine::moveCamera(double x, double y) {
    // A view at no number would draw nothing, and the tile layers would cut at it.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!camera) loadCamera();
    camera->setLocation(x, y);
    // The world keeps the camera's body in floats: read back, a whole pixel
    // comes out a hair below itself, and the tile layers, which truncate the
    // camera's place, would stand a pixel off the actors. The camera's box is
    // centred on its origin, so its place is the one asked for.
    camera->realX = x;
    camera->realY = y;
    cameraX = camera->realX - screenWidthHalf;
    cameraY = camera->realY - screenHeightHalf;
    if (limitCameraToScene) {
        // A scene smaller than the view keeps the camera at 0 on that axis.
        cameraX = std::max(0.0, std::min(double(sceneWidth) - screenWidth, cameraX));
        cameraY = std::max(0.0, std::min(double(sceneHeight) - screenHeight, cameraY));
    }
    cameraX *= SCALE;
    cameraY *= SCALE;
    if (zoomMultiplier != 1 && isHUDZoomable && hudLayer) {
        hudLayer->setX(-cameraX / SCALE);
        hudLayer->setY(-cameraY / SCALE);
    }
}

void Engine::cameraFollow(const Actor& actor) {
    moveCamera(actor.colX + actor.cacheWidth * 0.5, actor.colY + actor.cacheHeight * 0.5);
}

void Engine::clipRootToView() {
    if (root) root->setScrollRect(platform::geom::Rectangle{0, 0, screenWidth * SCALE, screenHeight * SCALE});
}

void Engine::setZoom(double zoom, bool updateSize) {
    // NaN is refused with the rest: it would make every size NaN.
    if (!(zoom > 0)) {
        TRACE("You cannot set Zoom less than or equal to 0");
        return;
    }
    if (zoom == zoomMultiplier) return;
    zoomMultiplier = zoom;
    screenScaleX = unzoomedScaleX * zoom;
    screenScaleY = unzoomedScaleY * zoom;
    if (root) {
        root->setScaleX(screenScaleX);
        root->setScaleY(screenScaleY);
    }
    if (updateSize) {
        screenWidth = base::truncateToInt(Universal::logicalWidth * (1 / zoom));
        screenWidthHalf = base::truncateToInt(screenWidth / 2.0);
        screenHeight = base::truncateToInt(Universal::logicalHeight * (1 / zoom));
        screenHeightHalf = base::truncateToInt(screenHeight / 2.0);
    }
    setColorBackground(scene ? scene->colorBackground.get() : nullptr);
    clipRootToView();
    if (camera) moveCamera(camera->realX, camera->realY);
    if (!isHUDZoomable && hudLayer) {
        hudLayer->setScaleX(1 / zoom);
        hudLayer->setScaleY(1 / zoom);
    }
}

void Engine::setFullScreen(bool value) {
    TRACE(std::string("Set fullScreen: ") + (value ? "true" : "false"));
    if (isFullScreen == value) return;
    ignoreResize = true;
    isFullScreen = value;
    reloadScreen();
    if (listeners) invokeListeners(listeners->fullscreenListeners);
    ignoreResize = false;
}

void Engine::toggleFullScreen() { setFullScreen(!isFullScreen); }

bool Engine::isInFullScreen() const { return Universal::window && Universal::window->isFullScreen(); }

// ---- window events ----

void Engine::onWindowResize() {
    ScreenDevice* w = Universal::window;
    // A resize of the engine's own change, or while minimised, counts for nothing.
    if (!w || w->isMinimized() || ignoreResize) return;
    if (isFullScreen) {
        // A window that left full screen by other means takes the engine out too.
        if (!w->isFullScreen()) setFullScreen(false);
        return;
    }
    // The user sized the window (or the window manager did: a maximise, its
    // own full screen): the game is fitted into it as it now is.
    if (w->width() != base::truncateToInt(Universal::windowWidth) ||
        w->height() != base::truncateToInt(Universal::windowHeight)) {
        Universal::followWindow = true;
        reloadScreen();
    }
}

void Engine::onWindowRestore() {
    ScreenDevice* w = Universal::window;
    if (isFullScreen && w && !w->isFullScreen()) w->setFullScreen(true);
}

void Engine::onWindowMaximize() { onWindowRestore(); }

void Engine::onWindowFullScreen() {
    if (!isFullScreen) setFullScreen(true);
}

}  // namespace trelvox::engine
