#pragma once

#include "platform/app/FramePasses.h"

namespace trelvox::engine::graphics::shaders {

// The Engine's enabled passes as the application runs them: the frame goes
// into the pass that captured it, each pass draws in display order, and the
// shader layer is where the frame path splits.
class ShaderChain final : public platform::app::FramePasses {
public:
    static ShaderChain& get();
    const platform::display::DisplayObject* boundary() const override;
    void run(const std::uint32_t* argb, int width, int height, int stride, unsigned target, int viewportWidth,
             int viewportHeight) override;
};

}  // namespace trelvox::engine::graphics::shaders
