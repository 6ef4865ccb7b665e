#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Filters.h"
#include "trelvox/engine/graphics/AbstractAnimation.h"
#include "trelvox/models/actor/Animation.h"

namespace trelvox::engine::graphics {

using FilterList = std::vector<std::shared_ptr<platform::display::BitmapFilter>>;
using FilterListRef = std::shared_ptr<const FilterList>;

// Plays one animation for one actor: a bitmap centred on the actor that
// shows the model's frames, on its own clock or, for a synchronised looping
// model, on the model's shared one. The model's frames are shared by every
// player of it; filtered frames are the player's own, made when first shown.
class BitmapAnimation final : public platform::display::Bitmap, public AbstractAnimation {
public:
    explicit BitmapAnimation(std::shared_ptr<models::actor::Animation> model);

    // What an update reads, together, in one line of memory.
    alignas(64) const std::shared_ptr<models::actor::Animation> model;
    double timer = 0;
    int32_t frameIndex = 0;
    int32_t numFrames = 0;
    bool finished = false;
    bool individualDurations = false;

private:
    const std::vector<int32_t>* durations_;

public:
    // Asks for what an update reads: the line of the fields above. The class
    // is final, so an actor's call of update needs no virtual table.
    void prefetchState() const { __builtin_prefetch(&model); }

    void update(double elapsed) override;
    int32_t getCurrentFrame() const override { return frameIndex; }
    int32_t getNumFrames() const override { return numFrames; }
    // An index outside the frames shows frame 0.
    void setFrame(int32_t frame) override;
    bool isFinished() const override { return finished; }
    void activate() override {}
    void reset() override;
    void draw(G& g, double x, double y, double angle, double alpha) override;
    // The model's list until this player was given durations of its own.
    const std::vector<int32_t>& getFrameDurations() const override { return *durations_; }
    void setFrameDurations(int32_t time) override;
    void setFrameDuration(int32_t frame, int32_t time) override;
    // The shown image; the placeholder when disposed images cannot be read.
    platform::display::BitmapDataPtr getCurrentImage() const override;

    // Shows the current frame again.
    void updateBitmap() { show(frameIndex); }
    const FilterListRef& filter() const { return filter_; }
    // Drops every filtered frame and shows the current one through the new list.
    void set_filter(FilterListRef value);
    // The filters applied in order, each to the result of the one before.
    static platform::display::BitmapDataPtr applyFilters(platform::display::BitmapDataPtr frame,
                                                         const platform::display::BitmapData& source,
                                                         const FilterList& filters);
    // The model's images were (re)loaded: placed and shown again. Frames
    // filtered before keep their filtered image.
    void framesUpdated();

    // The scaled frame size of the model, in display pixels: the size an
    // actor takes from its animation, loaded or not.
    double frameDisplayWidth() const;
    double frameDisplayHeight() const;

private:
    void show(int32_t i);
    void place();

    std::vector<int32_t> ownDurations_;
    FilterListRef filter_;
    std::vector<platform::display::BitmapDataPtr> frames_;
    std::vector<bool> filteredFrames_;
};

}  // namespace trelvox::engine::graphics
