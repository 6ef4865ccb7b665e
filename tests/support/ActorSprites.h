#pragma once

// Sprites made in memory for actor and frame-player tests: animations with
// frame images of one colour each, made without any data file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "trelvox/models/actor/Animation.h"
#include "trelvox/models/actor/Sprite.h"

namespace trelvox::testing {

struct FrameSpec {
    std::string name = "anim";
    int32_t id = 0;
    int32_t width = 40, height = 20;  // one frame, unscaled
    std::vector<int32_t> durations{100};
    bool looping = true;
    bool sync = false;
    double originX = 20, originY = 10;
    // One colour per frame; the frames are cut at the given scale.
    std::vector<std::uint32_t> colors{0xFFFF0000};
    models::actor::Animation::SimpleShapes simpleShapes{};
    models::actor::Animation::PhysicsShapes physicsShapes{};
};

inline std::shared_ptr<models::actor::Animation> makeAnimation(models::actor::Sprite* parent, const FrameSpec& f,
                                                               double scale = 1) {
    const auto frames = int32_t(f.durations.size());
    auto a = models::actor::Animation::make(f.id, f.name, parent, f.simpleShapes, f.physicsShapes, f.looping, f.sync,
                                            f.width * frames, f.height, f.originX, f.originY, f.durations, frames,
                                            frames, 1);
    a->frames.clear();
    for (int32_t i = 0; i < frames; ++i) {
        const std::uint32_t c = f.colors[std::size_t(i) % f.colors.size()];
        a->frames.push_back(
            std::make_shared<platform::display::BitmapData>(int(f.width * scale), int(f.height * scale), true, c));
    }
    a->graphicsLoaded = true;
    return a;
}

// A sprite of the given animations; the first is the default one.
inline std::shared_ptr<models::actor::Sprite> makeSprite(int32_t id, const std::vector<FrameSpec>& anims,
                                                         double scale = 1) {
    auto s = std::make_shared<models::actor::Sprite>(id, 0, "sprite" + std::to_string(id),
                                                     anims.empty() ? 0 : anims.front().id, true);
    for (const auto& f : anims) s->animations[f.id] = makeAnimation(s.get(), f, scale);
    return s;
}

}  // namespace trelvox::testing
