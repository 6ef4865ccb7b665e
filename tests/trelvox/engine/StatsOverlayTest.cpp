// The frame-rate and memory overlay: what it counts, how often it asks for
// the memory, how it looks, and the engine showing it at the stage's
// top-right corner when the configuration's showConsole is set.
#include "trelvox/engine/StatsOverlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/render/BitmapDraw.h"
#include "support/EngineHarness.h"
#include "support/Golden.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Engine.h"

namespace {

using platform::display::BitmapData;
using trelvox::engine::Engine;
using trelvox::engine::StatsOverlay;

constexpr std::size_t kMiB = 1024 * 1024;

TEST(StatsOverlay, CountsTheFramesOfTheLastSecond) {
    struct Case {
        const char* name;
        std::vector<double> frames;  // milliseconds
        int fps;
    };
    // Builds evenly spaced frame times: every(0, 250, 5) gives 0, 250, 500, 750 and 1000.
    auto every = [](double from, double step, int count) {
        std::vector<double> out;
        for (int i = 0; i < count; ++i) out.push_back(from + step * i);
        return out;
    };
    std::vector<double> pause = every(0, 10, 100);
    pause.push_back(2500);
    // The window excludes a frame exactly one second old: at 1000 ms the frame at 0 has dropped
    // out and four remain. After the pause, the frame at 2500 is more than a second later than the
    // one at 990, so it counts alone. Frames that share one time would never age out, hence the
    // limit of a thousand.
    const Case cases[] = {
        {"none yet", {}, 0},
        {"50 a second", every(0, 20, 200), 50},
        {"a frame a second ago is out", every(0, 250, 5), 4},
        {"after a pause only the new frame", pause, 1},
        {"a clock that stands still is held to a thousand", every(5, 0, 5000), 1000},
    };
    for (const Case& c : cases) {
        StatsOverlay o([] { return std::size_t(0); });
        for (double t : c.frames) o.frame(t);
        EXPECT_EQ(o.framesPerSecond(), c.fps) << c.name;
    }
}

TEST(StatsOverlay, AsksForTheMemoryTwiceASecondAndKeepsItsSize) {
    int asked = 0;
    std::size_t bytes = 10 * kMiB;
    StatsOverlay o([&] {
        ++asked;
        return bytes;
    });
    const double width = o.width(), height = o.height();
    EXPECT_GT(width, 0);
    EXPECT_EQ(asked, 1) << "once for the first picture";
    // The frames run from 10 to 1000 ms. Memory is asked for again at 500 and at 1000, which with
    // the first request makes three.
    for (int i = 1; i <= 100; ++i) o.frame(i * 10.0);  // one second
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(o.text(), "FPS: 100\nMEM: 10.0 MB");
    bytes = 12345 * kMiB + kMiB / 2;
    // The window now reaches back to 500 ms, exclusive: the 50 frames from 510 to 1000 plus this
    // one make 51. Another half second has passed since the last request, so the new memory figure
    // is read as well.
    o.frame(1500);
    EXPECT_EQ(o.text(), "FPS: 51\nMEM: 12345.5 MB");
    EXPECT_EQ(o.width(), width) << "the panel does not follow its text";
    EXPECT_EQ(o.height(), height);
}

TEST(StatsOverlay, ShowsItsTwoRowsOnADarkPanel) {
    StatsOverlay o([] { return std::size_t(48 * kMiB); });
    // The last of the 65 frames falls at about 984.6 ms, so they all lie within one second and the
    // text is fixed before the picture is compared.
    for (int i = 0; i < 65; ++i) o.frame(i * 1000.0 / 65);
    ASSERT_EQ(o.text(), "FPS: 65\nMEM: 48.0 MB");
    BitmapData image(int(o.width()), int(o.height()), true, 0);
    platform::render::draw(image, o);
    EXPECT_TRUE(trelvox::testing::matchesGolden(image, "tests/trelvox/engine/golden/stats-overlay.png"));
}

TEST(StatsOverlay, TheEngineShowsItAtTheTopRightWhenTheConfigurationSaysSo) {
    constexpr const char* kConfig = R"({"stageWidth": 160, "stageHeight": 90, "gameScale": 1, "scales": ["1x"],
                                        "initSceneID": 0, "showConsole": true})";
    trelvox::testing::TraceCapture traces;
    trelvox::testing::EngineHarness harness(kConfig, 160, 90);
    Engine& e = harness.start(false);
    ASSERT_TRUE(e.stats);
    auto& stage = *harness.stage;
    // Later children draw over earlier ones, so the last index means on top.
    EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), e.stats) << "above everything";
    EXPECT_EQ(e.stats->x(), 160 - e.stats->width());
    EXPECT_EQ(e.stats->y(), 0);
    // Thirty frames of 16 ms span less than half a second, so none has left the window yet.
    for (int i = 0; i < 30; ++i) {
        harness.clock.advance(16);
        stage.dispatchEvent("enterFrame");
    }
    EXPECT_EQ(e.stats->framesPerSecond(), 30);
    BitmapData f(160, 90, false, 0xFF000000);
    platform::render::draw(f, stage);
    // Only fully white pixels inside the overlay's rectangle count. The opaque black backdrop
    // cannot contribute any.
    int white = 0;
    for (int y = 0; y < int(e.stats->height()); ++y)
        for (int x = int(e.stats->x()); x < 160; ++x) white += f.getPixel32(x, y) == 0xFFFFFFFFu;
    EXPECT_GT(white, 20) << "the rows are drawn in the corner";

    // Holding the overlay here keeps it alive after the engine lets go of it, so the stage can
    // still be asked whether it is a child.
    auto shown = e.stats;
    e.setStatsVisible(true);
    EXPECT_EQ(e.stats, shown) << "one overlay";
    e.setStatsVisible(false);
    EXPECT_FALSE(e.stats);
    EXPECT_EQ(stage.getChildIndex(shown), -1);
}

}  // namespace
