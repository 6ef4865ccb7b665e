#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "trelvox/engine/Engine.h"

namespace app {

// The Engine's way to the data registry and the game model, reading the data
// files of one game folder.
class GameData final : public trelvox::engine::GameDataPort {
public:
    explicit GameData(const std::filesystem::path& gameFolder);

    void open() override;
    bool hasScene(int sceneID) const override;
    std::vector<int> activeAtlases() const override;
    trelvox::base::MapRef gameAttributes() const override;
    void loadScene(int sceneID) override;
    void unloadScene(int sceneID) override;
    void reset() override;

private:
    std::shared_ptr<const platform::assets::AssetSource> files_;
};

}  // namespace app
