#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "platform/display/BitmapData.h"

namespace platform::assets {

// Decodes images of an asset source on a worker thread before they are
// asked for, so that the frame that first shows them does not pay for it.
// Each image is decoded once, with its premultiplied form, and handed out
// once: take() gives it up, and a second take() of the same path finds
// nothing (the caller decodes it then, as it would without a preloader). An
// image is the same whether it was decoded here or by the caller, and so is
// the error of one that cannot be decoded: take() throws it. The worker
// starts with the first request.
class ImagePreloader {
public:
    explicit ImagePreloader(std::shared_ptr<const AssetSource> source);
    // Stops the worker after the image it is decoding; what it holds goes.
    ~ImagePreloader();
    ImagePreloader(const ImagePreloader&) = delete;
    ImagePreloader& operator=(const ImagePreloader&) = delete;

    const std::shared_ptr<const AssetSource>& source() const { return source_; }

    // How a decoded image is held until taken: cut to its visible part
    // (display::cropClearBorder) with this margin and step.
    struct Crop {
        int margin = 0;
        int step = 1;
    };
    // The crop of each path requested; nothing holds the image whole.
    using CropRule = std::function<std::optional<Crop>(const std::string& path)>;
    // An image as decoded and held: cut when its request asked for a crop
    // and cutting was worth it.
    struct Held {
        std::shared_ptr<display::BitmapData> image;
        std::optional<display::ImageCrop> crop;
        bool cropAsked = false;  // whether the crop was looked for
    };

    // Queues the paths not queued or decoded yet, in order, behind those
    // queued before; `crop` tells how each of them is to be held.
    void request(const std::vector<std::string>& paths, const CropRule& crop = {});
    // The decoded image of `path`, taken from the preloader: waits while the
    // worker decodes it; nothing when it was not requested or was taken
    // already. A path still waiting in the queue leaves it and is decoded
    // now, on the calling thread, as the worker would have (its crop and the
    // form it is held in included). A missing image is a null pointer.
    // An image held cropped is given whole.
    std::optional<std::shared_ptr<display::BitmapData>> take(const std::string& path);
    // As take(), the image as it is held.
    std::optional<Held> takeHeld(const std::string& path);
    // Drops what it holds or has queued of these paths.
    void drop(const std::vector<std::string>& paths);

    // Returns once nothing is queued or being decoded.
    void waitIdle();

    // Paced by frames: the worker starts on images only while the frame has
    // budget left, and an image spends its pixels' bytes of it. 0, as made:
    // no pacing. The frame the worker decodes in pays for it in processor
    // time, so a budget keeps each frame's share small.
    void setFrameBudget(std::uint64_t bytes);
    // A frame starts: its budget is whole again (not what earlier frames left).
    void frameStarted();
    // Decoded images waiting to be taken, and the bytes of their pixels.
    std::size_t held() const;
    std::uint64_t heldBytes() const;

private:
    struct Result {
        Held held;
        std::exception_ptr error;
        std::int64_t bytes = 0;  // the whole image's pixels, spent of a frame's budget
    };
    void work();
    Result decode(const std::string& path, const std::optional<Crop>& crop) const;
    // The crop a queued path was asked with, no longer kept; under the lock.
    std::optional<Crop> takeCrop(const std::string& path);

    std::shared_ptr<const AssetSource> source_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable decoded_;
    std::deque<std::string> queue_;
    std::map<std::string, Crop> crops_;  // of queued paths
    std::string decoding_;               // empty when the worker is idle
    bool discardDecoding_ = false;
    std::uint64_t frameBudget_ = 0;
    std::int64_t budgetLeft_ = 0;
    std::map<std::string, Result> done_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace platform::assets
