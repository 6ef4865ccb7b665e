/*
 * Puts on-screen joysticks on the engine's root and turns pointer events into a distance and a
 * direction that are read by id. addJoystick starts a joystick, enters it in the static map and
 * gives it images; start hooks it to the stage, and the listeners feed onBegin, onMove and onEnd.
 * One pointer holds a joystick at a time: joystickTouchID is -1 while it is free, and other ids
 * are ignored until the release. Positions are stored scaled and relative to the root, so the view
 * offset is added or taken off wherever they meet a pointer position.
 */
#include "trelvox/engine/input/Joystick.h"

#include <cmath>

#include "platform/app/Application.h"
#include "platform/display/InputEvents.h"
#include "platform/display/Stage.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::engine::input {

using engine::Engine;

namespace {

// The literal the direction has always been computed with, not full-precision pi.
constexpr double kPi = 3.1415926535;

// Before the screen is set up its scale is 0: the pointer is taken unscaled.
double screenScale(double s) { return s != 0 ? s : 1; }

// An image that is null or has no parent is left alone, so this suits empty slots and images that
// never reached the root.
void removeFromRoot(const std::shared_ptr<platform::display::Bitmap>& image) {
    if (image && image->parent()) image->parent()->removeChild(image.get());
}

}  // namespace

// Its images stay where they are: only removeJoystick takes them away.
Joystick::~Joystick() { stopListening(); }

// The pointer is borrowed from the map and holds only while the entry stays there. Callers take
// null as an unknown id: setters do nothing, getters answer 0 or false.
Joystick* Joystick::find(int id) {
    if (!joystickMap) return nullptr;
    auto it = joystickMap->find(id);
    return it == joystickMap->end() ? nullptr : it->second.get();
}

std::string Joystick::imagePath(const std::string& imageName) {
    const double s = Engine::SCALE;
    const char* suffix = s == 1 ? ".png" : s == 1.5 ? "@1.5x.png" : s == 2 ? "@2x.png" : "@4x.png";
    return "assets/data/" + imageName + suffix;
}

// ---- statics ----

void Joystick::addJoystick(int id, double x, double y, int type, double regionX, double regionY, double regionWidth,
                           double regionHeight, bool hide) {
    // An id already in use is replaced: the old joystick loses its listeners and images first, or
    // its images would stay on the root with nothing to remove them.
    if (joystickMap && joystickMap->count(id)) removeJoystick(id);
    auto j = std::make_shared<Joystick>();
    // start must come before the map is written to, since it creates the map, and before the
    // region below is computed, since it fills in the view offsets.
    j->start();
    j->id = id;
    j->joystickTouchID = -1;
    j->joystickType = type;
    j->center = {x * Engine::SCALE, y * Engine::SCALE};
    (*joystickMap)[id] = j;
    // setJoystickImage looks the joystick up by id and places the image around center, so both
    // must be set by now. The ring goes first because the inner radius is worked out from the
    // outer one.
    setJoystickImage(id, true, "outer-joystick");
    setJoystickImage(id, false, "inner-joystick");
    if (type == showWherePressed)
        j->joystickBounds =
            platform::geom::Rectangle{viewOffsetX + regionX * Engine::SCALE, viewOffsetY + regionY * Engine::SCALE,
                                      regionWidth * Engine::SCALE, regionHeight * Engine::SCALE};
    // Hiding waits until the images exist, as setImagesVisible skips null ones.
    if (hide) {
        j->hideWhenReleased = true;
        j->setImagesVisible(false);
    }
}

// The shared pointer taken before the erase keeps the joystick alive while its listeners and
// images are removed.
void Joystick::removeJoystick(int id) {
    if (!joystickMap) return;
    auto it = joystickMap->find(id);
    if (it == joystickMap->end()) return;
    std::shared_ptr<Joystick> j = it->second;
    joystickMap->erase(it);
    // A removed joystick stops listening: nothing refers to it once it is gone.
    j->stopListening();
    removeFromRoot(j->outerImage);
    removeFromRoot(j->innerImage);
}

