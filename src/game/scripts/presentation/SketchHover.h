#pragma once

#include <string>

#include "trelvox/behavior/ActorScript.h"

namespace game::scripts {

// A help sketch shown small that, while the pointer is over it, comes to the
// front of its layer and grows to full size, and shrinks back when the
// pointer leaves.
class SketchHover : public trelvox::behavior::ActorScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_312_312_SketchCode")
    static constexpr double HOVER_SCALE = 1.0;
    static constexpr double REST_SCALE = 0.65;
    static constexpr double SECONDS = 0.3;

    using ActorScript::ActorScript;

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}
};

// The scene's tools: one block that puts an actor's centre where its
// top-left corner was.
class Tools : public trelvox::behavior::SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("Design_276_276_Tools")

    static void _customBlock_GlobalCenterActor(trelvox::engine::Actor* actor);

    void init() override {}
    void forwardMessage(const std::string& /*msg*/) override {}
};

}  // namespace game::scripts
