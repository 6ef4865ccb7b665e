#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game::scripts {

// The pill over the infected card that the pill bonus will heal: it centres
// itself on where it was made, pops in, pulses slowly, and on request spins
// and shrinks away.
class Pill : public trelvox::behavior::ActorScript {
public:
    static constexpr const char* CLASS_NAME = "ActorEvents_711";

    explicit Pill(trelvox::engine::Actor* actor);

    std::string typeName() const override { return CLASS_NAME; }
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table();

    bool _dying = false;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customBlock_KillPill();

private:
    template <class F>
    void later(double ms, F run);
};

void registerPill(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
