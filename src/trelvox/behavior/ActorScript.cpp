#include "trelvox/behavior/ActorScript.h"

#include "trelvox/behavior/Behavior.h"

namespace trelvox::behavior {

const MemberTable& ActorScript::table() {
    static const MemberTable t = [] {
        MemberTable m(&Script::table());
        m.field("actor", &ActorScript::actor)
            .method("disableThisBehavior", &ActorScript::disableThisBehavior)
            .method("getValue", &ActorScript::getValue)
            .method("setValue", &ActorScript::setValue)
            .method("shout", &ActorScript::shout, {base::Value::list()});
        return m;
    }();
    return t;
}

void ActorScript::disableThisBehavior() {
    if (wrapper && actor) actor->disableBehavior(wrapper->name);
}

base::Value ActorScript::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return actor ? actor->getValue(behaviorName, attributeName) : base::Value();
}

void ActorScript::setValue(const std::string& behaviorName, const std::string& attributeName,
                           const base::Value& value) {
    if (actor) actor->setValue(behaviorName, attributeName, value);
}

base::Value ActorScript::shout(const std::string& msg, const base::ValueList& args) {
    return actor ? actor->shout(msg, args) : base::Value();
}

}  // namespace trelvox::behavior
