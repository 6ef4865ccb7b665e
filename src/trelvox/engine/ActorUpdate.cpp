// The actor's step, its position readers and setters, the tween callbacks
// and the drawing transform.
#include <cmath>

#include "trelvox/engine/Actor.h"
#include "trelvox/engine/BroadPhase.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/EnginePhysics.h"
#include "trelvox/engine/graphics/fonts/Label.h"
#include "trelvox/models/physics/PhysicsWorld.h"

namespace trelvox::engine {

// Half sizes are floored to whole pixels: a cacheWidth of 33 gives 16. place adds the same half
// that getX subtracts, so the two cancel out; change one and the other must follow.
double Actor::halfWidth() const { return std::floor(cacheWidth / 2); }
double Actor::halfHeight() const { return std::floor(cacheHeight / 2); }

// colX and colY follow from realX and realY, which hold the centre: a realX of 100 with a
// cacheWidth of 33 and no offset gives a colX of 84. Call it after writing realX or realY by hand,
// or the broad-phase indexes go on with the old box.
void Actor::recomputeCol() {
    colX = realX - halfWidth() - currOffset.x;
    colY = realY - halfHeight() - currOffset.y;
    noteBoxChanged();
}

void Actor::noteBoxChanged() {
    for (const auto& [index, slot] : broadPhaseSlots) index->moved(slot);
}

// ---- the step ----

void Actor::innerUpdate(double elapsed, bool hudCheck) {
    if (paused || isCamera || dying || dead || destroyed) return;
    if (hudCheck && (isHUD || alwaysSimulate)) return;
    if (!mouseOverListeners.empty()) updateMouseState();
    if (onBody() && wantsCollisions()) handleCollisions();
    internalUpdate(elapsed, true);
    // Without a body, collisions are handled after internalUpdate has moved the actor; those of a
    // body were handled above, before its position is copied into realX and realY.
    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        if (wantsCollisions()) handleCollisionsSimple();
        disposeRemovedCollisionInfo();
    }
    if (physicsMode != PhysicsMode::MINIMAL_PHYSICS) Engine::invokeListeners2(whenUpdatedListeners, elapsed);
    // The screen test is paid for only when the actor, its type or its group has a position
    // listener. Without one, lastScreenState and lastSceneState are not brought up to date here.
    bool position = positionListenerCount > 0;
    if (!position && engine && engine->listeners) {
        const auto& table = engine->listeners->typeGroupPositionListeners;
        position = !table.empty() && (table.find(typeID) || table.find(groupKey(groupID)));
    }
    if (position) checkScreenState();
    if (label) label->setAlpha(alpha());
}

void Actor::internalUpdate(double elapsed, bool animate) {
    if (paused) return;
    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS || physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
        if (physicsMode == PhysicsMode::SIMPLE_PHYSICS && !ignoreGravity && !isHUD && engine) {
            // The speed grows before the move below, so this step's gravity already counts in it:
            // an elapsed of 10 with a gravityY of 50 adds 0.5 to ySpeed.
            xSpeed += elapsed * engine->gravityX * 0.001;
            ySpeed += elapsed * engine->gravityY * 0.001;
        }
        if (xSpeed != 0 || ySpeed != 0) {
            recomputeCol();
            // With a STEP_SIZE of 10, an elapsed of 10 gives 0.1, so an xSpeed of 5 asks for a
            // move of 0.5.
            const double perStep = elapsed * (10.0 / Engine::STEP_SIZE) * 0.01;
            moveActorBy(xSpeed * perStep, ySpeed * perStep, false);
        }
        if (rSpeed != 0) realAngle += rSpeed * elapsed * 0.001;
        if (fixedRotation) {
            realAngle = 0;
            rSpeed = 0;
        }
    }
    // On a body the physics world owns the place and the angle. The real values are copies taken
    // here, so whatever was written to them since the last step is lost.
    if (onBody()) {
        const b2Vec2 p = body->GetPosition();
        realX = Engine::toPixelUnits(p.x);
        realY = Engine::toPixelUnits(p.y);
        recomputeCol();
        realAngle = body->GetAngle() * RAD_TO_DEG;
    }
    // Compares with the values of the last call, so a change of place, angle or scale is noticed
    // whoever made it. The last values are plain copies, so an actor at rest compares equal
    // exactly.
    if (realX != lastX || realY != lastY || realAngle != lastAngle || realScaleX != lastScale.x ||
        realScaleY != lastScale.y)
        updateMatrix = true;
    lastX = realX;
    lastY = realY;
    lastAngle = realAngle;
    lastScale = {realScaleX, realScaleY};
    if (animate && currAnimation) currAnimation->update(elapsed);
}

