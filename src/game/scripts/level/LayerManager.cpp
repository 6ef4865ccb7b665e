/*
 * Drives the opacity of two named layers. One drifts at random on a periodic task from init
 * onwards. The other follows the game attribute InfectionRatio, which is read on every update
 * while _play is set. The OK event sets _play, and either outcome clears it and gives the layer
 * its final opacity.
 */
#include "game/scripts/level/LayerManager.h"

#include "trelvox/models/scene/Layers.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;

// Layers are looked up on every use: a scene may change them.
void fade(const std::string& layerName, double alpha, double seconds) {
    if (auto layer = flow::layerNamed(layerName)) Script::fadeTileLayerTo(*layer, alpha, seconds);
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(LayerManager, Timed) {
    TRELVOX_ATTRIBUTE(_play);
    TRELVOX_ATTRIBUTE(_sceneFade);
    TRELVOX_ATTRIBUTE(_RandomFadingLayer);
    TRELVOX_METHOD(_customEvent_ButtonOk);
    TRELVOX_METHOD(_customEvent_Victory);
    TRELVOX_METHOD(_customEvent_Looser);
}

void LayerManager::init() {
    _play = false;
    // Dividing by 100.0 keeps the fraction, so a draw of 73 gives 0.73. The first fade stays at
    // 0.6 or above, later ones may go down to 0.3. Each fade lasts as long as the 4000 ms period,
    // so one ends as the next begins.
    fade(_RandomFadingLayer, randomInt(60, 100) / 100.0, 4);
    every(4000, [](LayerManager& m) { fade(m._RandomFadingLayer, randomInt(30, 100) / 100.0, 4); });
    onUpdate([](LayerManager& m) { m.shade(); });
}

double LayerManager::shadeFor(const Value& ratio) {
    // The steps are half-open: a ratio of exactly 0.2 already gives 0.5. With 3 sick cards of 12
    // the ratio is 0.25 and the layer is half opaque; from 0.75 on it is clear.
    if (ratio.isNull()) return 1;
    const double r = number(ratio);
    if (r < 0.2) return 1;
    if (r < 0.4) return 0.5;
    if (r < 0.75) return 0.25;
    return 0;
}

void LayerManager::shade() {
    if (!_play) return;
    fade(_sceneFade, shadeFor(getGameAttribute("InfectionRatio")), 0.1);
}

void LayerManager::_customEvent_ButtonOk() { _play = true; }

void LayerManager::_customEvent_Victory() {
    // _play is cleared before the final fade, because otherwise the next update would call shade
    // and replace it with the ratio's opacity.
    _play = false;
    fade(_sceneFade, 1, 0.1);
}

void LayerManager::_customEvent_Looser() {
    _play = false;
    fade(_sceneFade, 0, 0.1);
}

}  // namespace game::scripts
