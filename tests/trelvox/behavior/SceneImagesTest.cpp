// The images of scenes as the engine switches between them: those of the
// scene switched to are decoded ahead while the leave transition runs, its
// backgrounds as it starts when the scene left lets go of as much, and
// those no scene asked for lately are let go and come back as they were.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/assets/ImagePreloader.h"
#include "support/ScriptEngine.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/background/Backgrounds.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"

namespace {

using namespace trelvox;
using platform::display::BitmapData;

class SceneImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        g.src.writePng("art/sky-1x.png", sky);
        g.src.writePng("art/sea-1x.png", BitmapData(8, 8, true, 0xFF0000FF));
        g.src.writePng("art/fish-1x.png", BitmapData(4, 4, true, 0x8000FF00));
        // Dawn and dusk weigh as much, in blocks of their own.
        g.src.writePng("art/dawn-1x.png", BitmapData(256, 256, false, 0xFF203040));
        g.src.writePng("art/dusk-1x.png", BitmapData(256, 256, false, 0xFF402010));
        g.src.write("resources/world.json", R"({"backgrounds": [
            {"id": 40, "name": "Sky", "image": "../art/sky-{scale}.png"},
            {"id": 41, "name": "Sea", "image": "../art/sea-{scale}.png"},
            {"id": 44, "name": "Dawn", "image": "../art/dawn-{scale}.png"},
            {"id": 45, "name": "Dusk", "image": "../art/dusk-{scale}.png"}],
          "actorTypes": [{"id": 42, "name": "Fish", "physics": "simple",
            "sprite": {"id": 43, "animations": [{"id": 0, "name": "swim", "image": "../art/fish-{scale}.png"}]}}]})");
        g.src.write("scenes/start.json", R"({"id": 0, "name": "Start", "size": [64, 48],
            "layers": [{"id": 0, "name": "Main"}, {"id": 1, "name": "Sky", "background": "Sky"}],
            "actors": [{"type": "Box", "layer": "Main", "x": 0, "y": 0}]})");
        g.src.write("scenes/water.json", R"({"id": 1, "name": "Water", "size": [64, 48],
            "layers": [{"id": 0, "name": "Main"}, {"id": 1, "name": "Sea", "background": "Sea"}],
            "actors": [{"type": "Fish", "layer": "Main", "x": 0, "y": 0}]})");
        g.src.write("scenes/empty.json", R"({"id": 2, "name": "Empty", "size": [64, 48]})");
        g.src.write("scenes/dawn.json", R"({"id": 3, "name": "Dawn", "size": [64, 48],
            "layers": [{"id": 0, "name": "Main"}, {"id": 1, "name": "Dawn", "background": "Dawn"}]})");
        g.src.write("scenes/dusk.json", R"({"id": 4, "name": "Dusk", "size": [64, 48],
            "layers": [{"id": 0, "name": "Main"}, {"id": 1, "name": "Dusk", "background": "Dusk"}],
            "actors": [{"type": "Fish", "layer": "Main", "x": 0, "y": 0}]})");
        g.start();
        preloader = std::make_shared<platform::assets::ImagePreloader>(models::GameAssets::source());
        models::GameAssets::setPreloader(preloader);
    }
    void TearDown() override { models::GameAssets::setPreloader(nullptr); }

    void enter(int scene) {
        g.engine->switchScene(scene);
        ASSERT_TRUE(g.engine->isTransitioning());
        for (int i = 0; i < 3 && g.engine->isTransitioning(); ++i) g.frame();
        ASSERT_EQ(g.engine->loadedSceneID(), scene);
    }
    std::shared_ptr<models::background::ImageBackground> background(int id) {
        return std::dynamic_pointer_cast<models::background::ImageBackground>(data::Data::get().resources.get(id));
    }

    BitmapData sky{8, 8, true, 0xFFFF8000};
    trelvox::testing::ScriptEngine g;
    std::shared_ptr<platform::assets::ImagePreloader> preloader;
};

TEST_F(SceneImagesTest, TheNextScenesImagesAreDecodedWhileTheOldSceneLeaves) {
    // The empty scene lets nothing go that the sea could be decoded into.
    enter(2);
    ASSERT_FALSE(data::Data::get().resources.exists(41));
    g.engine->switchScene(1);
    // Asked for at the switch: the background and the sprite of the placed actor.
    preloader->waitIdle();
    EXPECT_EQ(preloader->held(), 2u);
    EXPECT_EQ(preloader->heldBytes(), 8u * 8u * 4u + 4u * 4u * 4u);
    for (int i = 0; i < 3 && g.engine->loadedSceneID() != 1; ++i) g.frame();
    ASSERT_EQ(g.engine->loadedSceneID(), 1);
    // The scene took what was decoded for it.
    EXPECT_EQ(preloader->held(), 0u);
    ASSERT_TRUE(background(41) && background(41)->img);
    EXPECT_EQ(background(41)->img->getPixel32(7, 7), 0xFF0000FFu);
    EXPECT_TRUE(g.failures().empty());
}

TEST_F(SceneImagesTest, ABackgroundIsDecodedAsItsSceneStartsIntoWhatTheSceneLeftLetGo) {
    enter(3);
    const std::size_t mapped = platform::display::mappedPixelBytes();
    ASSERT_GE(mapped, 256u * 256u * 4u) << "dawn's pixels, in a block of their own";
    g.engine->switchScene(4);
    preloader->waitIdle();
    // Only the fish is decoded beside dawn; dusk waits for dawn's block.
    EXPECT_EQ(preloader->held(), 1u);
    EXPECT_EQ(preloader->heldBytes(), 4u * 4u * 4u);
    for (int i = 0; i < 3 && g.engine->loadedSceneID() != 4; ++i) {
        EXPECT_EQ(platform::display::mappedPixelBytes(), mapped);
        g.frame();
    }
    ASSERT_EQ(g.engine->loadedSceneID(), 4);
    EXPECT_TRUE(data::Data::get().isReleased(44));
    ASSERT_TRUE(background(45) && background(45)->img);
    EXPECT_EQ(background(45)->img->getPixel32(255, 255), 0xFF402010u);
    EXPECT_EQ(platform::display::mappedPixelBytes(), mapped) << "dusk took dawn's block: none was mapped beside it";
    EXPECT_EQ(preloader->held(), 0u);
    EXPECT_TRUE(g.failures().empty());
}

TEST_F(SceneImagesTest, ImagesNoSceneAskedForLatelyAreLetGoAndComeBack) {
    auto& data = data::Data::get();
    enter(1);
    EXPECT_TRUE(data.isReleased(40)) << "the scene that showed it has gone";
    EXPECT_FALSE(data.isReleased(41));
    enter(2);
    EXPECT_TRUE(data.isReleased(41));
    EXPECT_FALSE(data.isReleased(30)) << "a sprite stays longer";
    enter(2);
    enter(2);
    EXPECT_TRUE(data.isReleased(30)) << "the sprite of the start scene's actor";
    enter(0);
    EXPECT_FALSE(data.isReleased(30));
    EXPECT_FALSE(data.isReleased(40));
    ASSERT_TRUE(background(40)->graphicsLoaded);
    EXPECT_EQ(background(40)->img->getPixels(background(40)->img->rect()), sky.getPixels(sky.rect()));
    EXPECT_TRUE(g.failures().empty());
}

}  // namespace
