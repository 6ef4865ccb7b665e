// The demo game folder the build writes, read back through the data registry,
// the game model and the scene model the engine starts from.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetSource.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/Font.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/ResourceRegistry.h"
#include "trelvox/models/Sound.h"
#include "trelvox/models/actor/Animation.h"
#include "trelvox/models/background/Backgrounds.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"
#include "trelvox/models/scene/TileLayer.h"

namespace {

using trelvox::data::Data;
using trelvox::data::GameModel;

class DemoGame : public ::testing::Test {
protected:
    void SetUp() override {
        trelvox::models::GameAssets::setSource(std::make_shared<platform::assets::FileAssetSource>(TRELVOX_DEMO_GAME));
    }
    void TearDown() override {
        GameModel::resetStatics();
        Data::resetStatics();
        trelvox::models::GameAssets::setSource(nullptr);
    }
};

TEST_F(DemoGame, OneSceneWithAColourBackgroundAndANamedLayer) {
    Data& data = Data::get();
    EXPECT_TRUE(data.resourceLookup.empty());
    EXPECT_TRUE(data.behaviorLookup.empty());
    GameModel& model = GameModel::get();
    model.loadScenes();
    // The boards are there beside it.
    ASSERT_TRUE(model.scenes.count(0));
    auto scene = model.scenes.at(0);
    EXPECT_EQ(scene->name, "Demo");

    scene->load();
    EXPECT_EQ(scene->sceneWidth, 640);
    EXPECT_EQ(scene->sceneHeight, 480);
    EXPECT_EQ(scene->tileWidth, 32);
    EXPECT_EQ(scene->tileHeight, 32);
    auto bg = std::dynamic_pointer_cast<trelvox::models::background::ColorBackground>(scene->colorBackground);
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->bgColor, 0x1F4E79);
    ASSERT_EQ(scene->layers.size(), 1u);
    auto layer = std::dynamic_pointer_cast<trelvox::models::scene::Layer>(scene->layers.at(0));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->layerName, "Main");
    EXPECT_EQ(layer->order, 0);
    EXPECT_EQ(layer->alpha(), 1.0);
    ASSERT_TRUE(layer->tiles);  // from the tile file's block, empty
    EXPECT_EQ(layer->tiles->tileCount(), 0);
    EXPECT_TRUE(scene->actors.empty());
    scene->unload();
}

class StaleFont final : public trelvox::models::BitmapFontPort {
public:
    int32_t getFontHeight() const override { return 1; }
    int32_t getTextWidth(const std::string&, int32_t, double) const override { return 1; }
};

// A whole-game reload: the next game must not measure text with the old
// default font nor step the old animations, and reads the data again.
TEST_F(DemoGame, TheGameDataResetDropsTheModelsAndTheirStatics) {
    using trelvox::models::Font;
    using trelvox::models::actor::Animation;
    Data::get();
    GameModel::get().loadScenes();
    ASSERT_TRUE(GameModel::get().scenes.count(0));
    Font::defaultFont = std::make_shared<StaleFont>();
    auto running = std::make_shared<Animation>(1, "run", nullptr, Animation::SimpleShapes{}, Animation::PhysicsShapes{},
                                               true, false, 2, 1, 0.0, 0.0, std::vector<int32_t>{10, 10}, 2, 2, 1);
    Animation::allAnimations().push_back(running);

    trelvox::data::resetGameData();
    EXPECT_FALSE(GameModel::exists());
    EXPECT_FALSE(Data::exists());
    EXPECT_EQ(trelvox::models::ResourceRegistry::installed(), nullptr) << "the models no longer reach it";
    EXPECT_EQ(Font::defaultFont, nullptr);
    EXPECT_TRUE(Animation::allAnimations().empty());

    Data::get();  // the next game reads the data again
    GameModel::get().loadScenes();
    EXPECT_TRUE(GameModel::get().scenes.count(0));
}

TEST_F(DemoGame, ConfigurationStartsOnTheDemoScene) {
    std::ifstream in(std::string(TRELVOX_DEMO_GAME) + "/config/game-config.json");
    auto config = nlohmann::json::parse(in);
    EXPECT_EQ(config.at("initSceneID"), 0);
    // Everything else as the demo's own configuration has it, with the controls of its game.json.
    std::ifstream sourceIn(std::string(TRELVOX_DEMO_SOURCES) + "/config/game-config.json");
    auto source = nlohmann::json::parse(sourceIn);
    source["keys"] = {{"left", {"LEFT"}}, {"right", {"RIGHT"}}, {"enter", {"ENTER"}}};
    EXPECT_EQ(config, source);
}

}  // namespace
