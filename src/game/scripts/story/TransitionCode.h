#pragma once

#include <memory>
#include <string>

#include "trelvox/behavior/Script.h"

namespace game::scripts {

// The behaviour of a transition scene: a title and a date in the player's
// language over the scene for 2.5 seconds, then black fades to the next scene.
class TransitionCode : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_306_306_TransitionCode")
    static constexpr int TEXT_ACTOR_TYPE = 537;
    static constexpr int SHOW_MS = 2500;
    static constexpr double FADE_SECONDS = 1.5;

    std::shared_ptr<trelvox::engine::Actor> _DateActor;
    std::shared_ptr<trelvox::engine::Actor> _TitleActor;
    std::string _TitleText_EN;
    std::string _DateTexte_EN;
    std::shared_ptr<trelvox::data::Scene> _NextScene;
    std::string _TitleTextFR;
    std::string _DateTextFR;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
