// Text through the drawing context: each text drawn into an image once and
// reused while it keeps being drawn, within a bounded cache.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "support/ActorSprites.h"
#include "support/TraceCapture.h"
#include "support/TestFonts.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/G.h"

namespace {

using trelvox::engine::Engine;
using trelvox::engine::graphics::G;
namespace display = platform::display;

// The string cache is static and shared by every G, so the tests empty it on both sides, and each
// gets its own context and surface.
class GTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearCache();
        mono = std::make_shared<trelvox::models::Font>(5, -1, "mono", false);
        // The tests count with these sizes: a glyph is 10 wide and 12 high, so "abc" makes an
        // image of 30 by 12.
        mono->font = trelvox::testing::monoFont(10, 12);
        g.graphics = &surface;
        g.setFont(mono);
    }
    void TearDown() override {
        clearCache();
        Engine::SCALE = 1;
        Engine::cameraX = Engine::cameraY = 0;
    }
    static void clearCache() {
        // The map, its key list and its pixel count describe the same images and must be emptied
        // together, or the bound would be worked out from wrong numbers.
        G::drawnStringCache.clear();
        G::drawnStringCacheKeys.clear();
        G::drawnStringCachePixels = 0;
    }
    // The images and places of the text fills drawn so far.
    std::vector<display::Graphics::BitmapFill> fills() const {
        std::vector<display::Graphics::BitmapFill> out;
        for (const auto& c : surface.commands())
            if (auto* f = std::get_if<display::Graphics::BitmapFill>(&c)) out.push_back(*f);
        return out;
    }
    bool cached(const std::string& text, double alpha = 1) const {
        // This looks the key up without drawing, so asking does not make the image any younger.
        return G::drawnStringCache.count(G::getCacheKey(text, *mono, alpha)) != 0;
    }
    display::Graphics surface;
    G g;
    std::shared_ptr<trelvox::models::Font> mono;
};

TEST_F(GTextTest, ATextIsRenderedOnceAndReusedUnderItsKey) {
    g.drawString("abc", 0, 0);
    g.drawString("abc", 5, 1);
    const auto f = fills();
    ASSERT_EQ(f.size(), 2u);
    // The second draw reuses the first image, and only the place in the fill's matrix differs.
    EXPECT_EQ(f[0].bitmap, f[1].bitmap);
    EXPECT_EQ(f[0].bitmap->width(), 30);
    EXPECT_EQ(f[0].bitmap->height(), 12);
    EXPECT_EQ(f[1].matrix.tx, 5);
    EXPECT_EQ(f[1].matrix.ty, 1);
    EXPECT_EQ(G::drawnStringCacheKeys.size(), 1u);
    // The text, the font's ID 5 and the alpha lead the key, so the same text at alpha 0.5 becomes
    // a second image beside the first.
    EXPECT_EQ(G::getCacheKey("abc", *mono, 1), "abc:5:1:0:1");

    g.alpha = 0.5;
    g.drawString("abc", 0, 0);
    EXPECT_EQ(G::getCacheKey("abc", *mono, 0.5), "abc:5:0.5:0:1");
    EXPECT_TRUE(cached("abc", 1));
    EXPECT_TRUE(cached("abc", 0.5));
    EXPECT_NE(fills()[2].bitmap, f[0].bitmap);
}

TEST_F(GTextTest, AnImageLastsFiveFramesAfterItWasLastDrawn) {
    g.drawString("once", 0, 0);
    g.drawString("twice", 0, 0);
    for (int frame = 1; frame <= 8; ++frame) {
        // Drawn again just before the fifth visit, "twice" starts its count anew and lasts until
        // the ninth, while "once" goes in the fifth.
        if (frame == 5) g.drawString("twice", 0, 0);
        G::visitStringCache();
        EXPECT_EQ(cached("once"), frame < 5) << frame;
        EXPECT_TRUE(cached("twice")) << frame;
    }
    G::visitStringCache();
    EXPECT_FALSE(cached("twice"));
    // "twice" was rendered once.
    EXPECT_EQ(fills()[1].bitmap, fills()[2].bitmap);
}

