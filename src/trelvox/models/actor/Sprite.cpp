/*
 * Works out a sprite's frame size from the sheet of its default animation, and hands loading,
 * unloading and byte counts on to its animations. A release is all or nothing: one animation held
 * elsewhere keeps the images of them all.
 */
#include "trelvox/models/actor/Sprite.h"

namespace trelvox::models::actor {

int32_t Sprite::get_width() const {
    auto it = animations.find(defaultAnimation);
    if (it == animations.end() || it->second->framesAcross == 0) return 0;
    // A sheet 100 pixels wide with 3 frames across gives 33; the fraction is dropped.
    return int32_t(double(it->second->imgWidth) / double(it->second->framesAcross));
}

int32_t Sprite::get_height() const {
    auto it = animations.find(defaultAnimation);
    if (it == animations.end() || it->second->framesDown == 0) return 0;
    return int32_t(double(it->second->imgHeight) / double(it->second->framesDown));
}

void Sprite::loadGraphics() {
    for (auto& [id, a] : animations) a->loadGraphics();
}

void Sprite::unloadGraphics() {
    for (auto& [id, a] : animations) a->unloadGraphics();
}

bool Sprite::releaseGraphics() {
    for (const auto& [id, a] : animations)
        if (a.use_count() > 1 || !a->imagesUnshared()) return false;
    bool released = false;
    // The call stands left of || so that it still runs after an earlier animation has released.
    for (auto& [id, a] : animations) released = a->releaseGraphics() || released;
    return released;
}

std::uint64_t Sprite::graphicsBytes() const {
    std::uint64_t bytes = 0;
    for (const auto& [id, a] : animations) bytes += a->graphicsBytes();
    return bytes;
}

void Sprite::reloadGraphics(int32_t subID) {
    if (subID == -1) {
        unloadGraphics();
        loadGraphics();
    } else {
        auto it = animations.find(subID);
        if (it == animations.end()) return;
        it->second->unloadGraphics();
        it->second->loadGraphics();
    }
    if (onReloaded) onReloaded(ID, subID);
}

}  // namespace trelvox::models::actor
