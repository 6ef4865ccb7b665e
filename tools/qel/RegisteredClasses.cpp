/*
 * Answers from a class registry whether a class exists and whether an attribute would land in one
 * of its fields, using an instance of each class made on first demand and then kept.
 */
#include "RegisteredClasses.h"

#include "trelvox/behavior/Behavior.h"
#include "trelvox/behavior/MemberTable.h"
#include "trelvox/behavior/Script.h"

namespace qel {

using trelvox::behavior::ClassRegistry;
using trelvox::behavior::Script;

bool RegisteredClasses::has(const std::string& className) const { return registry_.find(className) != nullptr; }

const Script* RegisteredClasses::instance(const ClassRegistry::Class& c) const {
    auto it = made_.find(c.name);
    // A class with no create function is stored as null, so it isn't looked at again and takes()
    // answers false for it.
    if (it == made_.end()) {
        std::shared_ptr<Script> script;
        if (c.create) script = c.create({trelvox::base::Value(0), trelvox::base::Value(), trelvox::base::Value()});
        it = made_.emplace(c.name, std::move(script)).first;
    }
    return it->second.get();
}

bool RegisteredClasses::takes(const std::string& className, const std::string& attribute,
                              const std::string& type) const {
    const ClassRegistry::Class* c = registry_.find(className);
    if (!c) return false;
    const Script* script = instance(*c);
    if (!script) return false;
    auto member = trelvox::behavior::Behavior::attributeMember(*script, attribute, type);
    if (!member) return true;  // the engine does not set it: nothing is lost
    const auto* m = script->memberTable().find(*member);
    // A name missing from the member table, or one that isn't a field, is refused.
    return m && m->isField();
}

}  // namespace qel
