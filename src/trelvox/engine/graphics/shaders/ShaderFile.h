#pragma once

#include <optional>
#include <string>

namespace trelvox::engine::graphics::shaders {

// The parts of a ".glslx" shader file: an XML document whose first element
// holds a `fragment` element and, optionally, a `vertex` element.
struct ShaderFileParts {
    std::optional<std::string> vertex;
    std::string fragment;
};

// Throws base::ScriptText on a document that is not well-formed (naming the
// file and the offset), has no element, lacks `fragment`, or has a part
// whose content is not exactly its source.
ShaderFileParts readShaderFile(const std::string& text, const std::string& fileName);

}  // namespace trelvox::engine::graphics::shaders
