// The image operations scripts call: rectangles inside, across and outside
// the images, the asset scale, and images as text.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineHarness.h"
#include "support/LoopbackServer.h"
#include "support/TestFonts.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/ImageData.h"
#include "trelvox/models/Font.h"

namespace trelvox::engine::graphics {
namespace {

using platform::display::BitmapData;
using Image = ImageData::Image;

// Both are opaque and neither is 0, so an untouched, a cleared and a painted pixel can be told
// apart by value.
constexpr std::uint32_t kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

class ImageDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One test turns the static autoscale off, so each test puts ImageData back to its
        // defaults first.
        ImageData::resetStatics();
        engine::Engine::SCALE = 1;
    }
    void TearDown() override { engine::Engine::SCALE = 1; }

    static Image filled(int w, int h, std::uint32_t argb) { return std::make_shared<BitmapData>(w, h, true, argb); }
    // The pixels that differ from `base`, as "x,y" texts.
    static int countOf(const Image& image, std::uint32_t argb) {
        // A pixel counts only if its colour and alpha match exactly, so a slightly blended one is
        // left out and shows up as a missing pixel.
        int n = 0;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) n += image->getPixel32(x, y) == argb;
        return n;
    }
};

// A rectangle of a 4 x 4 image: how many of its pixels lie inside.
struct Area {
    const char* name;
    int x, y, w, h;
    // The overlap is worked out by hand, not with the clipping under test. A 4 by 3 rectangle at
    // (-2, -1) covers columns 0 to 1 and rows 0 to 1, so 4 pixels.
    int inside;
};
// The far rectangle ends at 2000000000 + 2000000000, beyond what an int holds, so clipping that
// adds position and size as int would go wrong there. Empty and negative sizes count as no
// overlap.
const std::vector<Area> kAreas = {
    {"inside", 1, 1, 2, 2, 4},
    {"the whole image", 0, 0, 4, 4, 16},
    {"across the right and bottom", 3, 3, 4, 4, 1},
    {"across the left and top", -2, -1, 4, 3, 4},
    {"larger on every side", -5, -5, 20, 20, 16},
    {"outside to the right", 4, 0, 2, 2, 0},
    {"outside above", 0, -3, 2, 2, 0},
    {"far outside", -2000000000, 2000000000, 2000000000, 2000000000, 0},
    {"empty", 1, 1, 0, 3, 0},
    {"negative size", 2, 2, -2, -2, 0},
};

TEST_F(ImageDataTest, ClearingPartOfAnImageTouchesOnlyTheOverlap) {
    for (const Area& a : kAreas) {
        SCOPED_TRACE(a.name);
        Image image = filled(4, 4, kBlue);
        ImageData::clearImagePartially(image, a.x, a.y, a.w, a.h);
        EXPECT_EQ(countOf(image, 0), a.inside);
        // Cleared and blue pixels together must make 16, which leaves no room for a pixel of some
        // third value.
        EXPECT_EQ(countOf(image, kBlue), 16 - a.inside);
    }
}

TEST_F(ImageDataTest, ASubImageHasTheRequestedSizeWhiteBeyondTheSource) {
    Image source = filled(4, 4, kBlue);
    for (const Area& a : kAreas) {
        SCOPED_TRACE(a.name);
        Image sub = ImageData::getSubImage(source, a.x, a.y, a.w, a.h);
        // The corner has to lie inside the source. The rectangle at (-2, -1) overlaps four pixels
        // but still gives the 1 by 1 white image.
        const bool taken = a.w > 0 && a.h > 0 && a.x >= 0 && a.y >= 0 && a.x < 4 && a.y < 4;
        if (!taken) {
            EXPECT_EQ(sub->width(), 1);
            EXPECT_EQ(sub->getPixel32(0, 0), kWhite);
            continue;
        }
        EXPECT_EQ(sub->width(), a.w);
        EXPECT_EQ(sub->height(), a.h);
        EXPECT_EQ(countOf(sub, kBlue), a.inside);
        // At (3, 3) with size 4 by 4 a single source pixel is taken, and the other 15 are white.
        EXPECT_EQ(countOf(sub, kWhite), a.w * a.h - a.inside);
    }
    // A null source gives the same 1 by 1 image, so callers get an image back in this case too.
    EXPECT_EQ(ImageData::getSubImage(nullptr, 0, 0, 2, 2)->width(), 1);
}

