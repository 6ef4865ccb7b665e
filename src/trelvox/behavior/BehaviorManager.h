#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "trelvox/behavior/Behavior.h"
#include "trelvox/engine/BehaviorPort.h"

namespace trelvox::behavior {

// The behaviours of one owner in the order they were added: starts their
// scripts, enables and disables them, reads and writes their attributes by
// name and delivers messages by name. A name added twice stays twice in the
// list; lookups by name find the later one.
//
// Outside release mode a message that reaches scripts none of which has a
// member of its name is traced, once per message name among the managers
// that share one set of names (those of one factory: the whole run). A say
// to a behaviour the owner lacks or has disabled reaches no script.
class BehaviorManager : public eng::BehaviorSet {
public:
    using MessageNames = std::unordered_set<std::string>;

    explicit BehaviorManager(std::shared_ptr<MessageNames> unanswered = std::make_shared<MessageNames>())
        : unanswered_(std::move(unanswered)) {}

    std::vector<std::shared_ptr<Behavior>> behaviors;
    std::unordered_map<std::string, std::shared_ptr<Behavior>> cache;

    void add(std::shared_ptr<Behavior> behavior);
    void addBehavior(const base::ObjectRef& behavior) override { add(std::dynamic_pointer_cast<Behavior>(behavior)); }
    bool isDestroyed() const { return destroyed_; }

    void initScripts() override;
    void destroy() override;
    bool hasBehavior(const std::string& name) const override;
    void enableBehavior(const std::string& name) override;
    void disableBehavior(const std::string& name) override;
    bool isBehaviorEnabled(const std::string& name) const override;
    void enableAllBehaviors() override;
    base::Value getAttribute(const std::string& behaviorName, const std::string& attributeName) override;
    void setAttribute(const std::string& behaviorName, const std::string& attributeName,
                      const base::Value& value) override;
    base::Value call(const std::string& msg, const base::ValueList& args) override;
    base::Value call2(const std::string& behaviorName, const std::string& msg, const base::ValueList& args) override;
    void pauseTweens() override;
    void unpauseTweens() override;

private:
    std::shared_ptr<Behavior> named(const std::string& name) const;
    // Whether an unanswered message is to be traced: the first time its name
    // goes unanswered, and only while tracing is on.
    bool firstUnanswered(const std::string& msg);
    bool destroyed_ = false;
    std::shared_ptr<MessageNames> unanswered_;
};

}  // namespace trelvox::behavior
