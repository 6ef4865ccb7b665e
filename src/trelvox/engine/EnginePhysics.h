#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "trelvox/engine/Region.h"
#include "trelvox/engine/Terrain.h"
#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/actor/Group.h"
#include "trelvox/models/physics/PhysicsWorld.h"

namespace trelvox::data {
class Scene;
}

namespace trelvox::engine {

class Engine;
class PhysicsDebugDraw;
class Actor;
struct SceneListeners;

// The Engine's physics of the running scene: the world, the groups, the
// regions, terrain regions and joints and their ids, the scene's terrain
// outlines, and the dispatch of collisions to the listeners of actor types
// and groups. Made with the Engine; the scene load fills it and the teardown
// empties it.
class EnginePhysics {
public:
    using BodyOwner = models::physics::BodyOwner;
    using PhysicsWorld = models::physics::PhysicsWorld;
    using Collision = models::actor::Collision;
    using Group = models::actor::Group;
    using ShapeList = RegionBase::ShapeList;
    // The body of the scene's actor with that id, or null.
    using BodyOfActor = std::function<b2Body*(int32_t actorID)>;

    // The id of the terrain actors made from outlines (and of actors
    // placed without an id of their own).
    static constexpr int32_t TERRAIN_ACTOR_ID = 100000000;

    explicit EnginePhysics(Engine& engine);
    ~EnginePhysics();
    EnginePhysics(const EnginePhysics&) = delete;
    EnginePhysics& operator=(const EnginePhysics&) = delete;

    // None without the rigid-body world (and between scenes).
    std::unique_ptr<PhysicsWorld> world;
    std::unique_ptr<PhysicsDebugDraw> debugDrawer;
    std::map<int32_t, std::shared_ptr<Region>> regions;
    std::map<int32_t, std::shared_ptr<Terrain>> terrainRegions;
    std::map<int32_t, b2Joint*> joints;
    // The actors made from the scene's terrain outlines (group 1).
    std::vector<std::shared_ptr<BodyOwner>> terrainActors;
    // Per step, the pairs of actors already dispatched, by the actors
    // themselves: ids repeat (every terrain outline has the same one, and
    // terrain regions number apart from actors). None between scenes.
    using ActorPair = std::pair<const BodyOwner*, const BodyOwner*>;
    std::optional<std::set<ActorPair>> collisionPairs;

    // ---- building a scene, in the order the load runs them ----
    // The empty tables, and (unless NO_PHYSICS) the world with
    // the scene's gravity, its screen bounds and the debug drawer.
    void beginScene(const data::Scene* scene);
    void initPhysics(double gravityX, double gravityY);
    void loadTerrain(const data::Scene& scene);
    void loadRegions(const data::Scene& scene);
    void loadTerrainRegions(const data::Scene& scene);
    void loadJoints(const data::Scene& scene, const BodyOfActor& bodyOfActor);

    // ---- tearing it down ----
    // Every joint of the world, then every body, each exactly once.
    void destroyWorldContents();
    // The tables and the world go.
    void endScene();

    // ---- the step ----
    void moveActiveArea();
    void step();
    void updateRegions(const RegionMouse& mouse);
    void clearCollisionPairs();

    // ---- regions (pixels) ----
    std::shared_ptr<Region> createRegion(double x, double y, std::shared_ptr<const b2Shape> shape, bool offset = false);
    std::shared_ptr<Region> createBoxRegion(double x, double y, double w, double h);
    std::shared_ptr<Region> createCircularRegion(double x, double y, double r);
    void addRegion(const std::shared_ptr<Region>& region);
    void removeRegion(int32_t ID);
    std::shared_ptr<Region> getRegion(int32_t ID) const;
    int32_t nextRegionID() const;
    // Traces "Region does not exist." for a region the table does not hold.
    bool isInRegion(const BodyOwner* actor, const Region* region) const;
    // The scene's actors the region holds, by their ids: null for an id the
    // scene no longer has.
    std::vector<std::shared_ptr<Actor>> getActorsInRegion(const Region& region) const;
    std::vector<std::shared_ptr<Region>> getAllRegions() const;

    // ---- terrain regions (pixels); none without the rigid-body world ----
    std::shared_ptr<Terrain> createTerrainRegion(double x, double y, std::shared_ptr<const b2Shape> shape,
                                                 bool offset = false, int32_t groupID = 1);
    std::shared_ptr<Terrain> createBoxTerrainRegion(double x, double y, double w, double h, int32_t groupID = 1);
    std::shared_ptr<Terrain> createCircularTerrainRegion(double x, double y, double r, int32_t groupID = 1);
    void addTerrainRegion(const std::shared_ptr<Terrain>& terrain);
    void removeTerrainRegion(int32_t ID);
    std::shared_ptr<Terrain> getTerrainRegion(int32_t ID) const;
    int32_t nextTerrainRegionID() const;

    // ---- joints (pixels, radians); jointID -1 takes the next id ----
    b2Joint* createStickJoint(b2Body* one, b2Body* two, int32_t jointID = -1, bool collide = false, double damping = 0,
                              double frequency = 0);
    b2Joint* createCustomStickJoint(b2Body* one, double x1, double y1, b2Body* two, double x2, double y2);
    b2Joint* createHingeJoint(b2Body* one, b2Body* two = nullptr, std::optional<b2Vec2> anchor = std::nullopt,
                              int32_t jointID = -1, bool collide = false, bool limit = false, bool motor = false,
                              double lower = 0, double upper = 0, double torque = 0, double speed = 0);
    b2Joint* createSlidingJoint(b2Body* one, b2Body* two = nullptr, std::optional<b2Vec2> axis = std::nullopt,
                                int32_t jointID = -1, bool collide = false, bool limit = false, bool motor = false,
                                double lower = 0, double upper = 0, double force = 0, double speed = 0);
    // Gives the joint the next id, whatever it had.
    void addJoint(b2Joint* joint);
    b2Joint* getJoint(int32_t ID) const;
    void destroyJoint(b2Joint* joint);
    int32_t nextJointID() const;

    // ---- the world's switches ----
    void setGravity(double x, double y);
    // The world's gravity; without a world the engine's own values.
    b2Vec2 getGravity() const;
    // Continuous collision for the actor: its body a bullet (the world's
    // continuous handling on, whatever the actor), or in the simple mode
    // its moves tested; and back, the world's handling off once no body of
    // the scene's actors is a bullet any more.
    void makeActorNotPassThroughTerrain(Actor* actor);
    void makeActorPassThroughTerrain(Actor* actor);
    void enableContinuousCollisions();
    void enableGlobalSleeping();
    void disableGlobalSleeping();

    // ---- collisions ----
    // Hands one record of the actor to the listeners of the actor types and
    // groups of its two sides, once per pair of actors and step.
    void handleCollision(BodyOwner& actor, const std::shared_ptr<Collision>& event);

private:
    b2Joint* enter(b2Joint* joint, int32_t jointID);
    // A static body's anchor is the middle of its actor's box.
    b2Vec2 stickAnchor(b2Body* body) const;
    void runCollisionList(int32_t k1, int32_t k2, const std::shared_ptr<Collision>& record);
    int32_t sideGroup(const b2Fixture* shape, const std::shared_ptr<BodyOwner>& actor) const;

    Engine& engine_;
};

}  // namespace trelvox::engine
