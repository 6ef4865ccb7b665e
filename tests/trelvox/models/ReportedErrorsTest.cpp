// Errors that lose an asset reach standard error even in release mode, where
// traces are silent; an asset a game simply does not ship stays quiet.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/AssetSource.h"
#include "support/LoadSettings.h"
#include "support/TraceCapture.h"
#include "trelvox/models/Font.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/Sound.h"

namespace trelvox::testing {
namespace {

using platform::display::BitmapData;

// GameAssets, the load settings and the font statics are shared by the whole process, so they are
// set before a test and put back after it, or the next test would inherit them.
class ReportedErrorsTest : public ::testing::Test {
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
        models::Font::resetStatics();
    }
    // Member initialisers run before SetUp, so the source is already there when it is handed to
    // GameAssets.
    std::shared_ptr<platform::assets::MemoryAssetSource> assets =
        std::make_shared<platform::assets::MemoryAssetSource>();
};

TEST_F(ReportedErrorsTest, LostAssetsAreReportedWithTracingSilent) {
    struct Case {
        const char* name;
        std::function<void(platform::assets::MemoryAssetSource&)> lose;
        std::string expected;  // empty: nothing reported
    };
    const Case cases[] = {
        {"a malformed font descriptor",
         [](auto& a) {
             // The closing font tag is missing, so parsing itself fails. The next case closes the
             // tag but supplies no sheet image.
             a.put("assets/graphics/1x/font-5.fnt", std::string("<font><common lineHeight=\"10\"/>"));
             models::Font(5, 0, "Title", false).loadGraphics();
         },
         "Font descriptor assets/graphics/1x/font-5.fnt is not valid XML at offset "},
        {"a font without its sheet",
         [](auto& a) {
             a.put("assets/graphics/1x/font-5.fnt", std::string("<font><common lineHeight=\"10\"/></font>"));
             models::Font(5, 0, "Title", false).loadGraphics();
         },
         "Could not load font 5,Title from assets/graphics/1x/font-5.fnt"},
        {"a font the game does not ship", [](auto&) { models::Font(5, 0, "Title", false).loadGraphics(); }, ""},
        {"a refused asset path", [](auto&) { models::GameAssets::bytes("../outside.png"); }, "Refused asset path: "},
        {"an undecodable image",
         [](auto& a) {
             // The file exists with unusable bytes, which is reported, unlike a file that is
             // absent.
             a.put("assets/graphics/1x/sprite-2-0.png", std::string("not a png"));
             models::GameAssets::image("assets/graphics/1x/sprite-2-0.png");
         },
         "Could not decode image: "},
        {"an undecodable sound",
         [](auto& a) {
             // The data begins with the Ogg page marker and then breaks off, so a look at the
             // first four bytes would accept it and only decoding fails.
             a.put("assets/sfx/sound-7.ogg", std::string("OggS but not really"));
             models::Sound(7, "Beep", false, false, 0, 1, "OGG", 0).loadGraphics();
         },
         "Could not decode sound: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty source. Otherwise the font that is not shipped would
        // find the descriptor left by the cases before it, and would be reported.
        assets = std::make_shared<platform::assets::MemoryAssetSource>();
        models::GameAssets::setSource(assets);
        ErrorCapture errors;
        c.lose(*assets);
        if (c.expected.empty()) {
            // The streamed message is evaluated only when the check fails, that is when the list
            // has a first entry. The other branch can fail with an empty list, so it tests for
            // that before calling front.
            EXPECT_TRUE(errors.errors().empty()) << errors.errors().front();
        } else {
            EXPECT_TRUE(errors.mentions(c.expected)) << (errors.errors().empty() ? "" : errors.errors().front());
        }
    }
}

}  // namespace
}  // namespace trelvox::testing
