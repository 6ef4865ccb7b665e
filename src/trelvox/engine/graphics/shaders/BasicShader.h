#pragma once

#include <memory>
#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/utils/motion/Easing.h"

namespace trelvox::engine::graphics::shaders {

class PostProcess;

// The shader object scripts hold: one full-screen pass (`model`), its
// uniforms by name, on and off through the Engine, and chains in which each
// pass draws into the next. A shader holds the one before it in its chain,
// so a chain lives as long as its last shader is held.
class BasicShader : public base::Object, public std::enable_shared_from_this<BasicShader> {
public:
    BasicShader() = default;
    ~BasicShader() override;
    std::string typeName() const override { return "com.trelvox.graphics.shaders.BasicShader"; }

    std::shared_ptr<BasicShader> multipassParent;
    std::weak_ptr<BasicShader> multipassTarget;
    std::shared_ptr<PostProcess> model;

    // A shader made directly has no pass: these then do nothing (or answer -1).
    void setProperty(const std::string& name, const base::Value& value);
    double getProperty(const std::string& name) const;
    void tweenProperty(const std::string& name, double targetValue, double durationSeconds = 1,
                       const utils::motion::EasingFunction* easing = nullptr);
    void enable();
    void disable();
    void setTimeScale(double scale);
    // This pass draws into other's; returns other so calls can follow one
    // another. A link that would close a loop (other is this shader or one
    // before it) is refused with a trace and nothing changes.
    std::shared_ptr<BasicShader> combine(const std::shared_ptr<BasicShader>& other);

protected:
    // The subclasses' constructors make their pass here.
    void makeModel(const std::string& shader, bool literal);
};

// A pass from a fragment source given as text.
class InlineShader : public BasicShader {
public:
    explicit InlineShader(const std::string& source);
    std::string typeName() const override { return "com.trelvox.graphics.shaders.InlineShader"; }
};

// A pass from a file of the game's data folder ("assets/data/" + name): a
// ".glslx" shader file or a plain fragment source. A name that would leave
// the data folder, a missing file and a malformed one throw base::ScriptText.
class ExternalShader : public BasicShader {
public:
    explicit ExternalShader(const std::string& fileName);
    std::string typeName() const override { return "com.trelvox.graphics.shaders.ExternalShader"; }
};

}  // namespace trelvox::engine::graphics::shaders
