/*
 * Plays a model's frames as a centred bitmap, by its own timer or by copying the model's shared
 * one. update, setFrame and reset choose frameIndex, and show puts that frame's image into the
 * bitmap, filtered if a filter list is set. Durations are read through a pointer that starts at
 * the model's list and moves to a private copy on the first change, so the setters leave the
 * shared model alone.
 */
#include "trelvox/engine/graphics/BitmapAnimation.h"

#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/G.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::engine::graphics {

using models::actor::Animation;
using platform::display::BitmapData;
using platform::display::BitmapDataPtr;

namespace {

BitmapDataPtr firstFrame(const Animation& model) { return model.frames.empty() ? nullptr : model.frames.front(); }

}  // namespace

// The model must not be null, as the base class already reads its first frame. durations_ is taken
// from the member, because m has been moved from by then; this relies on model being declared
// before durations_.
BitmapAnimation::BitmapAnimation(std::shared_ptr<Animation> m)
    : Bitmap(firstFrame(*m), engine::Config::antialias), model(std::move(m)), durations_(&model->durations) {
    place();
    // Counted from the durations, not the images, so the animation keeps time even while no images
    // are loaded.
    numFrames = int32_t(durations_->size());
    finished = numFrames < 2;
    show(0);
}

void BitmapAnimation::place() {
    // Half the scaled size to the left: a frame 32 wide at scale 2 is shown 64 wide and starts at
    // -32.
    setX(-model->frameWidth * 0.5 * engine::Engine::SCALE);
    setY(-model->frameHeight * 0.5 * engine::Engine::SCALE);
}

double BitmapAnimation::frameDisplayWidth() const { return model->frameWidth * engine::Engine::SCALE; }
double BitmapAnimation::frameDisplayHeight() const { return model->frameHeight * engine::Engine::SCALE; }

void BitmapAnimation::show(int32_t i) {
    const auto& source = model->frames;
    const bool inModel = i >= 0 && std::size_t(i) < source.size();
    if (!filter_) {
        setBitmapData(inModel ? source[std::size_t(i)] : nullptr);
    } else if (i >= 0) {
        const auto at = std::size_t(i);
        if (frames_.size() <= at) frames_.resize(at + 1);
        if (filteredFrames_.size() <= at) filteredFrames_.resize(at + 1, false);
        // A missing source image is not marked as filtered, so the next show of this frame tries
        // again.
        if (!filteredFrames_[at] && inModel && source[at]) {
            frames_[at] = applyFilters(frames_[at], *source[at], *filter_);
            filteredFrames_[at] = true;
        }
        setBitmapData(frames_[at]);
    }
    setSmoothing(engine::Config::antialias);
}

void BitmapAnimation::update(double elapsed) {
    if (model->sync && model->looping) {
        // The shared clock is only copied here, not advanced, so elapsed plays no part.
        timer = model->sharedTimer;
        const int32_t shown = frameIndex;
        frameIndex = model->sharedFrameIndex;
        if (frameIndex != shown) show(frameIndex);
        return;
    }
    timer += elapsed;
    if (numFrames < 1) return;
    const double d =
        frameIndex >= 0 && std::size_t(frameIndex) < durations_->size() ? (*durations_)[std::size_t(frameIndex)] : 0;
    // A frame moves on only once the timer is past its duration, and by one frame a call. With a
    // duration of 100, a timer of 90 and 16 elapsed, 106 exceeds 100 and 6 carries over.
    if (!(timer > d)) return;
    timer -= d;
    int32_t next = frameIndex + 1;
    if (next >= numFrames) {
        if (model->looping) {
            next = 0;
        } else {
            // A non-looping animation stays on its last frame.
            finished = true;
            next = frameIndex;
        }
    }
    if (next != frameIndex) {
        frameIndex = next;
        show(frameIndex);
    }
}

void BitmapAnimation::setFrame(int32_t frame) {
    if (frame < 0 || frame >= numFrames) frame = 0;
    if (frame != frameIndex) {
        frameIndex = frame;
        show(frameIndex);
    }
    timer = 0;
    finished = false;
}

void BitmapAnimation::reset() {
    timer = 0;
    frameIndex = 0;
    finished = false;
    show(0);
}

void BitmapAnimation::set_filter(FilterListRef value) {
    filter_ = std::move(value);
    filteredFrames_.assign(std::size_t(numFrames), false);
    frames_.assign(std::size_t(numFrames), nullptr);
    show(frameIndex);
}

BitmapDataPtr BitmapAnimation::applyFilters(BitmapDataPtr frame, const BitmapData& source, const FilterList& filters) {
    if (!frame) frame = std::make_shared<BitmapData>(source.width(), source.height());
    const BitmapData* from = &source;
    for (const auto& f : filters) {
        if (!f) continue;
        // The first filter reads the shared source; later ones read and write the frame itself,
        // which is how they chain.
        frame->applyFilter(*from, from->rect(), *utils::Utils::zero, *f);
        from = frame.get();
    }
    // With no filter to apply the frame is the source itself, not the blank new image.
    if (from == &source) frame->copyPixels(source, source.rect(), *utils::Utils::zero);
    return frame;
}

void BitmapAnimation::framesUpdated() {
    // Placed again because the frame size or the engine's scale may differ from when the player
    // was made.
    place();
    show(frameIndex);
}

void BitmapAnimation::setFrameDurations(int32_t time) {
    ownDurations_.assign(durations_->size(), time);
    durations_ = &ownDurations_;
    individualDurations = true;
}

void BitmapAnimation::setFrameDuration(int32_t frame, int32_t time) {
    // The first change copies the model's list, so the other frames keep their times; later
    // changes edit that copy.
    if (!individualDurations) {
        ownDurations_ = *durations_;
        durations_ = &ownDurations_;
        individualDurations = true;
    }
    if (frame >= 0 && std::size_t(frame) < ownDurations_.size()) ownDurations_[std::size_t(frame)] = time;
}

BitmapDataPtr BitmapAnimation::getCurrentImage() const {
    // Readability is checked only when images may be disposed of; draw makes the same test and
    // then draws nothing.
    if (engine::Config::disposeImages && !model->checkImageReadable()) return Animation::UNLOADED();
    return bitmapData();
}

void BitmapAnimation::draw(G& g, double x, double y, double angle, double /*alpha: g.alpha serves*/) {
    if (engine::Config::disposeImages && !model->checkImageReadable()) return;
    g.drawImage(bitmapData(), x, y, angle);
}

}  // namespace trelvox::engine::graphics
