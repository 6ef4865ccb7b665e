#pragma once

// Stand-ins that a test registers under a class's name, so that a script can
// be tested without its neighbours: each answers the members other scripts
// call on it with a given result and records every call.
//
//   game::testing::registerStubs(ClassRegistry::scripts(),
//                                {{"TestLevelNumber", false, {{"_customBlock_GetLevelNumber", Value(0)}}}});
//   ...
//   StubState::answer("TestLevelNumber", "_customBlock_GetLevelNumber", Value(7));
//   EXPECT_EQ(StubState::log().size(), 1u);

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trelvox/base/Value.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/ValueConvert.h"
#include "trelvox/behavior/MemberTable.h"
#include "trelvox/behavior/Script.h"

namespace game::testing {

// One stand-in class: its name, where it attaches, and its members with
// what each answers. A name starting "_customBlock_" or "_customEvent_" is
// a member function; any other is a field holding that value.
struct StubClass {
    std::string className;
    bool actor;  // an actor behaviour or event script; else the scene's
    std::vector<std::pair<std::string, trelvox::base::Value>> members;
};

// The state every stand-in shares, whichever base it has.
class StubState {
public:
    struct Call {
        std::string className;
        std::string member;
        trelvox::base::ValueList args;
    };

    StubState(const StubClass& cls, const trelvox::behavior::MemberTable& table) : class_(&cls), table_(&table) {
        for (const auto& [name, value] : cls.members)
            if (!isFunctionMember(name)) fields[name] = value;
    }
    virtual ~StubState() = default;

    const StubClass& stubClass() const { return *class_; }
    const trelvox::behavior::MemberTable& stubTable() const { return *table_; }
    // The fields' values, by field name.
    std::map<std::string, trelvox::base::Value> fields;
    // The calls this instance answered, in order.
    std::vector<Call> calls;

    // Every stand-in's calls, in order, until clearLog.
    static std::vector<Call>& log() { return theLog().calls; }
    // Makes every instance of the class answer the member with `answer`
    // from now on; a function value is called with the arguments and its
    // result answered. Until clearLog.
    static void answer(const std::string& className, const std::string& member, trelvox::base::Value answer) {
        theLog().answers[{className, member}] = std::move(answer);
    }
    // Forgets the log and the answers set with answer().
    static void clearLog() {
        theLog().calls.clear();
        theLog().answers.clear();
    }

    trelvox::base::Value called(const std::string& member, const trelvox::base::ValueList& args) {
        Call call{class_->className, member, args};
        calls.push_back(call);
        theLog().calls.push_back(std::move(call));
        auto& answers = theLog().answers;
        if (auto it = answers.find({class_->className, member}); it != answers.end()) {
            // Copied: the function may set another answer while it runs.
            trelvox::base::Value answer = it->second;
            return answer.isFunction() ? answer.call(args) : answer;
        }
        for (const auto& [name, value] : class_->members)
            if (name == member) return value;
        return {};
    }

    static bool isFunctionMember(const std::string& name) {
        return name.rfind("_customBlock_", 0) == 0 || name.rfind("_customEvent_", 0) == 0;
    }

private:
    struct Log {
        std::vector<Call> calls;
        std::map<std::pair<std::string, std::string>, trelvox::base::Value> answers;
    };
    static Log& theLog() {
        static Log log;
        return log;
    }

    const StubClass* class_;
    const trelvox::behavior::MemberTable* table_;
};

// A stand-in of a scene behaviour or scene event script.
class SceneStub : public trelvox::behavior::SceneScript, public StubState {
public:
    SceneStub(const StubClass& cls, const trelvox::behavior::MemberTable& table) : StubState(cls, table) {}
    std::string typeName() const override { return stubClass().className; }
    const trelvox::behavior::MemberTable& memberTable() const override { return stubTable(); }
    void init() override {}
    void forwardMessage(const std::string& /*msg*/) override {}
};

// A stand-in of an actor behaviour or actor event script.
class ActorStub : public trelvox::behavior::ActorScript, public StubState {
public:
    ActorStub(trelvox::engine::Actor* actor, const StubClass& cls, const trelvox::behavior::MemberTable& table)
        : ActorScript(actor), StubState(cls, table) {}
    std::string typeName() const override { return stubClass().className; }
    const trelvox::behavior::MemberTable& memberTable() const override { return stubTable(); }
    void init() override {}
    void forwardMessage(const std::string& /*msg*/) override {}
};

namespace stubs {

// A registered stand-in: its class and member table, kept for as long as
// the process runs, since the instances made from them point at them.
struct Registered {
    StubClass cls;
    trelvox::behavior::MemberTable table;
};

inline std::deque<Registered>& registered() {
    static std::deque<Registered> all;
    return all;
}

inline const Registered& enter(const StubClass& cls) {
    using trelvox::base::Value;
    using trelvox::base::ValueList;
    using trelvox::behavior::MemberTable;
    using trelvox::behavior::Script;
    auto& r =
        registered().emplace_back(Registered{cls, MemberTable(cls.actor ? &trelvox::behavior::ActorScript::table()
                                                                        : &trelvox::behavior::SceneScript::table())});
    for (const auto& [name, value] : r.cls.members) {
        if (StubState::isFunctionMember(name)) {
            r.table.custom(MemberTable::Member{name, {}, {}, [name = name](Script& s, const ValueList& args) {
                                                   return dynamic_cast<StubState&>(s).called(name, args);
                                               }});
        } else {
            r.table.custom(MemberTable::Member{
                name,
                [name = name](Script& s) { return dynamic_cast<StubState&>(s).fields[name]; },
                [name = name](Script& s, const Value& v) { dynamic_cast<StubState&>(s).fields[name] = v; },
                {}});
        }
    }
    if (cls.actor)
        r.table.method("init", &ActorStub::init).method("forwardMessage", &ActorStub::forwardMessage);
    else
        r.table.method("init", &SceneStub::init).method("forwardMessage", &SceneStub::forwardMessage);
    return r;
}

inline void add(trelvox::behavior::ClassRegistry& registry, const Registered& r) {
    using trelvox::base::ValueList;
    using trelvox::behavior::Script;
    const Registered* entry = &r;
    if (r.cls.actor)
        registry.add(
            r.cls.className,
            [entry](const ValueList& args) -> std::shared_ptr<Script> {
                trelvox::engine::Actor* a =
                    args.size() > 1 ? trelvox::behavior::Convert<trelvox::engine::Actor*>::from(args[1]) : nullptr;
                return std::make_shared<ActorStub>(a, entry->cls, entry->table);
            },
            &r.table);
    else
        registry.add(
            r.cls.className,
            [entry](const ValueList&) -> std::shared_ptr<Script> {
                return std::make_shared<SceneStub>(entry->cls, entry->table);
            },
            &r.table);
}

}  // namespace stubs

// Registers the given stand-ins; the classes given need not outlive the
// call. A class of the same name registered later takes its place.
inline void registerStubs(trelvox::behavior::ClassRegistry& registry, const std::vector<StubClass>& classes) {
    for (const StubClass& cls : classes) stubs::add(registry, stubs::enter(cls));
}

}  // namespace game::testing
