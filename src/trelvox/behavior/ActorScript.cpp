/*
 * Passes a script's reads, writes and shouts on to the actor it was made with, and lists these
 * calls as script members. With no actor, reads and shouts answer an empty value and writes do
 * nothing.
 */
#include "trelvox/behavior/ActorScript.h"

#include "trelvox/behavior/Behavior.h"

namespace trelvox::behavior {

TRELVOX_SCRIPT_MEMBERS(ActorScript, Script) {
    TRELVOX_FIELD(actor);
    TRELVOX_METHOD(disableThisBehavior);
    TRELVOX_METHOD(getValue);
    TRELVOX_METHOD(setValue);
    TRELVOX_METHOD(shout, {base::Value::list()});
}

void ActorScript::disableThisBehavior() {
    // The behaviour's destructor clears wrapper, so a script that outlives it does nothing here.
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
