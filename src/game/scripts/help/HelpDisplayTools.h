#pragma once

#include <memory>
#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/behavior/ActorScript.h"

namespace trelvox::models::actor {
class ActorType;
}

namespace game::scripts {

// The help lookups by infection type (the virus kind, 0 to 4): the help
// panel of that kind, and the kind's name in the player's language from
// the two lists the game data may give.
class HelpDisplayTools : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_274_274_HelpDisplayTools")
    TRELVOX_SCRIPT_USES()

    explicit HelpDisplayTools(trelvox::engine::Actor* actor);

    trelvox::base::ListRef _VirusNamesEN;
    trelvox::base::ListRef _VirusNamesFR;

    void init() override {}
    void forwardMessage(const std::string& /*msg*/) override {}

    // Exact kinds only: 2.5 is no kind, and gives the panel of the rules.
    std::shared_ptr<trelvox::models::actor::ActorType> _customBlock_GetHelpDiplayFromInfectionType(
        double infectionType);
    // The entry at the type's whole part; "Unkonwn" or "Inconnu" off the
    // list, "-" in any other language.
    std::string _customBlock_GetVirusNameFromInfectionType(double infectionType);
};

}  // namespace game::scripts
