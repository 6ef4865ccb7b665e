/*
 * Decodes requested images on one worker thread and keeps each result until it is taken or
 * dropped. A path moves from the queue to the one being decoded and then to the finished results,
 * with the mutex guarding each move but released during the decoding itself. One condition wakes
 * the worker for new work, budget or stopping, and the other tells waiting callers that the queue
 * or the current image has changed.
 */
#include "platform/assets/ImagePreloader.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace platform::assets {

ImagePreloader::ImagePreloader(std::shared_ptr<const AssetSource> source) : source_(std::move(source)) {}

ImagePreloader::~ImagePreloader() {
    {
        // The flag is set under the lock so that the worker cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// The crop rule runs with the mutex held, so it must not call back into the preloader. An empty
// rule leaves images uncropped.
void ImagePreloader::request(const std::vector<std::string>& paths, const CropRule& crop) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& p : paths)
            if (p != decoding_ && !done_.count(p) && std::find(queue_.begin(), queue_.end(), p) == queue_.end()) {
                queue_.push_back(p);
                if (auto c = crop ? crop(p) : std::nullopt) crops_[p] = *c;
            }
        // The worker starts with the first request: a run that never asks
        // for an image ahead starts no thread.
        if (!queue_.empty() && !worker_.joinable()) {
            try {
                worker_ = std::thread([this] { work(); });
            } catch (const std::system_error&) {
                // No thread to spare: each image is decoded when it is asked for.
                queue_.clear();
                crops_.clear();
                return;
            }
        }
    }
    wake_.notify_one();
}

std::optional<std::shared_ptr<display::BitmapData>> ImagePreloader::take(const std::string& path) {
    auto held = takeHeld(path);
    if (!held) return std::nullopt;
    // A held image that was cut is built up again to its full size; others pass through as they
    // are.
    if (held->crop && held->image) return held->image->uncropped(*held->crop);
    return held->image;
}

std::optional<ImagePreloader::Held> ImagePreloader::takeHeld(const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    Result r;
    if (auto it = std::find(queue_.begin(), queue_.end(), path); it != queue_.end()) {
        // Taken off the queue before unlocking, so the worker cannot start on the same path.
        queue_.erase(it);
        const std::optional<Crop> crop = takeCrop(path);
        // waitIdle() may be waiting for the queue to empty, and this may have been its last entry.
        decoded_.notify_all();
        lock.unlock();
        r = decode(path, crop);
    } else {
        // Waits just for this path; when another image is being decoded the call goes on at once.
        decoded_.wait(lock, [&] { return decoding_ != path; });
        auto done = done_.find(path);
        if (done == done_.end()) return std::nullopt;
        r = std::move(done->second);
        done_.erase(done);
        lock.unlock();
    }
    // The stored error has left the results already, so a second take finds nothing instead of
    // throwing again.
    if (r.error) std::rethrow_exception(r.error);
    return std::move(r.held);
}

std::optional<ImagePreloader::Crop> ImagePreloader::takeCrop(const std::string& path) {
    auto it = crops_.find(path);
    if (it == crops_.end()) return std::nullopt;
    const Crop crop = it->second;
    crops_.erase(it);
    return crop;
}

// Runs without the lock, on the worker or on a caller's thread, possibly on both at once, so the
// source must allow reads in parallel. Exceptions are stored in the result so that they cannot end
// the worker.
ImagePreloader::Result ImagePreloader::decode(const std::string& path, const std::optional<Crop>& crop) const {
    Result r;
    try {
        auto& image = r.held.image;
        image = source_->image(path);
        // Drawing needs the premultiplied pixels: made here too, and
        // held alone until the straight ones are read.
        if (image) image->holdDrawingForm();
        // Counted before the cut below, so the budget pays for the whole decoded image: 2048 by
        // 1024 costs 8388608 bytes.
        if (image) r.bytes = std::int64_t(image->width()) * image->height() * 4;
        if (image && crop) {
            r.held.cropAsked = true;
            if (auto cut = display::cropClearBorder(*image, crop->margin, crop->step)) {
                image = std::move(cut->data);
                r.held.crop = cut->crop;
            }
        }
    } catch (...) {
        r.error = std::current_exception();
    }
    return r;
}

void ImagePreloader::drop(const std::vector<std::string>& paths) {
    const std::set<std::string> gone(paths.begin(), paths.end());
    std::vector<Result> dropped;  // freed outside the lock
    // Declared after `dropped` and so destroyed before it, which releases the mutex before the
    // pixels are freed.
    std::lock_guard<std::mutex> lock(mutex_);
    // The image being decoded cannot be stopped, so the worker is told to throw its result away.
    if (gone.count(decoding_)) discardDecoding_ = true;
    for (const std::string& p : gone)
        if (auto it = done_.find(p); it != done_.end()) {
            dropped.push_back(std::move(it->second));
            done_.erase(it);
        }
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [&](const std::string& p) { return gone.count(p) != 0; }),
                 queue_.end());
    for (const std::string& p : gone) crops_.erase(p);
    decoded_.notify_all();
}

void ImagePreloader::setFrameBudget(std::uint64_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        frameBudget_ = bytes;
        budgetLeft_ = std::int64_t(bytes);
    }
    wake_.notify_one();
}

void ImagePreloader::frameStarted() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Without pacing the budget is not looked at, so there is nobody to wake.
        if (frameBudget_ == 0) return;
        budgetLeft_ = std::int64_t(frameBudget_);
    }
    wake_.notify_one();
}

// With a frame budget set, a long queue empties only as frameStarted() or setFrameBudget() renews
// it, so another thread must keep calling them meanwhile.
void ImagePreloader::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    decoded_.wait(lock, [&] { return queue_.empty() && decoding_.empty(); });
}

std::size_t ImagePreloader::held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_.size();
}

// Counts the pixels as held, so an image that was cut counts with its smaller size.
std::uint64_t ImagePreloader::heldBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::uint64_t bytes = 0;
    for (const auto& [path, r] : done_)
        if (r.held.image) bytes += std::uint64_t(r.held.image->width()) * std::uint64_t(r.held.image->height()) * 4;
    return bytes;
}

void ImagePreloader::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // A positive remainder is enough to start an image of whatever size, so one larger than
        // the whole budget still gets its turn.
        wake_.wait(lock, [&] { return stop_ || (!queue_.empty() && (frameBudget_ == 0 || budgetLeft_ > 0)); });
        if (stop_) return;
        decoding_ = std::move(queue_.front());
        queue_.pop_front();
        const std::optional<Crop> crop = takeCrop(decoding_);
        lock.unlock();
        // `decoding_` can be read without the lock here because this thread alone writes it.
        Result r = decode(decoding_, crop);
        lock.lock();
        // May fall below zero: 4 MB left and an 8 MB image give minus 4 MB. The next frame resets
        // the budget, so this debt is not carried over.
        budgetLeft_ -= r.bytes;
        if (!discardDecoding_) done_[decoding_] = std::move(r);
        discardDecoding_ = false;
        // Cleared after the result is stored and under the same lock, so a waiting take finds the
        // image as soon as it wakes.
        decoding_.clear();
        decoded_.notify_all();
    }
}

}  // namespace platform::assets
