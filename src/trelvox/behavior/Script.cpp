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

const MemberTable& SceneScript::table() {
    static const MemberTable t(&Script::table());
    return t;
}

base::Value Script::getByName(const std::string& name) {
    const MemberTable::Member* m = memberTable().find(name);
    if (!m) return {};
    if (m->isField()) return m->get(*this);
    std::weak_ptr<Script> self = weak_from_this();
    // Tables live as long as the process: the member outlasts the callable.
    return base::Value::function([self, m](const base::ValueList& args) {
        std::shared_ptr<Script> s = self.lock();
        if (!s) throw base::ScriptText("Null Function Pointer");
        return m->call(*s, args);
    });
}

base::Value Script::callByName(const std::string& name, const base::ValueList& args, bool& found) {
    found = false;
    const MemberTable::Member* m = memberTable().find(name);
    if (!m) return {};
    if (!m->isField()) {
        found = true;
        return m->call(*this, args);
    }
    base::Value v = m->get(*this);
    if (v.isNull()) return {};
    found = true;
    return v.call(args);
}

void Script::setByName(const std::string& name, const base::Value& value) {
    const MemberTable::Member* m = memberTable().find(name);
    if (!m || !m->isField()) throw base::ScriptText("Invalid field:" + name);
    m->set(*this, value);
}

std::string Script::toInternalName(const std::string& name) const {
    if (const std::string* member = nameMap.find(name)) return *member;
    return name;
}

void Script::clearListeners() { propertyChangeListeners.clear(); }

bool Script::isEnabled() const { return wrapper && wrapper->enabled; }

}  // namespace trelvox::behavior
