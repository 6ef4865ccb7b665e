// links: trelvox
// Full-screen passes at 640 x 480 on the machine's GL (llvmpipe without a
// GPU): the frame uploaded, then drawn through one effect, through a chain
// of three, or through the plain copy pass every other figure is read against.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/HeadlessContext.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/graphics/GLUtil.h"
#include "trelvox/engine/graphics/shaders/Effects.h"
#include "trelvox/engine/graphics/shaders/PostProcess.h"

using namespace trelvox::engine::graphics::shaders;

namespace {

// One frame is uploaded and drawn through shader passes into an offscreen texture of the same
// size. All benchmarks share a single GL context, made when gl() is first called, and report
// themselves as skipped if there is none. Shaders are created and linked before the timed loop,
// which then holds the upload, the passes and the wait for them to finish.
constexpr int W = 640, H = 480;

struct Gl {
    std::unique_ptr<platform::gl::HeadlessContext> context;
    std::string why;
    GLuint framebuffer = 0, texture = 0;
    std::vector<std::uint32_t> frame;

    Gl() {
        trelvox::base::setTraceEnabled(false);
        context = platform::gl::HeadlessContext::create(&why);
        // Leaves the frame empty and the GL names at 0, which is why callers check context before
        // they go to runChain.
        if (!context) return;
        trelvox::engine::graphics::GLUtil::initialize();
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // No pixels are given, so this only reserves the storage that the passes draw into.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        frame.resize(std::size_t(W) * H);
        // A red ramp across, a green ramp down and a fine pattern in blue, so neighbouring pixels
        // differ. Multiplying before dividing keeps the ramp: x = 320 gives 127.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                frame[std::size_t(y * W + x)] = 0xFF000000u | std::uint32_t((x * 255) / W) << 16 |
                                                std::uint32_t((y * 255) / H) << 8 | std::uint32_t((x ^ y) & 0xFF);
    }
};

Gl& gl() {
    static Gl g;
    return g;
}

// The frame into the first pass, every pass drawn, the last into the target;
// glFinish so the figure is the drawing and not only its queueing.
void runChain(benchmark::State& state, const std::vector<std::shared_ptr<BasicShader>>& chain) {
    Gl& g = gl();
    // Links each shader to the next. Writing i + 1 < size() means a single shader is linked to
    // nothing, and nothing is subtracted from an unsigned size.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->combine(chain[i + 1]);
    for (auto _ : state) {
        // Only the first shader is given the frame; the later ones work from what comes before
        // them.
        chain.front()->model->receiveFrame(g.frame.data(), W, H, W);
        for (const auto& s : chain) s->model->renderGL(g.framebuffer, W, H);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}

// Takes a function and not a shader, so that the shader is made only after the context is known to
// exist.
void pass(benchmark::State& state, const std::function<std::shared_ptr<BasicShader>()>& make) {
    if (!gl().context) {
        state.SkipWithError(("no OpenGL context: " + gl().why).c_str());
        return;
    }
    runChain(state, {make()});
}

const char* kCopy =
    "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\n"
    "void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }\n";

// The variable arguments let constructor calls with commas through. Real time is used because the
// drawing may happen outside the calling thread, where its CPU time would miss it.
#define PASS(name, ...)                                                                     \
    BENCHMARK_CAPTURE(pass, name, [] { return std::shared_ptr<BasicShader>(__VA_ARGS__); }) \
        ->Unit(benchmark::kMillisecond)                                                     \
        ->UseRealTime()

PASS(copy, std::make_shared<InlineShader>(kCopy));
PASS(scanline, std::make_shared<ScanlineShader>());
PASS(sepia, std::make_shared<SepiaShader>());
PASS(grain, std::make_shared<GrainShader>());
PASS(grain_coloured, std::make_shared<GrainShader>(0.05, true));
PASS(bloom, std::make_shared<BloomShader>());
PASS(tint, std::make_shared<TintShader>(0xFF8000, 0.5));
PASS(csb, std::make_shared<CSBShader>(1.2, 1.1, 0.8));
PASS(grayscale, std::make_shared<GrayscaleShader>());
PASS(sharpen, std::make_shared<SharpenShader>());
PASS(blur, std::make_shared<BlurShader>());
PASS(invert, std::make_shared<InvertShader>());
PASS(hue, std::make_shared<HueShader>(90));

// Makes its own check, since its three shaders are created here and not through pass().
void chainOfThree(benchmark::State& state) {
    if (!gl().context) {
        state.SkipWithError(("no OpenGL context: " + gl().why).c_str());
        return;
    }
    runChain(state,
             {std::make_shared<GrayscaleShader>(), std::make_shared<BlurShader>(), std::make_shared<ScanlineShader>()});
}
BENCHMARK(chainOfThree)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
