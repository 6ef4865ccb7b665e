/*
 * Loads animations, fonts and image backgrounds from an in-memory asset source and checks which
 * pixels stay readable, what is cut, tiled or replaced by placeholders, and which hooks hear of
 * it. A test puts an image or descriptor under the path the loader builds from the scale folder,
 * the kind of asset and its ids, then creates the model and loads it, so the asset must be in
 * place before the load. Load settings and static hooks steer the result. Both outlive a test, so
 * they have to be reset before the next one runs.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <string>

#include "platform/assets/AssetSource.h"
#include "platform/assets/ImagePreloader.h"
#include "support/LoadSettings.h"
#include "support/TraceCapture.h"
#include "trelvox/models/Font.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/actor/Animation.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/background/Backgrounds.h"

namespace trelvox::testing {
namespace {

using models::actor::Animation;
using models::actor::Sprite;
using platform::display::BitmapData;

// The fixture fixes the folder to 1x and the scale to 1, which decides the paths the tests write
// to. Tests that need other settings edit them on top.
class ResourceLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        models::GameAssets::setSource(assets);
        editLoadSettings([](auto& s) {
            s.imgBase = "1x";
            s.assetScale = 1;
        });
    }
    void TearDown() override {
        models::GameAssets::setSource(nullptr);
        resetLoadSettings();
        // Hooks set in the tests capture local variables by reference. Left in place, they would
        // refer to dead variables once the test has returned.
        Animation::uploadTexture = nullptr;
        Animation::resetStatics();
        models::Font::makeBitmapFont = nullptr;
        models::Font::resetStatics();
        models::background::ImageBackground::onReloaded = nullptr;
    }
    // A two-frame animation of sprite 2 over an 8 by 4 sheet, its left half red, its right half blue.
    std::shared_ptr<Animation> twoFrames(Sprite& sprite) {
        // The path carries sprite id 2 and animation id 0. The sheet is split 2 across and 1 down,
        // so each frame is 4 by 4 and of one colour, which lets a single pixel tell the frames
        // apart.
        BitmapData sheet(8, 4, true, 0xFFFF0000);
        sheet.fillRect({4, 0, 4, 4}, 0xFF0000FF);
        assets->putImage("assets/graphics/1x/sprite-2-0.png", sheet);
        auto a = Animation::make(0, "walk", &sprite, {}, {}, true, false, 8, 4, 0, 0, {100, 100}, 2, 2, 1);
        sprite.animations[0] = a;
        return a;
    }
    std::shared_ptr<platform::assets::MemoryAssetSource> assets =
        std::make_shared<platform::assets::MemoryAssetSource>();
};

// With images disposed, frames go to the upload hook; a GPU backend drops
// their pixels there, after which they are no longer readable.
TEST_F(ResourceLoadingTest, DisposedFramesAndTheReadableCheck) {
    // The upload happens only when images are disposed, the sprite does not ask for readable
    // images and a hook is set. Three rows each break one of these conditions, and in those the
    // pixels must survive loading.
    struct Case {
        const char* name;
        bool dispose, readableImages, hook, uploaded;
    } cases[] = {{"images kept", false, false, true, false},
                 {"disposed, GPU backend", true, false, true, true},
                 {"disposed, readable sprite", true, true, true, false},
                 {"disposed, software renderer only", true, false, false, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        editLoadSettings([&](auto& s) { s.disposeImages = c.dispose; });
        int uploads = 0;
        Animation::uploadTexture = nullptr;
        if (c.hook)
            Animation::uploadTexture = [&](BitmapData& b) {
                // The hook counts and then disposes the frame, as a GPU backend would after
                // copying it to a texture. That disposal is what makes the frames unreadable
                // later.
                ++uploads;
                b.dispose();
            };
        Sprite sprite(2, 0, "Hero", 0, c.readableImages);
        auto a = twoFrames(sprite);
        a->loadGraphics();
        ASSERT_TRUE(a->graphicsLoaded);
        EXPECT_EQ(uploads, c.uploaded ? 2 : 0);
        // Capturing starts after the load, so the messages examined come from the readable check
        // alone.
        TraceCapture traces;
        EXPECT_EQ(a->checkImageReadable(), !c.uploaded);
        if (c.uploaded) {
            EXPECT_TRUE(traces.contains("Can't get actor image with disposeImages enabled: Hero"));
        } else {
            EXPECT_TRUE(traces.messages().empty());
            EXPECT_EQ(a->frames[0]->getPixel32(0, 0), 0xFFFF0000u);
            EXPECT_EQ(a->frames[1]->getPixel32(0, 0), 0xFF0000FFu);
        }
        // The frame is kept here because unloading overwrites its slot with the shared
        // placeholder. The slots themselves remain, so the frame count stays 2.
        auto first = a->frames[0];
        a->unloadGraphics();
        EXPECT_EQ(a->frames.size(), 2u);
        EXPECT_EQ(a->frames[0], Animation::UNLOADED());
        EXPECT_EQ(first->width(), 0) << "unloading disposes the frames";
        EXPECT_TRUE(a->checkImageReadable()) << "the placeholder is readable";
        EXPECT_EQ(Animation::UNLOADED()->width(), 1) << "the shared placeholder is never disposed";
    }
}

TEST_F(ResourceLoadingTest, ReadableCheckWithoutFrames) {
    Sprite sprite(2, 0, "Hero", 0, false);
    // No durations and a frame count of 0 leave the frame list empty, which the check must answer
    // with false instead of reaching for a first frame.
    auto a = Animation::make(0, "none", &sprite, {}, {}, false, false, 8, 4, 0, 0, {}, 0, 1, 1);
    TraceCapture traces;
    EXPECT_FALSE(a->checkImageReadable()) << "no frame to read";
}

TEST_F(ResourceLoadingTest, SpriteSizeAndPartialReload) {
    Sprite sprite(2, 0, "Hero", 0, false);
    // No image for this sheet is in the source: the size comes from the numbers given here. 256 /
    // 3 is 85.33 and is cut to 85, and one row keeps the full 64.
    sprite.animations[0] =
        Animation::make(0, "a", &sprite, {}, {}, true, false, 256, 64, 0, 0, {100, 100, 100}, 3, 3, 1);
    EXPECT_EQ(sprite.get_width(), 85);
    EXPECT_EQ(sprite.get_height(), 64);
    // This replaces the wide animation 0 with the small one whose sheet exists, so that a reload
    // can succeed.
    twoFrames(sprite);
    sprite.animations[4] = Animation::make(4, "b", &sprite, {}, {}, true, false, 8, 4, 0, 0, {100}, 1, 1, 1);
    assets->putImage("assets/graphics/1x/sprite-2-4.png", BitmapData(8, 4));
    std::vector<std::pair<int32_t, int32_t>> reloads;
    // The hook is told the sprite id and the requested animation id once per call. A reload of
    // everything passes on -1 and is not split into one call per animation.
    Sprite::onReloaded = [&](int32_t id, int32_t sub) { reloads.emplace_back(id, sub); };
    sprite.reloadGraphics(4);
    EXPECT_TRUE(sprite.animations[4]->graphicsLoaded);
    EXPECT_FALSE(sprite.animations[0]->graphicsLoaded) << "only animation 4 reloads";
    sprite.reloadGraphics(-1);
    EXPECT_TRUE(sprite.animations[0]->graphicsLoaded);
    EXPECT_EQ(reloads, (std::vector<std::pair<int32_t, int32_t>>{{2, 4}, {2, -1}}));
    // TearDown does not clear this hook, and it refers to the local list, so it has to be cleared
    // here.
    Sprite::onReloaded = nullptr;
}

// ---- fonts -------------------------------------------------------------------

TEST_F(ResourceLoadingTest, BitmapFontDescriptors) {
    // What decides is whether an lspace attribute exists on any info element directly under font.
    // Its value does not count, so "0" and "x" both qualify, and a descriptor that cannot be
    // parsed answers false.
    struct Case {
        const char* name;
        const char* xml;
        bool expected;
    } cases[] = {
        {"lspace of any value", R"(<font><info face="a" lspace="0"/><common/></font>)", true},
        {"lspace in a later info", R"(<font><info face="a"/><info lspace="x"/></font>)", true},
        {"no lspace", R"(<font><info face="a" size="12"/><common lineHeight="3"/></font>)", false},
        {"lspace outside info", R"(<font><info face="a"/><common lspace="2"/></font>)", false},
        {"info outside font", R"(<other><info lspace="2"/></other>)", false},
        {"not well-formed", R"(<font><info lspace="2"></font>)", false},
    };
    models::Font font(5, 0, "Title", false);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is overwritten each round and the same Font object is asked again, so the
        // answer must come from the current descriptor and not from an earlier one.
        assets->put("assets/graphics/1x/font-5.fnt", std::string(c.xml));
        TraceCapture traces;
        EXPECT_EQ(font.isBitmapFont(), c.expected);
        pugi::xml_document doc;
        // The unclosed info element does not parse, so that case has no document to hand to the
        // second form of the check.
        if (doc.load_string(c.xml)) {
            EXPECT_EQ(font.isBitmapFont(&doc), c.expected) << "a parsed descriptor";
        }
    }
    assets->remove("assets/graphics/1x/font-5.fnt");
    EXPECT_FALSE(font.isBitmapFont()) << "a missing descriptor";
    models::Font fallback(-1, 0, "", true);
    // The descriptor lies directly in the graphics folder and not in 1x, so it does carry lspace
    // but sits where the check does not look.
    assets->put("assets/graphics/default-font.fnt", std::string(R"(<font><info lspace="1"/></font>)"));
    EXPECT_FALSE(fallback.isBitmapFont()) << "the default font asks its scale folder";
}

struct FakeBitmapFont : models::BitmapFontPort {
    int32_t height;
    explicit FakeBitmapFont(int32_t h) : height(h) {}
    int32_t getFontHeight() const override { return height; }
    int32_t getTextWidth(const std::string& text, int32_t spacing, double scale) const override {
        return int32_t(double(text.size()) * (4 + spacing) * scale);
    }
};

TEST_F(ResourceLoadingTest, FontsLoadFromParsedDescriptors) {
    std::string seen;
    // The hook notes the lineHeight it can read, which proves that it receives the parsed
    // descriptor, and takes the font's height from the sheet image, 10 pixels here.
    models::Font::makeBitmapFont = [&](std::shared_ptr<BitmapData> image, const pugi::xml_document& xml, bool) {
        seen = xml.child("font").child("common").attribute("lineHeight").value();
        return std::make_shared<FakeBitmapFont>(image->height());
    };
    assets->putImage("assets/graphics/1x/font-5.png", BitmapData(16, 10));
    // The sheet is already in place, so the missing closing tag is the sole reason for this load
    // to fail. The font then reports a height of 0.
    assets->put("assets/graphics/1x/font-5.fnt", std::string(R"(<font><common lineHeight="10"/>)"));
    TraceCapture traces;
    models::Font font(5, 0, "Title", false);
    font.loadGraphics();
    EXPECT_FALSE(font.graphicsLoaded) << "a malformed descriptor leaves the font unloaded";
    bool named = false;
    for (auto& m : traces.messages())
        named |= m.find("assets/graphics/1x/font-5.fnt is not valid XML at offset ") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(font.getHeight(), 0);

    assets->put("assets/graphics/1x/font-5.fnt", std::string(R"(<font><common lineHeight="10"/></font>)"));
    // This spacing does not carry over into the loaded font. Had it been kept as 2, "ab" would
    // measure 2 x (4 + 2) = 12 and not 8.
    font.setLetterSpacing(2.9);
    // The same object is loaded a second time, so a failed load must leave it able to try again.
    font.loadGraphics();
    ASSERT_TRUE(font.graphicsLoaded);
    EXPECT_EQ(seen, "10");
    EXPECT_EQ(font.getHeight(), 10);
    EXPECT_EQ(font.letterSpacing, 0);
    EXPECT_EQ(font.getTextWidth("ab"), 8);
}

// ---- image backgrounds -------------------------------------------------------

TEST_F(ResourceLoadingTest, ImageBackgroundReloadTellsItsLayers) {
    // A 10 pixel screen is not a multiple of the 4 pixel image, so tiling has to go on to 3
    // copies, 12 pixels, to cover it.
    editLoadSettings([](auto& s) { s.screenWidth = s.screenHeight = 10; });
    assets->putImage("assets/graphics/1x/background-3-0.png", BitmapData(4, 4, true, 0xFF00FF00));
    models::background::ImageBackground bg(3, 0, "Sky", {}, 0, 0, true);
    EXPECT_FALSE(bg.graphicsLoaded) << "no active atlas: nothing loads at construction";
    int told = 0;
    models::background::ImageBackground::onReloaded = [&](models::background::ImageBackground& b) {
        ++told;
        EXPECT_TRUE(b.graphicsLoaded);
    };
    // The hook must run after the load has finished, since it checks graphicsLoaded on the
    // background it is given.
    bg.reloadGraphics(-1);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(bg.repeated);
    EXPECT_EQ(bg.img->width(), 12) << "tiled past the screen";
    // Unloading also clears repeated. The next load starts from the single image again and has to
    // tile it anew.
    bg.unloadGraphics();
    EXPECT_FALSE(bg.repeated);
    bg.loadGraphics();
    EXPECT_TRUE(bg.graphicsLoaded && bg.repeated);
}

// A repeat over a screen larger than a bitmap may be is cut to the largest
// repeat, traced, and the run goes on.
TEST_F(ResourceLoadingTest, ARepeatTooLargeForABitmapIsDrawnClipped) {
    using models::background::ImageBackground;
    // The expected sizes below depend on both limits: 16384 x 2048 is exactly 1 << 25, so the
    // largest width leaves room for 2048 rows.
    static_assert(ImageBackground::kMaxRepeatSide == 16384 && ImageBackground::kMaxRepeatPixels == 1 << 25);
    // Sides are first rounded up to whole 256 pixel tiles: 1000 becomes 1024 and 700 becomes 768.
    // INT32_MAX would round up to 2^31, which no longer fits 32 bits, so it must be held to 16384.
    // For 40000 by 40000 the width is cut to 16384, and the pixel limit then brings the height to
    // 2048.
    struct Case {
        int32_t width, height;
        int tiledW, tiledH;
        bool clipped;
    } cases[] = {
        {1000, 700, 1024, 768, false},       // whole tiles past the screen
        {INT32_MAX, 400, 16384, 512, true},  // a side past the largest (and past 32 bits rounded up)
        {40000, 40000, 16384, 2048, true},   // both sides: the pixel count decides
    };
    ImageBackground bg(3, 0, "Sky", {}, 0, 0, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto tile = std::make_shared<BitmapData>(256, 256, true, 0xFF00FF00);
        // The one red pixel in the tile's last corner shows up in the last corner of the result
        // only if the result ends on a whole tile.
        tile->setPixel32(255, 255, 0xFFFF0000);
        bg.img = tile;
        // The call above replaced img with the tiled picture and set the flag, so both are put
        // back before the next size is drawn.
        bg.repeated = false;
        TraceCapture traces;
        bg.drawRepeated(c.width, c.height);
        EXPECT_TRUE(bg.repeated);
        ASSERT_EQ(bg.img->width(), c.tiledW);
        ASSERT_EQ(bg.img->height(), c.tiledH);
        EXPECT_EQ(bg.img->getPixel32(c.tiledW - 1, c.tiledH - 1), 0xFFFF0000u) << "tiles fill what is drawn";
        bool traced = false;
        for (const auto& m : traces.messages())
            traced |= m.find("Background 3,Sky: repeated over ") == 0 &&
                      m.find("drawn clipped to " + std::to_string(c.tiledW) + " x " + std::to_string(c.tiledH)) !=
                          std::string::npos;
        // A trace is expected exactly when something was cut, so an ordinary repeat must not
        // report itself as clipped.
        EXPECT_EQ(traced, c.clipped);
    }
}

// A background shown as it is holds a mostly clear frame cut to its visible
// part, the cut's corner on whole scene units; one that repeats or scrolls
// wraps its whole image, and a frame with little clear border stays whole.
TEST_F(ResourceLoadingTest, AMostlyClearBackgroundFrameIsHeldCropped) {
    using models::background::ImageBackground;
    using models::background::ScrollingBackground;
    // The visible block starts at 101, 31, and the cut keeps 2 pixels around it, which gives 99,
    // 29. At 2x a scene unit is two pixels, so the corner moves back to the even 98, 28; an odd
    // corner would put the frame on half a unit.
    struct Case {
        const char* what;
        double scale;
        bool repeats, scrolls;
        bool preloaded;    // cut by the preloader as it decodes
        int cropX, cropY;  // -1: whole
    } cases[] = {
        {"shown as it is", 1, false, false, false, 99, 29},
        {"shown as it is, decoded ahead", 1, false, false, true, 99, 29},
        {"at 2x: the corner on even pixels", 2, false, false, false, 98, 28},
        {"at 2x, decoded ahead", 2, false, false, true, 98, 28},
        {"repeating", 1, true, false, false, -1, -1},
        {"repeating, decoded ahead", 1, true, false, true, -1, -1},
        {"scrolling, decoded ahead", 1, false, true, true, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = c.scale == 2 ? "2x" : "1x";
        editLoadSettings([&](auto& s) {
            s.imgBase = folder;
            s.assetScale = c.scale;
            s.screenWidth = 100;
            s.screenHeight = 50;
        });
        BitmapData clear(200, 100, true, 0);
        clear.fillRect({101, 31, 40, 30}, 0xFFFF0000u);
        BitmapData full(200, 100, true, 0xFF0000FFu);
        // Three clear rows out of a hundred are too little to be worth a cut, so this frame is
        // held whole in every case.
        full.fillRect({0, 0, 200, 3}, 0);
        assets->putImage("assets/graphics/" + folder + "/background-3-0.png", clear);
        assets->putImage("assets/graphics/" + folder + "/background-3-1.png", full);
        // Without a preloader the frames are decoded and cut during loadGraphics itself. The
        // preloaded cases install one below, and both ways must give the same crop.
        models::GameAssets::setPreloader(nullptr);
        if (c.preloaded) {
            models::GameAssets::setPreloader(std::make_shared<platform::assets::ImagePreloader>(assets));
            models::GameAssets::preload({"assets/graphics/" + folder + "/background-3-0.png",
                                         "assets/graphics/" + folder + "/background-3-1.png"});
            // Decoding runs in the background, so the count of held images is settled only after
            // waiting.
            models::GameAssets::preloader()->waitIdle();
            EXPECT_EQ(models::GameAssets::preloader()->held(), 2u);
        }
        std::unique_ptr<ImageBackground> bg =
            c.scrolls ? std::make_unique<ScrollingBackground>(3, 0, "Sky", std::vector<int32_t>{100, 100}, 0, 0,
                                                              c.repeats, 1, 0)
                      : std::make_unique<ImageBackground>(3, 0, "Sky", std::vector<int32_t>{100, 100}, 0, 0, c.repeats);
        bg->loadGraphics();
        ASSERT_EQ(bg->frames.size(), 2u);
        EXPECT_FALSE(bg->cropOf(1)) << "little to gain: whole";
        EXPECT_EQ(bg->frameWidth(1), 200);
        const auto crop = bg->cropOf(0);
        ASSERT_EQ(crop.has_value(), c.cropX >= 0);
        EXPECT_EQ(bg->img, bg->frames[0]);
        if (crop) {
            EXPECT_EQ(crop->x, c.cropX);
            EXPECT_EQ(crop->y, c.cropY);
            EXPECT_EQ(bg->frameWidth(0), 200) << "the whole image's size";
            EXPECT_EQ(bg->frameHeight(0), 100);
            // The cut ends 2 pixels past the block's right edge, 101 + 40 + 2 = 143. Its width is
            // therefore 44 from corner 99 and 45 from corner 98.
            EXPECT_EQ(bg->img->width(), 143 - c.cropX);
            EXPECT_EQ(bg->img->getPixel32(101 - c.cropX, 31 - c.cropY), 0xFFFF0000u);
        } else if (!c.repeats) {
            // A repeating background is left out because its img is the tiled picture, not the
            // single frame.
            EXPECT_EQ(bg->img->width(), 200);
        }
        if (c.preloaded) {
            // Loading takes the decoded images out of the preloader, so a held count of 0 shows
            // that they were used and not decoded a second time.
            EXPECT_EQ(models::GameAssets::preloader()->held(), 0u) << "both taken";
            if (!c.repeats) {
                ASSERT_EQ(bg->frameWidth(0), 200);
                // The stored frame is narrower than the 200 it reports exactly when there is a
                // crop, so frameWidth and the bitmap's own width must not be mixed up.
                EXPECT_EQ(bg->frames[0]->width() == 200, !crop);
            }
            models::GameAssets::setPreloader(nullptr);
        }
        EXPECT_TRUE(bg->releaseGraphics());
        EXPECT_FALSE(bg->cropOf(0)) << "unloaded frames are placeholders";
        // The preloader is gone and gave up its images, so the preloaded cases now take the direct
        // path and must still decide the same way about cropping.
        bg->loadGraphics();
        EXPECT_EQ(bg->cropOf(0).has_value(), c.cropX >= 0) << "loaded again";
    }
}

}  // namespace
}  // namespace trelvox::testing
