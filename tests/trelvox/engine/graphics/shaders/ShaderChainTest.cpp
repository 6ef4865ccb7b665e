// Shaders on the Engine: chains by combine, enabling and disabling, the
// frame through the enabled passes, and what happens without GL.

#include <gtest/gtest.h>

#include <vector>

#include "support/EngineHarness.h"
#include "support/GlTest.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/shaders/Effects.h"
#include "trelvox/engine/graphics/shaders/PostProcess.h"
#include "trelvox/engine/graphics/shaders/ShaderChain.h"
#include "trelvox/models/scene/Layers.h"

namespace trelvox::engine::graphics::shaders {
namespace {

using testing::TraceCapture;

// Links shaders with combine(), enables them on a running Engine and follows a frame through the
// passes that result. Enabling a shader fills the engine's list of passes and its shader layer
// with the whole chain, and disabling empties both. frameThrough() draws the engine once and then
// runs ShaderChain over a one-colour 8 by 4 frame, the size the harness and this configuration
// also use. The last test starts without a render context and expects enabling to be refused.
constexpr const char* kConfig = R"({"stageWidth":8,"stageHeight":4,"gameScale":1,"scales":["1x"]})";

TEST(ShaderCombineTest, ALinkThatWouldCloseALoopIsRefused) {
    auto a = std::make_shared<BasicShader>(), b = std::make_shared<BasicShader>(), c = std::make_shared<BasicShader>();
    // combine returns its argument, so the second call links b to c and the chain reads in running
    // order: a, b, c.
    EXPECT_EQ(a->combine(b)->combine(c), c);
    EXPECT_EQ(c->multipassParent, b);
    EXPECT_EQ(b->multipassParent, a);
    // The parent link owns its shader and the target link is weak. Holding the last shader
    // therefore keeps those before it alive, without a cycle of owners.
    EXPECT_EQ(a->multipassTarget.lock(), b);

    struct Refused {
        std::shared_ptr<BasicShader> from, to;
    };
    // The first three pairs point back to a shader earlier in the chain, and the last links a
    // shader to itself.
    for (const Refused& r : std::vector<Refused>{{c, a}, {c, b}, {b, a}, {a, a}}) {
        TraceCapture t;
        // A refused call returns its argument just like an accepted one, so only the trace and the
        // unchanged links reveal the refusal.
        EXPECT_EQ(r.from->combine(r.to), r.to);
        EXPECT_TRUE(t.contains("Cannot combine a shader with itself or with one before it in its chain."));
    }
    // Nothing changed.
    EXPECT_FALSE(a->multipassParent);
    EXPECT_FALSE(c->multipassTarget.lock());
    EXPECT_EQ(b->multipassTarget.lock(), c);
    // Relinking forwards is allowed: a now draws into c, b keeps its parent link.
    a->combine(c);
    EXPECT_EQ(a->multipassTarget.lock(), c);
    EXPECT_EQ(b->multipassParent, a);
}

class ShaderChainTest : public testing::GlTest {
protected:
    testing::EngineHarness harness{kConfig, 8, 4};

