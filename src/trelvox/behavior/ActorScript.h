#pragma once

#include <string>
#include <type_traits>

#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/Script.h"

namespace trelvox::behavior {

// The base of actor behaviours and actor event scripts: a script bound to
// the actor that owns it. Its registrations are recorded on that actor, and
// its attribute "Actor" is the actor itself.
class ActorScript : public Script {
public:
    explicit ActorScript(eng::Actor* actor) : actor(actor) {}

    TRELVOX_SCRIPT_CLASS("ActorScript")

    // The owning actor, which owns this script through its behaviours.
    eng::Actor* actor;

    // Disables this behaviour on its actor.
    void disableThisBehavior() override;
    base::Value getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const base::Value& value);
    base::Value shout(const std::string& msg, const base::ValueList& args = {});

protected:
    eng::Actor* ownActor() const override { return actor; }
};

template <class T>
void ClassRegistry::addActorScript(const std::string& className) {
    add(
        className,
        [](const base::ValueList& args) -> std::shared_ptr<Script> {
            return std::make_shared<T>(args.size() > 1 ? Convert<eng::Actor*>::from(args[1]) : nullptr);
        },
        &T::table, usesOf<T>());
}

template <class T>
void ClassRegistry::add() {
    if constexpr (std::is_base_of_v<ActorScript, T>)
        addActorScript<T>(T::CLASS_NAME);
    else
        addSceneScript<T>(T::CLASS_NAME);
}

}  // namespace trelvox::behavior