double Joystick::getJoystickDisDir(int id, bool distance) {
    Joystick* j = find(id);
    if (!j) return 0;
    return distance ? j->joystickDistance : j->joystickDirection;
}

// The touch region does not move along, and with showWherePressed the next press inside it sets a
// new centre anyway.
void Joystick::setJoystickCenter(int id, double x, double y) {
    Joystick* j = find(id);
    if (!j) return;
    j->center = {x * Engine::SCALE, y * Engine::SCALE};
    j->centreImages();
}

double Joystick::getJoystickCenter(int id, bool x) {
    Joystick* j = find(id);
    if (!j) return 0;
    return (x ? j->center.x : j->center.y) / Engine::SCALE;
}

// Only the number changes, not the image. The knob's travel is the outer radius minus the inner
// one, so either value alters how far a pointer must go for a distance of 1.
void Joystick::setJoystickRadius(int id, double radius, bool outer) {
    Joystick* j = find(id);
    if (!j) return;
    (outer ? j->outerRadius : j->innerRadius) = radius * Engine::SCALE;
}

// The flag runs opposite to the one in setJoystickRadius: true means the inner radius here and the
// outer radius there.
double Joystick::getJoystickRadius(int id, bool inner) {
    Joystick* j = find(id);
    if (!j) return 0;
    return (inner ? j->innerRadius : j->outerRadius) / Engine::SCALE;
}

// Hides at once, even during a press; after that onBegin shows the images and onEnd hides them
// again.
void Joystick::alwaysHideRJ(int id) {
    Joystick* j = find(id);
    if (!j) return;
    j->hideWhenReleased = true;
    j->setImagesVisible(false);
}

// The current direction is overwritten too, so it reads as the default straight away; during a
// press the next move replaces it.
void Joystick::setDefaultDirection(int id, double direction) {
    Joystick* j = find(id);
    if (!j) return;
    j->joystickDefaultDirection = direction;
    j->joystickDirection = direction;
}

bool Joystick::isJoystickPressed(int id) {
    Joystick* j = find(id);
    return j && j->isPressed;
}

// Kept with the view offset added, so onBegin can compare it with the pointer directly.
// getTouchRegionPropertyForRJ takes the offset off again.
void Joystick::setTouchRegionForRJ(int id, double x, double y, double width, double height) {
    Joystick* j = find(id);
    if (!j || j->joystickType != showWherePressed) return;
    j->joystickBounds = platform::geom::Rectangle{viewOffsetX + x * Engine::SCALE, viewOffsetY + y * Engine::SCALE,
                                                  width * Engine::SCALE, height * Engine::SCALE};
}

double Joystick::getTouchRegionPropertyForRJ(int id, int property) {
    Joystick* j = find(id);
    if (!j || j->joystickType != showWherePressed || !j->joystickBounds) return 0;
    const platform::geom::Rectangle& b = *j->joystickBounds;
    switch (property) {
        case 1:
            return (b.x - viewOffsetX) / Engine::SCALE;
        case 2:
            return (b.y - viewOffsetY) / Engine::SCALE;
        case 3:
            return b.width / Engine::SCALE;
        default:
            return b.height / Engine::SCALE;
    }
}

// The inner radius is the ring's radius less half the knob's width. A ring 100 wide and a knob 40
// wide give 50 and 50 - 20 = 30, which leaves the knob a travel of 20.
void Joystick::setJoystickImage(int id, bool outer, const std::string& imageName) {
    Joystick* j = find(id);
    if (!j) return;
    const std::string path = imagePath(imageName);
    std::shared_ptr<platform::display::BitmapData> data =
        models::GameAssets::source() ? models::GameAssets::image(path) : nullptr;
    // A missing image still gives a joystick (of no size) rather than none.
    if (!data) TRACE("Joystick image not found: " + path);
    auto image = std::make_shared<platform::display::Bitmap>(data);
    std::shared_ptr<platform::display::Bitmap>& slot = outer ? j->outerImage : j->innerImage;
    removeFromRoot(slot);
    slot = image;
    image->setX(j->center.x - image->width() / 2);
    image->setY(j->center.y - image->height() / 2);
    if (Engine::engine && Engine::engine->root) Engine::engine->root->addChild(image);
    if (outer)
        j->outerRadius = image->width() / 2;
    else
        j->innerRadius = j->outerRadius - image->width() / 2;
}

