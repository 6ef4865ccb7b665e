// The image statics as scripts reach them: one autoscale flag for the API.

#include <gtest/gtest.h>

#include "trelvox/behavior/Script.h"

namespace trelvox::behavior {
namespace {

TEST(ScriptImagesTest, ScriptsReachTheImageOperationsUnderTheirScale) {
    engine::Engine::SCALE = 2;
    Script::imageApiAutoscale = true;
    auto image = Script::newImage(3, 2);
    EXPECT_EQ(image->width(), 6);
    Script::imageSetPixel(image, 0, 0, 0x00FF00);
    EXPECT_EQ(Script::imageGetPixel(image, 0, 0), 0x00FF00u);
    Script::imageApiAutoscale = false;
    EXPECT_EQ(Script::newImage(3, 2)->width(), 3);
    Script::resetStatics();
    EXPECT_TRUE(engine::graphics::ImageData::autoscale);
    EXPECT_EQ(Script::getOrderForImage(nullptr), -1);
    engine::Engine::SCALE = 1;
}

}  // namespace
}  // namespace trelvox::behavior
