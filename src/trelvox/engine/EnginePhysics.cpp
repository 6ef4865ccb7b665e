/*
 * Runs the rigid-body side of a scene: it builds the world and fills it with terrain, regions and
 * joints, steps it, and passes collisions on to the scene's listeners. beginScene makes the world
 * that the load calls build in, and joints are loaded once the actors have bodies, since they are
 * tied to them. Regions, terrain regions and joints are kept in tables by ID, where a new entry
 * gets the highest ID plus one. With NO_PHYSICS there is no world: regions still work from plain
 * bounds, while terrain and joints are not made. endScene empties the tables before it drops the
 * world.
 */
#include "trelvox/engine/EnginePhysics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "trelvox/base/Trace.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/engine/PhysicsDebugDraw.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/physics/ContactBookkeeping.h"
#include "trelvox/models/physics/ContactListener.h"

namespace trelvox::engine {

using models::physics::INHERIT_ID;
using models::physics::REGION_ID;
using models::physics::TERRAIN_ID;

namespace {

// An actor made from one of the scene's terrain outlines: a static body of
// one-sided edges in the terrain group, never updated, known to group 1.
class TerrainOutline : public models::physics::BodyOwner,
                       public base::Object,
                       public std::enable_shared_from_this<TerrainOutline> {
public:
    TerrainOutline() : BodyOwner(Kind::Actor) {}
    // Gives null, where shared_from_this would throw, if no shared_ptr owns the object, as during
    // its construction or destruction.
    std::shared_ptr<BodyOwner> ownerRef() override { return weak_from_this().lock(); }
    base::ObjectRef ownerObject() override { return weak_from_this().lock(); }
    std::string typeName() const override { return "Actor"; }
    std::string toString() const override { return "Terrain"; }
    // All outlines share this one ID, so two of them can be told apart only by identity.
    int32_t ownerID() const override { return EnginePhysics::TERRAIN_ACTOR_ID; }
    int32_t ownerGroupID() const override { return TERRAIN_ID; }
    Placement placement() const override { return placement_; }
    Placement placement_;
};

// Box2D 2.4 smooths an edge against its neighbours only when the edge is
// one-sided: a closed outline is wound so that its edges face outwards.
// An outline without area keeps two-sided edges.
std::vector<b2EdgeShape> outlineEdges(const std::vector<models::physics::B2EdgeShape>& shape) {
    double area = 0;
    // The cross products add up to twice the signed area, positive for a counterclockwise outline.
    // The square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2.
    for (const auto& e : shape) area += double(b2Cross(e.m_vertex1, e.m_vertex2));
    std::vector<b2EdgeShape> out;
    out.reserve(shape.size());
    for (const auto& e : shape) {
        b2EdgeShape s;
        // An edge that lacks a neighbour at either end, as at the ends of an open chain, has no
        // complete set of points for a one-sided edge and stays two-sided.
        if (!e.m_hasVertex0 || !e.m_hasVertex3 || area == 0)
            s.SetTwoSided(e.m_vertex1, e.m_vertex2);
        else if (area > 0)
            s.SetOneSided(e.m_v0, e.m_vertex1, e.m_vertex2, e.m_v3);
        else
            s.SetOneSided(e.m_v3, e.m_vertex2, e.m_vertex1, e.m_v0);
        out.push_back(s);
    }
    return out;
}

template <class Map>
int32_t nextID(const Map& table) {
    // Starting at -1 makes the first ID of an empty table 0. Keys 2 and 7 give 8: gaps stay open,
    // but the ID of a removed last entry is used again.
    int32_t highest = -1;
    for (const auto& [id, v] : table) highest = std::max(highest, id);
    return highest + 1;
}

}  // namespace

EnginePhysics::EnginePhysics(Engine& engine) : engine_(engine) {}

// The world is dropped here, while the members are still alive, so its joint callback would still
// find the joints table. After an earlier endScene this finds everything empty and does nothing.
EnginePhysics::~EnginePhysics() { endScene(); }

// ---- building a scene ----

void EnginePhysics::beginScene(const data::Scene* scene) {
    // Starts an empty set of pairs; while there is none, handleCollision does not filter repeats.
    // The tables below are only cleared, not destroyed entry by entry, which is endScene's work.
    collisionPairs.emplace();
    regions.clear();
    terrainRegions.clear();
    joints.clear();
    terrainActors.clear();
    if (!Engine::NO_PHYSICS) initPhysics(scene ? scene->gravityX : 0, scene ? scene->gravityY : 0);
}

void EnginePhysics::initPhysics(double gravityX, double gravityY) {
    world = std::make_unique<PhysicsWorld>(b2Vec2(float(gravityX), float(gravityY)), &data::GameModel::collisionMap);
    // Keeps the table free of pointers to joints the world has destroyed. The entry goes only if
    // it still holds this very joint, since its ID may have been taken over by another one in
    // enter.
    world->onJointDestroyed = [this](b2Joint* j) {
        auto it = joints.find(PhysicsWorld::jointID(j));
        if (it != joints.end() && it->second == j) joints.erase(it);
    };
    // The starting area is the view at the scene's origin, in physics units: a view 640 wide at a
    // physics scale of 10 reaches to 64. moveActiveArea moves it later.
    b2AABB bounds;
    bounds.lowerBound.Set(0, 0);
    bounds.upperBound.Set(float(Engine::screenWidth / Engine::physicsScale),
                          float(Engine::screenHeight / Engine::physicsScale));
    world->setScreenBounds(bounds);
    // The drawer exists only if the debug layer did at this moment, so step tests for it as well
    // as for DEBUG_DRAW.
    if (engine_.debugLayer)
        debugDrawer = std::make_unique<PhysicsDebugDraw>(engine_.debugLayer->graphics(), Engine::SCALE * 10, 3, 0);
}

void EnginePhysics::loadTerrain(const data::Scene& scene) {
    if (Engine::NO_PHYSICS || !world) return;
    for (const auto& w : scene.wireframes) {
        if (!w) continue;
        auto actor = std::make_shared<TerrainOutline>();
        // Like an actor without a sprite, it has no box of its own.
        actor->placement_ = {w->x, w->y, 0, 0};
        std::vector<b2EdgeShape> edges = outlineEdges(w->shape);
        // These point into edges, which must therefore be complete before the loop and stay alive
        // until the body is made.
        std::vector<const b2Shape*> shapes;
        for (const auto& e : edges) shapes.push_back(&e);
        // The body is placed in physics units, whereas placement_ keeps the scene's own.
        const b2Vec2 at(float(Engine::toPhysicalUnits(w->x)), float(Engine::toPhysicalUnits(w->y)));
        world->createShapeBody(actor.get(), PhysicsWorld::shapeBodyDef(TERRAIN_ID, at, true, false, false), shapes);
        if (auto g = engine_.getGroup(TERRAIN_ID)) g->addChild(actor);
        // The body was given a bare pointer to its owner, so a shared reference must be held for
        // as long as the body may ask for it.
        terrainActors.push_back(std::move(actor));
    }
}

// Works without a world too: the region then gets a null world and relies on its simple bounds.
void EnginePhysics::loadRegions(const data::Scene& scene) {
    regions.clear();
    for (const auto& [id, def] : scene.regions) {
        if (!def) continue;
        auto region = std::make_shared<Region>(world.get(), def->x, def->y, def->shapes, def->simpleBounds);
        region->name = def->name;
        // The definition names the corner, while setXY is given the centre: a region at 100 with a
        // width of 50 is set to 125. Without the world the region stays where its constructor put
        // it.
        if (!Engine::NO_PHYSICS) region->setXY(def->x + region->regionWidth / 2, def->y + region->regionHeight / 2);
        // Set before addRegion, which keeps a given ID and replaces only -1.
        region->ID = def->ID;
        addRegion(region);
    }
}

void EnginePhysics::loadTerrainRegions(const data::Scene& scene) {
    terrainRegions.clear();
    if (Engine::NO_PHYSICS || !world) return;
    for (const auto& [id, def] : scene.terrainRegions) {
        if (!def) continue;
        auto terrain = std::make_shared<Terrain>(*world, def->x, def->y, def->shapes, def->groupID, def->fillColor);
        terrain->name = def->name;
        // The definition's position is in physics units.
        terrain->setX(def->x * Engine::physicsScale + terrain->regionWidth * 0.5);
        terrain->setY(def->y * Engine::physicsScale + terrain->regionHeight * 0.5);
        terrain->ID = def->ID == -1 ? nextTerrainRegionID() : def->ID;
        terrainRegions[terrain->ID] = terrain;
    }
}

// The actors' bodies must exist by now, because bodyOfActor is asked for them. A joint that lacks
// either body is traced and left out, and the rest are still made.
void EnginePhysics::loadJoints(const data::Scene& scene, const BodyOfActor& bodyOfActor) {
    if (Engine::NO_PHYSICS || !world) return;
    for (const auto& [id, def] : scene.joints) {
        if (!def) continue;
        const auto& f = models::physics::jointFields(*def);
        b2Body* one = bodyOfActor ? bodyOfActor(f.actor1) : nullptr;
        // A second actor of -1 stands for the ground body. A distance joint is the exception: its
        // -1 goes to bodyOfActor like any other id.
        const bool toGround = f.actor2 == -1 && !std::holds_alternative<models::physics::B2DistanceJointDef>(*def);
        b2Body* two = toGround ? world->groundBody() : bodyOfActor ? bodyOfActor(f.actor2) : nullptr;
        if (!one || !two) {
            // Names the first actor that has no body: the second one is named only when the first
            // was found.
            TRACE("Joint " + std::to_string(f.ID) + " joins actor " + std::to_string(one ? f.actor2 : f.actor1) +
                  ", which has no body; the joint is not made.");
            continue;
        }
        const bool collide = models::physics::jointBase(*def).collideConnected;
        if (auto* d = std::get_if<models::physics::B2RevoluteJointDef>(&*def)) {
            b2Vec2 anchor = one->GetLocalCenter();
            // createHingeJoint divides its anchor by the physics scale, so the centre, already in
            // physics units, is multiplied up beforehand and comes out unchanged. The motor speed
            // is passed on with its sign turned.
            anchor *= float(Engine::physicsScale);
            createHingeJoint(one, two, anchor, f.ID, collide, d->enableLimit, d->enableMotor, d->lowerAngle,
                             d->upperAngle, d->maxMotorTorque, -d->motorSpeed);
        } else if (auto* l = std::get_if<models::physics::B2LineJointDef>(&*def)) {
            // The limits and the speed go in as the data has them, since createSlidingJoint does
            // the division by the physics scale.
            createSlidingJoint(one, two, l->localAxisA, f.ID, collide, l->enableLimit, l->enableMotor,
                               l->lowerTranslation, l->upperTranslation, l->maxMotorForce, l->motorSpeed);
        } else if (auto* s = std::get_if<models::physics::B2DistanceJointDef>(&*def)) {
            // The data's damping and frequency are the joint's own: a soft
            // stick stays soft.
            createStickJoint(one, two, f.ID, collide, s->dampingRatio, s->frequencyHz);
        }
    }
}

// ---- tearing it down ----

void EnginePhysics::destroyWorldContents() {
    // Empties the world but keeps it and its ground body. Joints go before bodies because Box2D
    // destroys the joints of a body along with it, which would change the joint list behind this
    // code's back.
    if (!world) return;
    b2World& w = world->world();
    while (b2Joint* j = w.GetJointList()) world->destroyJoint(j);
    joints.clear();
    // The ground body goes with the world.
    for (b2Body* b = w.GetBodyList(); b;) {
        // Read before the body is destroyed; afterwards its link to the next one is gone.
        b2Body* next = b->GetNext();
        if (b != world->groundBody()) world->destroyBody(b);
        b = next;
    }
}

// Regions and terrain regions are destroyed while the world they were made in still exists, so the
// world has to go last. Calling this twice does no harm: the second call finds empty tables.
void EnginePhysics::endScene() {
    for (auto& [id, r] : regions) r->destroy();
    for (auto& [id, t] : terrainRegions) t->destroy();
    regions.clear();
    terrainRegions.clear();
    joints.clear();
    terrainActors.clear();
    collisionPairs.reset();
    debugDrawer.reset();
    world.reset();
}

// ---- the step ----

void EnginePhysics::moveActiveArea() {
    // Shifts the world's own bounds, in place, to the area the engine counts as active.
    if (!world) return;
    b2AABB* box = world->getScreenBounds();
    if (!box) return;
    const Engine::PhysicsBox area = Engine::physicsActiveArea();
    box->lowerBound.Set(float(area.lowerX), float(area.lowerY));
    box->upperBound.Set(float(area.upperX), float(area.upperY));
}

void EnginePhysics::step() {
    if (!world) return;
    // The step is of fixed length, with the same count for velocity and position iterations.
    // Forces are cleared straight after it, so a force acts for one step unless it is applied
    // again.
    world->step(float(Engine::PHYSICS_STEP_SECONDS), Engine::ITERATIONS, Engine::ITERATIONS);
    world->clearForces();
    if (Engine::DEBUG_DRAW && debugDrawer) {
        // Set on each draw because SCALE may have changed since the drawer was made: a SCALE of 2
        // gives 20.
        debugDrawer->drawScale = Engine::SCALE * 10;
        world->drawDebugData(*debugDrawer);
    }
}

void EnginePhysics::updateRegions(const RegionMouse& mouse) {
    // A listener may remove regions (or add them): walk the ids there were.
    std::vector<int32_t> ids;
    for (const auto& [id, r] : regions) ids.push_back(id);
    for (int32_t id : ids) {
        // Looked up again on each turn: a region removed by an earlier listener is skipped, and
        // one added during the walk waits for the next pass.
        auto it = regions.find(id);
        if (it == regions.end()) continue;
        // This reference keeps the region alive if its own listener removes it during the update.
        std::shared_ptr<Region> r = it->second;
        r->innerUpdate(mouse);
    }
}

// Lets pairs that have already been reported be reported again; until then handleCollision passes
// over them.
void EnginePhysics::clearCollisionPairs() {
    if (collisionPairs) collisionPairs->clear();
}

// ---- regions ----

std::shared_ptr<Region> EnginePhysics::createRegion(double x, double y, std::shared_ptr<const b2Shape> shape,
                                                    bool offset) {
    auto region = std::make_shared<Region>(world.get(), x, y, ShapeList{std::move(shape)}, std::nullopt);
    // With offset, x and y name the corner and the region is moved by half its size; without it
    // the constructor's placing stands.
    if (offset) region->setXY(x + region->regionWidth / 2, y + region->regionHeight / 2);
    addRegion(region);
    return region;
}

std::shared_ptr<Region> EnginePhysics::createBoxRegion(double x, double y, double w, double h) {
    // Without the world the region has no shape, only a plain rectangle as its bounds, and x and y
    // are passed on without the half-size shift.
    if (Engine::NO_PHYSICS || !world) {
        auto region = std::make_shared<Region>(nullptr, x, y, ShapeList{}, platform::geom::Rectangle{0, 0, w, h});
        addRegion(region);
        return region;
    }
    auto box = std::make_shared<b2PolygonShape>();
    // SetAsBox takes half sizes, measured from the box's centre.
    box->SetAsBox(float(Engine::toPhysicalUnits(w) / 2), float(Engine::toPhysicalUnits(h) / 2));
    return createRegion(x, y, box, true);
}

std::shared_ptr<Region> EnginePhysics::createCircularRegion(double x, double y, double r) {
    if (Engine::NO_PHYSICS || !world) {
        auto region =
            std::make_shared<Region>(nullptr, x, y, ShapeList{}, platform::geom::Rectangle{0, 0, 2 * r, 2 * r});
        addRegion(region);
        return region;
    }
    auto circle = std::make_shared<b2CircleShape>();
    circle->m_radius = float(Engine::toPhysicalUnits(r));
    // With the offset set, x and y are the corner of the square around the circle and not its
    // centre.
    return createRegion(x, y, circle, true);
}

// An ID of -1 asks for the next free one. A region that comes with an ID already in use takes over
// the entry, and the earlier region is not destroyed by this.
void EnginePhysics::addRegion(const std::shared_ptr<Region>& region) {
    if (!region) return;
    if (region->ID == -1) region->ID = nextRegionID();
    regions[region->ID] = region;
    if (Engine::NO_PHYSICS)
        if (auto g = engine_.getGroup(REGION_ID)) g->addChild(region);
}

void EnginePhysics::removeRegion(int32_t ID) {
    auto it = regions.find(ID);
    if (it == regions.end()) return;
    // The region is taken out of the table before destroy, so whatever runs during it no longer
    // finds the region by ID. The local reference keeps it alive until the group has let go of it
    // too.
    std::shared_ptr<Region> region = std::move(it->second);
    regions.erase(it);
    region->destroy();
    if (Engine::NO_PHYSICS)
        if (auto g = engine_.getGroup(REGION_ID)) g->removeChild(region.get());
}

std::shared_ptr<Region> EnginePhysics::getRegion(int32_t ID) const {
    auto it = regions.find(ID);
    return it == regions.end() ? nullptr : it->second;
}

int32_t EnginePhysics::nextRegionID() const { return nextID(regions); }

// A null region is answered like a removed one: traced, and false.
bool EnginePhysics::isInRegion(const BodyOwner* actor, const Region* region) const {
    // By identity: a removed region's ID may be a newer region's now.
    auto held = region ? regions.find(region->ID) : regions.end();
    if (held == regions.end() || held->second.get() != region) {
        TRACE("Region does not exist.");
        return false;
    }
    return region->containsActor(actor);
}

std::vector<std::shared_ptr<Actor>> EnginePhysics::getActorsInRegion(const Region& region) const {
    std::vector<std::shared_ptr<Actor>> out;
    // The region knows its actors by ID, and each is looked up in the engine now. The result has
    // one entry per contained ID, whatever getActor answers for it.
    for (const auto& [id, held] : region.getContainedActors()) out.push_back(engine_.getActor(id));
    return out;
}

// Returns a list of its own, so a caller may remove regions while walking it.
std::vector<std::shared_ptr<Region>> EnginePhysics::getAllRegions() const {
    std::vector<std::shared_ptr<Region>> out;
    for (const auto& [id, r] : regions) out.push_back(r);
    return out;
}

// ---- terrain regions ----

std::shared_ptr<Terrain> EnginePhysics::createTerrainRegion(double x, double y, std::shared_ptr<const b2Shape> shape,
                                                            bool offset, int32_t groupID) {
    // Unlike a region, a terrain region has no form without the world. Callers, the box and circle
    // variants included, must expect null.
    if (!world) {
        TRACE("A terrain region needs the rigid-body world; none is made.");
        return nullptr;
    }
    auto terrain = std::make_shared<Terrain>(*world, x, y, ShapeList{std::move(shape)}, groupID);
    if (offset) {
        terrain->setX(x + terrain->regionWidth / 2);
        terrain->setY(y + terrain->regionHeight / 2);
    }
    addTerrainRegion(terrain);
    return terrain;
}

std::shared_ptr<Terrain> EnginePhysics::createBoxTerrainRegion(double x, double y, double w, double h,
                                                               int32_t groupID) {
    auto box = std::make_shared<b2PolygonShape>();
    box->SetAsBox(float(Engine::toPhysicalUnits(w) / 2), float(Engine::toPhysicalUnits(h) / 2));
    return createTerrainRegion(x, y, box, true, groupID);
}

std::shared_ptr<Terrain> EnginePhysics::createCircularTerrainRegion(double x, double y, double r, int32_t groupID) {
    auto circle = std::make_shared<b2CircleShape>();
    circle->m_radius = float(Engine::toPhysicalUnits(r));
    return createTerrainRegion(x, y, circle, true, groupID);
}

// Same ID rule as addRegion, but no group is involved in either mode.
void EnginePhysics::addTerrainRegion(const std::shared_ptr<Terrain>& terrain) {
    if (!terrain) return;
    if (terrain->ID == -1) terrain->ID = nextTerrainRegionID();
    terrainRegions[terrain->ID] = terrain;
}

void EnginePhysics::removeTerrainRegion(int32_t ID) {
    auto it = terrainRegions.find(ID);
    if (it == terrainRegions.end()) return;
    // As in removeRegion, the entry goes first and the local reference carries the terrain through
    // destroy.
    std::shared_ptr<Terrain> terrain = std::move(it->second);
    terrainRegions.erase(it);
    terrain->destroy();
}

std::shared_ptr<Terrain> EnginePhysics::getTerrainRegion(int32_t ID) const {
    auto it = terrainRegions.find(ID);
    return it == terrainRegions.end() ? nullptr : it->second;
}

int32_t EnginePhysics::nextTerrainRegionID() const { return nextID(terrainRegions); }

// ---- joints ----

b2Joint* EnginePhysics::enter(b2Joint* joint, int32_t jointID) {
    // The ID is written on the joint as well as used as the key, so that destroyJoint and the
    // world's callback can get from a joint to its entry.
    PhysicsWorld::setJointID(joint, jointID);
    // A joint held under that id stays in the world, out of the table.
    joints[jointID] = joint;
    return joint;
}

// Box2D leaves the centre of mass of a static body at its origin, so for those the middle is taken
// from the owner's size: 32 by 64 at a physics scale of 10 gives (1.6, 3.2). A terrain outline has
// no size and is anchored at its origin; a static body without an owner, such as the ground, keeps
// its local centre.
b2Vec2 EnginePhysics::stickAnchor(b2Body* body) const {
    if (body->GetType() != b2_staticBody) return body->GetLocalCenter();
    const BodyOwner* owner = PhysicsWorld::ownerOf(body);
    if (!owner) return body->GetLocalCenter();
    const BodyOwner::Placement p = owner->placement();
    return b2Vec2(float(p.width / Engine::physicsScale / 2), float(p.height / Engine::physicsScale / 2));
}

b2Joint* EnginePhysics::createStickJoint(b2Body* one, b2Body* two, int32_t jointID, bool collide, double damping,
                                         double frequency) {
    // A stick needs two real bodies. The hinge and the slide fall back to the ground for a missing
    // second one.
    if (!world || !one || !two) return nullptr;
    const int32_t id = jointID == -1 ? nextJointID() : jointID;
    b2DistanceJointDef d;
    // Initialize takes the present distance between the anchors as the stick's length, so both
    // bodies must already be in place.
    d.Initialize(one, two, one->GetWorldPoint(stickAnchor(one)), two->GetWorldPoint(stickAnchor(two)));
    d.collideConnected = collide;
    if (frequency > 0) {
        // Box2D 2.1's soft stick is a spring of that frequency and damping
        // ratio, free in length; Box2D 2.4 takes it as stiffness and damping
        // for the bodies' masses now.
        b2LinearStiffness(d.stiffness, d.damping, float(frequency), float(damping), one, two);
        // Initialize has set both limits to the present length, which would hold the stick rigid
        // whatever its spring. With a frequency of 0 they are left so, and the stick is rigid.
        d.minLength = 0;
        d.maxLength = FLT_MAX;
    }
    return enter(world->createJoint(d, id), id);
}

// The anchors are in pixels, relative to each body. The stick is always rigid and always gets a
// new ID.
b2Joint* EnginePhysics::createCustomStickJoint(b2Body* one, double x1, double y1, b2Body* two, double x2, double y2) {
    if (!world || !one || !two) return nullptr;
    const int32_t id = nextJointID();
    const b2Vec2 a(float(x1 / Engine::physicsScale), float(y1 / Engine::physicsScale));
    const b2Vec2 b(float(x2 / Engine::physicsScale), float(y2 / Engine::physicsScale));
    b2DistanceJointDef d;
    d.Initialize(one, two, one->GetWorldPoint(a), two->GetWorldPoint(b));
    return enter(world->createJoint(d, id), id);
}

b2Joint* EnginePhysics::createHingeJoint(b2Body* one, b2Body* two, std::optional<b2Vec2> anchor, int32_t jointID,
                                         bool collide, bool limit, bool motor, double lower, double upper,
                                         double torque, double speed) {
    if (!world || !one) return nullptr;
    if (!two) two = world->groundBody();
    const int32_t id = jointID == -1 ? nextJointID() : jointID;
    b2Vec2 local = one->GetLocalCenter();
    // A given anchor is in pixels relative to the first body; without one the hinge sits at that
    // body's centre of mass.
    if (anchor) local.Set(float(anchor->x / Engine::physicsScale), float(anchor->y / Engine::physicsScale));
    b2RevoluteJointDef d;
    d.bodyA = one;
    d.bodyB = two;
    d.localAnchorA = local;
    // The same world point seen from the second body, so the anchors meet from the start and the
    // joint does not pull the bodies together.
    d.localAnchorB = two->GetLocalPoint(one->GetWorldPoint(local));
    // Angles and limits are measured between the bodies' own rotations, not from their pose at
    // creation: a second body already turned by 0.5 radians against the first starts at 0.5.
    d.referenceAngle = 0;
    d.collideConnected = collide;
    d.enableLimit = limit;
    d.enableMotor = motor;
    d.lowerAngle = float(lower);
    d.upperAngle = float(upper);
    d.maxMotorTorque = float(torque);
    d.motorSpeed = float(speed);
    return enter(world->createJoint(d, id), id);
}

b2Joint* EnginePhysics::createSlidingJoint(b2Body* one, b2Body* two, std::optional<b2Vec2> axis, int32_t jointID,
                                           bool collide, bool limit, bool motor, double lower, double upper,
                                           double force, double speed) {
    if (!world || !one) return nullptr;
    if (!two) two = world->groundBody();
    const int32_t id = jointID == -1 ? nextJointID() : jointID;
    // The default axis is horizontal. It is brought to length 1 so that movement along it measures
    // true distance.
    b2Vec2 dir = axis.value_or(b2Vec2(1, 0));
    dir.Normalize();
    b2Vec2 anchor = one->GetWorldCenter();
    // A static body with an owner slides from the middle of its box, for the reason given at
    // stickAnchor. The ground body has no owner and keeps its own centre.
    if (one->GetType() == b2_staticBody && PhysicsWorld::ownerOf(one)) anchor = one->GetWorldPoint(stickAnchor(one));
    models::physics::B2LineJointDef d;
    d.bodyA = one;
    d.bodyB = two;
    d.localAnchorA = one->GetLocalPoint(anchor);
    d.localAnchorB = two->GetLocalPoint(anchor);
    // The direction is taken as one in the world and fixed to the first body here, so the track
    // turns when that body turns.
    d.localAxisA = one->GetLocalVector(dir);
    d.collideConnected = collide;
    d.enableLimit = limit;
    d.enableMotor = motor;
    // Limits and speed come in pixels: an upper limit of 50 at a physics scale of 10 becomes 5.
    // The force is passed on unscaled.
    d.lowerTranslation = float(lower / Engine::physicsScale);
    d.upperTranslation = float(upper / Engine::physicsScale);
    d.maxMotorForce = float(force);
    d.motorSpeed = float(speed / Engine::physicsScale);
    return enter(world->createJoint(d, id), id);
}

// For a joint created elsewhere; it gets the next free ID, replacing the one it carried.
void EnginePhysics::addJoint(b2Joint* joint) {
    if (joint) enter(joint, nextJointID());
}

b2Joint* EnginePhysics::getJoint(int32_t ID) const {
    auto it = joints.find(ID);
    return it == joints.end() ? nullptr : it->second;
}

void EnginePhysics::destroyJoint(b2Joint* joint) {
    if (!joint || !world) return;
    // The ID is read from the joint, so the table has to be dealt with before the joint is
    // destroyed. An entry that now belongs to another joint stays.
    auto it = joints.find(PhysicsWorld::jointID(joint));
    if (it != joints.end() && it->second == joint) joints.erase(it);
    world->destroyJoint(joint);
}

int32_t EnginePhysics::nextJointID() const { return nextID(joints); }

// ---- the world's switches ----

void EnginePhysics::setGravity(double x, double y) {
    // Gravity that is no number would reach every body of the world.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    // Kept on the engine as well, so that getGravity has an answer when there is no world.
    engine_.gravityX = x;
    engine_.gravityY = y;
    if (world) world->world().SetGravity(b2Vec2(float(x), float(y)));
}

b2Vec2 EnginePhysics::getGravity() const {
    return world ? world->world().GetGravity() : b2Vec2(float(engine_.gravityX), float(engine_.gravityY));
}

// In the simple mode this is a flag on the actor, set only under SIMPLE_PHYSICS. With the world
// the body becomes a bullet, and continuous physics is switched on for the whole world even when
// the actor is null or has no body.
void EnginePhysics::makeActorNotPassThroughTerrain(Actor* actor) {
    if (Engine::NO_PHYSICS) {
        if (actor && actor->physicsMode == PhysicsMode::SIMPLE_PHYSICS) actor->continuousCollision = true;
        return;
    }
    enableContinuousCollisions();
    if (actor && actor->onBody()) actor->body->SetBullet(true);
}

void EnginePhysics::makeActorPassThroughTerrain(Actor* actor) {
    if (Engine::NO_PHYSICS) {
        if (actor && actor->physicsMode == PhysicsMode::SIMPLE_PHYSICS) actor->continuousCollision = false;
        return;
    }
    if (!actor || !actor->onBody()) return;
    // Must come before the walk below, or this actor's own flag would count as a remaining bullet.
    actor->body->SetBullet(false);
    bool anyBullet = false;
    if (engine_.actors) engine_.actors->allActors.walk([&](Actor& a) { anyBullet |= a.body && a.body->IsBullet(); });
    // The switch is the world's, not the actor's, so it goes off only when no actor is a bullet
    // any more.
    if (!anyBullet && world) world->world().SetContinuousPhysics(false);
}

void EnginePhysics::enableContinuousCollisions() {
    if (world) world->world().SetContinuousPhysics(true);
}

void EnginePhysics::enableGlobalSleeping() {
    if (world) world->world().SetAllowSleeping(true);
}

void EnginePhysics::disableGlobalSleeping() {
    // Box2D also wakes all sleeping bodies when sleeping is forbidden.
    if (world) world->world().SetAllowSleeping(false);
}

// ---- collisions ----

int32_t EnginePhysics::sideGroup(const b2Fixture* shape, const std::shared_ptr<BodyOwner>& actor) const {
    // The group of the shape itself comes first, and INHERIT_ID there means that of the body's
    // owner. So one actor can collide under different groups with different shapes. Without a
    // shape, or in the simple mode, the actor's own group decides.
    if (Engine::NO_PHYSICS || !shape) return actor ? actor->ownerGroupID() : INHERIT_ID;
    const int32_t g = PhysicsWorld::groupOf(shape);
    if (g != INHERIT_ID) return g;
    const BodyOwner* owner = PhysicsWorld::ownerOf(shape->GetBody());
    return owner ? owner->ownerGroupID() : INHERIT_ID;
}

void EnginePhysics::runCollisionList(int32_t k1, int32_t k2, const std::shared_ptr<Collision>& record) {
    SceneListeners* l = engine_.listeners.get();
    if (!l) return;
    // Looked up with find, which never makes an entry, so collisions nobody listens to do not grow
    // the tables.
    auto* inner = l->collisionListeners.find(k1);
    if (!inner) return;
    EventListeners* list = inner->find(k2);
    if (!list) return;
    Engine::invokeListeners2(*list, base::Value(base::ObjectRef(record)));
    // A list left empty is dropped, which spares later collisions the mirrored record that
    // handleCollision would otherwise take from the pool for it.
    if (list->empty()) inner->erase(k2);
}

// Reports one collision to the listeners by type and then by group, each from both sides: the
// event as it stands for this actor's side, and a switched copy for the other's. A collision whose
// other actor is gone is ignored.
void EnginePhysics::handleCollision(BodyOwner& actor, const std::shared_ptr<Collision>& event) {
    if (!event) return;
    const std::shared_ptr<BodyOwner> other = event->otherActor.lock();
    if (!other) return;
    // Sorted by address, so A meeting B and B meeting A make the same pair, and the second report
    // is dropped until clearCollisionPairs.
    const ActorPair pair = std::minmax<const BodyOwner*>(&actor, other.get());
    if (collisionPairs && collisionPairs->count(pair)) return;
    SceneListeners* l = engine_.listeners.get();
    // The other actor's view, from the pool; back to it when no listener kept it.
    auto mirrored = [&](int32_t k1, int32_t k2) {
        if (!l) return;
        auto* inner = l->collisionListeners.find(k1);
        // Checked before a record is taken from the pool, so a side without listeners costs
        // nothing.
        if (!inner || !inner->find(k2)) return;
        std::shared_ptr<Collision> view = event->switchData(Collision::get());
        runCollisionList(k1, k2, view);
        // A count of 1 means that only this function still holds the record. One that a listener
        // kept must not be recycled, or its contents would change in the listener's hands.
        if (view.use_count() == 1) {
            // The event must not stay linked to a record that the pool may hand out for another
            // collision.
            if (event->linkedCollision.lock() == view) event->linkedCollision.reset();
            Collision::recycle(view);
        }
    };
    const int32_t t1 = actor.ownerTypeID(), t2 = other->ownerTypeID();
    // Type lists are tried if at least one side has a type, that is, an ID of 0 or more.
    if (t1 >= 0 || t2 >= 0) {
        if (!event->otherCollidedWithTerrain) runCollisionList(t1, t2, event);
        // With equal types both directions name the same list, whose listeners would otherwise be
        // called twice for one collision.
        if (t1 != t2) mirrored(t2, t1);
    }
    const int32_t g1 = sideGroup(event->thisShape, event->thisActor.lock());
    const int32_t g2 = sideGroup(event->otherShape, other);
    // Keeps the group keys above 0: group 3 becomes 1000003, while -1000000 would become 0 and
    // meet the key of type 0.
    if (g1 > -GROUP_KEY_OFFSET && g2 > -GROUP_KEY_OFFSET) {
        const int32_t k1 = groupKey(g1), k2 = groupKey(g2);
        runCollisionList(k1, k2, event);
        if (k1 != k2) mirrored(k2, k1);
    }
    if (collisionPairs) collisionPairs->insert(pair);
}

}  // namespace trelvox::engine