TEST_F(ImageDataTest, MasksAndDrawingWorkOnTheOverlapOnly) {
    for (const Area& a : kAreas) {
        if (a.w <= 0 || a.h <= 0 || a.w > 100) continue;  // masks and sources are real images
        SCOPED_TRACE(a.name);
        Image mask = filled(a.w, a.h, 0xFF000000u);

        Image cleared = filled(4, 4, kBlue);
        // The mask is laid with its corner at (x, y) and may hang over any edge of the image.
        ImageData::clearImageUsingMask(cleared, mask, a.x, a.y);
        // A fully opaque mask leaves alpha (256 - 255) * 255 >> 8 = 0.
        EXPECT_EQ(countOf(cleared, 0x000000FFu), a.inside);
        EXPECT_EQ(countOf(cleared, kBlue), 16 - a.inside);

        Image retained = filled(4, 4, kBlue);
        // Retaining works the other way round: here a fully clear mask takes away the pixels it
        // covers.
        ImageData::retainImageUsingMask(retained, filled(a.w, a.h, 0x00000000u), a.x, a.y);
        EXPECT_EQ(countOf(retained, 0x000000FFu), a.inside);

        Image dest = filled(4, 4, kWhite);
        // The source is opaque, so it replaces the white without blending and can be counted
        // exactly.
        ImageData::drawImageOnImage(filled(a.w, a.h, kBlue), dest, a.x, a.y);
        EXPECT_EQ(countOf(dest, kBlue), a.inside);
    }
    // A half-transparent mask fades; a clear one leaves the pixel.
    Image fade = filled(2, 1, kBlue);
    Image mask = filled(2, 1, 0);
    mask->setPixel32(0, 0, 0x80000000u);
    ImageData::clearImageUsingMask(fade, mask, 0, 0);
    // (256 - 128) * 255 >> 8 = 127, which is 0x7F. For the clear mask pixel, 256 * 255 >> 8 gives
    // 255 again, so nothing is lost.
    EXPECT_EQ(fade->getPixel32(0, 0), 0x7F0000FFu);
    EXPECT_EQ(fade->getPixel32(1, 0), kBlue);
}

TEST_F(ImageDataTest, PixelsAtTheAssetScale) {
    engine::Engine::SCALE = 2;
    Image image = ImageData::newImage(10, 5);
    EXPECT_EQ(image->width(), 20);
    EXPECT_EQ(image->height(), 10);
    EXPECT_EQ(image->getPixel32(0, 0), 0u);
    // A script pixel is a block of 2 by 2 at this scale: (1, 1) covers columns 2 to 3 and rows 2
    // to 3, written opaque although the colour carries no alpha.
    ImageData::imageSetPixel(image, 1, 1, 0xFF0000);
    EXPECT_EQ(countOf(image, 0xFFFF0000u), 4);
    for (int y = 2; y <= 3; ++y)
        for (int x = 2; x <= 3; ++x) EXPECT_EQ(image->getPixel32(x, y), 0xFFFF0000u);
    // Reading gives the colour without its alpha, the form imageSetPixel takes.
    EXPECT_EQ(ImageData::imageGetPixel(image, 1, 1), 0xFF0000u);
    // Blocks over the edge are cut; beyond it nothing happens.
    ImageData::imageSetPixel(image, 9, 4, 0x00FF00);
    ImageData::imageSetPixel(image, 10, -1, 0x00FF00);
    // Doubling this position overflows an int, so it has to be turned away without landing inside
    // the image by wrapping.
    ImageData::imageSetPixel(image, 2000000000, 2000000000, 0x00FF00);
    // The four pixels are the last block, columns 18 to 19 and rows 8 to 9. The two calls outside
    // the image added none.
    EXPECT_EQ(countOf(image, 0xFF00FF00u), 4);
    EXPECT_EQ(ImageData::imageGetPixel(image, 50, 50), 0u);
    EXPECT_EQ(ImageData::imageGetPixel(nullptr, 0, 0), 0u);
    // With autoscale off, sizes are taken as real pixels even though the engine's scale is still
    // 2.
    ImageData::autoscale = false;
    EXPECT_EQ(ImageData::newImage(10, 5)->width(), 10);
}