void Actor::checkScreenState() {
    const bool onScreen = isOnScreen();
    // Being on screen counts as being in the scene, so a listener is never told of entering the
    // screen and leaving the scene at once.
    const bool inScene = onScreen || isInScene();
    // The four flags mark changes since the last check: an actor that leaves the screen but stays
    // in the scene gives exitedScreen alone. The listener lists are invoked at each check, even
    // when all four are false.
    const bool enteredScreen = onScreen && !lastScreenState;
    const bool exitedScreen = !onScreen && lastScreenState;
    const bool enteredScene = inScene && !lastSceneState;
    const bool exitedScene = !inScene && lastSceneState;
    Engine::invokeListeners5(positionListeners, enteredScreen, exitedScreen, enteredScene, exitedScene);
    if (engine && engine->listeners) {
        auto& table = engine->listeners->typeGroupPositionListeners;
        // Both looked up first: a listener may add the other list.
        auto* group = table.find(groupKey(groupID));
        auto* ofType = table.find(typeID);
        const base::Value me(self());
        if (group) Engine::invokeListeners6(*group, me, enteredScreen, exitedScreen, enteredScene, exitedScene);
        if (ofType) Engine::invokeListeners6(*ofType, me, enteredScreen, exitedScreen, enteredScene, exitedScene);
    }
    lastScreenState = onScreen;
    lastSceneState = inScene;
}

// Asks the actor's own listeners first and looks up its type and group only when it has none.
// innerUpdate skips collision handling when this is false.
bool Actor::wantsCollisions() const {
    if (collisionListenerCount >= 1) return true;
    if (!engine || !engine->listeners) return false;
    auto& table = engine->listeners->collisionListeners;
    return !table.empty() && (table.find(typeID) || table.find(groupKey(groupID)));
}

bool Actor::isOnScreen() const {
    // A body outside the physics world's active area is off screen.
    if (inRigidWorld() && (!body || !body->IsEnabled())) return false;
    return Engine::boxOnScreen(getX(), getY(), cacheWidth, cacheHeight);
}

bool Actor::isInScene() const {
    if (inRigidWorld() && (!body || !body->IsEnabled())) return false;
    const double x = getX(), y = getY();
    // The near edges count as inside, the far ones do not: an actor 32 wide is still in the scene
    // at x -32, but no longer at x equal to sceneWidth.
    return x + cacheWidth >= 0 && y + cacheHeight >= 0 && x < Engine::sceneWidth && y < Engine::sceneHeight;
}

// ---- position ----

double Actor::getX(bool rounded) const {
    // Gives the left edge, while realX and the body's position are the centre. On a body the live
    // position is read, since realX may be a step behind.
    const double x = (onBody() ? Engine::toPixelUnits(body->GetPosition().x) : realX) - halfWidth() - currOffset.x;
    // Halves round upwards below zero too: -2.5 becomes -2, where std::round would give -3.
    return rounded ? std::floor(x + 0.5) : x;
}

double Actor::getY(bool rounded) const {
    const double y = (onBody() ? Engine::toPixelUnits(body->GetPosition().y) : realY) - halfHeight() - currOffset.y;
    return rounded ? std::floor(y + 0.5) : y;
}

double Actor::getXCenter() const {
    if (!onBody()) return realX - currOffset.x;
    // On a body this is the centre of mass, rounded to a whole pixel, which need not be the body's
    // position; without one the value stays unrounded.
    return std::floor(Engine::toPixelUnits(body->GetWorldCenter().x) - currOffset.x + 0.5);
}

