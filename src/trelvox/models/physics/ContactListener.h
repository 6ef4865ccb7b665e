#pragma once

#include <box2d/box2d.h>

#include <cstdint>

namespace trelvox::models::physics {

class PhysicsWorld;

// The engine's contact listener. It numbers every contact as it begins and
// files it with the two actors, or, when one side is a region, tells the
// region of the actor; when the contact ends it undoes that. The engine and
// the actors call endContact themselves too, for every contact of a body they
// retire, touching or not.
class B2ContactListener {
public:
    // The number the next contact to begin gets; counts up for the life of
    // the process and wraps around after 2^31 - 1.
    static inline int32_t KEY_LOCK = 0;

    static void beginContact(PhysicsWorld& world, b2Contact* contact);
    static void endContact(PhysicsWorld& world, b2Contact* contact);
    // Hands the contact to the collision-response table.
    static void preSolve(b2Contact* contact);
    // endContact for every contact in the body's contact list.
    static void endContacts(PhysicsWorld& world, b2Body* body);
};

}  // namespace trelvox::models::physics
