#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game::scripts {

// Moves its actor back and forth along one axis between two limits set
// around the actor's centre when the behaviour starts: turned back at full
// speed once its centre has passed a limit, sent away from the side a
// contact hits, and its range drawn when the scene's "Game Debugger" asks.
// The horizontal and the vertical mover are this one class on two axes.
class BackAndForth : public trelvox::behavior::ActorScript {
public:
    // What differs between the two movers.
    struct Axis {
        const char* className;
        bool vertical;
        const char* lowerName;  // the distance to the lower limit: display name and field
        const char* lowerField;
        const char* upperName;
        const char* upperField;
    };
    static const Axis HORIZONTAL;
    static const Axis VERTICAL;

    BackAndForth(trelvox::engine::Actor* actor, const Axis& axis);

    std::string typeName() const override { return axis_.className; }
    const trelvox::behavior::MemberTable& memberTable() const override { return tableOf(axis_); }
    static const trelvox::behavior::MemberTable& tableOf(const Axis& axis);

    // In the engine's velocity unit: 10 is 100 pixels a second.
    double _Speed = 10;
    double lowerDistance = 100;
    double upperDistance = 100;
    // The factor of the speed that init sets: positive goes towards the upper limit.
    double _InitialDirection = 0;
    bool _ChangeDirectiononCollision = true;
    // The limits of the actor's centre, in scene pixels; set by init.
    double _Start = 0;
    double _End = 0;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

private:
    double centre() const;
    void setVelocity(double v);
    void turnAtLimits();
    void turnAtContact(const trelvox::base::Value& collision);
    void drawRange(const trelvox::base::Value& g);

    const Axis& axis_;
};

// Enters both movers into the registry.
void registerBackAndForth(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