// A released alpha shows immediately; a pressed alpha is only stored and shows when setAlphas next
// runs for a press.
void Joystick::setJoystickAlpha(int id, bool outer, double alpha, bool released) {
    Joystick* j = find(id);
    if (!j) return;
    if (outer) {
        (released ? j->outerAlphaWhenReleased : j->outerAlphaWhenPressed) = alpha;
        if (released && j->outerImage) j->outerImage->setAlpha(alpha);
    } else {
        (released ? j->innerAlphaWhenReleased : j->innerAlphaWhenPressed) = alpha;
        if (released && j->innerImage) j->innerImage->setAlpha(alpha);
    }
}

void Joystick::resetStatics() {
    // The joysticks go with the table, and their pointer listeners with them;
    // their images stay where they are.
    joystickMap.reset();
    // With initialized cleared as well, the next start reads the screen offsets afresh.
    viewOffsetX = viewOffsetY = 0;
    initialized = false;
}

// ---- lifecycle ----

void Joystick::start() {
    // The offsets are read once and shared by all joysticks until resetStatics.
    if (!initialized) {
        initialized = true;
        viewOffsetX = Engine::screenOffsetX;
        viewOffsetY = Engine::screenOffsetY;
    }
    if (!joystickMap) joystickMap = std::make_unique<std::map<int, std::shared_ptr<Joystick>>>();
    platform::display::Stage* stage = Engine::stage;
    if (!stage) return;
    // A stage that no shared pointer owns cannot be watched for its end.
    listened_ = stage->weak_from_this();
    if (listened_.expired()) return;
    auto add = [this, stage](const std::string& type, platform::display::EventDispatcher::Listener fn) {
        listeners_.emplace_back(type, stage->addEventListener(type, std::move(fn)));
    };
    // Either touch or mouse events are listened to, not both. The listeners capture this, so they
    // must be off the stage before the joystick dies, which the destructor sees to.
    if (Input::application && Input::application->touchSupported()) {
        auto touch = [](platform::display::Event& e) { return dynamic_cast<platform::display::TouchEvent*>(&e); };
        add("touchBegin", [this, touch](platform::display::Event& e) {
            if (auto* t = touch(e)) onBegin(t->stageX, t->stageY, int(t->touchPointID));
        });
        add("touchMove", [this, touch](platform::display::Event& e) {
            if (auto* t = touch(e)) onMove(t->stageX, t->stageY, int(t->touchPointID));
        });
        add("touchEnd", [this, touch](platform::display::Event& e) {
            if (auto* t = touch(e)) onEnd(int(t->touchPointID));
        });
    } else {
        auto mouse = [](platform::display::Event& e) { return dynamic_cast<platform::display::MouseEvent*>(&e); };
        add("mouseDown", [this, mouse](platform::display::Event& e) {
            if (auto* m = mouse(e)) onBegin(m->stageX, m->stageY, 0);
        });
        add("mouseMove", [this, mouse](platform::display::Event& e) {
            if (auto* m = mouse(e)) onMove(m->stageX, m->stageY, 0);
        });
        add("mouseUp", [this](platform::display::Event&) { onEnd(0); });
    }
}

// If the stage is already gone there is nothing to unhook and only the records are dropped. A
// second call finds them empty and does nothing.
void Joystick::stopListening() {
    if (auto stage = listened_.lock())
        for (const auto& [type, lid] : listeners_) stage->removeEventListener(type, lid);
    listeners_.clear();
    listened_.reset();
}

void Joystick::stop() {
    stopListening();
    // Dropping the table may drop this joystick: it is the last thing done here.
    if (joystickMap) {
        // This lets go of every joystick, not just this one. The map is moved out first, so
        // joystickMap is already null while they are destroyed.
        auto doomed = std::move(joystickMap);
    }
}

// ---- the pointer ----