TEST_F(ImageDataTest, ColoursSwapFillAndFlip) {
    Image image = filled(3, 1, 0xFF123456u);
    image->setPixel32(1, 0, 0x80123456u);  // not opaque: not the old colour
    // The colours are given without alpha, and a pixel matches only if it is opaque as well.
    ImageData::imageSwapColor(image, 0x123456, 0xABCDEF);
    EXPECT_EQ(image->getPixel32(0, 0), 0xFFABCDEFu);
    EXPECT_EQ(image->getPixel32(1, 0), 0x80123456u);
    ImageData::fillImage(image, 0x00FF00);
    // The fill sets full alpha on all three pixels, the half-clear one included.
    EXPECT_EQ(countOf(image, 0xFF00FF00u), 3);
    image->setPixel32(0, 0, kBlue);
    // The image is flipped in place: column 0 of 3 goes to column 2.
    ImageData::flipImageHorizontal(image);
    EXPECT_EQ(image->getPixel32(2, 0), kBlue);
    Image tall = filled(1, 3, kWhite);
    tall->setPixel32(0, 0, kBlue);
    ImageData::flipImageVertical(tall);
    EXPECT_EQ(tall->getPixel32(0, 2), kBlue);
    EXPECT_EQ(tall->getPixel32(0, 0), kWhite);
    // The single factor changes the width only: 8 becomes 4 and the height stays 6.
    Image half = ImageData::resizeImage(filled(8, 6, kBlue), 0.5);
    EXPECT_EQ(half->width(), 4);
    EXPECT_EQ(half->height(), 6);
    // Nothing for empty images.
    ImageData::fillImage(nullptr, 0);
    // Null images are passed over in silence, and the test only needs these calls to return.
    ImageData::clearImage(nullptr);
    ImageData::flipImageVertical(nullptr);
}

TEST_F(ImageDataTest, ImagesAsTextRoundTripAndBase64FollowsTheStandard) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::string text;
    };
    // The cases cover each length of padding: one byte over a group of three gives "==", two give
    // "=", a full group none. The last one needs both "/" and "+" from the alphabet.
    for (const Case& c : std::vector<Case>{{{}, ""},
                                           {{'f'}, "Zg=="},
                                           {{'f', 'o'}, "Zm8="},
                                           {{'f', 'o', 'o'}, "Zm9v"},
                                           {{'f', 'o', 'o', 'b', 'a'}, "Zm9vYmE="},
                                           {{0xFF, 0x00, 0xFE, 0x7F}, "/wD+fw=="}}) {
        EXPECT_EQ(ImageData::toBase64(c.bytes), c.text);
        EXPECT_EQ(ImageData::fromBase64(c.text), c.bytes) << c.text;
    }
    Image image = filled(3, 2, 0x80102030u);
    // One pixel that differs in colour and alpha shows that the order of the pixels and their
    // alpha survive the round trip.
    image->setPixel32(2, 1, 0xFFFFFFFFu);
    const std::string text = ImageData::imageToText(image);
    // The text starts with the width and the height, each followed by a semicolon, and the pixels
    // come after them.
    EXPECT_EQ(text.substr(0, 4), "3;2;");
    Image back = ImageData::imageFromText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getPixels(back->rect()), image->getPixels(image->rect()));

    testing::TraceCapture t;
    // "AAAA" stands for three bytes, while this size would need 40 billion at four a pixel. The
    // result is null, so callers must test it.
    EXPECT_FALSE(ImageData::imageFromText("100000;100000;AAAA")) << "a size its pixels do not fill";
    EXPECT_FALSE(ImageData::imageFromText("-1;4;"));
    Image none = ImageData::imageFromText("nonsense");
    ASSERT_TRUE(none);
    // Text without a size is treated differently from a bad size: it gives an empty image and not
    // null.
    EXPECT_EQ(none->width(), 0);
}

