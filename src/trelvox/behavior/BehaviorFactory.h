#pragma once

#include <memory>
#include <string>
#include <unordered_set>

#include "trelvox/behavior/EngineNames.h"
#include "trelvox/engine/BehaviorPort.h"

namespace trelvox::behavior {

// The engine's factory of behaviours: behaviour managers, filled from the
// data's behaviour instances with the definitions of the data registry.
// Its managers share one set of the message names traced as unanswered, so
// that each is traced once in the run.
class BehaviorFactory : public eng::BehaviorFactory {
public:
    std::shared_ptr<eng::BehaviorSet> newSet() override;
    void initBehaviors(eng::BehaviorSet& set, const models::BehaviorMapRef& values, const eng::BehaviorParent& parent,
                       bool initialize) override;
    std::vector<int> resourcesUsedBy(const std::string& classname) const override;

private:
    std::shared_ptr<std::unordered_set<std::string>> unanswered_ = std::make_shared<std::unordered_set<std::string>>();
};

// Makes this library the engine's maker of behaviours. The executable and
// the tests that run scripts call it once before an engine starts.
void install();

}  // namespace trelvox::behavior
