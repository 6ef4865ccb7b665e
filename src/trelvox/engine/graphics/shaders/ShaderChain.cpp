/*
 * Joins the Engine's shader passes to the frame path, holding no state of its own: both methods
 * look the Engine up again at each call, so a pass added or removed counts from the next call.
 */
#include "trelvox/engine/graphics/shaders/ShaderChain.h"

#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/shaders/PostProcess.h"

namespace trelvox::engine::graphics::shaders {

ShaderChain& ShaderChain::get() {
    static ShaderChain chain;
    return chain;
}

const platform::display::DisplayObject* ShaderChain::boundary() const {
    const engine::Engine* e = engine::Engine::engine;
    if (!e || !e->shaders || e->shaders->empty() || !PostProcess::isSupported()) return nullptr;
    return e->shaderLayer.get();
}

void ShaderChain::run(const std::uint32_t* argb, int width, int height, int stride, unsigned target, int viewportWidth,
                      int viewportHeight) {
    const engine::Engine* e = engine::Engine::engine;
    if (!e || !e->shaderLayer) return;
    // The frame must be loaded before the loop, since a pass draws from the texture it was given.
    // With no capturing pass, the loop still runs.
    if (PostProcess* first = PostProcess::captured()) first->receiveFrame(argb, width, height, stride);
    // The passes on the shader layer, in display order.
    for (const auto& child : e->shaderLayer->children())
        if (auto* pass = dynamic_cast<PostProcess*>(child.get())) pass->renderGL(target, viewportWidth, viewportHeight);
}

}  // namespace trelvox::engine::graphics::shaders
