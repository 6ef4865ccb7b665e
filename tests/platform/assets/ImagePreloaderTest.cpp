/*
 * Checks a preloader that decodes requested images on a worker thread and hands each one out once.
 * A test requests paths, waits with waitIdle until the worker is done, and then takes the images,
 * comparing them with what the source gives when asked directly. The source counts its reads,
 * which shows whether work was done twice. Further tests cover the form and the crop in which
 * images wait, the frame budget, errors, dropping, and stopping with work still queued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "platform/assets/ImagePreloader.h"

namespace {

using namespace platform::assets;
using platform::display::BitmapData;
using platform::display::ImageError;

// A source whose images are counted as they are decoded.
class CountingSource final : public AssetSource {
public:
    MemoryAssetSource files;
    // Atomic because the worker thread and the test both read through this source, and mutable
    // because bytes is const.
    mutable std::atomic<int> reads{0};
    // The image method is not overridden, so the inherited one runs and what it fetches through
    // here is counted. One image may take more than one read, so tests compare counts and do not
    // assume one each.
    std::optional<std::vector<std::uint8_t>> bytes(const std::string& path) const override {
        ++reads;
        return files.bytes(path);
    }
    bool exists(const std::string& path) const override { return files.exists(path); }
};

// Holds a small image with translucent pixels, an opaque one, and an entry that is no PNG at all.
std::shared_ptr<CountingSource> source() {
    auto s = std::make_shared<CountingSource>();
    BitmapData faint(3, 2, true, 0x80FF0000);
    faint.setPixel32(2, 1, 0xFF00FF00);
    s->files.putImage("a.png", faint);
    s->files.putImage("b.png", BitmapData(2, 2, true, 0xFF0000FF));
    s->files.put("bad.png", "not a png");
    return s;
}

// Compares both the straight and the premultiplied pixels. The sizes come first because memcmp
// reads n * 4 bytes from each side, which would run past the smaller image if they differed.
bool samePixels(const BitmapData& a, const BitmapData& b) {
    const std::size_t n = std::size_t(a.width()) * std::size_t(a.height());
    return a.width() == b.width() && a.height() == b.height() && std::memcmp(a.pixels(), b.pixels(), n * 4) == 0 &&
           std::memcmp(a.premultiplied(), b.premultiplied(), n * 4) == 0;
}

TEST(ImagePreloader, HandsOutWhatItDecodedOnceAndTheSameAsTheSource) {
    auto src = source();
    const auto direct = src->image("a.png");
    ImagePreloader preloader(src);
    preloader.request({"a.png", "b.png", "missing.png", "a.png"});
    preloader.waitIdle();
    // Three entries for four requested paths: the missing image is held too, as a null result.
    EXPECT_EQ(preloader.held(), 3u) << "a.png asked for twice is decoded once";
    // Read after waitIdle, while the worker has nothing to do; otherwise the count could still
    // move.
    const int reads = src->reads;
    auto a = preloader.take("a.png");
    // Two levels to test: an empty optional means the preloader has nothing for this path, while a
    // null pointer inside it means the image does not exist.
    ASSERT_TRUE(a && *a);
    EXPECT_TRUE(samePixels(**a, *direct));
    auto missing = preloader.take("missing.png");
    ASSERT_TRUE(missing.has_value()) << "a missing image was asked for: it is known to be missing";
    EXPECT_EQ(*missing, nullptr);
    // Taken once: the second time the caller decodes it.
    EXPECT_FALSE(preloader.take("a.png").has_value());
    EXPECT_FALSE(preloader.take("never-asked.png").has_value());
    auto b = preloader.take("b.png");
    ASSERT_TRUE(b && *b);
    EXPECT_EQ((*b)->getPixel32(1, 1), 0xFF0000FFu);
    EXPECT_EQ(preloader.held(), 0u);
    EXPECT_EQ(src->reads, reads) << "what was decoded ahead is not read again";
}

// Decoded ahead, a large image with translucent pixels waits in the form it
// is drawn from; its straight pixels come back, exact, when read.
TEST(ImagePreloader, ALargeTranslucentImageWaitsInDrawingForm) {
    auto src = source();
    BitmapData panel(256, 256, true, 0xFF204060u);
    // The first row runs through each alpha from 0 to 255 with one colour. Low alphas are where
    // premultiplying loses the most colour, so this is the hardest case for getting the straight
    // pixels back.
    for (int x = 0; x < 256; ++x) panel.setPixel32(x, 0, std::uint32_t(x) << 24 | 0x00C08040u);
    src->files.putImage("panel.png", panel);
    const auto direct = src->image("panel.png");
    ImagePreloader preloader(src);
    preloader.request({"panel.png", "b.png"});
    preloader.waitIdle();
    auto taken = preloader.take("panel.png");
    ASSERT_TRUE(taken && *taken);
    // Must come before samePixels, which asks for the straight pixels and could change the form
    // the image is held in.
    EXPECT_FALSE((*taken)->holdsStraightPixels());
    EXPECT_TRUE(samePixels(**taken, *direct));
    auto small = preloader.take("b.png");
    ASSERT_TRUE(small && *small);
    EXPECT_TRUE((*small)->holdsStraightPixels()) << "a small image is not worth the work";
}

// An image whose request asks for a crop waits cut to its visible part; it
// is taken as held with its crop, or whole as the source gives it.
TEST(ImagePreloader, AnImageAskedCroppedWaitsCutToItsVisiblePart) {
    auto src = source();
    BitmapData sky(300, 200, true, 0);
    // The visible part covers x from 120 up to 150 and y from 50 up to 90; all the rest is fully
    // transparent.
    sky.fillRect({120, 50, 30, 40}, 0x80FFFFFFu);
    src->files.putImage("sky.png", sky);
    src->files.putImage("sky2.png", sky);
    const auto direct = src->image("sky.png");
    ImagePreloader preloader(src);
    // Both sky images and a.png ask for a crop and b.png does not, so every combination of asked
    // and cut is covered.
    const auto rule = [](const std::string& path) {
        return path == "a.png" || path.starts_with("sky") ? std::optional(ImagePreloader::Crop{2, 4}) : std::nullopt;
    };
    preloader.request({"sky.png", "sky2.png", "a.png", "b.png"}, rule);
    preloader.waitIdle();
    // The right side is what the two sky images alone would take uncut, at four bytes a pixel.
    EXPECT_LT(preloader.heldBytes(), 2u * 300 * 200 * 4) << "what waits is cut";

    auto held = preloader.takeHeld("sky.png");
    ASSERT_TRUE(held && held->image && held->crop);
    EXPECT_TRUE(held->cropAsked);
    // The crop is widened by 2 and then outward to multiples of 4: 120 - 2 = 118 goes down to 116,
    // 50 - 2 = 48 stays, and the right edge 150 + 2 = 152 stays, which leaves a width of 36.
    EXPECT_EQ(held->crop->x, 116);
    EXPECT_EQ(held->crop->y, 48);
    EXPECT_EQ(held->crop->wholeWidth, 300);
    EXPECT_EQ(held->image->width(), 152 - 116);
    EXPECT_TRUE(samePixels(*held->image->uncropped(*held->crop), *direct));
    auto whole = preloader.take("sky2.png");
    ASSERT_TRUE(whole && *whole);
    EXPECT_EQ((*whole)->width(), 300) << "take() gives the whole image";
    EXPECT_TRUE(samePixels(**whole, *direct));

    auto little = preloader.takeHeld("a.png");
    ASSERT_TRUE(little && little->image);
    // cropAsked without a crop tells the caller that cutting was tried and did not pay, so there
    // is no point in trying again.
    EXPECT_TRUE(little->cropAsked);
    EXPECT_FALSE(little->crop) << "nothing to gain: held whole";
    auto plain = preloader.takeHeld("b.png");
    ASSERT_TRUE(plain && plain->image);
    EXPECT_FALSE(plain->cropAsked);
}

TEST(ImagePreloader, APathStillQueuedIsDecodedByTheCallerAsTheWorkerWould) {
    auto src = source();
    BitmapData panel(256, 256, true, 0xFF204060u);
    panel.setPixel32(3, 3, 0x40C08040u);
    src->files.putImage("panel.png", panel);
    const int before = src->reads;
    const auto direct = src->image("panel.png");
    // Measures what one decode of the panel costs in reads, to compare with the cost of taking it
    // below.
    const int readsOfOne = src->reads - before;
    ImagePreloader preloader(src);
    // A frame's budget that the first image spends: the panel waits for the next frame.
    preloader.setFrameBudget(1);
    preloader.request({"b.png"});
    // Polls for about two seconds at most until the worker has finished b.png. The budget must be
    // spent before the panel is requested, or the worker could decode it first.
    for (int i = 0; i < 2000 && preloader.held() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(preloader.held(), 1u);
    preloader.request({"panel.png"});
    const int reads = src->reads;
    // The worker holds the panel back, so this call does the decoding itself and takes the path
    // off the queue.
    const auto taken = preloader.take("panel.png");
    ASSERT_TRUE(taken && *taken) << "decoded now, not left to the caller";
    EXPECT_EQ(src->reads, reads + readsOfOne) << "decoded once";
    EXPECT_FALSE((*taken)->holdsStraightPixels()) << "held in drawing form, as one decoded ahead";
    EXPECT_TRUE(samePixels(**taken, *direct));
    EXPECT_FALSE(preloader.take("panel.png").has_value()) << "out of the queue, handed out once";
    EXPECT_EQ(preloader.held(), 1u) << "b.png waits to be taken";
}

TEST(ImagePreloader, AnImageThatCannotBeDecodedThrowsItsErrorWhenTaken) {
    auto src = source();
    ImagePreloader preloader(src);
    preloader.request({"bad.png"});
    preloader.waitIdle();
    // The message from a direct read is the yardstick: the error is kept from the worker's attempt
    // and must reach the caller unchanged.
    std::string direct;
    try {
        src->image("bad.png");
    } catch (const ImageError& e) {
        direct = e.what();
    }
    ASSERT_FALSE(direct.empty());
    try {
        preloader.take("bad.png");
        ADD_FAILURE() << "no error";
    } catch (const ImageError& e) {
        EXPECT_EQ(std::string(e.what()), direct);
    }
}

TEST(ImagePreloader, DroppedImagesAreNotHeldAndAskedAgainAreDecodedAgain) {
    auto src = source();
    ImagePreloader preloader(src);
    preloader.request({"a.png", "b.png"});
    preloader.waitIdle();
    auto b = preloader.take("b.png");
    ASSERT_TRUE(b && *b);
    EXPECT_EQ(preloader.held(), 1u);
    // Just a.png is left: 3 by 2 pixels at 4 bytes, 24 in all, so one form of the pixels is
    // counted and not two.
    EXPECT_EQ(preloader.heldBytes(), 3u * 2u * 4u);
    // Dropping a path that was never requested is allowed and does nothing.
    preloader.drop({"a.png", "never-asked.png"});
    EXPECT_EQ(preloader.held(), 0u);
    EXPECT_FALSE(preloader.take("a.png").has_value());
    preloader.request({"a.png"});
    preloader.waitIdle();
    auto a = preloader.take("a.png");
    ASSERT_TRUE(a && *a);
    EXPECT_EQ((*a)->getPixel32(2, 1), 0xFF00FF00u);
}

TEST(ImagePreloader, StopsWithWorkQueued) {
    auto src = source();
    std::vector<std::string> many;
    // Odd numbers repeat a.png; even ones give b.png0, b.png2 and so on, which the source does not
    // have. The queue thus mixes duplicates with missing images.
    for (int i = 0; i < 200; ++i) many.push_back(i % 2 ? "a.png" : "b.png" + std::to_string(i));
    {
        ImagePreloader preloader(src);
        preloader.request(many);
    }
    // Nothing to assert beyond a clean stop: the destructor joined the worker.
    SUCCEED();
}

}  // namespace
