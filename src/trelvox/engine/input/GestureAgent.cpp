/*
 * Turns pointer events on one display object into re-sent touch events or recognised gestures, and
 * offers a handler that applies the gestures to that object. Platform events are flattened into
 * PointerInput. In TOUCH_POINT mode the convert methods rename and re-dispatch them, otherwise
 * onMouse and onTouch settle the finger's role and feed handleTouch. That state machine goes from
 * READY to BEGIN, perhaps on to MOVE or TWO_FINGER_MOVE, and back, comparing samples kept in
 * touch0, touch1 and touchList. A gesture ends through setReady, which clears samples, long press
 * timer and overlay, so a new way out must call it too.
 */
#include "trelvox/engine/input/GestureAgent.h"

#include <cmath>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/InputEvents.h"
#include "platform/display/Stage.h"
#include "platform/system/Clock.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/utils/motion/Easing.h"

namespace trelvox::engine::input {

using platform::geom::Point;

namespace {

std::string number(double d) { return base::Value(d).toString(); }

// An object that is not on a stage falls back to the engine's stage, so the result may still be
// null.
platform::display::Stage* stageOf(const platform::display::DisplayObject* o) {
    if (o)
        if (platform::display::Stage* s = o->stage()) return s;
    return engine::Engine::stage;
}

// The object's position in stage coordinates, through its parent.
Point toGlobal(const platform::display::DisplayObject& target, Point p) {
    return target.parent() ? target.parent()->localToGlobal(p) : p;
}
// The inverse of toGlobal. Without a parent the point is returned unchanged in both directions.
Point toParent(const platform::display::DisplayObject& target, Point p) {
    return target.parent() ? target.parent()->globalToLocal(p) : p;
}

const std::string& mouseTypeOfTouch(const std::string& touch) {
    static const base::OrderedMap<std::string> m = [] {
        base::OrderedMap<std::string> t;
        t.set("touchBegin", "mouseDown");
        t.set("touchEnd", "mouseUp");
        t.set("touchMove", "mouseMove");
        t.set("touchOut", "mouseOut");
        t.set("touchOver", "mouseOver");
        t.set("touchRollOut", "rollOut");
        t.set("touchRollOver", "rollOver");
        t.set("touchTap", "click");
        return t;
    }();
    static const std::string move = "mouseMove";
    const std::string* found = m.find(touch);
    return found ? *found : move;
}

}  // namespace

std::string GestureEvent::toString() const {
    std::string s = type() + "(" + std::to_string(touchPointID) + "): local=(" + number(localX) + "," + number(localY) +
                    "), stage=(" + number(stageX) + "," + number(stageY) + "), extra=";
    if (extraPoint)
        s += "Point(" + number(extraPoint->x) + "," + number(extraPoint->y) + ")";
    else if (extraNumber)
        s += number(*extraNumber);
    else
        s += "null";
    return s;
}

// ---- statics ----

const std::vector<std::string>& GestureAgent::touchEvents() {
    static const std::vector<std::string> v = {"touchBegin", "touchEnd",      "touchMove",    "touchOver",
                                               "touchOut",   "touchRollOver", "touchRollOut", "touchTap"};
    return v;
}
const std::vector<std::string>& GestureAgent::mouseEvents() {
    static const std::vector<std::string> v = {"mouseDown", "mouseUp",  "mouseMove", "mouseOver",
                                               "mouseOut",  "rollOver", "rollOut",   "click"};
    return v;
}
const std::vector<std::string>& GestureAgent::geTouchEvents() {
    static const std::vector<std::string> v = {"touchBegin", "touchEnd", "touchMove", "touchOut"};
    return v;
}
const std::vector<std::string>& GestureAgent::geMouseEvents() {
    static const std::vector<std::string> v = {"mouseDown", "mouseUp", "mouseMove", "mouseOut"};
    return v;
}

// The three lists are matched by index, so their order must stay in step: entry 0 maps both
// "mouseDown" and "touchBegin" to TOUCH_BEGIN.
base::OrderedMap<std::string> GestureAgent::initTypeMap() {
    const std::vector<std::string> to = {GestureEvent::TOUCH_BEGIN,    GestureEvent::TOUCH_END,
                                         GestureEvent::TOUCH_MOVE,     GestureEvent::TOUCH_OVER,
                                         GestureEvent::TOUCH_OUT,      GestureEvent::TOUCH_ROLL_OVER,
                                         GestureEvent::TOUCH_ROLL_OUT, GestureEvent::TOUCH_TAP};
    base::OrderedMap<std::string> m;
    for (std::size_t i = 0; i < to.size(); ++i) m.set(mouseEvents()[i], to[i]);
    for (std::size_t i = 0; i < to.size(); ++i) m.set(touchEvents()[i], to[i]);
    return m;
}

const base::OrderedMap<std::string>& GestureAgent::typeMap() {
    static const base::OrderedMap<std::string> m = initTypeMap();
    return m;
}

void GestureAgent::init(const platform::display::DisplayObject* onStage) {
    if (initialized) return;
    initialized = true;
    if (platform::display::Stage* s = stageOf(onStage)) {
        // The tolerance is 0.8 % of the stage diagonal, stored squared so that distSqr needs no
        // root. A stage of 800 by 600 has a diagonal of 1000, which gives 8 pixels and a stored
        // 64. The first call settles it for all agents.
        const double d = 0.008 * std::hypot(double(s->stageWidth()), double(s->stageHeight()));
        moveToleSqr = d * d;
    }
}

// The position is taken to stage coordinates, shifted there and brought back, so the parent's
// scale and rotation are accounted for and its translation cancels out. Under a parent scaled by
// 2, an offset of 10 stage pixels comes back as 5.
Point GestureAgent::localOffset(const platform::display::DisplayObject& target, const Point& offset) {
    const Point at{target.x(), target.y()};
    Point g = toGlobal(target, at);
    g.x += offset.x;
    g.y += offset.y;
    const Point back = toParent(target, g);
    return {back.x - at.x, back.y - at.y};
}

// ---- lifecycle ----

GestureAgent::GestureAgent(platform::display::DisplayObject& owner, int mode) : mode(mode) {
    init(&owner);
    // The weak reference keeps the agent from prolonging the owner's life. The owner must already
    // be held by a shared_ptr, otherwise this stays empty and nothing is dispatched.
    owner_ = owner.weak_from_this();
    owner.setMouseEnabled(true);
    // The gesture modes leave out "click", because the recogniser derives a tap from press and
    // release itself.
    listenEvents_ = mode == TOUCH_POINT ? mouseEvents() : geMouseEvents();
    listen(owner, ownerListeners_);
    if (mode == GESTURE_CAPTURE)
        if (platform::display::Stage* s = stageOf(&owner)) {
            resizeStage_ = s->weak_from_this();
            resizeListener_ = s->addEventListener("resize", [this, alive = std::weak_ptr<bool>(alive_)](auto&) {
                if (alive.lock()) overlay.reset();
            });
        }
    setReady();
}

GestureAgent::~GestureAgent() {
    detach();
    // The resize listener names this agent: it goes with it.
    if (auto s = resizeStage_.lock()) s->removeEventListener("resize", resizeListener_);
    *alive_ = false;
}

platform::display::DisplayObject* GestureAgent::owner() const { return owner_.lock().get(); }

// Ids are appended in the order of listenEvents_, and detach and setReady pair the two by index
// when they remove listeners. The lambdas hold a bare this, so they have to be removed before the
// agent goes.
void GestureAgent::listen(platform::display::EventDispatcher& on,
                          std::vector<platform::display::EventDispatcher::ListenerId>& ids) {
    for (const std::string& type : listenEvents_)
        ids.push_back(on.addEventListener(type, [this](platform::display::Event& e) { handlePlatformEvent(e); }));
}

// Mouse and touch events are brought to one shape here, then routed by mode. A touch event returns
// early, so the mouse path below does not see it.
void GestureAgent::handlePlatformEvent(platform::display::Event& e) {
    PointerInput in;
    in.type = e.type();
    in.target = e.target();
    if (auto* m = dynamic_cast<platform::display::MouseEvent*>(&e)) {
        in.stageX = m->stageX;
        in.stageY = m->stageY;
        in.localX = m->localX;
        in.localY = m->localY;
        in.buttonDown = m->buttonDown;
    } else if (auto* t = dynamic_cast<platform::display::TouchEvent*>(&e)) {
        in.stageX = t->stageX;
        in.stageY = t->stageY;
        in.localX = t->localX;
        in.localY = t->localY;
        if (mode == TOUCH_POINT)
            convertTouch(in, int(t->touchPointID));
        else
            onTouch(in, int(t->touchPointID));
        return;
    }
    if (mode == TOUCH_POINT)
        convertMouse(in);
    else
        onMouse(in);
}

// setReady has to run before overlay is reset, since it is what removes the overlay's listeners
// and takes it off its parent. A second call, such as the destructor's after one by hand, finds
// the lists and the owner already cleared.
void GestureAgent::detach() {
    stopTween();
    setReady();
    if (auto o = owner_.lock())
        for (std::size_t i = 0; i < ownerListeners_.size(); ++i)
            o->removeEventListener(listenEvents_[i], ownerListeners_[i]);
    ownerListeners_.clear();
    owner_.reset();
    overlay.reset();
}

// ---- intake ----

void GestureAgent::onMouse(const PointerInput& event) {
    // Without a held button, moves and outs are mere hovering and are dropped. Press and release
    // pass whatever the flag says.
    if (event.type != "mouseDown" && event.type != "mouseUp" && !event.buttonDown) return;
    const std::string* type = typeMap().find(event.type);
    if (type) handleTouch(*type, event, true, 0);
}

// Gives each touch id a role. With touch0 empty, any finger is primary. If 7 is held as touch0 and
// 9 as touch1, an event from finger 4 is ignored until a slot is free.
void GestureAgent::onTouch(const PointerInput& event, int touchPointID) {
    bool primary;
    if (!touch0 || touch0->tid == touchPointID)
        primary = true;
    else if (!touch1 || touch1->tid == touchPointID)
        primary = false;
    else
        return;
    PointerInput converted = event;
    converted.type = mouseTypeOfTouch(event.type);
    converted.target = nullptr;  // a touch made into a mouse event has no target
    const std::string* type = typeMap().find(event.type);
    if (type) handleTouch(*type, converted, primary, touchPointID);
}

void GestureAgent::convertMouse(const PointerInput& event) {
    // A click passes without a held button as well, because it is the source of TOUCH_TAP in this
    // mode.
    if (event.type != "mouseDown" && event.type != "mouseUp" && event.type != "click" && !event.buttonDown) return;
    const std::string* type = typeMap().find(event.type);
    auto o = owner_.lock();
    if (!type || !o) return;
    GestureEvent g(*type, event.bubbles, event.cancelable, event.localX, event.localY, event.stageX, event.stageY, 0,
                   this);
    o->dispatchEvent(g);
}

void GestureAgent::convertTouch(const PointerInput& event, int touchPointID) {
    const std::string* type = typeMap().find(event.type);
    auto o = owner_.lock();
    if (!type || !o) return;
    GestureEvent g(*type, event.bubbles, event.cancelable, event.localX, event.localY, event.stageX, event.stageY,
                   touchPointID, this);
    o->dispatchEvent(g);
}

// The local position is worked out from the stage position rather than copied from the event, so
// samples that arrive through the overlay and through the owner lie in the same space. Without an
// owner, local equals stage.
GestureAgent::TouchPoint GestureAgent::sample(const PointerInput& event, int tid) const {
    TouchPoint p;
    p.tid = tid;
    p.sx = event.stageX;
    p.sy = event.stageY;
    Point local{p.sx, p.sy};
    if (auto o = owner_.lock()) local = o->globalToLocal(local);
    p.lx = local.x;
    p.ly = local.y;
    double ms = 0;
    if (clock)
        ms = clock->nowMsExact();
    else if (engine::Engine::engine)
        ms = engine::Engine::engine->now();
    // Milliseconds become seconds. A negative or NaN reading, or having no clock at all, gives 0.
    p.time = ms > 0 ? ms / 1000 : 0;
    return p;
}

void GestureAgent::dispatch(const std::string& type, const TouchPoint& at, std::optional<Point> point,
                            std::optional<double> number) {
    // Locking holds the owner alive until the dispatch is over, even if a listener lets go of it.
    auto o = owner_.lock();
    if (!o) return;
    GestureEvent g(type, true, false, at.lx, at.ly, at.sx, at.sy, 0, this);
    g.extraPoint = point;
    g.extraNumber = number;
    o->dispatchEvent(g);
}

// ---- the recogniser ----

bool GestureAgent::handleTouch(const std::string& type, const PointerInput& event, bool isPrimary, int tid) {
    const TouchPoint s = sample(event, tid);
    const std::optional<TouchPoint>& previous = isPrimary ? touch0 : touch1;
    // A dropped move leaves the stored sample alone, so slow drift adds up until it counts. At a
    // tolerance of 64, moves to 3 and 6 pixels away (9 and 36 squared) are dropped, and the one at
    // 9 pixels (81) passes as a step of 9.
    if (previous && type == GestureEvent::TOUCH_MOVE && previous->distSqr(s) < moveToleSqr) return false;
    const bool begin = type == GestureEvent::TOUCH_BEGIN;
    const bool end = type == GestureEvent::TOUCH_END;
    const bool move = type == GestureEvent::TOUCH_MOVE;
    switch (state) {
        case READY:
            // Nothing but a primary press leaves READY. When one of two fingers lifts, the
            // remaining one is therefore ignored until it presses again.
            if (isPrimary && begin) {
                state = BEGIN;
                touch0 = s;
                cancelLongPress();
                longPressTimer = utils::motion::TweenManager::timer(int(longPressDelay * 1000));
                // The press sample is captured by value, so the long press reports where the press
                // began. alive_ is held weakly: once the agent is gone the lock fails and this is
                // not touched.
                longPressTimer->doOnComplete([this, alive = std::weak_ptr<bool>(alive_), s] {
                    if (alive.lock()) sendLongPress(s);
                });
                // A new press catches an owner that is still gliding from a swipe.
                stopTween();
                if (mode == GESTURE_CAPTURE) raiseOverlay();
                return true;
            }
            return false;
        case BEGIN:
            if (!isPrimary && begin) {
                setTwoFingerMove(s);
                return true;
            }
            // Reached when the finger lifts before a move beyond the tolerance and before the long
            // press fired, since both of those leave BEGIN.
            if (isPrimary && end) {
                dispatch(GestureEvent::GESTURE_TAP, s);
                setReady();
                return true;
            }
            if (isPrimary && move) {
                // The offset runs from the last accepted sample, not from the press, so a listener
                // can add the steps up. setMove overwrites touch0 and therefore has to follow the
                // dispatch.
                dispatch(GestureEvent::GESTURE_PAN, s, Point{s.sx - touch0->sx, s.sy - touch0->sy});
                setMove(s);
                return true;
            }
            return false;
        case MOVE:
            if (isPrimary && move) {
                dispatch(GestureEvent::GESTURE_PAN, s, Point{s.sx - touch0->sx, s.sy - touch0->sy});
                setMove(s);
                return true;
            }
            if (!isPrimary && begin) {
                dispatch(GestureEvent::GESTURE_BEGIN, s);
                setTwoFingerMove(s);
                return true;
            }
            if (isPrimary && end) {
                release(s);
                return true;
            }
            // A pointer dragged off the owner ends the gesture as if it had been released. Capture
            // mode is excepted because its overlay goes on receiving the pointer, and inputs from
            // onTouch do not match because they carry no target.
            if (isPrimary && type == GestureEvent::TOUCH_OUT && mode != GESTURE_CAPTURE && event.target &&
                event.target == owner()) {
                release(s);
                return true;
            }
            return false;
        case TWO_FINGER_MOVE:
            // Either finger lifting ends the whole gesture.
            if (end) {
                dispatch(GestureEvent::GESTURE_END, s);
                setReady();
                return true;
            }
            if (move) {
                twoFingerStep(s, isPrimary);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void GestureAgent::release(const TouchPoint& s) {
    // A swipe needs the last accepted move to be recent: with the default of 0.1, a finger that
    // rests longer than that before lifting gives none. A timeout of zero or less turns the test
    // off.
    if (swipeTimeout <= 0 || s.time - touch0->time < swipeTimeout) {
        if (!touchList.empty()) {
            const TouchPoint a = touchList.front();
            std::optional<TouchPoint> m;
            // The list is newest first, so this walks back to the oldest sample within
            // SWIPE_SAMPLE_TIME of a. With a at 1.00 s and others at 0.95, 0.85 and 0.75, it stops
            // at 0.75 and keeps 0.85. A single entry leaves m empty and gives no swipe.
            for (std::size_t i = 1; i < touchList.size(); ++i) {
                if (a.time - touchList[i].time > SWIPE_SAMPLE_TIME) break;
                m = touchList[i];
            }
            // Two samples of the same time (or out of order) give no speed to divide by.
            const double dt = m ? a.time - m->time : 0;
            if (m && dt > 0) {
                // Speed in stage pixels per second, damped by VELOCITY_RATIO: 60 pixels in 0.15 s
                // is 400, which becomes 100.
                const double length = std::hypot(a.sx - m->sx, a.sy - m->sy) / dt * VELOCITY_RATIO;
                const double angle = std::atan2(a.sy - m->sy, a.sx - m->sx);
                dispatch(GestureEvent::GESTURE_SWIPE, s, Point{length * std::cos(angle), length * std::sin(angle)});
            }
        }
    }
    setReady();
}

// Both touch0 and touch1 must be set, which holds in TWO_FINGER_MOVE. The finger that did not move
// serves as the fixed reference.
void GestureAgent::twoFingerStep(const TouchPoint& s, bool isPrimary) {
    const TouchPoint& other = isPrimary ? *touch1 : *touch0;
    // This refers to the slot itself, so the new sample may be stored there only after the last
    // use of previous.
    const TouchPoint& previous = isPrimary ? *touch0 : *touch1;
    // Scale and angle describe this one step, not the gesture so far. Fingers going from 100 to
    // 150 pixels apart give 1.5, and a listener multiplies the scales and adds the angles, which
    // are in radians.
    const double scale =
        std::hypot(s.sx - other.sx, s.sy - other.sy) / std::hypot(previous.sx - other.sx, previous.sy - other.sy);
    const double angle =
        std::atan2(s.sy - other.sy, s.sx - other.sx) - std::atan2(previous.sy - other.sy, previous.sx - other.sx);
    // The midpoint is that of the two fingers before the step, taken in the owner's coordinates
    // and then converted to the stage.
    TouchPoint centre;
    centre.lx = (other.lx + previous.lx) / 2;
    centre.ly = (other.ly + previous.ly) / 2;
    Point g{centre.lx, centre.ly};
    if (auto o = owner_.lock()) g = o->localToGlobal(g);
    centre.sx = g.x;
    centre.sy = g.y;
    if (scale != 1) dispatch(GestureEvent::GESTURE_PINCH, centre, std::nullopt, scale);
    if (angle != 0) dispatch(GestureEvent::GESTURE_ROTATION, centre, std::nullopt, angle);
    (isPrimary ? touch0 : touch1) = s;
}

// Going back to READY means that the later release of the same press does not count as a tap.
void GestureAgent::sendLongPress(const TouchPoint& at) {
    dispatch(GestureEvent::GESTURE_LONG_PRESS, at);
    setReady();
}

void GestureAgent::setReady() {
    state = READY;
    touch0.reset();
    touch1.reset();
    touchList.clear();
    cancelLongPress();
    // The overlay object itself is kept for the next press. Its listeners have to go, because
    // raiseOverlay adds a new set each time.
    if (mode == GESTURE_CAPTURE && overlay) {
        for (std::size_t i = 0; i < overlayListeners_.size(); ++i)
            overlay->removeEventListener(listenEvents_[i], overlayListeners_[i]);
        overlayListeners_.clear();
        if (overlay->parent()) overlay->parent()->removeChild(overlay.get());
    }
}

// The former touch0 moves to the front of touchList and the new sample stays in touch0 alone, so
// release finds in the list the samples before the last one. A real move also rules out a long
// press.
void GestureAgent::setMove(const TouchPoint& s) {
    state = MOVE;
    if (touch0) touchList.insert(touchList.begin(), *touch0);
    touch0 = s;
    cancelLongPress();
}

// touch0 stays as it was, giving the first finger's last accepted position for the first pinch or
// rotation step.
void GestureAgent::setTwoFingerMove(const TouchPoint& s) {
    state = TWO_FINGER_MOVE;
    touch1 = s;
    cancelLongPress();
}

void GestureAgent::cancelLongPress() {
    if (longPressTimer) utils::motion::TweenManager::cancel(*longPressTimer);
    longPressTimer.reset();
}

void GestureAgent::raiseOverlay() {
    platform::display::Stage* s = stageOf(owner());
    if (!s) return;
    if (!overlay) {
        overlay = std::make_shared<platform::display::Sprite>();
        overlay->setName("overlay");
        // An alpha of 1/255 gives the cover a filled area over the stage while leaving it
        // practically invisible.
        overlay->graphics().beginFill(0xFFFFFF, 1.0 / 255);
        overlay->graphics().drawRect(0, 0, s->stageWidth(), s->stageHeight());
        overlay->graphics().endFill();
    }
    s->addChild(overlay);
    listen(*overlay, overlayListeners_);
}

// ---- the ready-made handler ----

std::function<void(platform::display::Event&)> GestureAgent::getHandler(int flags) {
    // The listener may outlive the agent, in which case it does nothing. Events other than
    // GestureEvent are ignored.
    return [this, flags, alive = std::weak_ptr<bool>(alive_)](platform::display::Event& e) {
        if (!alive.lock()) return;
        if (auto* g = dynamic_cast<GestureEvent*>(&e)) handleEvent(flags, *g);
    };
}

void GestureAgent::handleEvent(int flags, const GestureEvent& event) {
    platform::display::DisplayObject* target = owner();
    // A listener can also be reached by a gesture dispatched on another object, and that one must
    // not move this owner. The flags further down restrict pan alone.
    if (!target || event.target() != target) return;
    const Point stagePoint{event.stageX, event.stageY};
    if (event.type() == GestureEvent::GESTURE_PAN && event.extraPoint) {
        const Point offset = localOffset(*target, *event.extraPoint);
        if (flags & PAN_X) target->setX(target->x() + offset.x);
        if (flags & PAN_Y) target->setY(target->y() + offset.y);
    } else if ((event.type() == GestureEvent::GESTURE_PINCH || event.type() == GestureEvent::GESTURE_ROTATION) &&
               event.extraNumber) {
        const bool pinch = event.type() == GestureEvent::GESTURE_PINCH;
        const double v = *event.extraNumber;
        const Point at = toGlobal(*target, {target->x(), target->y()});
        const double dx = at.x - stagePoint.x, dy = at.y - stagePoint.y;
        // The owner's position is taken as a length and an angle around the gesture's centre, so
        // that the spot under the fingers stays in place. For a position 40 pixels to the right of
        // the centre, a pinch of 1.5 moves it to 60, and a rotation of pi/2 puts it 40 pixels
        // along y instead.
        const double length = std::hypot(dx, dy) * (pinch ? v : 1);
        const double angle = std::atan2(dy, dx) + (pinch ? 0 : v);
        const Point moved =
            toParent(*target, {stagePoint.x + length * std::cos(angle), stagePoint.y + length * std::sin(angle)});
        if (pinch) {
            target->setScaleX(target->scaleX() * v);
            target->setScaleY(target->scaleY() * v);
        } else {
            // The gesture's angle is in radians and the object's rotation in degrees, so pi/2 adds
            // 90.
            target->setRotation(target->rotation() + v * R2D);
        }
        target->setX(moved.x);
        target->setY(moved.y);
    } else if (event.type() == GestureEvent::GESTURE_SWIPE && event.extraPoint) {
        // The swipe's speed times the glide time gives the distance: a speed of 100 pixels per
        // second carries the owner 200 stage pixels in 2 seconds, converted to the parent's
        // coordinates.
        const Point offset =
            localOffset(*target, {event.extraPoint->x * SWIPE_SCROLL_TIME, event.extraPoint->y * SWIPE_SCROLL_TIME});
        startTweenXY(*target, SWIPE_SCROLL_TIME, target->x() + offset.x, target->y() + offset.y);
    }
}

void GestureAgent::startTweenXY(platform::display::DisplayObject& target, double seconds, double x, double y) {
    // The newest glide decides the position: each update reads the agent's current one.
    tweener = std::make_shared<utils::motion::TweenFloat2>();
    // The update does nothing once the owner or the agent is gone, or after stopTween has cleared
    // tweener.
    tweener->doOnUpdate([this, alive = std::weak_ptr<bool>(alive_), t = target.weak_from_this()] {
        auto o = t.lock();
        if (!alive.lock() || !o || !tweener) return;
        o->setX(tweener->value1);
        o->setY(tweener->value2);
    });
    tweener->tween(target.x(), x, target.y(), y, &utils::motion::Easing::linear, int(seconds * 1000));
}

// The cancel needs the tween object, so it comes before the pointer is dropped. With no glide
// running this does nothing.
void GestureAgent::stopTween() {
    if (tweener) utils::motion::TweenManager::cancel(*tweener);
    tweener.reset();
}

}  // namespace trelvox::engine::input
