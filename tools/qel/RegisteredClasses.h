#pragma once

#include <map>
#include <memory>
#include <string>

#include "compiler/ScriptClasses.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace qel {

// The behaviour classes of a registry, as the compiler asks for them. An
// attribute is looked up the way the engine sets it: on an instance of the
// class (made without an actor, as the engine may make one), through the
// instance's name map, in the class's member table.
class RegisteredClasses : public compiler::ScriptClasses {
public:
    explicit RegisteredClasses(const trelvox::behavior::ClassRegistry& registry) : registry_(registry) {}

    bool has(const std::string& className) const override;
    bool takes(const std::string& className, const std::string& attribute, const std::string& type) const override;

private:
    const trelvox::behavior::Script* instance(const trelvox::behavior::ClassRegistry::Class& c) const;

    const trelvox::behavior::ClassRegistry& registry_;
    mutable std::map<std::string, std::shared_ptr<trelvox::behavior::Script>> made_;
};

}  // namespace qel
