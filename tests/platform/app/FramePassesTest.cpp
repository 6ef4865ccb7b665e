// Frames through GL passes in a headless run: what is painted before the
// boundary is the passes' input, what follows it is drawn over their result.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/app/Application.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace platform::app {
namespace {

// Paints the whole target green and remembers the frame it was given.
class GreenPasses : public FramePasses {
public:
    const display::DisplayObject* boundary() const override { return boundary_; }
    void run(const std::uint32_t* argb, int width, int height, int stride, unsigned target, int viewportWidth,
             int viewportHeight) override {
        firstPixel = argb[0];
        lastPixel = argb[std::size_t((height - 1) * stride + width - 1)];
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, viewportWidth, viewportHeight);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ++runs;
    }
    const display::DisplayObject* boundary_ = nullptr;
    std::uint32_t firstPixel = 0, lastPixel = 0;
    int runs = 0;
};

std::shared_ptr<display::Shape> rect(std::uint32_t rgb, double x, double y, double w, double h) {
    auto s = std::make_shared<display::Shape>();
    s->graphics().beginFill(rgb);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

TEST(FramePassesTest, TheFrameSplitsAtTheBoundary) {
    WindowConfig config;
    config.width = 8;
    config.height = 4;
    HeadlessOptions options;
    options.gl = true;
    auto app = Application::createHeadless(config, options);
    if (!app->hasGl()) GTEST_SKIP() << "no OpenGL context without a window on this machine";

    auto root = std::make_shared<display::Sprite>();
    app->stage().addChild(root);
    root->addChild(rect(0x0000FF, 0, 0, 8, 4));  // before: through the passes
    auto boundary = std::make_shared<display::Sprite>();
    root->addChild(boundary);
    root->addChild(rect(0xFF0000, 6, 2, 2, 2));  // after: over their result
    GreenPasses passes;
    app->setFramePasses(&passes);

    app->step();  // no boundary yet: shown as drawn
    EXPECT_EQ(passes.runs, 0);
    EXPECT_EQ(app->lastFrame()->getPixel32(0, 0), 0xFF0000FFu);

    passes.boundary_ = boundary.get();
    app->step();
    ASSERT_EQ(passes.runs, 1);
    EXPECT_EQ(passes.firstPixel, 0xFF0000FFu);
    EXPECT_EQ(passes.lastPixel, 0xFF0000FFu) << "what follows the boundary is not in the passes' input";
    const display::BitmapData* shown = app->lastFrame();
    EXPECT_EQ(shown->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(shown->getPixel32(7, 3), 0xFFFF0000u);
    EXPECT_TRUE(root->getChildAt(2)->visible()) << "visibility is put back";
    EXPECT_TRUE(root->getChildAt(0)->visible());

    // A boundary that is not on the stage runs no pass.
    root->removeChild(boundary);
    app->step();
    EXPECT_EQ(passes.runs, 1);
    app->setFramePasses(nullptr);
}

}  // namespace
}  // namespace platform::app
