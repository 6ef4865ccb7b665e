#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "trelvox/models/Resource.h"
#include "trelvox/models/actor/Animation.h"

namespace trelvox::models::actor {

// The sprite resource: a numbered set of animations, one of them the default.
class Sprite : public Resource {
public:
    Sprite(int32_t ID, int32_t atlasID, std::string name, int32_t defaultAnimation, bool readableImages)
        : Resource(ID, std::move(name), atlasID), defaultAnimation(defaultAnimation), readableImages(readableImages) {}

    std::string typeName() const override { return "Sprite"; }

    int32_t defaultAnimation;
    std::map<int32_t, std::shared_ptr<Animation>> animations;
    bool readableImages;

    // Frame size of the default animation; 0 when the sprite has none.
    int32_t get_width() const;
    int32_t get_height() const;

    void loadGraphics() override;
    void unloadGraphics() override;
    void reloadGraphics(int32_t subID) override;
    // Only when no animation and no frame of it is held outside the sprite.
    bool releaseGraphics() override;
    std::uint64_t graphicsBytes() const override;

    // Set by the actor subsystem: hands reloaded frames to the live actors of
    // a sprite (sprite id, animation id or -1).
    static inline std::function<void(int32_t, int32_t)> onReloaded;
};

}  // namespace trelvox::models::actor
