// The scene's backdrop and layer stack from scripts: the colour behind
// everything, scrolling and parallax, and layers added while the scene runs.
#include <gtest/gtest.h>

#include "support/ScriptEngine.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/TileLayer.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"
#include "trelvox/models/scene/layers/ScrollingBitmap.h"

namespace {

using trelvox::behavior::Script;
using trelvox::models::scene::Layer;
using trelvox::models::scene::layers::BackgroundLayer;
using trelvox::testing::ScriptEngine;

// Changes the backdrop and the layer stack of a running scene through script calls, then reads the
// outcome from the engine's own layers. The fixture starts a scene with two regular layers; the
// tests add tile layers or backgrounds, find them again by name and check their ids, grids and
// speeds. Calls that do not suit a layer's kind are made too, to show that they leave it
// unchanged.
class ScriptLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ids 0 and 3 leave a gap, so the tests can tell a next id taken from the highest one,
        // 4, from one taken from the number of layers, 2.
        s.scene("[]", R"(, "tileSize": [8, 8], "layers": [{"id": 0, "name": "Front"}, {"id": 3, "name": "Back"}])");
        s.start();
    }
    // Adds the background and then looks it up by name. The result is null if no such layer exists
    // or it is of another kind, so callers check it first.
    std::shared_ptr<BackgroundLayer> addSky(const std::string& name) {
        auto image = std::make_shared<platform::display::BitmapData>(16, 8, true, 0xFF4080C0);
        Script::addBackgroundFromImage(image, true, name, 0);
        return std::dynamic_pointer_cast<BackgroundLayer>(s.engine->getLayerByName(name, false));
    }
    ScriptEngine s;
};

TEST_F(ScriptLayersTest, TheColourBackgroundIsPlainAGradientOrNone) {
    auto& drawing = s.engine->colorLayer->graphics();
    Script::setColorBackground(0xFF0000);
    const auto plain = drawing.commands().size();
    EXPECT_GT(plain, 0u);
    Script::setColorBackground(0xFF0000, 0x0000FF);
    EXPECT_GT(drawing.commands().size(), 0u);
    // The gradient was drawn just before, so an empty drawing shows that this call removed it.
    Script::setColorBackground(-2, 0x0000FF);
    EXPECT_TRUE(drawing.empty()) << "no colour at all, whatever the second";
}

TEST_F(ScriptLayersTest, AddedTileLayersTakeTheNextIdsAndCoverTheScene) {
    Script::addTileLayer("Extra", 1);
    Script::addTileLayer("More", 0);
    auto extra = std::dynamic_pointer_cast<Layer>(s.engine->getLayerByName("Extra", false));
    auto more = std::dynamic_pointer_cast<Layer>(s.engine->getLayerByName("More", false));
    ASSERT_TRUE(extra && more);
    // The ids follow the order of the calls, 3 + 1 = 4 and then 5, whatever the last argument of
    // addTileLayer was.
    EXPECT_EQ(extra->ID, 4);
    EXPECT_EQ(more->ID, 5);
    ASSERT_TRUE(extra->tiles);
    // The grid comes from the scene's size and its tiles: 64 / 8 gives 8 columns and 48 / 8 gives
    // 6 rows.
    EXPECT_EQ(extra->tiles->numCols, 64 / 8);
    EXPECT_EQ(extra->tiles->numRows, 48 / 8);
    EXPECT_EQ(Script::getTileLayerAt(extra.get()), extra->tiles);
    EXPECT_EQ(extra->scrollFactorX, 1);
    auto& interactive = s.engine->interactiveLayers;
    EXPECT_NE(std::find(interactive.begin(), interactive.end(), more), interactive.end());
    EXPECT_EQ(Script::getTopLayer(), s.engine->getTopLayer());
    EXPECT_EQ(Script::getBottomLayer(), s.engine->getBottomLayer());
    EXPECT_EQ(Script::getMiddleLayer(), s.engine->getMiddleLayer());
}

TEST_F(ScriptLayersTest, ScrollingReachesOnlyTheLayersOfItsKind) {
    auto sky = addSky("Sky");
    auto clouds = addSky("Clouds");
    ASSERT_TRUE(sky && clouds);
    // Backgrounds draw their ids from the same sequence as tile layers.
    EXPECT_EQ(sky->ID, 4);
    EXPECT_EQ(Script::getTileLayerAt(sky.get()), nullptr);
    auto front = s.engine->getLayerById(0, false);

    // No layer: every background; a regular layer: none.
    Script::setScrollSpeedForBackground(nullptr, 2, 3);
    // Were a regular layer treated like no layer, the 7s would replace the 2 and 3 just set on
    // both backgrounds.
    Script::setScrollSpeedForBackground(front.get(), 7, 7);
    for (auto& b : {sky, clouds}) {
        ASSERT_TRUE(b->scrollingBitmap());
        EXPECT_EQ(b->scrollingBitmap()->xVelocity, 2);
        EXPECT_EQ(b->scrollingBitmap()->yVelocity, 3);
    }
    Script::setScrollSpeedForBackground(sky.get(), 5, 6);
    EXPECT_EQ(sky->scrollingBitmap()->xVelocity, 5);
    EXPECT_EQ(clouds->scrollingBitmap()->xVelocity, 2);

    Script::setScrollFactorForLayer(front.get(), 0.5, 0.25);
    EXPECT_EQ(front->scrollFactorX, 0.5);
    EXPECT_EQ(front->scrollFactorY, 0.25);
    Script::setScrollFactorForLayer(nullptr, 9, 9);  // nothing to change
    // Neither call has an effect: the first names a regular layer, the second brings no image. The
    // sky still scrolling at 5 shows that its bitmap was left in place.
    Script::changeBackground(front.get(), "Nothing");
    Script::changeBackgroundImage(sky.get(), nullptr);
    EXPECT_EQ(sky->scrollingBitmap()->xVelocity, 5);
}

}  // namespace