TEST_F(ImageDataTest, TextIsDrawnInTheGlyphsOwnColoursAtTheFontsScaleAndSpacing) {
    // 'A' is a 3 x 3 white block advancing 4; the image is 16 x 8.
    models::Font font(1, 0, "Blocks", false);
    font.font = testing::blockFont({{'A', 3, 3, 4}});
    struct Rect {
        int x, y, w, h;
    };
    struct Case {
        const char* name;
        double assetScale;
        // The position is in script units and is multiplied by the asset scale, while the white
        // rectangles are in real pixels, already cut at the edges.
        int x, y;
        double fontScale;
        int spacing;
        std::vector<Rect> white;  // inside the image
    };
    // Asset scale and font scale act on different things. At asset scale 2 the position 1 becomes
    // 2, but glyphs stay 3 wide and 4 apart. At font scale 2 they become 6 wide and 8 apart.
    // Letter spacing is added to the advance: 1 + 4 + 2 = 7.
    const std::vector<Case> cases = {
        {"inside", 1, 1, 2, 1, 0, {{1, 2, 3, 3}, {5, 2, 3, 3}}},
        {"letter spacing", 1, 1, 2, 1, 2, {{1, 2, 3, 3}, {7, 2, 3, 3}}},
        {"font scale", 1, 0, 0, 2, 0, {{0, 0, 6, 6}, {8, 0, 6, 6}}},
        {"position at the asset scale", 2, 1, 1, 1, 0, {{2, 2, 3, 3}, {6, 2, 3, 3}}},
        {"across the right edge", 1, 10, 2, 1, 0, {{10, 2, 3, 3}, {14, 2, 2, 3}}},
        {"across the left and top", 1, -2, -1, 1, 0, {{0, 0, 1, 2}, {2, 0, 3, 2}}},
        {"outside", 1, 40, 2, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::SCALE = c.assetScale;
        // One font serves all cases, so each sets scale and spacing again and nothing carries over
        // from the case before.
        font.fontScale = c.fontScale;
        font.letterSpacing = c.spacing;
        Image image = filled(16, 8, kBlue);
        ImageData::drawTextOnImage(image, "AA", c.x, c.y, &font);
        int white = 0;
        for (const Rect& r : c.white) {
            // The rectangles of a case do not overlap, so their areas add up to the number of
            // white pixels expected in the whole image.
            white += r.w * r.h;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) EXPECT_EQ(image->getPixel32(x, y), kWhite) << x << "," << y;
        }
        EXPECT_EQ(countOf(image, kWhite), white);
        // All other pixels must still be pure blue, so the glyph edges are not smoothed, at font
        // scale 2 either.
        EXPECT_EQ(countOf(image, kBlue), 16 * 8 - white);
    }

    // A font without glyphs loaded draws with the built-in font.
    engine::Engine::SCALE = 1;
    models::Font unloaded(2, 0, "Unloaded", false);
    Image image = filled(16, 8, kBlue);
    ImageData::drawTextOnImage(image, "AA", 0, 0, &unloaded);
    // The shapes belong to the built-in font, so the test asks only that something was drawn.
    EXPECT_GT(countOf(image, kWhite), 0);
    // No image or no font: nothing.
    Image untouched = filled(4, 4, kBlue);
    ImageData::drawTextOnImage(untouched, "AA", 0, 0, nullptr);
    ImageData::drawTextOnImage(nullptr, "AA", 0, 0, &font);
    EXPECT_EQ(countOf(untouched, kBlue), 16);
}

// Images fetched from a server on the loopback interface, never the network.
class ImageFromUrlTest : public ::testing::Test {
protected:
    // The engine under test runs on this harness's clock and stage, which move only when a test
    // moves them.
    testing::EngineHarness harness{R"({"stageWidth":8,"stageHeight":4,"gameScale":1,"scales":["1x"]})", 8, 4};
    testing::LoopbackServer server;

