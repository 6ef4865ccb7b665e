/*
 * Keeps the engine's list of post-processing passes and shows them as children of the shader
 * layer. Adding a pass replaces the active chain, pulls in the passes it depends on, and then puts
 * the whole list on the layer in list order. The list is optional, so each method first checks
 * that it exists or creates it.
 */
#include <unordered_set>

#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/engine/graphics/shaders/BasicShader.h"
#include "trelvox/engine/graphics/shaders/PostProcess.h"
#include "trelvox/models/scene/Layers.h"

namespace trelvox::engine {

using graphics::shaders::BasicShader;
using graphics::shaders::PostProcess;

void Engine::addShader(const std::shared_ptr<PostProcess>& pass) {
    if (!pass) return;
    if (!PostProcess::isSupported()) {
        TRACE("Shaders are not supported on this platform.");
        return;
    }
    if (shaders && !shaders->empty()) {
        TRACE("Enabling a shader over an existing shader. Clearing existing shader first.");
        clearShaders();
    }
    shaders.emplace();
    shaders->push_back(pass);
    // Back to the head of the chain; a pass met twice would mean a loop.
    std::unordered_set<const BasicShader*> seen;
    // Each parent goes in at the front, so the list ends up in running order: for C with parent B,
    // whose parent is A, it grows from [C] to [B, C] to [A, B, C].
    for (const BasicShader* s = pass->basicShader; s && seen.insert(s).second; s = s->multipassParent.get())
        if (s->multipassParent && s->multipassParent->model && !seen.count(s->multipassParent.get()))
            shaders->insert(shaders->begin(), s->multipassParent->model);
    if (shaderLayer)
        for (const auto& p : *shaders) shaderLayer->addChild(p);
}

// Leaves an empty list, not an absent one, so a later rebuild loops over nothing.
void Engine::clearShaders() {
    if (shaderLayer) shaderLayer->removeChildren();
    shaders.emplace();
}

// Both layers must sit directly under the root, since the swap exchanges two children of one
// parent; otherwise the order stays as it is.
void Engine::toggleShadersForHUD() {
    if (shaderLayer && hudLayer && root && shaderLayer->parent() == root && hudLayer->parent() == root)
        root->swapChildren(shaderLayer, hudLayer);
}

void Engine::resetShaders() {
    if (shaders)
        for (const auto& p : *shaders) p->rebuild();
}

}  // namespace trelvox::engine
