/*
 * Builds a sprite and its animations from a sprite record. The shape list of an animation is
 * walked twice, once for simple hitboxes and once for physics fixtures, and both maps use the
 * shape id as key. A polygon of four points can appear in both maps, while a circle gives a
 * fixture but no hitbox. The size of one frame is worked out before the fixtures, because their
 * shapes are placed relative to the middle of a frame.
 */
#include "trelvox/readers/SpriteReader.h"

#include <algorithm>
#include <climits>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/readers/ShapeReader.h"

namespace trelvox::readers {

namespace rq = ::trelvox::records;
using models::actor::Animation;

bool SpriteReader::accepts(const std::string& typeName) const {
    return typeName == typeNameOf<rq::actortype::QelSprite>();
}

std::shared_ptr<models::Resource> SpriteReader::read(::trelvox::qel::core::QelObject& record) const {
    auto* r = dynamic_cast<rq::actortype::QelSprite*>(&record);
    if (!r) return nullptr;
    // Made before its animations, which take a pointer to it and name its id in errors.
    auto sprite = std::make_shared<models::actor::Sprite>(r->getId(), r->getAtlasID(), r->getName(),
                                                          r->getDefaultAnimation(), r->getReadableImages());
    auto& list = r->getAnimations();
    int32_t n = list.length();
    for (int32_t i = 0; i < n; ++i) {
        auto anim = readAnimation(list.getNextObject(), *sprite);
        // A later animation with the same id replaces the earlier one.
        sprite->animations[anim->animID] = anim;
    }
    return sprite;
}

std::shared_ptr<Animation> SpriteReader::readAnimation(rq::actortype::QelAnimation& record,
                                                       models::actor::Sprite& parent) const {
    int32_t id = record.getId();
    std::string name = record.getName();
    int32_t width = record.getWidth(), height = record.getHeight();
    int32_t originX = record.getOriginX(), originY = record.getOriginY();
    int32_t numFrames = record.getNumFrames(), across = record.getAcross(), down = record.getDown();
    // Checked before shapes are read or the animation is made. 0 and kMaxFrames both pass;
    // anything outside ends the read of the whole sprite, not just of this animation.
    if (numFrames < 0 || numFrames > kMaxFrames)
        throw base::ScriptText("Sprite " + parent.sID + ", animation " + std::to_string(id) + ": frame count " +
                               std::to_string(numFrames) + " out of range.");
    // Width and height cover the whole sheet, so one frame is a sheet of 100 over 3 columns =
    // 33.33, cut to 33. No columns or rows give 0 instead of a division by zero. Dividing as
    // doubles also keeps the smallest int over -1 from overflowing.
    int32_t frameWidth = across == 0 ? 0 : base::truncateToInt(double(width) / double(across));
    int32_t frameHeight = down == 0 ? 0 : base::truncateToInt(double(height) / double(down));
    auto simple = readSimpleShapes(record);
    auto physicsShapes = readShapes(record, frameWidth, frameHeight);
    bool loop = record.getLoop(), sync = record.getSync();
    std::vector<int32_t> durations;
    auto& list = record.getDurations();
    int32_t n = list.length();
    durations.reserve(std::size_t(n));
    // As many as the list holds, whatever numFrames says, each brought down to a whole step: 37
    // becomes 30.
    for (int32_t i = 0; i < n; ++i) durations.push_back(roundDuration(list.readInt()));
    return Animation::make(id, name, &parent, std::move(simple), std::move(physicsShapes), loop, sync, width, height,
                           double(originX), double(originY), std::move(durations), numFrames, across, down);
}

// A wireframe record passes this test too, so readShapes still has to look at the type name.
static bool isPolygonRecord(const base::Value& v) { return v.as<rq::shape::QelPolygon>() != nullptr; }

Animation::SimpleShapes SpriteReader::readSimpleShapes(rq::actortype::QelAnimation& record) const {
    Animation::SimpleShapes map;
    auto& shapes = record.getShapes();
    int32_t n = shapes.length();
    for (int32_t i = 0; i < n; ++i) {
        auto& s = shapes.getNextObject();
        int32_t id = s.getId(), groupID = s.getGroupID();
        bool sensor = s.getSensor();
        base::Value shape = s.getShape();
        if (!isPolygonRecord(shape)) continue;
        auto poly = shape.as<rq::shape::QelPolygon>();
        auto& points = poly->getPoints();
        // A polygon with another number of points gets no hitbox but may still get a fixture. The
        // four points are not tested for being a rectangle: the hitbox takes their bounding box.
        if (points.length() != 4) continue;
        auto pts = ShapeReader::readPoints(points);
        // The offset is the first point in stored order, not the smallest corner. The points
        // (10,5), (42,5), (42,69), (10,69) give offset 10, 5 and size 32 by 64.
        int32_t offX = base::truncateToInt(pts[0].x), offY = base::truncateToInt(pts[0].y);
        int32_t minX = 10000000, minY = 10000000, maxX = 0, maxY = 0;
        for (auto& p : pts) {
            // The bounds are ints, widened to compare with the point and cut again after each
            // step, so an x of 10.7 leaves a minimum of 10.
            minX = base::truncateToInt(std::min(double(minX), p.x));
            minY = base::truncateToInt(std::min(double(minY), p.y));
            maxX = base::truncateToInt(std::max(double(maxX), p.x));
            maxY = base::truncateToInt(std::max(double(maxY), p.y));
        }
        // Sizes of points far apart do not fit an int: they are held at its range.
        auto span = [](int32_t hi, int32_t lo) {
            return int32_t(std::clamp<int64_t>(int64_t(hi) - lo, INT32_MIN, INT32_MAX));
        };
        // The sensor flag goes in inverted, and a later shape with the same id replaces the
        // earlier one.
        map[id] = std::make_shared<models::collision::Hitbox>(span(maxX, minX), span(maxY, minY), offX, offY, !sensor,
                                                              groupID);
    }
    return map;
}

Animation::PhysicsShapes SpriteReader::readShapes(rq::actortype::QelAnimation& record, int32_t imgWidth,
                                                  int32_t imgHeight) const {
    Animation::PhysicsShapes map;
    auto& shapes = record.getShapes();
    int32_t n = shapes.length();
    for (int32_t i = 0; i < n; ++i) {
        auto& s = shapes.getNextObject();
        int32_t id = s.getId();
        bool sensor = s.getSensor();
        base::Value shapeValue = s.getShape();
        std::shared_ptr<const b2Shape> shape;
        if (auto circle = shapeValue.as<rq::shape::QelCircle>()) {
            auto& pos = circle->getPosition();
            // These sizes are those of one frame, so the circle's centre ends up relative to the
            // frame's middle, as with the polygons below.
            shape = ShapeReader::createCircle(circle->getRadius(), pos.getX(), pos.getY(), imgWidth, imgHeight);
        } else if (isPolygonRecord(shapeValue)) {
            auto poly = shapeValue.as<rq::shape::QelPolygon>();
            // The name of the record's own type, which createPolygon needs to choose what it
            // builds.
            const std::string& type = poly->getQelType()->getName();
            if (type == "QelWireframe") {
                // An edge loop cannot be one fixture of an actor.
                TRACE("Animation " + std::to_string(record.getId()) + ": wireframe shape " + std::to_string(id) +
                      " is skipped.");
                continue;
            }
            auto pts = ShapeReader::readPoints(poly->getPoints());
            // Null when createPolygon refuses the points or does not know the type; the test below
            // then drops the shape.
            shape = ShapeReader::createPolygon(type, pts, imgWidth, imgHeight).polygon;
        } else {
            TRACE("Animation " + std::to_string(record.getId()) + ": shape " + std::to_string(id) +
                  " is neither a circle nor a polygon.");
            continue;
        }
        if (!shape) continue;
        auto def = std::make_shared<models::physics::B2FixtureDef>();
        def->setShape(shape);
        // Density, friction and restitution belong to the single shape, not to the animation. They
        // must be read before the next getNextObject(), which moves the shared element on.
        def->density = float(s.getDensity());
        def->friction = float(s.getFriction());
        def->restitution = float(s.getRestitution());
        def->isSensor = sensor;
        def->groupID = s.getGroupID();
        // A shape skipped above leaves no entry, so an id missing here can still have a hitbox in
        // the other map.
        map[id] = def;
    }
    return map;
}

}  // namespace trelvox::readers
