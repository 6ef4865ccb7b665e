#pragma once

// Stand-ins for game classes not written yet: each is registered under the
// class's name and answers the members other scripts call on it with a
// neutral result, recording every call, so that a script can be built and
// tested before its neighbours exist. The table of stand-ins is in
// NeighbourStubs.cpp; when a class is written, its entry leaves the table.

#include <map>
#include <string>
#include <vector>

#include "trelvox/base/Value.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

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

    StubState(const StubClass& cls, const trelvox::behavior::MemberTable& table);
    virtual ~StubState() = default;

    const StubClass& stubClass() const { return *class_; }
    const trelvox::behavior::MemberTable& stubTable() const { return *table_; }
    // The fields' values, by field name.
    std::map<std::string, trelvox::base::Value> fields;
    // The calls this instance answered, in order.
    std::vector<Call> calls;

    // Every stand-in's calls, in order, until clearLog.
    static std::vector<Call>& log();
    // Makes every instance of the class answer the member with `answer`
    // from now on; a function value is called with the arguments and its
    // result answered. Until clearLog.
    static void answer(const std::string& className, const std::string& member, trelvox::base::Value answer);
    // Forgets the log and the answers set with answer().
    static void clearLog();

    trelvox::base::Value called(const std::string& member, const trelvox::base::ValueList& args);

private:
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

// The classes the table stands in for.
const std::vector<StubClass>& stubClasses();

// Registers the given stand-ins; registerNeighbourStubs registers the
// table's. The game's real classes are registered after these, so that a
// real class always wins over a stand-in of its name.
void registerStubs(trelvox::behavior::ClassRegistry& registry, const std::vector<StubClass>& classes);
void registerNeighbourStubs(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