double Actor::getYCenter() const {
    if (!onBody()) return realY - currOffset.y;
    return std::floor(Engine::toPixelUnits(body->GetWorldCenter().y) - currOffset.y + 0.5);
}

// The camera is held in scaled pixels: with a SCALE of 2 and a cameraX of 200, an actor at x 150
// is at screen x 50. A HUD actor's place is a screen place already.
double Actor::getScreenX() const { return isHUD ? getX() : getX() - Engine::cameraX / Engine::SCALE; }
double Actor::getScreenY() const { return isHUD ? getY() : getY() - Engine::cameraY / Engine::SCALE; }

void Actor::setScreenX(double x) { setX(isHUD ? x : x + Engine::cameraX / Engine::SCALE); }
void Actor::setScreenY(double y) { setY(isHUD ? y : y + Engine::cameraY / Engine::SCALE); }

double Actor::getPhysicsWidth() const { return cacheWidth / Engine::physicsScale; }
double Actor::getPhysicsHeight() const { return cacheHeight / Engine::physicsScale; }

void Actor::setLocation(double x, double y) {
    // Checked here as well as in place, because realX and realY are written before place could
    // refuse the values.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    realX = x;
    realY = y;
    setXY(x, y, false, true);
}

void Actor::setX(double x, bool resetSpeed, bool noCollision) { place(x, std::nullopt, resetSpeed, noCollision); }
void Actor::setY(double y, bool resetSpeed, bool noCollision) { place(std::nullopt, y, resetSpeed, noCollision); }
void Actor::setXY(double x, double y, bool resetSpeed, bool noCollision) { place(x, y, resetSpeed, noCollision); }

void Actor::place(std::optional<double> x, std::optional<double> y, bool resetSpeed, bool noCollision) {
    // A place that is not a number is no place: the actor stays.
    if ((x && !std::isfinite(*x)) || (y && !std::isfinite(*y))) return;
    // On a body the axis not given stays where the body is now: realX and
    // realY may still hold the last step's position.
    const double keptX = onBody() ? Engine::toPixelUnits(body->GetPosition().x) : realX;
    const double keptY = onBody() ? Engine::toPixelUnits(body->GetPosition().y) : realY;
    // The reverse of getX, from left edge to centre: an x of 100 with a cacheWidth of 33 and no
    // offset gives 116.
    const double tx = x ? halfWidth() + *x + currOffset.x : keptX;
    const double ty = y ? halfHeight() + *y + currOffset.y : keptY;
    // A body's new place is the actor's at its next step: a snap draws it
    // where the last step left it until then.
    const bool placedByBody = onBody();
    const double steppedX = realX, steppedY = realY;
    if (onBody()) {
        moveBodyTo(tx, ty);
        if (resetSpeed) body->SetLinearVelocity(b2Vec2(0, 0));
    } else if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        // Only bullet actors stop at obstacles when they are placed.
        moveActorBy(tx - realX, ty - realY, noCollision || !continuousCollision, false);
    } else {
        // The minimal mode, and the rigid-body mode without a body.
        realX = tx;
        realY = ty;
        recomputeCol();
    }
    if (snapOnSet) {
        drawX = placedByBody ? steppedX : realX;
        drawY = placedByBody ? steppedY : realY;
    }
    updateMatrix = true;
}

void Actor::setAngle(double angle, bool inRadians) {
    // An angle that is no number would stay on the body for good.
    if (!std::isfinite(angle)) return;
    // A body takes radians and realAngle holds degrees. On a body realAngle is left alone here and
    // follows at the next internalUpdate.
    if (onBody()) {
        if (auto* w = bodyWorld()) w->setAngle(body, float(inRadians ? angle : angle * DEG_TO_RAD));
    } else {
        realAngle = inRadians ? angle * RAD_TO_DEG : angle;
    }
    updateMatrix = true;
}

void Actor::growTo(double scaleX, double scaleY, double seconds, const utils::motion::EasingFunction* easing) {
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY)) return;
    // Starts from the scale the actor has now. The time is cut to whole milliseconds: 0.25 seconds
    // become 250.
    tweenProps().realScaleXY.tween(realScaleX, scaleX, realScaleY, scaleY, easing, base::truncateToInt(seconds * 1000));
}

