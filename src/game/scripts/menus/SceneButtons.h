#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game::scripts {

// A button that leads straight to another scene: lit while the pointer is
// over it, and on a press the click, a swell and black half-second fades
// to its scene. One class for the family, each member under its own name
// with its own look and target.
class SceneButton : public trelvox::behavior::ActorScript {
public:
    struct Kind {
        const char* className;
        double restAlpha;
        bool setsRestScale;  // 0.95 at creation
        bool centred;        // on the scene's width
        bool endsPlay;       // GamePlay false first; listeners press, enter, leave; the leave dims at once
        bool exitsScene;     // "ExitScene" after the click
        double pressScale;
        bool pressFades;  // to 1 over the press
        int targetScene;
    };
    static const Kind LEVEL_SELECT, END_OF_STORY, CLOSING_STORY, TITLE;

    SceneButton(trelvox::engine::Actor* actor, const Kind& kind) : ActorScript(actor), kind_(&kind) {}

    std::string typeName() const override { return kind_->className; }
    TRELVOX_SCRIPT_TABLE()

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

private:
    void press();
    const Kind* kind_;
};

// A button that only grows while the pointer is over it.
class HoverGrowButton : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("ActorEvents_332")

    using ActorScript::ActorScript;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// Enters the scene button under each of its kinds' names.
void registerSceneButtons(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
