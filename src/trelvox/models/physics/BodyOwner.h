#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "trelvox/base/Value.h"

namespace trelvox::models::actor {
class Collision;
}

namespace trelvox::models::physics {

class PhysicsWorld;

// The built-in group ids.
inline constexpr int32_t INHERIT_ID = -1000;  // a fixture takes its body's group
inline constexpr int32_t REGION_ID = -2;
inline constexpr int32_t PLAYER_ID = 0;
inline constexpr int32_t TERRAIN_ID = 1;
inline constexpr int32_t DOODAD_ID = 2;
inline constexpr int32_t ACTOR_ID = 3;

// A table keyed by contact key, walked in ascending key order. Keys come
// from a rising counter, so new entries almost always go at the end.
template <class V>
class IntTable {
public:
    V* get(int32_t key) {
        auto it = find(key);
        return it != entries_.end() && it->first == key ? &it->second : nullptr;
    }
    bool has(int32_t key) const { return const_cast<IntTable*>(this)->get(key) != nullptr; }
    // Stores the value under the key, replacing an earlier one.
    void set(int32_t key, V value) {
        auto it = find(key);
        if (it != entries_.end() && it->first == key)
            it->second = std::move(value);
        else
            entries_.insert(it, {key, std::move(value)});
    }
    // False when the key was not there.
    bool remove(int32_t key) {
        auto it = find(key);
        if (it == entries_.end() || it->first != key) return false;
        entries_.erase(it);
        return true;
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    // The keys as they are now, for walks during which entries may go.
    void keys(std::vector<int32_t>& out) const {
        out.clear();
        for (auto& e : entries_) out.push_back(e.first);
    }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    typename std::vector<std::pair<int32_t, V>>::iterator find(int32_t key) {
        if (!entries_.empty() && entries_.back().first < key) return entries_.end();
        return std::lower_bound(entries_.begin(), entries_.end(), key,
                                [](const std::pair<int32_t, V>& e, int32_t k) { return e.first < k; });
    }
    std::vector<std::pair<int32_t, V>> entries_;
};

// What an actor keeps of its physics contacts, by contact key: the body
// contacts, the contacts with regions, and the collision record made for a
// body contact.
struct ContactTables {
    IntTable<b2Contact*> contacts;
    IntTable<b2Contact*> regionContacts;
    IntTable<std::shared_ptr<actor::Collision>> collisions;
    int32_t contactCount = 0;
    int32_t collisionsCount = 0;
    std::vector<int32_t> scratch;  // the keys of a walk
};

// Whatever owns a body of the physics world: an actor, a region or a terrain
// region. The contact filter, the contact listener and the collision records
// see it through this interface and through the body's and fixtures' user
// data, which lead here.
class BodyOwner {
public:
    enum class Kind { Actor, Region, Terrain };

    explicit BodyOwner(Kind kind) : kind_(kind) {}
    // Takes the body out of the world, without telling anyone of it.
    virtual ~BodyOwner();
    BodyOwner(const BodyOwner&) = delete;
    BodyOwner& operator=(const BodyOwner&) = delete;

    Kind ownerKind() const { return kind_; }
    bool isRegionOwner() const { return kind_ == Kind::Region; }
    bool isTerrainOwner() const { return kind_ == Kind::Terrain; }

    // The id in the scene (-1 until given), the actor type's id (-1 without a
    // type) and the actor's collision group.
    virtual int32_t ownerID() const = 0;
    virtual int32_t ownerTypeID() const { return -1; }
    virtual int32_t ownerGroupID() const = 0;
    virtual bool isRecycled() const { return false; }
    virtual bool deliversCollisions() const { return true; }
    // The scene position of the origin point and the box's size, in pixels.
    struct Placement {
        double realX = 0, realY = 0, width = 0, height = 0;
    };
    virtual Placement placement() const { return {}; }
    // A region learns of actors entering and leaving it; others ignore this.
    virtual void addActor(BodyOwner&) {}
    virtual void removeActor(BodyOwner&) {}

    // Null once the owner dropped them (a destroyed actor).
    ContactTables* contactTables() { return tables_.get(); }
    // Drops the tables, handing the points of every record back to their pool.
    void dropContactTables();
    // Drops them and starts with empty ones.
    void resetContactTables() {
        dropContactTables();
        tables_ = std::make_unique<ContactTables>();
    }

    b2Body* body() const { return body_; }
    PhysicsWorld* bodyWorld() const { return world_; }
    // This owner as a shared reference, and as the object scripts see; null
    // when it is not shared or is being destroyed.
    virtual std::shared_ptr<BodyOwner> ownerRef() = 0;
    virtual base::ObjectRef ownerObject() = 0;

protected:
    // Told whenever the world gives the owner its body or takes it away
    // (null), so that an owner may keep its own reference in step.
    virtual void bodyChanged(b2Body*) {}

private:
    friend class PhysicsWorld;
    void attach(b2Body* body, PhysicsWorld* world) {
        body_ = body;
        world_ = world;
        bodyChanged(body);
    }
    Kind kind_;
    std::unique_ptr<ContactTables> tables_ = std::make_unique<ContactTables>();
    b2Body* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace trelvox::models::physics