    void frame() {
        // Both steps are needed: the clock gives the engine time to pass, and the event makes it
        // run a frame, in which answers are delivered.
        harness.clock.advance(10);
        harness.stage->dispatchEvent("enterFrame");
    }
    // Frames until every request sent has been answered and delivered.
    void settle(engine::Engine& e) {
        // The server answers in real time, which the harness clock does not measure, so the limit
        // uses the system's steady clock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (e.http().pending() > 0 && std::chrono::steady_clock::now() < deadline) {
            frame();
            // The short sleep gives the request real time to go on between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // If the time ran out, this fails the test, so a lost answer cannot hang the run.
        EXPECT_EQ(e.http().pending(), 0u);
    }
};

TEST_F(ImageFromUrlTest, APngArrivesOnTheEnginesThreadWithItsPixels) {
    engine::Engine& e = harness.start(false);
    BitmapData png(3, 2, true, 0x80102030u);
    // One pixel of another colour and full alpha lets the comparison notice pixels that are moved
    // or lose their alpha.
    png.setPixel32(2, 1, kBlue);
    const auto bytes = png.encodePng();
    server.serve("/picture.png", std::string(bytes.begin(), bytes.end()));

    Image got;
    int calls = 0;
    // The test's thread runs the frames, so the callback has to arrive on it. Scripts can then
    // touch engine state without locks.
    const auto thread = std::this_thread::get_id();
    ImageData::loadImageFromURL(server.url("/picture.png"), [&](Image image) {
        EXPECT_EQ(std::this_thread::get_id(), thread);
        got = std::move(image);
        ++calls;
    });
    while (server.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // By now the server has seen the request. The pause gives the answer time to come in, so an
    // early callback would be caught below.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls, 0) << "answers wait for a frame";
    settle(e);
    // One request gives exactly one call, however many frames settle had to run.
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->getPixels(got->rect()), png.getPixels(png.rect()));
}

TEST_F(ImageFromUrlTest, WhatIsNoPngOrNoAnswerCallsNothing) {
    engine::Engine& e = harness.start(false);
    const auto bytes = BitmapData(64, 64, true, kBlue).encodePng();
    // The first half keeps the start of a PNG, so the file is taken for one and then fails as
    // damaged, unlike the plain text case.
    server.serve("/cut.png", std::string(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2)));
    // Noise does not compress: a whole PNG larger than the web client takes.
    BitmapData noise(640, 480, true, 0);
    // The fixed seed and unsigned arithmetic that wraps make the same noise on every run, so the
    // size of the file does not vary.
    std::uint32_t seed = 1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) noise.setPixel32(x, y, seed = seed * 1664525u + 1013904223u);
    const auto large = noise.encodePng();
    // The raw pixels take 640 * 480 * 4 = 1228800 bytes. Should the PNG ever fall to 1048576 or
    // less, the case for an answer that is too large would test nothing, so that is checked first.
    ASSERT_GT(large.size(), std::size_t(1) << 20);
    server.serve("/large.png", std::string(large.begin(), large.end()));
    struct Case {
        std::string url;
        const char* trace;  // none: no answer to trace
    };
    // A failed or oversized answer only has to leave the callback uncalled. Where data did arrive,
    // or the link has another scheme, the trace must also say why.
    const std::vector<Case> cases = {
        {server.url("/status?code=404"), nullptr},
        {server.url("/large.png"), nullptr},  // beyond the web client's answer limit
        {server.url("/text"), "is not a PNG file"},
        {server.url("/cut.png"), "is a damaged PNG"},
        {"file:///etc/passwd", "Images are fetched only from http and https links: file:///etc/passwd"},
        {"ftp://127.0.0.1/x.png", "Images are fetched only from http and https links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The capture starts before the request, as the message may come at once or in one of the
        // frames that follow.
        testing::TraceCapture t;
        int calls = 0;
        ImageData::loadImageFromURL(c.url, [&](const Image&) { ++calls; });
        settle(e);
        EXPECT_EQ(calls, 0);
        // A case without an expected text makes no claim about what was traced.
        if (!c.trace) continue;
        const auto& said = t.messages();
        // Part of a message is enough and other messages may stand beside it, so wording around
        // the text can change freely.
        EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                                [&](const std::string& m) { return m.find(c.trace) != std::string::npos; }));
    }
}

}  // namespace
}  // namespace trelvox::engine::graphics