// ---- tween callbacks ----

void Actor::updateTweenXY() {
    const double x = tweens_->xy.value1, y = tweens_->xy.value2;
    if (onBody()) {
        setXY(x, y);
    } else {
        // The distance is taken from where the actor is now, not from the last tweened value, so
        // one held up by an obstacle still heads for the tween's place. Unlike place, this asks
        // for collisions whatever continuousCollision says.
        moveActorBy(x - getX(false), y - getY(false), false);
        updateMatrix = true;
    }
    if (tweens_->xy.finished && !destroyed) recomputeCol();
}

void Actor::updateTweenAngle() {
    if (onBody()) {
        if (auto* w = bodyWorld()) w->setAngle(body, float(tweens_->angle.value * DEG_TO_RAD));
    } else {
        realAngle = tweens_->angle.value;
    }
    updateMatrix = true;
}

void Actor::updateTweenAlpha() { setAlpha(tweens_->alpha.value); }

void Actor::updateTweenScaleXY() {
    realScaleX = tweens_->realScaleXY.value1;
    realScaleY = tweens_->realScaleXY.value2;
    // The body's shape has to follow the scale. The drawing matrix needs no flag here:
    // internalUpdate compares the scale with lastScale.
    updateBodyScale();
}

// ---- the drawing transform ----

namespace {

// One axis of smooth motion: the drawn value eases towards the real one.
double smoothStep(double drawn, double real, double d, double m, double min, double max) {
    // With m 0.5, min 1 and max 100, a distance of 10 moves 5, one of 1.5 moves the least step of
    // 1, and one of 300 jumps to the real value. At min or less the real value is taken, so the
    // drawn one arrives instead of creeping; a step of min cannot overshoot, as d is larger.
    if (d > min) {
        if (m * d > min) return d > max ? real : drawn + m * d;
        return drawn + min;
    }
    if (d < -min) {
        if (m * d < -min) return d < -max ? real : drawn + m * d;
        return drawn - min;
    }
    return real;
}

}  // namespace

void Actor::updateDrawingMatrix(bool force) {
    if (paused && !force) return;
    if (smoothMove) {
        // The first drawing starts at the real place; otherwise the actor would glide in from
        // whatever drawX and drawY held.
        if (!firstMove) {
            drawX = realX;
            drawY = realY;
            firstMove = true;
        }
        moveXDistance = realX - drawX;
        moveYDistance = realY - drawY;
        drawX = smoothStep(drawX, realX, moveXDistance, moveMultiplier, minMove, maxMove);
        drawY = smoothStep(drawY, realY, moveYDistance, moveMultiplier, minMove, maxMove);
    } else if (onBody()) {
        drawX = Engine::toPixelUnits(body->GetPosition().x);
        drawY = Engine::toPixelUnits(body->GetPosition().y);
    } else {
        drawX = realX;
        drawY = realY;
    }
    const double s = Engine::SCALE;
    // The origin measured from the actor's middle, in scaled pixels: a currOrigin.x of 20 with a
    // cacheWidth of 32 and a SCALE of 2 gives 8.
    transformPoint = {s * (currOrigin.x - cacheWidth * 0.5), s * (currOrigin.y - cacheHeight * 0.5)};
    platform::geom::Matrix m;
    // The order matters: the origin point is brought to zero first, so that scaling and rotation
    // happen about it, and the actor's place is added last. Moved earlier, that place would be
    // scaled and turned as well.
    m.translate(-transformPoint.x, -transformPoint.y);
    m.scale(realScaleX, realScaleY);
    if (realAngle != 0) m.rotate(realAngle * DEG_TO_RAD);
    // Snapping rounds before scaling, to whole unscaled pixels: a drawX of 10.4 with a SCALE of 2
    // lands on 20, not on 20.8.
    if (Config::pixelsnap)
        m.translate(std::floor(drawX + 0.5) * s, std::floor(drawY + 0.5) * s);
    else
        m.translate(drawX * s, drawY * s);
    transformMatrix = m;
    setTransformMatrix(m);
}

}  // namespace trelvox::engine
