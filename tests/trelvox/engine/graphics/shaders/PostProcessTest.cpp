// One pass on llvmpipe: failing sources, uniforms by name, tweens, its clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GlTest.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/shaders/BasicShader.h"
#include "trelvox/engine/graphics/shaders/PostProcess.h"
#include "trelvox/engine/graphics/shaders/Shader.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::engine::graphics::shaders {
namespace {

using testing::TraceCapture;

// Compiles small fragment sources, draws each resulting pass over a one-colour 8 by 4 picture in
// an offscreen target and judges it by a single pixel. showing() builds a source that writes an
// expression into red, drawOver() hands the picture to the pass and renders it, and red() takes
// the channel out again, so a uniform's value comes back as a number from 0 to 255. The engine
// clock and the tween manager are static state shared by the tests, so the fixture resets both
// before and after each one.
constexpr int W = 8, H = 4;

// vTexCoord has to keep the type the vertex stage gives it; the link failure test below breaks
// exactly this with a vec3.
const std::string kPreamble = "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\n";

class PostProcessTest : public testing::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        engine::Engine::elapsedTime = 0;
        utils::motion::TweenManager::resetStatics();
    }
    void TearDown() override {
        engine::Engine::elapsedTime = 0;
        utils::motion::TweenManager::resetStatics();
    }
    // The pass over a picture of one colour; the first pixel drawn.
    std::uint32_t drawOver(PostProcess& pass, std::uint32_t colour = 0xFF336699u) {
        std::vector<std::uint32_t> frame(W * H, colour);
        testing::GlTarget target(W, H);
        // The pass must have its input before renderGL, which reads from it. One colour throughout
        // means the first pixel can stand for the whole result.
        pass.receiveFrame(frame.data(), W, H, W);
        pass.renderGL(target.framebuffer(), W, H);
        return target.read()[0];
    }
    // Pixels are 0xAARRGGBB, so red sits in bits 16 to 23: 0xFF336699 gives 0x33, or 51.
    static std::uint32_t red(std::uint32_t p) { return (p >> 16) & 0xFF; }
};

// A fragment source writing `expression` (a float in 0..1) into red.
std::shared_ptr<InlineShader> showing(const std::string& declarations, const std::string& expression) {
    // The expression is pasted in as GLSL text. A value of 0.7 ends up as about 0.7 * 255 = 178.5
    // in the pixel, which is why callers allow a difference of 1.
    return std::make_shared<InlineShader>(kPreamble + declarations + "\nvoid main() { gl_FragColor = vec4(" +
                                          expression + ", 0.0, 0.0, 1.0); }");
}

TEST_F(PostProcessTest, ASourceThatDoesNotCompileIsTracedAndTheFrameGoesThroughUnchanged) {
    TraceCapture t;
    InlineShader broken(kPreamble + "void main() { gl_FragColor = nonsense; }");
    ASSERT_FALSE(broken.model->usable());
    // Stops the test before messages()[1] could read past the end; the source is expected as the
    // second message.
    ASSERT_GE(t.messages().size(), 2u);
    EXPECT_EQ(t.messages()[1].rfind("From source:\n", 0), 0u);
    EXPECT_NE(t.messages()[1].find("nonsense"), std::string::npos);
    // After a compile failure linking is not attempted, so no link status may appear.
    for (const std::string& m : t.messages()) EXPECT_EQ(m.rfind("VALIDATE_STATUS", 0), std::string::npos);
    EXPECT_EQ(broken.model->imageUniform, -1);
    // Never a black screen: the pass hands its input on.
    EXPECT_EQ(drawOver(*broken.model), 0xFF336699u);
    // Uniforms of a program that does not exist are not remembered.
    broken.setProperty("amount", 1.0);
    // -1 is also the answer for a name that was never set, so the caller cannot tell the two
    // apart.
    EXPECT_EQ(broken.getProperty("amount"), -1);
}

TEST_F(PostProcessTest, AFailingVertexSourceStopsBeforeTheFragmentAndALinkFailureIsTraced) {
    {
        TraceCapture t;
        // The flag is false for the vertex source and true for the fragment source. Both are
        // broken, so the count of traced sources shows where compiling stopped.
        Shader s({{"void main() { nonsense; }", false}, {"void main() { also nonsense; }", true}});
        EXPECT_FALSE(s.usable());
        int sources = 0;
        // rfind with position 0 is a prefix test, and its bool result adds 0 or 1.
        for (const std::string& m : t.messages()) sources += m.rfind("From source:\n", 0) == 0;
        EXPECT_EQ(sources, 1) << "the fragment source is never compiled";
        EXPECT_EQ(s.uniform("uImage0"), -1);
        EXPECT_EQ(s.attribute("aVertex"), -1);
    }
    {
        TraceCapture t;
        // Both compile; the varying's types disagree, so linking fails.
        InlineShader mismatched("varying vec3 vTexCoord;\nvoid main() { gl_FragColor = vec4(vTexCoord, 1.0); }");
        EXPECT_FALSE(mismatched.model->usable());
        ASSERT_GE(t.messages().size(), 3u);
        const auto& m = t.messages();
        // Read from the end, since the status and the error text come last whatever was traced
        // before them.
        EXPECT_EQ(m[m.size() - 2], "VALIDATE_STATUS: 0");
        EXPECT_EQ(m.back().rfind("ERROR: ", 0), 0u);
        EXPECT_EQ(drawOver(*mismatched.model), 0xFF336699u);
    }
}