TEST_F(GTextTest, AgeingKeepsEachLiveKeyOnce) {
    for (const char* t : {"a", "b", "c"}) g.drawString(t, 0, 0);
    // Four visits leave a, b and c one short of removal. The next visit has to drop all three and
    // keep d and e in one pass.
    for (int i = 0; i < 4; ++i) G::visitStringCache();
    g.drawString("d", 0, 0);
    g.drawString("e", 0, 0);
    G::visitStringCache();
    const std::set<std::string> keys(G::drawnStringCacheKeys.begin(), G::drawnStringCacheKeys.end());
    EXPECT_EQ(keys, (std::set<std::string>{G::getCacheKey("d", *mono, 1), G::getCacheKey("e", *mono, 1)}));
    // The set above would hide a key listed twice, so the length of the list is checked as well.
    EXPECT_EQ(G::drawnStringCacheKeys.size(), 2u);
    EXPECT_EQ(G::drawnStringCache.size(), 2u);
    // The count must go down with the images removed: what is left is two images of one 10 by 12
    // glyph, 240 pixels.
    EXPECT_EQ(G::drawnStringCachePixels, 2u * 10 * 12);
}

TEST_F(GTextTest, TheCacheStaysWithinItsBoundDroppingTheLeastRecentImages) {
    const std::size_t n = G::kMaxCachedStrings + 40;
    for (std::size_t i = 0; i < n; ++i) {
        g.drawString("t" + std::to_string(i), 0, 0);
        // A visit after every eighth text mixes ageing with adding, so the images in the cache
        // differ in age.
        if (i % 8 == 7) G::visitStringCache();
    }
    EXPECT_LE(G::drawnStringCacheKeys.size(), G::kMaxCachedStrings);
    EXPECT_EQ(G::drawnStringCache.size(), G::drawnStringCacheKeys.size());
    // The newest text must stay even when others have to go for it, while the one drawn longest
    // ago is gone.
    EXPECT_TRUE(cached("t" + std::to_string(n - 1)));
    EXPECT_FALSE(cached("t0"));

    // A text too large for the whole budget is drawn but not kept.
    mono->fontScale = 110;
    // Four glyphs at scale 110 make 4 * 10 * 110 = 4400 by 12 * 110 = 1320 pixels, about 5.8
    // million for a single text.
    g.drawString("abcd", 0, 0);
    EXPECT_FALSE(cached("abcd"));
    EXPECT_EQ(fills().back().bitmap->width(), 4400);
    EXPECT_LE(G::drawnStringCachePixels, G::kMaxCachedPixels);
}

TEST_F(GTextTest, ATextTooLargeForAnyImageIsTracedAndNotDrawn) {
    trelvox::testing::TraceCapture trace;
    // 4000 glyphs of 10 make an image 40000 wide. The draw is given up with a trace, and the
    // caller sees no exception.
    g.drawString(std::string(4000, 'x'), 0, 0);
    EXPECT_TRUE(fills().empty());
    ASSERT_EQ(trace.messages().size(), 1u);
    EXPECT_EQ(trace.messages()[0], "Text not drawn: bitmap of 40000 x 12 pixels is too large");
}

TEST_F(GTextTest, EmptyTextsDrawNothing) {
    g.drawString("", 0, 0);
    g.drawString("\x01\x02", 0, 0);  // no glyphs
    EXPECT_TRUE(fills().empty());
    // No key may be stored for an empty text either, as there is no image to go with it.
    EXPECT_TRUE(G::drawnStringCacheKeys.empty());
}

TEST_F(GTextTest, WithoutAFontTheDefaultFontIsUsedAtTheAssetScale) {
    Engine::SCALE = 2;
    g.font = nullptr;
    g.drawString("Hi", 0, 0);
    // Drawing with no font set also stores the default in the context, so it stays for the draws
    // that follow.
    EXPECT_EQ(g.font, g.defaultFont);
    EXPECT_EQ(g.defaultFont->fontScale, 2);
    // The default font resource has no glyphs here: the built-in font (7 high) draws.
    ASSERT_EQ(fills().size(), 1u);
    // The default font takes on the engine's scale of 2, which makes the 7 high glyphs 14 high.
    EXPECT_EQ(fills()[0].bitmap->height(), 14);
}

TEST_F(GTextTest, TheCameraMovesTextDrawnForAnActorOffTheHud) {
    trelvox::engine::ActorSpec spec;
    spec.physicsMode = 2;
    auto actor = std::make_shared<trelvox::engine::Actor>(nullptr, spec);
    g.translateToActor(actor);
    g.drawString("abc", 0, 0);
    Engine::cameraX = 100;
    g.drawString("abc", 0, 0);
    const auto f = fills();
    EXPECT_EQ(f[0].matrix.tx - f[1].matrix.tx, 100);
    // The camera only changes where the image goes and is no part of the key, so scrolling does
    // not render the text again.
    EXPECT_EQ(f[0].bitmap, f[1].bitmap);
    // isHUD is read at each draw, so the change takes effect without another translateToActor.
    actor->isHUD = true;
    g.drawString("abc", 0, 0);
    EXPECT_EQ(fills()[2].matrix.tx, f[0].matrix.tx);
}

}  // namespace
