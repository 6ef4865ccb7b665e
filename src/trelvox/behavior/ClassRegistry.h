#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/base/Value.h"

namespace trelvox::base {
template <class Self>
class MemberTableOf;
}  // namespace trelvox::base

namespace trelvox::behavior {

class Script;
using MemberTable = base::MemberTableOf<Script>;

// The script classes the engine can create by name: the full name
// ("scripts." + class name) to a factory and the class's member table. It is
// filled by one explicit list of registrations (the game's and the tests'),
// never by static initialisers.
class ClassRegistry {
public:
    static constexpr const char* PREFIX = "scripts.";

    // Made from the argument list the behaviour passes: (0, empty) for a
    // scene script, (0, the owning actor, empty) for an actor script.
    using Factory = std::function<std::shared_ptr<Script>(const base::ValueList& args)>;
    // A class's static table accessor, which builds the table on its first call.
    using TableOf = const MemberTable& (*)();
    struct Class {
        std::string name;  // full name
        Factory create;
        // The member table: one built already, or the accessor that builds
        // it when it is first asked for.
        const MemberTable* table = nullptr;
        TableOf tableOf = nullptr;
        const MemberTable* members() const { return table ? table : tableOf ? &tableOf() : nullptr; }
        // The resources it asks for by number (TRELVOX_SCRIPT_USES).
        std::vector<int> uses;
    };

    // What a class declares it uses by number; none when it declares nothing.
    template <class T>
    static std::vector<int> usesOf() {
        if constexpr (requires { T::usedResources(); })
            return T::usedResources();
        else
            return {};
    }

    // The registry of the process.
    static ClassRegistry& scripts();

    // Enters the class under "scripts." + className; one already there under
    // that name is replaced. A class whose table is static gives its
    // accessor: the tables of the classes a run never makes are never built.
    void add(const std::string& className, Factory create, const MemberTable* members, std::vector<int> uses = {});
    void add(const std::string& className, Factory create, TableOf tableOf, std::vector<int> uses = {});
    // A scene script class: made from no argument.
    template <class T>
    void addSceneScript(const std::string& className) {
        add(
            className, [](const base::ValueList&) -> std::shared_ptr<Script> { return std::make_shared<T>(); },
            &T::table, usesOf<T>());
    }

    // An actor script class: made with the actor the argument list gives,
    // null when its second element is no actor.
    template <class T>
    void addActorScript(const std::string& className);

    // The class T under its CLASS_NAME: an actor script when it derives
    // from ActorScript, else a scene script. Defined with ActorScript.
    template <class T>
    void add();

    // The class of a full name, or null.
    const Class* find(const std::string& fullName) const;
    // Every class, by full name.
    const std::map<std::string, Class>& classes() const { return classes_; }
    std::size_t size() const { return classes_.size(); }
    bool empty() const { return classes_.empty(); }

private:
    std::map<std::string, Class> classes_;
};

}  // namespace trelvox::behavior
