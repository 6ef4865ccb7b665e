#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/behavior/Attribute.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/EngineNames.h"
#include "trelvox/engine/BehaviorPort.h"

namespace trelvox::behavior {

class Script;

// One behaviour attached, with its attribute values, to an actor or to the
// scene. It finds its script class by name when it is made; initScript
// creates the script, gives it its attributes and runs its init.
class Behavior : public base::Object {
public:
    static constexpr const char* ACTOR = "actor";

    Behavior(eng::BehaviorParent parent, Engine* engine, int32_t ID, std::string name, std::string classname,
             bool enabled, bool drawable, AttributeMap attributes, std::string type, bool isEvent);
    ~Behavior() override;
    Behavior(const Behavior&) = delete;
    Behavior& operator=(const Behavior&) = delete;

    std::string typeName() const override { return "Behavior"; }
    std::string toString() const override { return name; }

    eng::BehaviorParent parent;
    Engine* engine;
    // Receives messages by name and runs its listeners.
    bool enabled;
    bool drawable;
    bool isEvent;
    int32_t ID;
    std::string name;
    // "actor" for an actor's behaviour; any other text is the scene's.
    std::string type;
    std::string classname;
    // The class registered under classname; none when there is none (or no engine).
    std::optional<ClassRegistry::Class> cls;
    std::shared_ptr<Script> script;
    AttributeMap attributes;

    // Creates the script and sets its attributes; unless ignoreInit, runs its init.
    void initScript(bool ignoreInit = false);
    // Gives the script every attribute that is not hidden.
    void initAttributes();
    // The member of the script that initAttributes sets for an attribute of
    // that name and type; none for one it leaves alone (a joint, or the actor
    // an actor script keeps). A member the script does not have is an
    // attribute whose value is lost.
    static std::optional<std::string> attributeMember(const Script& script, const std::string& fieldName,
                                                      const std::string& type);

private:
    void usePlaceholder();
};

}  // namespace trelvox::behavior
