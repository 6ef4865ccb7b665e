/*
 * Maps full class names to factories and member tables, from which behaviours create their
 * scripts.
 */
#include "trelvox/behavior/ClassRegistry.h"

#include "trelvox/behavior/NameOnlyClasses.h"

namespace trelvox::behavior {

ClassRegistry& ClassRegistry::scripts() {
    // Built on the first call, with the name-only classes entered first; a later add under the
    // same name replaces one of them.
    static ClassRegistry registry = [] {
        ClassRegistry r;
        registerNameOnlyClasses(r);
        return r;
    }();
    return registry;
}

void ClassRegistry::add(const std::string& className, Factory create, const MemberTable* members,
                        std::vector<int> uses) {
    std::string full = PREFIX + className;
    classes_[full] = Class{full, std::move(create), members, nullptr, std::move(uses)};
}

void ClassRegistry::add(const std::string& className, Factory create, TableOf tableOf, std::vector<int> uses) {
    std::string full = PREFIX + className;
    classes_[full] = Class{full, std::move(create), nullptr, tableOf, std::move(uses)};
}

const ClassRegistry::Class* ClassRegistry::find(const std::string& fullName) const {
    auto it = classes_.find(fullName);
    // Points into the map: adding other classes leaves it valid, but adding the same name again
    // overwrites what it points to.
    return it == classes_.end() ? nullptr : &it->second;
}

}  // namespace trelvox::behavior
