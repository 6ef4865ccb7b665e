/*
 * Gives scripts their access to members by name. Each lookup starts from the virtual
 * memberTable(), so it begins at the table of the object's own class and falls back along the base
 * tables to the one built here, which has no base. The default message and init handlers do
 * nothing.
 */
#include "trelvox/behavior/Script.h"

#include "trelvox/base/ScriptText.h"
#include "trelvox/behavior/Behavior.h"

namespace trelvox::behavior {

Script::~Script() = default;

void Script::forwardMessage(const std::string& /*msg*/) {}
void Script::init() {}

void Script::disableThisBehavior() {
    if (wrapper && engine) engine->behaviors->disableBehavior(wrapper->name);
}

const MemberTable& Script::table() {
    // Built once, on the first call; the two empty values stand in for tweenNumber's seconds and
    // easing when a call by name leaves them out.
    static const MemberTable t = [] {
        MemberTable m;
        m.field("scriptInit", &Script::scriptInit)
            .field("checkProperties", &Script::checkProperties)
            .method("forwardMessage", &Script::forwardMessage)
            .method("init", &Script::init)
            .method("disableThisBehavior", &Script::disableThisBehavior)
            .method("toInternalName", &Script::toInternalName)
            .method("clearListeners", &Script::clearListeners)
            .method("propertyChanged", &Script::propertyChanged)
            .method("tweenNumber", &Script::tweenNumber, {base::Value(), base::Value()})
            .method("abortTweenNumber", &Script::abortTweenNumber)
            .method("pauseTweens", &Script::pauseTweens)
            .method("unpauseTweens", &Script::unpauseTweens);
        addListenerMembers(m);
        return m;
    }();
    return t;
}

TRELVOX_SCRIPT_MEMBERS(SceneScript, Script) {}

base::Value Script::getByName(const std::string& name) { return memberTable().getIn(*this, weak_from_this(), name); }

base::Value Script::callByName(const std::string& name, const base::ValueList& args, bool& found) {
    return memberTable().callIn(*this, name, args, found);
}

void Script::setByName(const std::string& name, const base::Value& value) { memberTable().setIn(*this, name, value); }

// A class that binds TRELVOX_ATTRIBUTE(_level) turns "level" into "_level"; an unmapped name comes
// back unchanged.
std::string Script::toInternalName(const std::string& name) const {
    if (const std::string* member = memberTable().memberFor(name)) return *member;
    return name;
}

void Script::clearListeners() { propertyChangeListeners.clear(); }

// False once wrapper is null, so listeners that ask first go quiet.
bool Script::isEnabled() const { return wrapper && wrapper->enabled; }

}  // namespace trelvox::behavior