    // The engine's frame: a drawing pass (the first pass captures), then
    // the frame of one colour through the chain into a target.
    std::uint32_t frameThrough(engine::Engine& e, std::uint32_t colour) {
        e.draw();
        std::vector<std::uint32_t> frame(8 * 4, colour);
        testing::GlTarget target(8, 4);
        ShaderChain::get().run(frame.data(), 8, 4, 8, target.framebuffer(), 8, 4);
        return target.read()[0];
    }
};

TEST_F(ShaderChainTest, TheChainOfTheEnabledShaderRunsFirstToLastOntoTheScreen) {
    engine::Engine& e = harness.start(false);
    ASSERT_TRUE(PostProcess::isSupported());
    auto tint = std::make_shared<TintShader>(0xFF0000, 0.5);
    auto invert = std::make_shared<InvertShader>();
    tint->combine(invert);
    EXPECT_EQ(ShaderChain::get().boundary(), nullptr) << "nothing enabled";
    // Only the last shader is enabled, yet the list below starts with tint: enabling brings in the
    // shaders linked before it, in running order.
    invert->enable();
    ASSERT_TRUE(e.shaders);
    EXPECT_EQ(*e.shaders, (std::vector<std::shared_ptr<PostProcess>>{tint->model, invert->model}));
    EXPECT_EQ(e.shaderLayer->numChildren(), 2);
    EXPECT_EQ(ShaderChain::get().boundary(), e.shaderLayer.get());
    // 0x336699 tinted half to red, then inverted: the order shows.
    const std::uint32_t p = frameThrough(e, 0xFF336699u);
    const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    // Red 0x33 is 51: half towards 255 gives 153, inverted 102. Inverting first would give 204 and
    // then about 229, so a swapped order fails here.
    EXPECT_NEAR(r, 255 - (0x33 + 255) / 2, 1);
    EXPECT_NEAR(g, 255 - 0x66 / 2, 1);
    EXPECT_NEAR(b, 255 - 0x99 / 2, 1);
}

TEST_F(ShaderChainTest, EnablingOverAChainReplacesItAndDisablingTakesEveryPassOff) {
    engine::Engine& e = harness.start(false);
    auto one = std::make_shared<InvertShader>();
    auto two = std::make_shared<GrayscaleShader>();
    {
        TraceCapture t;
        one->enable();
        EXPECT_FALSE(t.contains("Enabling a shader over an existing shader. Clearing existing shader first."));
        two->enable();
        EXPECT_TRUE(t.contains("Enabling a shader over an existing shader. Clearing existing shader first."));
    }
    EXPECT_EQ(*e.shaders, std::vector<std::shared_ptr<PostProcess>>{two->model});
    EXPECT_EQ(e.shaderLayer->numChildren(), 1);
    one->disable();  // any shader's disable takes every chain off
    // After a disable the list exists but is empty; code reading it must also cope with it being
    // unset, as it is when enabling was refused.
    EXPECT_TRUE(e.shaders && e.shaders->empty());
    EXPECT_EQ(e.shaderLayer->numChildren(), 0);
    EXPECT_EQ(ShaderChain::get().boundary(), nullptr);
    TraceCapture t;
    // Nothing is enabled at this point, so the warning about replacing a chain must not come back.
    two->enable();
    EXPECT_TRUE(t.messages().empty());
    // White stays white in greyscale, while an invert pass left over from before would turn it
    // black.
    EXPECT_NEAR(int(frameThrough(e, 0xFFFFFFFFu) & 0xFF), 255, 1);
}

TEST_F(ShaderChainTest, AFailingShaderInTheChainKeepsTheFrame) {
    engine::Engine& e = harness.start(false);
    TraceCapture t;
    auto broken = std::make_shared<InlineShader>("void main() { gl_FragColor = nonsense; }");
    broken->enable();
    // The broken shader still takes its place in the chain, and the exact comparison shows that
    // its pass alters no channel, alpha included.
    EXPECT_EQ(frameThrough(e, 0xFF336699u), 0xFF336699u);
}

TEST_F(ShaderChainTest, TheHudSwapsPlacesWithTheShaderLayer) {
    engine::Engine& e = harness.start(false);
    // The positions are read from the running engine, so the test does not depend on what else the
    // root holds.
    const int shaderAt = e.root->getChildIndex(e.shaderLayer), hudAt = e.root->getChildIndex(e.hudLayer);
    e.toggleShadersForHUD();
    EXPECT_EQ(e.root->getChildIndex(e.shaderLayer), hudAt);
    EXPECT_EQ(e.root->getChildIndex(e.hudLayer), shaderAt);
    e.toggleShadersForHUD();
    EXPECT_EQ(e.root->getChildIndex(e.shaderLayer), shaderAt);
}

TEST(ShaderWithoutGlTest, AHeadlessRunReportsShadersUnsupported) {
    // GLUtil keeps its state between tests, so it is reset here lest an earlier test with GL
    // decide the answer.
    GLUtil::resetForTests();
    testing::EngineHarness harness(kConfig, 8, 4);
    engine::Universal::engineServices = {};
    // The harness's own start is bypassed: a fresh Universal goes onto the stage and
    // preloaderComplete is called by hand, with no render context in place.
    harness.universal = std::make_shared<engine::Universal>();
    harness.stage->addChild(harness.universal);
    TraceCapture t;
    harness.universal->preloaderComplete();  // no render context
    EXPECT_TRUE(t.contains("WARNING: Unexpectedly running without a GL context."));
    EXPECT_FALSE(PostProcess::isSupported());
    auto blur = std::make_shared<BlurShader>();
    blur->setProperty("radius", 3.0);  // no program to take it
    EXPECT_EQ(blur->getProperty("radius"), -1);
    blur->enable();
    EXPECT_TRUE(t.contains("Shaders are not supported on this platform."));
    // Enabling gives up before it makes the list, so the list is unset here and not merely empty.
    EXPECT_FALSE(engine::Engine::engine->shaders);
}

}  // namespace
}  // namespace trelvox::engine::graphics::shaders
