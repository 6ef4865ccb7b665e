#include "app/GameData.h"

#include "trelvox/io/data/Data.h"
#include "trelvox/models/Font.h"
#include "trelvox/models/actor/Animation.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/io/data/GameModel.h"
#include "trelvox/io/data/Scene.h"

namespace app {

using trelvox::io::data::Data;
using trelvox::io::data::GameModel;

GameData::GameData(const std::filesystem::path& gameFolder)
    : files_(std::make_shared<platform::assets::FileAssetSource>(gameFolder)) {}

void GameData::open() {
    trelvox::models::GameAssets::setSource(files_);
    Data::get();
    GameModel::get().loadScenes();
}

bool GameData::hasScene(int sceneID) const {
    // Asking must not build the model: before open() no scene is known.
    if (!GameModel::exists()) return false;
    const auto& scenes = GameModel::get().scenes;
    auto it = scenes.find(sceneID);
    return it != scenes.end() && it->second;
}

std::vector<int> GameData::activeAtlases() const {
    std::vector<int> ids;
    if (!GameModel::exists()) return ids;
    for (const auto& [id, atlas] : GameModel::get().atlases)
        if (atlas && atlas->active) ids.push_back(id);
    return ids;
}

trelvox::base::MapRef GameData::gameAttributes() const {
    return GameModel::exists() ? GameModel::get().gameAttributes : nullptr;
}

void GameData::loadScene(int sceneID) { GameModel::get().scenes.at(sceneID)->load(); }

void GameData::unloadScene(int sceneID) {
    if (!GameModel::exists()) return;
    const auto& scenes = GameModel::get().scenes;
    auto it = scenes.find(sceneID);
    if (it != scenes.end() && it->second) it->second->unload();
}

void GameData::reset() {
    // In the order a whole-game reload resets them: the default font, the game
    // model, the shared animation timers, then the registry.
    trelvox::models::Font::resetStatics();
    GameModel::resetStatics();
    trelvox::models::actor::Animation::resetStatics();
    Data::resetStatics();
}

}  // namespace app
