#pragma once

#include <memory>
#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace trelvox::data {
class Scene;
}

namespace game::scripts {

// A level's button on the map: "vert" while the level is open and "rouge"
// while it is locked, its best medal on its bottom edge, the level's card
// under the pointer when the level has three medals, and a click that opens
// the level or is refused. While the scene's restore is on and no level is
// reached, a click opens any level and first gives the levels below it
// three medals and every help page.
class MapButton : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_64_64_SelectionLevel")
    static constexpr int MEDAL_TYPE = 478;

    using ActorScript::ActorScript;

    std::shared_ptr<trelvox::data::Scene> _SCENE;
    double _level = 0;
    std::shared_ptr<trelvox::engine::Actor> _StarBonus;
    double _StarsNumber = 0;

    // The restore: three medals for every level below this one, all help.
    void _customBlock_Cheat();

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

private:
    void click();
    void showMedal();
};

}  // namespace game::scripts
