/*
 * Cuts an animation's sheet into frame bitmaps, lets them go again and advances a shared frame
 * timer. Until graphics load, the frames are one shared placeholder; graphicsLoaded records the
 * switch and guards against loading or unloading twice. unloadGraphics disposes of the images,
 * while releaseGraphics only drops this animation's references to them. Looping animations of
 * several frames built through make are also listed weakly, and updateAll advances those still
 * alive.
 */
#include "trelvox/models/actor/Animation.h"

#include <algorithm>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/actor/Sprite.h"

namespace trelvox::models::actor {

using platform::display::BitmapData;

// Recognised by its address: loading and unloading compare frames with it so that the one image
// all animations share is neither uploaded nor disposed of.
std::shared_ptr<BitmapData> Animation::UNLOADED() {
    static std::shared_ptr<BitmapData> placeholder = std::make_shared<BitmapData>(1, 1);
    return placeholder;
}

std::vector<std::weak_ptr<Animation>>& Animation::allAnimations() {
    static std::vector<std::weak_ptr<Animation>> all;
    return all;
}

// Empties only the list; the animations themselves live on, but updateAll no longer reaches them.
void Animation::resetStatics() { allAnimations().clear(); }

std::shared_ptr<Animation> Animation::make(int32_t animID, std::string animName, Sprite* parent,
                                           SimpleShapes simpleShapes, PhysicsShapes physicsShapes, bool looping,
                                           bool sync, int32_t imgWidth, int32_t imgHeight, double originX,
                                           double originY, std::vector<int32_t> durations, int32_t frameCount,
                                           int32_t framesAcross, int32_t framesDown) {
    auto a = std::make_shared<Animation>(animID, std::move(animName), parent, std::move(simpleShapes),
                                         std::move(physicsShapes), looping, sync, imgWidth, imgHeight, originX, originY,
                                         std::move(durations), frameCount, framesAcross, framesDown);
    // The list needs the shared_ptr made here for its weak entry, so an animation constructed
    // directly is not advanced by updateAll.
    if (parent && frameCount > 1 && looping) allAnimations().push_back(a);
    return a;
}

// Drops the fraction: a sheet 100 wide with 3 frames across gives frames 33 wide.
static int32_t truncDiv(int32_t a, int32_t b) {
    if (b == 0) return 0;  // the division of doubles would be infinite or NaN
    return base::truncateToInt(double(a) / double(b));
}

Animation::Animation(int32_t animID, std::string animName, Sprite* parent, SimpleShapes simpleShapes,
                     PhysicsShapes physicsShapes, bool looping, bool sync, int32_t imgWidth, int32_t imgHeight,
                     double originX, double originY, std::vector<int32_t> durations, int32_t frameCount,
                     int32_t framesAcross, int32_t framesDown)
    : animID(animID),
      animName(std::move(animName)),
      parent(parent),
      simpleShapes(std::move(simpleShapes)),
      physicsShapes(std::move(physicsShapes)),
      looping(looping),
      sync(sync),
      durations(std::move(durations)),
      frameWidth(truncDiv(imgWidth, framesAcross)),
      frameHeight(truncDiv(imgHeight, framesDown)),
      originX(originX),
      originY(originY),
      imgWidth(imgWidth),
      imgHeight(imgHeight),
      frameCount(frameCount),
      framesAcross(framesAcross),
      framesDown(framesDown) {
    if (parent) {
        // Gives frames its full length even if the atlas is inactive and nothing loads now. The
        // next line reads the sprite's atlasID, so that must be set before its animations are
        // made.
        fillPlaceholders();
        if (Resource::isAtlasActive(parent->atlasID)) loadGraphics();
    } else {
        // Without a sprite loadGraphics does nothing, so this single placeholder stays, whatever
        // frameCount says.
        frames.assign(1, UNLOADED());
    }
}

// A negative count gives an empty list; converted to size_t directly it would ask for an enormous
// one.
void Animation::fillPlaceholders() { frames.assign(std::size_t(std::max(frameCount, 0)), UNLOADED()); }

std::string Animation::imagePath() const { return imagePathOf(parent ? parent->ID : -1, animID); }

std::string Animation::imagePathOf(int32_t spriteID, int32_t animID) {
    return GameAssets::graphicsFolder() + "sprite-" + std::to_string(spriteID) + "-" + std::to_string(animID) + ".png";
}

void Animation::loadGraphics() {
    if (graphicsLoaded || !parent) return;
    auto sheet = GameAssets::image(imagePath());
    if (!sheet) {
        // graphicsLoaded stays false on this path, so a later call tries the image again.
        fillPlaceholders();
        return;
    }
    if (frameCount == 1) {
        if (frames.empty()) frames.resize(1);
        // The sheet itself becomes the frame, without a copy, so it must not be disposed of here
        // as it is in the branch below.
        frames[0] = sheet;
    } else if (frameCount > 1) {
        // Stops before the % and / by framesAcross in the loop, where a zero divisor is undefined
        // for integers.
        if (framesAcross == 0) throw base::ScriptText("Mod by 0 Error.");
        // A frame cannot be larger than its sheet: data asking for more would
        // only allocate transparent pixels.
        int32_t w = std::min(base::truncateToInt(frameWidth * assetScale()), sheet->width());
        int32_t h = std::min(base::truncateToInt(frameHeight * assetScale()), sheet->height());
        // A negative frame size in the data becomes 0, which sends every frame to the shared blank
        // image below.
        w = std::max(w, 0);
        h = std::max(h, 0);
        frames.assign(std::size_t(frameCount), nullptr);
        // Frames that lie wholly outside the sheet are all transparent: they
        // share one image, so bad frame counts cannot multiply memory.
        std::shared_ptr<BitmapData> blank;
        for (int32_t i = 0; i < frameCount; ++i) {
            // Frames run left to right, then down: with 4 across and frames of 32 by 48, frame 6
            // starts at left 64, top 48. The products are 64-bit so that a large index cannot
            // overflow them.
            int64_t left = int64_t(i % framesAcross) * w, top = int64_t(i / framesAcross) * h;
            if (left >= sheet->width() || top >= sheet->height() || w == 0 || h == 0) {
                if (!blank) blank = std::make_shared<BitmapData>(w, h, true, 0);
                frames[std::size_t(i)] = blank;
                continue;
            }
            auto frame = std::make_shared<BitmapData>(w, h, true, 0);
            frame->copyPixels(*sheet, {double(left), double(top), double(w), double(h)}, {0, 0});
            frames[std::size_t(i)] = frame;
        }
        // The frames hold copies of their pixels by now, so nothing here needs the sheet any more.
        sheet->dispose();
    }
    if (LoadSettings::current().disposeImages && !parent->readableImages && uploadTexture)
        for (auto& f : frames)
            if (f && f != UNLOADED()) uploadTexture(*f);
    graphicsLoaded = true;
}

// Disposes of the images themselves, so a holder outside this animation is left with a disposed
// bitmap; imagesUnshared tells whether there is one.
void Animation::unloadGraphics() {
    if (!graphicsLoaded) return;
    for (auto& f : frames) {
        // A frame handed to the GPU goes too: its drawing copy and its texture.
        if (f && f != UNLOADED()) f->dispose();
        f = UNLOADED();
    }
    fillPlaceholders();
    graphicsLoaded = false;
}

bool Animation::imagesUnshared() const {
    const auto placeholder = UNLOADED();
    // Compares an image's owners with the slots it fills here. A blank shared by 3 frames has 3
    // owners and passes; one outside holder makes 4 and the answer false. The placeholder is
    // skipped because other animations hold it too.
    for (const auto& f : frames)
        if (f && f != placeholder && f.use_count() > std::count(frames.begin(), frames.end(), f)) return false;
    return true;
}

bool Animation::releaseGraphics() {
    if (!graphicsLoaded) return false;
    fillPlaceholders();
    graphicsLoaded = false;
    return true;
}

std::uint64_t Animation::graphicsBytes() const { return graphicsLoaded ? platform::display::pixelBytesOf(frames) : 0; }

bool Animation::checkImageReadable() const {
    if (!frames.empty() && isReadable(frames.front().get())) return true;
    TRACE("Can't get actor image with disposeImages enabled: " + (parent ? parent->name : std::string()));
    return false;
}

// Moves on at most one frame per call and carries the rest of the time over: with a duration of
// 100, a timer at 90 and 20 elapsed, the next frame starts at 10. A timer exactly equal to the
// duration still waits. A frame without a duration counts as 0, and past the last frame a looping
// animation returns to 0 while others stay there.
void Animation::update(double elapsed) {
    sharedTimer += elapsed;
    if (frameCount < 2) return;
    double d = sharedFrameIndex >= 0 && std::size_t(sharedFrameIndex) < durations.size()
                   ? durations[std::size_t(sharedFrameIndex)]
                   : 0;
    if (sharedTimer > d) {
        sharedTimer -= d;
        int32_t old = sharedFrameIndex;
        ++sharedFrameIndex;
        if (sharedFrameIndex >= frameCount) sharedFrameIndex = looping ? 0 : old;
    }
}

// Entries whose animation is gone are skipped; lock keeps the others alive during their update.
void Animation::updateAll(double elapsed) {
    auto& all = allAnimations();
    for (auto& w : all)
        if (auto a = w.lock()) a->update(elapsed);
}

}  // namespace trelvox::models::actor
