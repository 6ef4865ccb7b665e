#pragma once

#include <string>

#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The event scripts of the scenes whose events are empty: one shape for the
// whole family, made under each class's own name. They register nothing,
// answer no message and change nothing.
class EmptySceneEvents : public trelvox::behavior::SceneScript {
public:
    explicit EmptySceneEvents(std::string className) : className_(std::move(className)) {}

    std::string typeName() const override { return className_; }
    void init() override {}
    void forwardMessage(const std::string& /*msg*/) override {}

    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table();

private:
    std::string className_;
};

// Enters every empty event script of the game into the registry.
void registerEmptyEvents(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
