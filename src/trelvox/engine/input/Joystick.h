#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/EventDispatcher.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace trelvox::engine::input {

// An on-screen joystick: an outer ring and an inner knob on the engine's
// root, driven by the pointer, read as a distance (0 to 1) and a direction
// (degrees, y downward). Joysticks live by id in one static map; sizes and
// positions given to and returned by the statics are unscaled (times
// Engine::SCALE on the way in).
class Joystick {
public:
    static constexpr int fixedCenter = 0;
    static constexpr int showWherePressed = 1;
    static inline int viewOffsetX = 0, viewOffsetY = 0;
    static inline bool initialized = false;
    // Null until the first start.
    static inline std::unique_ptr<std::map<int, std::shared_ptr<Joystick>>> joystickMap;

    platform::geom::Point center;
    double outerRadius = 0;
    double innerRadius = 0;
    std::optional<platform::geom::Rectangle> joystickBounds;
    int joystickTouchID = 0;
    int id = 0;
    double joystickDistance = 0;
    double joystickDirection = 0;
    double joystickDefaultDirection = 0;
    int joystickType = 0;
    bool hideWhenReleased = false;
    std::shared_ptr<platform::display::Bitmap> outerImage, innerImage;
    double outerAlphaWhenReleased = 1, outerAlphaWhenPressed = 1;
    double innerAlphaWhenReleased = 1, innerAlphaWhenPressed = 1;
    bool isPressed = false;

    Joystick() = default;
    ~Joystick();
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    static void addJoystick(int id, double x, double y, int type = fixedCenter, double regionX = 0, double regionY = 0,
                            double regionWidth = 0, double regionHeight = 0, bool hideWhenReleased = false);
    static void removeJoystick(int id);
    static double getJoystickDisDir(int id, bool distance = true);
    static void setJoystickCenter(int id, double x, double y);
    static double getJoystickCenter(int id, bool x = true);
    static void setJoystickRadius(int id, double radius, bool outer = true);
    static double getJoystickRadius(int id, bool inner = true);
    static void alwaysHideRJ(int id);
    static void setDefaultDirection(int id, double direction);
    static bool isJoystickPressed(int id);
    static void setTouchRegionForRJ(int id, double x = 0, double y = 0, double width = 0, double height = 0);
    static double getTouchRegionPropertyForRJ(int id, int property);
    static void setJoystickImage(int id, bool outer, const std::string& imageName);
    static void setJoystickAlpha(int id, bool outer = true, double alpha = 1.0, bool released = true);
    static void resetStatics();
    // The asset path of an image name at the current scale.
    static std::string imagePath(const std::string& imageName);

    void start();
    void stop();
    // A pointer at stage (x, y) with its id (the mouse is 0).
    void onBegin(double x, double y, int touchID);
    void onMove(double x, double y, int touchID);
    void onEnd(int touchID);

private:
    static Joystick* find(int id);
    // Knob placement, distance and direction for a pointer at screen (sx, sy);
    // returns the pointer's distance from the centre before clamping.
    double track(double sx, double sy);
    void stopListening();
    void centreImages();
    void setImagesVisible(bool visible);
    void setAlphas(bool pressed);

    // The stage listened to, weakly: the table of joysticks is static and may
    // outlive the stage.
    std::weak_ptr<platform::display::DisplayObject> listened_;
    std::vector<std::pair<std::string, platform::display::EventDispatcher::ListenerId>> listeners_;
};

}  // namespace trelvox::engine::input
