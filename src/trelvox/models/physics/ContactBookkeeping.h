#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "trelvox/models/physics/BodyOwner.h"

namespace trelvox::models::actor {
class Collision;
}

namespace trelvox::models::physics {

// An actor's side of the rigid-body contacts: the tables the contact listener
// fills, and the collision records made from them each step.
class ContactBookkeeping {
public:
    // The world manifold every contact evaluation fills.
    static inline b2WorldManifold manifold{};

    // Store the contact under its key (and count it), or take it out: a
    // record made for it goes, its points back to their pool. Tables that do
    // not exist (null) do nothing.
    static void addContact(ContactTables* tables, int32_t key, b2Contact* contact);
    static void removeContact(ContactTables* tables, int32_t key);
    static void addRegionContact(ContactTables* tables, int32_t key, b2Contact* contact);
    static void removeRegionContact(ContactTables* tables, int32_t key);

    // Makes a record for every new body contact of the owner and refreshes
    // the points of the known ones, then hands each record whose two actors
    // both handle collisions to `deliver`, in key order. `deliver` may end
    // contacts, and even the owner's tables.
    using Deliver = std::function<void(const std::shared_ptr<actor::Collision>&)>;
    static void handleCollisions(BodyOwner& self, const Deliver& deliver);

    static void resetStatics() { manifold = b2WorldManifold{}; }

private:
    static std::shared_ptr<actor::Collision> newRecord(BodyOwner& self, b2Contact* contact);
    // Sets the record's points and its side and kind flags from the contact
    // as it stands.
    static void describe(BodyOwner& self, actor::Collision& record, b2Contact* contact);
};

}  // namespace trelvox::models::physics
