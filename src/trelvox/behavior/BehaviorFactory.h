#pragma once

#include <memory>

#include "trelvox/behavior/EngineNames.h"
#include "trelvox/engine/BehaviorPort.h"

namespace trelvox::behavior {

// The engine's factory of behaviours: behaviour managers, filled from the
// data's behaviour instances with the definitions of the data registry.
class BehaviorFactory : public eng::BehaviorFactory {
public:
    std::shared_ptr<eng::BehaviorSet> newSet() override;
    void initBehaviors(eng::BehaviorSet& set, const models::BehaviorMapRef& values, const eng::BehaviorParent& parent,
                       bool initialize) override;
    std::vector<int> resourcesUsedBy(const std::string& classname) const override;
};

// Makes this library the engine's maker of behaviours. The executable and
// the tests that run scripts call it once before an engine starts.
void install();

}  // namespace trelvox::behavior
