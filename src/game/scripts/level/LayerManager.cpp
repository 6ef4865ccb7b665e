#include "game/scripts/level/LayerManager.h"

#include "trelvox/models/scene/Layers.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::MemberTable;
using trelvox::behavior::Script;

// Layers are looked up on every use: a scene may change them.
void fade(const std::string& layerName, double alpha, double seconds) {
    if (auto layer = flow::layerNamed(layerName)) Script::fadeTileLayerTo(*layer, alpha, seconds);
}

}  // namespace

LayerManager::LayerManager() {
    nameMap.set("play", "_play");
    nameMap.set("sceneFade", "_sceneFade");
    nameMap.set("RandomFadingLayer", "_RandomFadingLayer");
}

const MemberTable& LayerManager::table() {
    static const MemberTable t = [] {
        MemberTable m(&SceneScript::table());
        m.field("_play", &LayerManager::_play)
            .field("_sceneFade", &LayerManager::_sceneFade)
            .field("_RandomFadingLayer", &LayerManager::_RandomFadingLayer)
            .method("_customEvent_ButtonOk", &LayerManager::_customEvent_ButtonOk)
            .method("_customEvent_Victory", &LayerManager::_customEvent_Victory)
            .method("_customEvent_Looser", &LayerManager::_customEvent_Looser)
            .method("init", &LayerManager::init)
            .method("forwardMessage", &LayerManager::forwardMessage);
        return m;
    }();
    return t;
}

void LayerManager::init() {
    _play = false;
    fade(_RandomFadingLayer, randomInt(60, 100) / 100.0, 4);
    every(4000, [](LayerManager& m) { fade(m._RandomFadingLayer, randomInt(30, 100) / 100.0, 4); });
    onUpdate([](LayerManager& m) { m.shade(); });
}

double LayerManager::shadeFor(const Value& ratio) {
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
    _play = false;
    fade(_sceneFade, 1, 0.1);
}

void LayerManager::_customEvent_Looser() {
    _play = false;
    fade(_sceneFade, 0, 0.1);
}

void registerLayerManager(trelvox::behavior::ClassRegistry& registry) {
    registry.addSceneScript<LayerManager>(LayerManager::CLASS_NAME);
}

}  // namespace game::scripts
