// Atlas requests, the physics debug view, ending the game and the colour
// filters from scripts.
#include <gtest/gtest.h>

#include "support/ScriptEngine.h"

namespace {

using trelvox::behavior::Script;
using trelvox::engine::Engine;
using trelvox::testing::ScriptEngine;
using Filter = platform::display::ColorMatrixFilter;

TEST(ScriptFilters, FixedAndComputedMatrices) {
    // The negative keeps alpha and turns each channel over.
    EXPECT_EQ(Script::createNegativeFilter()->apply(0xC80A141Eu), 0xC8F5EBE1u);
    // Grey weighs every channel by a half.
    EXPECT_EQ(Script::createGrayscaleFilter()->apply(0xFF204060u), 0xFF606060u);
    EXPECT_EQ(Script::createSepiaFilter()->matrix[4], 30);

    struct Case {
        const char* what;
        Script::FilterPtr filter;
    } identities[] = {
        {"saturation 100", Script::createSaturationFilter(100)},
        {"brightness 0", Script::createBrightnessFilter(0)},
        {"hue 0", Script::createHueFilter(0)},
    };
    for (const Case& c : identities) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < 20; ++i) EXPECT_NEAR(c.filter->matrix[i], Filter::kIdentity[i], 1e-9) << i;
    }
    EXPECT_EQ(Script::createBrightnessFilter(100)->matrix[4], 255);
    const uint32_t grey = Script::createSaturationFilter(0)->apply(0xFF204060u);
    EXPECT_EQ(grey >> 16 & 0xFF, grey >> 8 & 0xFF);
    EXPECT_EQ(grey >> 8 & 0xFF, grey & 0xFF);
    EXPECT_EQ(Script::createTintFilter(0x3366CC)->matrix, Script::createTintFilter(0x3366CC, 1)->matrix);
    EXPECT_NE(Script::createTintFilter(0x3366CC)->matrix, Filter::kIdentity);
}

// In a new process: forked after the engines of earlier tests started worker
// threads, the child's exit would wait on threads it does not have.
TEST(ScriptExit, EndsTheProcessWithStatusZero) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Script::exitGame(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

class ScriptSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.scene("[]");
        s.start();
    }
    ScriptEngine s;
};

TEST_F(ScriptSystemTest, AtlasRequestsWaitForTheNextSceneLoad) {
    Script::loadAtlas(3);
    Script::unloadAtlas(3);
    Script::loadAtlas(4);
    auto& toLoad = s.engine->atlasesToLoad;
    EXPECT_EQ(toLoad.count(3), 1u);
    EXPECT_EQ(toLoad.at(4), 4);
    EXPECT_EQ(s.engine->atlasesToUnload, (std::map<int, int>{{3, 3}}));
    EXPECT_FALSE(Script::atlasIsLoaded(3));
    EXPECT_FALSE(Script::atlasIsLoaded(99)) << "no such atlas";
}

TEST_F(ScriptSystemTest, DebugDrawingSwitchesLeaveABlankPicture) {
    ASSERT_TRUE(s.engine->debugLayer);
    auto& picture = s.engine->debugLayer->graphics();
    for (bool on : {true, true, false}) {
        picture.beginFill(0xFF0000, 1);
        picture.drawRect(0, 0, 4, 4);
        ASSERT_FALSE(picture.empty());
        on ? Script::enableDebugDrawing() : Script::disableDebugDrawing();
        EXPECT_EQ(Engine::DEBUG_DRAW, on);
        EXPECT_TRUE(picture.empty());
    }
}

}  // namespace
