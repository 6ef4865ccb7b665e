#pragma once

#include <string>

#include "game/scripts/kit/Timed.h"
#include "game/scripts/level/LevelKit.h"
#include "trelvox/behavior/Script.h"

namespace game::scripts {

// Shades the infection layer by the share of sick cards while play runs
// (opaque on a healthy board, clear at the end of a lost one) and lets
// another layer drift to a new random opacity every four seconds.
class LayerManager : public Timed<LayerManager, trelvox::behavior::SceneScript> {
public:
    TRELVOX_SCRIPT_CLASS("Design_232_232_LayerManager")

    bool _play = false;
    std::string _sceneFade;
    std::string _RandomFadingLayer = "backShadow";

    void init() override;
    void forwardMessage(const std::string& /*msg*/) override {}

    void _customEvent_ButtonOk();
    void _customEvent_Victory();
    void _customEvent_Looser();

    // The opacity of the infection layer for a share of sick cards; none
    // (not set) counts as a healthy board.
    static double shadeFor(const trelvox::base::Value& ratio);

private:
    void shade();
};

}  // namespace game::scripts
