#include "game/scripts/kit/NeighbourStubs.h"

#include <deque>
#include <memory>

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::ActorScript;
using trelvox::behavior::MemberTable;
using trelvox::behavior::SceneScript;
using trelvox::behavior::Script;

[[maybe_unused]] constexpr bool SCENE = false;
[[maybe_unused]] constexpr bool ACTOR = true;

// Stand-ins for the classes other scripts call that are not written yet,
// one entry per class with the members the callers use and what each
// answers: nothing for events and actions, 0, false, "" or none for
// questions. When a class is written, take its entry out.
const std::vector<StubClass> kStubs = {};

bool isFunctionMember(const std::string& name) {
    return name.rfind("_customBlock_", 0) == 0 || name.rfind("_customEvent_", 0) == 0;
}

// A registered stand-in: its class and member table, kept for as long as
// the process runs, since the instances made from them point at them.
struct Registered {
    StubClass cls;
    MemberTable table;
};

std::deque<Registered>& registered() {
    static std::deque<Registered> all;
    return all;
}

struct Log {
    std::vector<StubState::Call> calls;
    std::map<std::pair<std::string, std::string>, Value> answers;
};

Log& theLog() {
    static Log log;
    return log;
}

const Registered& enter(const StubClass& cls) {
    auto& r = registered().emplace_back(
        Registered{cls, MemberTable(cls.actor ? &ActorScript::table() : &SceneScript::table())});
    for (const auto& [name, value] : r.cls.members) {
        if (isFunctionMember(name)) {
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

void add(trelvox::behavior::ClassRegistry& registry, const Registered& r) {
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

}  // namespace

StubState::StubState(const StubClass& cls, const MemberTable& table) : class_(&cls), table_(&table) {
    for (const auto& [name, value] : cls.members)
        if (!isFunctionMember(name)) fields[name] = value;
}

std::vector<StubState::Call>& StubState::log() { return theLog().calls; }

void StubState::answer(const std::string& className, const std::string& member, Value answer) {
    theLog().answers[{className, member}] = std::move(answer);
}

void StubState::clearLog() {
    theLog().calls.clear();
    theLog().answers.clear();
}

Value StubState::called(const std::string& member, const ValueList& args) {
    Call call{class_->className, member, args};
    calls.push_back(call);
    theLog().calls.push_back(std::move(call));
    auto& answers = theLog().answers;
    if (auto it = answers.find({class_->className, member}); it != answers.end()) {
        // Copied: the function may set another answer while it runs.
        Value answer = it->second;
        return answer.isFunction() ? answer.call(args) : answer;
    }
    for (const auto& [name, value] : class_->members)
        if (name == member) return value;
    return {};
}

const std::vector<StubClass>& stubClasses() { return kStubs; }

void registerStubs(trelvox::behavior::ClassRegistry& registry, const std::vector<StubClass>& classes) {
    for (const StubClass& cls : classes) add(registry, enter(cls));
}

void registerNeighbourStubs(trelvox::behavior::ClassRegistry& registry) {
    // Built once: the game's scripts are registered again by every test.
    static const std::vector<const Registered*> table = [] {
        std::vector<const Registered*> out;
        for (const StubClass& cls : kStubs) out.push_back(&enter(cls));
        return out;
    }();
    for (const Registered* r : table) add(registry, *r);
}

}  // namespace game::scripts
