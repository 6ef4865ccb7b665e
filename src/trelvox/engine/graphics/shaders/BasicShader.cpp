/*
 * Connects script-held shader objects to their rendering pass and to the engine. Property, tween
 * and time scale calls are forwarded to the pass if there is one, and enabling hands that pass to
 * the engine. combine links two shaders into a chain after checking that no loop would arise.
 */
#include "trelvox/engine/graphics/shaders/BasicShader.h"

#include "platform/assets/AssetSource.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/shaders/PostProcess.h"

namespace trelvox::engine::graphics::shaders {

BasicShader::~BasicShader() {
    // The pass is shared and may outlive this object, so its pointer back must be cleared.
    if (model) model->basicShader = nullptr;
}

void BasicShader::makeModel(const std::string& shader, bool literal) {
    // The pass gets a plain pointer because this runs inside constructors, where shared_from_this
    // is not usable yet.
    model = std::make_shared<PostProcess>(this, shader, literal);
}

void BasicShader::setProperty(const std::string& name, const base::Value& value) {
    if (model) model->setUniform(name, value);
}

double BasicShader::getProperty(const std::string& name) const { return model ? model->getUniform(name) : -1; }

void BasicShader::tweenProperty(const std::string& name, double targetValue, double durationSeconds,
                                const utils::motion::EasingFunction* easing) {
    if (model) model->tweenUniform(name, targetValue, durationSeconds, easing);
}

void BasicShader::enable() {
    if (model && engine::Engine::engine) engine::Engine::engine->addShader(model);
}

void BasicShader::disable() {
    if (engine::Engine::engine) engine::Engine::engine->clearShaders();
}

void BasicShader::setTimeScale(double scale) {
    if (model) model->timeScale = scale;
}

std::shared_ptr<BasicShader> BasicShader::combine(const std::shared_ptr<BasicShader>& other) {
    if (!other) return other;
    // Enabling walks the parents and drawing follows the targets: a loop in
    // either would never end, or draw a pass into its own input.
    bool loops = other.get() == this;
    // After A into B into C, combining C with A is refused: walking C's parents reaches B, then A.
    for (const BasicShader* s = multipassParent.get(); s && !loops; s = s->multipassParent.get())
        loops = s == other.get();
    for (std::shared_ptr<BasicShader> s = other->multipassTarget.lock(); s && !loops; s = s->multipassTarget.lock())
        loops = s.get() == this;
    if (loops) {
        TRACE("Cannot combine a shader with itself or with one before it in its chain.");
        return other;
    }
    // The forward link is weak and the backward one strong, so the pair does not keep itself
    // alive. shared_from_this requires this shader to be owned by a shared_ptr.
    multipassTarget = other;
    other->multipassParent = shared_from_this();
    return other;
}

InlineShader::InlineShader(const std::string& source) { makeModel(source, true); }

ExternalShader::ExternalShader(const std::string& fileName) {
    // The name is checked before the folder is put in front and before a pass is made; a refused
    // name leaves no object.
    if (!platform::assets::isSafeAssetPath(fileName))
        throw base::ScriptText("Shader file is outside the game's data folder: " + fileName);
    makeModel("assets/data/" + fileName, false);
}

}  // namespace trelvox::engine::graphics::shaders
