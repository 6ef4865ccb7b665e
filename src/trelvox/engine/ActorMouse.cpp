// The actor's hit test against the pointer, its mouse-button queries and
// the mouse-state machine of its step.
#include <cmath>

#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/models/scene/Layers.h"

namespace trelvox::engine {

using input::Input;

// Brings the pointer into the actor's pixel space, turns it back by the actor's rotation, and
// compares it with the scaled but unturned box.
bool Actor::isMouseOver() {
    double px, py;
    const double s = Engine::SCALE;
    if (isHUD) {
        const double hx = engine && engine->hudLayer ? engine->hudLayer->x() : 0;
        const double hy = engine && engine->hudLayer ? engine->hudLayer->y() : 0;
        px = (Input::mouseX - hx) / s;
        py = (Input::mouseY - hy) / s;
    } else {
        // Without a living layer the factors are 1, so the actor is taken to scroll fully with the
        // camera.
        auto l = layer.lock();
        const double fx = l ? l->scrollFactorX : 1;
        const double fy = l ? l->scrollFactorY : 1;
        px = (Input::mouseX + Engine::cameraX * fx) / s;
        py = (Input::mouseY + Engine::cameraY * fy) / s;
    }
    const double sx = std::fabs(realScaleX), sy = std::fabs(realScaleY);
    const double ox = currOrigin.x, oy = currOrigin.y;
    const double w = cacheWidth, h = cacheHeight;
    // Has to come before colX and colY are read below, since an origin off the centre affects
    // them.
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS && (ox != w * 0.5 || oy != h * 0.5)) recomputeCol();
    // The box grows about the origin: with colX 0, width 100, ox 50 and sx 2, left is -50 and
    // right is 150.
    const double left = colX - (sx - 1) * ox;
    const double top = colY - (sy - 1) * oy;
    const double right = left + w + (sx - 1) * ox + (sx - 1) * (w - ox);
    const double bottom = top + h + (sy - 1) * oy + (sy - 1) * (h - oy);
    const double r = rotation();
    if (r != 0) {
        const double pivotX = left + sx * ox, pivotY = top + sy * oy;
        const double t = r * DEG_TO_RAD;
        // Turning the pointer by the opposite angle about the pivot spares turning the box's four
        // corners.
        const double dx = px - pivotX, dy = py - pivotY;
        px = pivotX + std::cos(t) * dx + std::sin(t) * dy;
        py = pivotY - std::sin(t) * dx + std::cos(t) * dy;
    }
    if (isHUD && engine && !engine->isHUDZoomable) {
        const double z = engine->zoomMultiplier;
        return left / z <= px && top / z <= py && right / z > px && bottom / z > py;
    }
    // Left and top edges count as inside, right and bottom don't, so boxes side by side never both
    // claim the pointer.
    return left <= px && top <= py && right > px && bottom > py;
}

bool Actor::isMouseHover() { return isMouseOver() && !Input::mouseDown; }
bool Actor::isMouseDown() { return isMouseOver() && Input::mouseDown; }
bool Actor::isMousePressed() { return isMouseOver() && Input::mousePressed; }
bool Actor::isMouseReleased() { return isMouseOver() && Input::mouseReleased; }

// States: 1 entered, 2 staying, 3 pressed, 4 held, 5 released, -1 just left, 0 outside. Listeners
// hear all but 2 and 0.
void Actor::updateMouseState() {
    auto send = [this](int state) { Engine::invokeListeners2(mouseOverListeners, state); };
    if (isMouseOver()) {
        if (mouseState <= 0) {
            mouseState = 1;
            send(1);
        } else {
            mouseState = 2;
        }
        if (Input::mousePressed) {
            mouseState = 3;
            send(3);
        } else if (Input::mouseDown) {
            mouseState = 4;
            send(4);
        }
        // Tested apart from the press, so a press and release within one step send 3, then 5.
        if (Input::mouseReleased) {
            mouseState = 5;
            send(5);
        }
    } else if (mouseState > 0) {
        mouseState = -1;
        send(-1);
    } else if (mouseState == -1) {
        // The leaving state lasts one step and is sent once.
        mouseState = 0;
    }
}

}  // namespace trelvox::engine
