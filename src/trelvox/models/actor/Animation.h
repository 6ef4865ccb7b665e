#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "trelvox/models/collision/Masks.h"
#include "trelvox/models/physics/PhysicsDefs.h"

namespace trelvox::models::actor {

class Sprite;

// One animation of a sprite: frame images cut from one sheet, frame
// durations, origin, looping, and the collision shapes of both physics modes.
class Animation {
public:
    using SimpleShapes = std::map<int32_t, std::shared_ptr<collision::Hitbox>>;
    using PhysicsShapes = std::map<int32_t, std::shared_ptr<physics::B2FixtureDef>>;

    // Makes the animation and registers it for the shared timers when it has
    // a parent, loops and has more than one frame.
    static std::shared_ptr<Animation> make(int32_t animID, std::string animName, Sprite* parent,
                                           SimpleShapes simpleShapes, PhysicsShapes physicsShapes, bool looping,
                                           bool sync, int32_t imgWidth, int32_t imgHeight, double originX,
                                           double originY, std::vector<int32_t> durations, int32_t frameCount,
                                           int32_t framesAcross, int32_t framesDown);

    Animation(int32_t animID, std::string animName, Sprite* parent, SimpleShapes simpleShapes,
              PhysicsShapes physicsShapes, bool looping, bool sync, int32_t imgWidth, int32_t imgHeight, double originX,
              double originY, std::vector<int32_t> durations, int32_t frameCount, int32_t framesAcross,
              int32_t framesDown);

    int32_t animID;
    std::string animName;
    Sprite* parent;  // the owning sprite, which outlives its animations
    SimpleShapes simpleShapes;
    PhysicsShapes physicsShapes;
    bool looping;
    bool sync;
    std::vector<int32_t> durations;
    std::vector<std::shared_ptr<platform::display::BitmapData>> frames;
    int32_t frameWidth;
    int32_t frameHeight;
    double originX;
    double originY;
    double sharedTimer = 0;
    int32_t sharedFrameIndex = 0;
    int32_t imgWidth;
    int32_t imgHeight;
    int32_t frameCount;
    int32_t framesAcross;
    int32_t framesDown;
    bool graphicsLoaded = false;

    // The shared 1 by 1 placeholder of frames that are not loaded.
    static std::shared_ptr<platform::display::BitmapData> UNLOADED();

    // Hands a frame to the GPU when images are disposed and the sprite does
    // not ask for readable ones: where there is a GL context the engine
    // installs it, and it makes the frame's texture and drops the frame's
    // readable pixels (the frame still draws). Without a context there is
    // no hook and such frames simply stay readable.
    static inline std::function<void(platform::display::BitmapData&)> uploadTexture;
    // An image still holding its pixels (not disposed, not handed to the GPU).
    static bool isReadable(const platform::display::BitmapData* image) {
        return image && image->readable() && image->width() > 0 && image->height() > 0;
    }

    // "assets/graphics/<scale>/sprite-<sprite id>-<animation id>.png"
    std::string imagePath() const;
    static std::string imagePathOf(int32_t spriteID, int32_t animID);
    void loadGraphics();
    void unloadGraphics();
    // Whether no frame is held outside this animation.
    bool imagesUnshared() const;
    // Drops the frames without disposing of them (loadGraphics reads them
    // again); the shared timer runs on. True when they were loaded.
    bool releaseGraphics();
    // The bytes of its loaded frames' pixels, each image once.
    std::uint64_t graphicsBytes() const;
    // True when the first frame can still be read; otherwise traces which
    // sprite's image is gone. An animation without frames has none to read.
    bool checkImageReadable() const;
    void update(double elapsed);

    static void updateAll(double elapsed);
    static void resetStatics();
    static std::vector<std::weak_ptr<Animation>>& allAnimations();

private:
    void fillPlaceholders();
};

}  // namespace trelvox::models::actor