double Joystick::track(double sx, double sy) {
    // The vector runs from pointer to centre, and the 180 added below turns it round. With centre
    // (100, 100), no offset and travel 20, a pointer at (100, 130) gives dy -30 and an angle of
    // -90, so direction 90, which is down. The distance is cut from 30 to 20 and reads 1, the knob
    // is centred on (100, 120), and 30 is returned. A pointer exactly on the centre reads distance
    // 0, direction 180.
    const double dx = center.x + viewOffsetX - sx;
    const double dy = center.y + viewOffsetY - sy;
    double dist = std::hypot(dx, dy);
    const double a = std::atan2(dy, dx);
    const double travel = outerRadius - innerRadius;
    const double unclamped = dist;
    const double w = innerImage ? innerImage->width() : 0;
    const double h = innerImage ? innerImage->height() : 0;
    if (dist <= travel) {
        if (innerImage) {
            innerImage->setX(sx - viewOffsetX - w / 2);
            innerImage->setY(sy - viewOffsetY - h / 2);
        }
    } else {
        dist = travel;
        if (innerImage) {
            innerImage->setX(center.x - travel * std::cos(a) - w / 2);
            innerImage->setY(center.y - travel * std::sin(a) - h / 2);
        }
    }
    // A knob with no travel (images missing or as large as the ring) has no distance to divide by.
    joystickDistance = travel > 0 ? dist / travel : 0;
    joystickDirection = a * 180 / kPi + 180;
    return unclamped;
}

void Joystick::onBegin(double x, double y, int touchID) {
    // A second finger cannot take over a joystick that is held.
    if (joystickTouchID != -1) return;
    setAlphas(true);
    const double sx = x / screenScale(Engine::screenScaleX), sy = y / screenScale(Engine::screenScaleY);
    if (joystickType == fixedCenter) {
        const double dx = center.x + viewOffsetX - sx, dy = center.y + viewOffsetY - sy;
        if (std::hypot(dx, dy) > outerRadius) return;
        track(sx, sy);
        isPressed = true;
        joystickTouchID = touchID;
    } else if (joystickType == showWherePressed) {
        if (!joystickBounds) return;
        const platform::geom::Rectangle& b = *joystickBounds;
        if (!(b.x <= sx && sx <= b.x + b.width && b.y <= sy && sy <= b.y + b.height)) return;
        isPressed = true;
        // The pressed point becomes the centre, so track is not needed here: the distance stays as
        // it was until the first move.
        center = {sx - viewOffsetX, sy - viewOffsetY};
        centreImages();
        if (hideWhenReleased) setImagesVisible(true);
        joystickTouchID = touchID;
    }
}

void Joystick::onMove(double x, double y, int touchID) {
    if (touchID != joystickTouchID) return;
    track(x / screenScale(Engine::screenScaleX), y / screenScale(Engine::screenScaleY));
}

void Joystick::onEnd(int touchID) {
    if (touchID != joystickTouchID) return;
    joystickTouchID = -1;
    isPressed = false;
    setAlphas(false);
    // The centre is read back from where the ring stands: a ring at x 60 with radius 50 gives 110.
    // The knob then returns to it.
    if (outerImage) center = {outerImage->x() + outerRadius, outerImage->y() + outerRadius};
    if (innerImage) {
        innerImage->setX(center.x - innerImage->width() / 2);
        innerImage->setY(center.y - innerImage->height() / 2);
    }
    if (hideWhenReleased) setImagesVisible(false);
    joystickDistance = 0;
    joystickDirection = joystickDefaultDirection;
}

void Joystick::centreImages() {
    for (const auto& image : {outerImage, innerImage}) {
        if (!image) continue;
        image->setX(center.x - image->width() / 2);
        image->setY(center.y - image->height() / 2);
    }
}

void Joystick::setImagesVisible(bool visible) {
    if (outerImage) outerImage->setVisible(visible);
    if (innerImage) innerImage->setVisible(visible);
}

void Joystick::setAlphas(bool pressed) {
    if (outerImage) outerImage->setAlpha(pressed ? outerAlphaWhenPressed : outerAlphaWhenReleased);
    if (innerImage) innerImage->setAlpha(pressed ? innerAlphaWhenPressed : innerAlphaWhenReleased);
}

}  // namespace trelvox::engine::input
