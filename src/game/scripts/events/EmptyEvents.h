#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The event scripts of the scenes whose events are empty: one shape for the
// whole family, made under each class's own name. They register nothing,
// answer no message and change nothing.
class EmptySceneEvents : public trelvox::behavior::SceneScript {
public:
    explicit EmptySceneEvents(std::string className) : className_(std::move(className)) {}

    std::string typeName() const override { return className_; }
    void init() override {}
    void forwardMessage(const std::string& /*msg*/) override {}

    TRELVOX_SCRIPT_TABLE()

private:
    std::string className_;
};

// The event scripts of the actor types whose events are empty, in the same
// shape with an actor.
class EmptyActorEvents : public trelvox::behavior::ActorScript {
public:
    EmptyActorEvents(trelvox::engine::Actor* actor, std::string className)
        : ActorScript(actor), className_(std::move(className)) {}

    std::string typeName() const override { return className_; }
    void init() override {}
    void forwardMessage(const std::string& /*msg*/) override {}

    TRELVOX_SCRIPT_TABLE()

private:
    std::string className_;
};

// An empty actor event script that holds the one text its data gives it.
class TextValueEvents : public EmptyActorEvents {
public:
    using EmptyActorEvents::EmptyActorEvents;

    std::string _TextValue = "Hello !";

    TRELVOX_SCRIPT_TABLE()
};

// An empty actor event script that holds the one flag its data gives it.
class ActivatedEvents : public EmptyActorEvents {
public:
    using EmptyActorEvents::EmptyActorEvents;

    bool _Activated = false;

    TRELVOX_SCRIPT_TABLE()
};

// Enters every empty event script of the game into the registry.
void registerEmptyEvents(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
