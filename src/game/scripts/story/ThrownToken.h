#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// A Zelkov token thrown up from the bottom of the special ending: a random
// toss, size and opacity, gone from sight two seconds later.
class ThrownToken : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_428")

    using ActorScript::ActorScript;

    double _randomGrow = 0;
    double _size = 0;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