TEST_F(PostProcessTest, UniformsAreSetByNameAndReachTheProgramWhenItDraws) {
    auto s = showing("uniform float amount;", "amount");
    EXPECT_EQ(s->getProperty("amount"), -1);
    s->setProperty("amount", 0.5);
    // Both calls write the same record before anything is drawn, so the later 0.7 is the value
    // that reaches the program.
    s->setProperty("amount", 0.7);
    EXPECT_EQ(s->model->changedUniforms.size(), 2u);  // the one record, listed twice
    EXPECT_NEAR(red(drawOver(*s->model)), 0.7 * 255, 1);
    // Drawing sends the waiting uniforms and empties the list; a uniform left in it would be sent
    // again with the next frame.
    EXPECT_TRUE(s->model->changedUniforms.empty());
    // A value that is not a number is sent as 0; a name the program lacks is not kept.
    s->setProperty("amount", true);
    EXPECT_EQ(red(drawOver(*s->model)), 0u);
    EXPECT_EQ(s->getProperty("amount"), 0);
    s->setProperty("missing", 1.0);
    EXPECT_EQ(s->model->uniforms.count("missing"), 0u);

    // Each element has its own weight, so a lost one shows: with all three at 1 the sum is 0.1 +
    // 0.2 + 0.4 = 0.7, and without the last it would be 0.3.
    auto array = showing("uniform float w[3];", "w[0] * 0.1 + w[1] * 0.2 + w[2] * 0.4");
    array->setProperty("w", base::Value::list({base::Value(1.0), base::Value(1.0), base::Value(1.0)}));
    EXPECT_NEAR(red(drawOver(*array->model)), 0.7 * 255, 1);
    array->setProperty("w", base::Value::list({}));  // sends nothing: the last array stays
    EXPECT_NEAR(red(drawOver(*array->model)), 0.7 * 255, 1);
}

TEST_F(PostProcessTest, TweensMoveOnlyUniformsThatWereSetLinearlyOverEngineSteps) {
    auto s = showing("uniform float amount;", "amount");
    s->tweenProperty("amount", 1, 0.5);
    EXPECT_EQ(s->getProperty("amount"), -1);
    EXPECT_TRUE(s->model->uniformTweens.empty()) << "a uniform never set has no tween";
    s->setProperty("amount", 0.0);
    s->tweenProperty("amount", 1, 0.5);
    // 25 steps of 10 ms make 250 ms, half of the 0.5 second tween, so a linear move from 0 to 1
    // stands at 0.5.
    for (int step = 0; step < 25; ++step) utils::motion::TweenManager::update(10);
    EXPECT_DOUBLE_EQ(s->getProperty("amount"), 0.5);
    EXPECT_NEAR(red(drawOver(*s->model)), 0.5 * 255, 1);
    // Another 300 ms makes 550 ms, past the end of the tween; the value must rest on 1 and not
    // overshoot.
    for (int step = 0; step < 30; ++step) utils::motion::TweenManager::update(10);
    EXPECT_DOUBLE_EQ(s->getProperty("amount"), 1);
    // Started again from where it is, with the one tween of the name.
    s->tweenProperty("amount", 0, 1);
    // Half of the 1 second tween from 1 down to 0.
    utils::motion::TweenManager::update(500);
    EXPECT_DOUBLE_EQ(s->getProperty("amount"), 0.5);
    EXPECT_EQ(s->model->uniformTweens.size(), 1u);
}

TEST_F(PostProcessTest, TheClockFollowsRenderedFramesAtTheTimeScale) {
    auto s = showing("uniform float uTime;", "uTime / 1000.0");
    // elapsedTime stays at 100, and each draw adds it times the time scale: 100 at scale 1, 300
    // after scale 2, still 300 at scale 0, then 200 at scale -1.
    engine::Engine::elapsedTime = 100;
    drawOver(*s->model);
    EXPECT_DOUBLE_EQ(s->model->time, 100);
    s->setTimeScale(2);
    // The program already sees 300 in this draw, so the clock moves on before uTime is sent.
    EXPECT_NEAR(red(drawOver(*s->model)), 0.3 * 255, 1);
    s->setTimeScale(0);
    drawOver(*s->model);
    EXPECT_DOUBLE_EQ(s->model->time, 300);
    s->setTimeScale(-1);
    drawOver(*s->model);
    EXPECT_DOUBLE_EQ(s->model->time, 200);
}

TEST_F(PostProcessTest, ResolutionsAreTheStageInPixelsAndInGamePixels) {
    platform::display::Stage stage(1280, 960);
    engine::Engine::stage = &stage;
    engine::Engine::SCALE = 2;
    engine::Engine::screenScaleX = engine::Engine::screenScaleY = 1;
    auto s = showing("uniform vec2 uResolution;\nuniform vec2 uResolutionUs;",
                     "uResolution.x / 2560.0 + uResolutionUs.y / 1920.0");
    // uResolution.x is 1280, giving 1280 / 2560 = 0.5. uResolutionUs.y is 960 divided by the scale
    // of 2, giving 480 / 1920 = 0.25.
    EXPECT_NEAR(red(drawOver(*s->model)), (0.5 + 0.25) * 255, 1);
    // The stage is a local variable, so the static pointer to it must not outlive this test. The
    // check above is an EXPECT, which lets these resets run even when it fails.
    engine::Engine::stage = nullptr;
    engine::Engine::SCALE = 1;
    engine::Engine::screenScaleX = engine::Engine::screenScaleY = 0;
}

}  // namespace
}  // namespace trelvox::engine::graphics::shaders
