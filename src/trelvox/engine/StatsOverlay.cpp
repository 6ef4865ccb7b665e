/*
 * Shows frame rate and memory use on a small panel. Each call to frame adds a time stamp, drops
 * those outside the last second and passes the time to show, which rereads memory at intervals and
 * redraws only when the text has changed.
 */
#include "trelvox/engine/StatsOverlay.h"

#include <algorithm>
#include <cstdio>

#include "platform/system/Process.h"
#include "trelvox/engine/graphics/fonts/DefaultFontGenerator.h"

namespace trelvox::engine {

namespace {

constexpr int kPad = 2;
constexpr int kRowGap = 2;
constexpr uint32_t kPanel = 0xC0101010;
constexpr int32_t kTextColour = 0xFFFFFF;
constexpr double kWindowMs = 1000;
constexpr double kMemoryEveryMs = 500;
// A clock that stands still must not let the count grow without end.
constexpr std::size_t kMostFrames = 1000;
// The widest rows the panel is sized for.
constexpr const char* kWidestRows[] = {"FPS: 1000", "MEM: 99999.9 MB"};

std::string rows(int fps, std::size_t bytes) {
    // Large enough for any size: even the greatest 64-bit byte count prints as 16 characters.
    // 52953088 bytes read as "50.5".
    char memory[32];
    std::snprintf(memory, sizeof memory, "%.1f", double(bytes) / (1024.0 * 1024.0));
    return "FPS: " + std::to_string(fps) + "\nMEM: " + memory + " MB";
}

}  // namespace

StatsOverlay::StatsOverlay() : StatsOverlay(platform::system::residentBytes) {}

StatsOverlay::StatsOverlay(Memory memory) : memory_(std::move(memory)) {
    setName("stats");
    setMouseEnabled(false);
    const auto font = graphics::fonts::DefaultFontGenerator::generateAndStoreDefaultFont();
    int width = 0;
    for (const char* row : kWidestRows) width = std::max(width, font->getTextWidth(row));
    // Two rows with one gap between them, matching where show draws the second row.
    const int height = 2 * font->getFontHeight() + kRowGap;
    picture_ = std::make_shared<platform::display::Bitmap>(
        std::make_shared<platform::display::BitmapData>(width + 2 * kPad, height + 2 * kPad, true, kPanel));
    addChild(picture_);
    show(0);
}

void StatsOverlay::frame(double nowMs) {
    frames_.push_back(nowMs);
    // A stamp exactly 1000 ms old is dropped, so a steady frame each 100 ms keeps 10 stamps, not
    // 11.
    while (!frames_.empty() && (frames_.front() <= nowMs - kWindowMs || frames_.size() > kMostFrames))
        frames_.pop_front();
    show(nowMs);
}

void StatsOverlay::show(double nowMs) {
    // Asks on the first call, after 500 ms, and when the clock has gone back, as the difference
    // would otherwise stay negative and hold the old reading.
    if (!memoryAsked_ || nowMs - memoryAskedAt_ >= kMemoryEveryMs || nowMs < memoryAskedAt_) {
        bytes_ = memory_ ? memory_() : 0;
        memoryAskedAt_ = nowMs;
        memoryAsked_ = true;
    }
    std::string next = rows(framesPerSecond(), bytes_);
    if (next == text_) return;
    text_ = std::move(next);
    const auto font = graphics::fonts::DefaultFontGenerator::generateAndStoreDefaultFont();
    platform::display::BitmapData& img = *picture_->bitmapData();
    // Wipes the old text first, since the new rows are drawn into the same picture.
    img.fillRect(img.rect(), kPanel);
    const std::size_t cut = text_.find('\n');
    const int rowHeight = font->getFontHeight() + kRowGap;
    font->renderToImg(img, text_.substr(0, cut), kTextColour, 1, kPad, kPad, 0, 1);
    font->renderToImg(img, text_.substr(cut + 1), kTextColour, 1, kPad, kPad + rowHeight, 0, 1);
}

}  // namespace trelvox::engine
