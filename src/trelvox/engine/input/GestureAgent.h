#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"
#include "trelvox/base/OrderedMap.h"
#include "trelvox/utils/motion/Tween.h"

namespace platform::system {
class Clock;
}

namespace trelvox::engine::input {

class GestureAgent;

// What the recogniser dispatches on its owner.
class GestureEvent : public platform::display::Event {
public:
    static inline const std::string TOUCH_BEGIN = "touch_begin";
    static inline const std::string TOUCH_END = "touch_end";
    static inline const std::string TOUCH_MOVE = "touch_move";
    static inline const std::string TOUCH_OVER = "touch_over";
    static inline const std::string TOUCH_OUT = "touch_out";
    static inline const std::string TOUCH_ROLL_OVER = "touch_roll_over";
    static inline const std::string TOUCH_ROLL_OUT = "touch_roll_in";  // the platform's value, kept as it is
    static inline const std::string TOUCH_TAP = "touch_tap";
    static inline const std::string GESTURE_TAP = "gesture_tap";
    static inline const std::string GESTURE_LONG_PRESS = "gesture_long_press";
    static inline const std::string GESTURE_PAN = "gesture_pan";
    static inline const std::string GESTURE_SWIPE = "gesture_swipe";
    static inline const std::string GESTURE_BEGIN = "gesture_begin";
    static inline const std::string GESTURE_PINCH = "gesture_pinch";
    static inline const std::string GESTURE_ROTATION = "gesture_rotation";
    static inline const std::string GESTURE_END = "gesture_end";

    GestureEvent(std::string type, bool bubbles = true, bool cancelable = false, double localX = 0, double localY = 0,
                 double stageX = 0, double stageY = 0, int touchPointID = 0, GestureAgent* agent = nullptr)
        : Event(std::move(type)),
          bubbles(bubbles),
          cancelable(cancelable),
          localX(localX),
          localY(localY),
          stageX(stageX),
          stageY(stageY),
          touchPointID(touchPointID),
          agent(agent) {}

    bool bubbles;
    bool cancelable;
    double localX, localY;
    double stageX, stageY;
    int touchPointID;
    GestureAgent* agent;
    // The event's extra value: a point (pan, swipe) or a number (pinch, rotation).
    std::optional<platform::geom::Point> extraPoint;
    std::optional<double> extraNumber;

    std::string toString() const;
};

// A pointer event the recogniser takes in, whatever the platform event was.
struct PointerInput {
    std::string type;  // a platform type: "mouseDown", "touchMove", ...
    double stageX = 0, stageY = 0;
    double localX = 0, localY = 0;
    bool buttonDown = false;
    bool bubbles = true;
    bool cancelable = false;
    const platform::display::EventDispatcher* target = nullptr;
};

// Turns the pointer events that reach its owner into gestures (tap, long
// press, pan, swipe, and with two touch points begin, pinch, rotation, end)
// dispatched on the owner. The long press runs on the tween manager, so it
// counts engine steps; swipe samples carry the platform clock's time.
class GestureAgent {
public:
    static constexpr int TOUCH_POINT = 1, GESTURE = 2, GESTURE_CAPTURE = 3;
    static constexpr int PAN_X = 1, PAN_Y = 2, PAN_XY = 3;
    static constexpr int READY = 0, BEGIN = 1, TWO_FINGER_MOVE = 2, MOVE = 4;
    static constexpr double R2D = 180 / 3.14159265358979323846;
    static constexpr double SWIPE_SCROLL_TIME = 2.0;
    static constexpr double SWIPE_SAMPLE_TIME = 0.2;
    static constexpr double VELOCITY_RATIO = 0.25;
    static const std::vector<std::string>& touchEvents();
    static const std::vector<std::string>& mouseEvents();
    static const std::vector<std::string>& geTouchEvents();
    static const std::vector<std::string>& geMouseEvents();
    // Platform type -> event type.
    static const base::OrderedMap<std::string>& typeMap();
    static base::OrderedMap<std::string> initTypeMap();
    static inline bool initialized = false;
    static inline double moveToleSqr = 1.0;
    // Where sample times come from; none: the running engine's clock.
    static inline const platform::system::Clock* clock = nullptr;
    // Whether the platform reports touch with more than one point.
    static inline bool multitouchSupported = false;

    // One pointer sample.
    struct TouchPoint {
        int tid = 0;
        double lx = 0, ly = 0;
        double sx = 0, sy = 0;
        double time = 0;  // seconds
        double distSqr(const TouchPoint& o) const { return (o.sx - sx) * (o.sx - sx) + (o.sy - sy) * (o.sy - sy); }
    };

    explicit GestureAgent(platform::display::DisplayObject& owner, int mode = GESTURE);
    ~GestureAgent();
    GestureAgent(const GestureAgent&) = delete;
    GestureAgent& operator=(const GestureAgent&) = delete;

    static void init(const platform::display::DisplayObject* onStage = nullptr);
    // An offset in stage pixels as an offset in the coordinates of target's parent.
    static platform::geom::Point localOffset(const platform::display::DisplayObject& target,
                                             const platform::geom::Point& offset);

    void detach();
    // A listener applying pan, pinch, rotation and swipe gestures to the owner.
    std::function<void(platform::display::Event&)> getHandler(int flags = PAN_XY);
    void handleEvent(int flags, const GestureEvent& event);
    void startTweenXY(platform::display::DisplayObject& target, double seconds, double x, double y);
    void stopTween();

    // The gesture modes' intake of a mouse event, and of a touch event.
    void onMouse(const PointerInput& event);
    void onTouch(const PointerInput& event, int touchPointID);
    // The re-dispatch of mode TOUCH_POINT.
    void convertMouse(const PointerInput& event);
    void convertTouch(const PointerInput& event, int touchPointID);
    // The recogniser; true when the input was taken.
    bool handleTouch(const std::string& type, const PointerInput& event, bool isPrimary, int tid);

    int mode;
    double longPressDelay = 1.0;
    double swipeTimeout = 0.1;
    int state = READY;
    std::optional<TouchPoint> touch0, touch1;
    std::vector<TouchPoint> touchList;  // newest first
    std::shared_ptr<utils::motion::TweenTimer> longPressTimer;
    std::shared_ptr<utils::motion::TweenFloat2> tweener;
    std::shared_ptr<platform::display::Sprite> overlay;
    platform::display::DisplayObject* owner() const;

private:
    TouchPoint sample(const PointerInput& event, int tid) const;
    void dispatch(const std::string& type, const TouchPoint& at, std::optional<platform::geom::Point> point = {},
                  std::optional<double> number = {});
    void sendLongPress(const TouchPoint& at);
    void setReady();
    void setMove(const TouchPoint& s);
    void setTwoFingerMove(const TouchPoint& s);
    void cancelLongPress();
    void release(const TouchPoint& s);
    void twoFingerStep(const TouchPoint& s, bool isPrimary);
    void raiseOverlay();
    void listen(platform::display::EventDispatcher& on,
                std::vector<platform::display::EventDispatcher::ListenerId>& ids);
    void handlePlatformEvent(platform::display::Event& e);

    std::weak_ptr<platform::display::DisplayObject> owner_;
    std::vector<std::string> listenEvents_;
    std::vector<platform::display::EventDispatcher::ListenerId> ownerListeners_;
    std::vector<platform::display::EventDispatcher::ListenerId> overlayListeners_;
    std::weak_ptr<platform::display::DisplayObject> resizeStage_;
    platform::display::EventDispatcher::ListenerId resizeListener_ = 0;
    // Cleared when the agent goes, so a timer or glide left behind does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace trelvox::engine::input
