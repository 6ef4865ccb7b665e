// The game fitted into its window: a window its user resizes or maximises,
// and full screen, each show the whole game, centred, its proportions kept,
// and the pointer lands where it points. Headless always; in a real window
// where a display is (read back from the window system).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/DataFixture.h"
#include "support/StartupTest.h"
#include "support/TraceCapture.h"
#include "support/WindowCapture.h"
#include "trelvox/engine/ApplicationMain.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/input/Input.h"

namespace {

using namespace trelvox::engine;
namespace fs = std::filesystem;
namespace rq = trelvox::records;
using trelvox::engine::input::Input;
using trelvox::testing::WindowGeometry;

constexpr int kStageWidth = 320, kStageHeight = 240;
constexpr std::uint32_t kSceneColour = 0x336699;

// Letterbox; the asset scale follows the window (1x and 2x).
const char* kConfig = R"({"stageWidth":320,"stageHeight":240,"initSceneID":2,"releaseMode":true,
  "config-desktop":{"gameScale":1,"scales":["1x","2x"],"scaleMode":"SCALE_TO_FIT_LETTERBOX"}})";

// Scene 2, the stage's size, coloured all over.
void writeColouredScene(const fs::path& folder) {
    trelvox::testing::GameFixture game;
    game.sceneHeaders = {{2, "Coloured"}};
    game.writeTo(folder);
    game.writeFile(folder, trelvox::testing::scenePath(2),
                   trelvox::testing::sceneFile(2, kStageWidth, kStageHeight, 32,
                                               [](const trelvox::testing::Writer& w, rq::scene::QelScene& s) {
                                                   auto c = std::make_shared<rq::scene::layers::QelColorBackground>(w);
                                                   c->allocateNew();
                                                   c->setColor(std::int32_t(kSceneColour));
                                                   auto& list = s.createLayers(1);
                                                   list.writeObject(trelvox::base::Value(trelvox::base::ObjectRef(c)));
                                               }));
}

// Where the whole game belongs in a window of that size: as large as fits, centred.
struct Area {
    double x, y, width, height;
};
Area fittedArea(int width, int height) {
    const double s = std::min(double(width) / kStageWidth, double(height) / kStageHeight);
    return {(width - kStageWidth * s) / 2, (height - kStageHeight * s) / 2, kStageWidth * s, kStageHeight * s};
}

// What the window shows, 0xRRGGBB by pixel.
struct Picture {
    int width = 0, height = 0;
    std::function<std::uint32_t(int, int)> at;
};

// A sets-the-environment-back guard for SDL's drivers.
class Env {
public:
    Env(const char* name, const char* value) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        ::setenv(name, value, 1);
    }
    ~Env() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class ScaledWindowTest : public trelvox::testing::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        writeColouredScene(dir_);
        writeConfig(kConfig);
    }

    int start(bool windowed) {
        StartOptions o{dir_, !windowed, 3};
        o.gameData = true;
        return ApplicationMain::run(o);
    }
    platform::app::Application& app() { return *ApplicationMain::app; }

    // The window's size as the window system has it.
    WindowGeometry windowSize(bool windowed) {
        if (windowed) {
            auto g = trelvox::testing::glWindowGeometry();
            return g ? *g : WindowGeometry{};
        }
        return {app().window().width(), app().window().height()};
    }

    // Runs frames until the window system, the stage and the picture agree
    // on the window's size for a few frames in a row.
    WindowGeometry settle(bool windowed) {
        WindowGeometry g{};
        int steady = 0;
        for (int frame = 0; frame < 200 && steady < 3; ++frame) {
            app().run(1);
            if (windowed) SDL_Delay(5);
            WindowGeometry now = windowSize(windowed);
            const bool agree = now.width == app().stage().stageWidth() && now.height == app().stage().stageHeight();
            steady = agree && now.width == g.width && now.height == g.height ? steady + 1 : 0;
            g = now;
        }
        return g;
    }

    std::optional<Picture> picture(bool windowed) {
        if (windowed) {
            auto shot = trelvox::testing::captureGlWindow();
            if (!shot) return std::nullopt;
            auto pixels = std::make_shared<trelvox::testing::WindowPixels>(std::move(*shot));
            return Picture{pixels->width, pixels->height, [pixels](int x, int y) { return pixels->at(x, y); }};
        }
        const platform::display::BitmapData& frame = app().renderFrame();
        return Picture{frame.width(), frame.height(),
                       [&frame](int x, int y) { return frame.getPixel32(x, y) & 0xFFFFFFu; }};
    }

    // The scene's colour over the whole game area, black around it.
    static void expectWholeGame(const Picture& p, const Area& a) {
        const int left = int(std::ceil(a.x)) + 2, right = int(std::floor(a.x + a.width)) - 3;
        const int top = int(std::ceil(a.y)) + 2, bottom = int(std::floor(a.y + a.height)) - 3;
        const int midX = int(a.x + a.width / 2), midY = int(a.y + a.height / 2);
        for (auto [x, y] : std::vector<std::pair<int, int>>{
                 {left, top}, {right, top}, {left, bottom}, {right, bottom}, {midX, midY}, {midX, top}, {left, midY}})
            EXPECT_EQ(p.at(x, y), kSceneColour) << "inside the game area at " << x << "," << y;
        // Outside, where there is room: the bands.
        const int outLeft = int(std::floor(a.x)) - 3, outRight = int(std::ceil(a.x + a.width)) + 2;
        const int outTop = int(std::floor(a.y)) - 3, outBottom = int(std::ceil(a.y + a.height)) + 2;
        if (outLeft >= 0) {
            EXPECT_EQ(p.at(outLeft, midY), 0u) << "left of the game area";
        }
        if (outRight < p.width) {
            EXPECT_EQ(p.at(outRight, midY), 0u) << "right of the game area";
        }
        if (outTop >= 0) {
            EXPECT_EQ(p.at(midX, outTop), 0u) << "above the game area";
        }
        if (outBottom < p.height) {
            EXPECT_EQ(p.at(midX, outBottom), 0u) << "below the game area";
        }
    }

    // The pointer over two points of the window reaches the game at the
    // scene points it shows there.
    void expectPointer(bool windowed, const Area& a) {
        for (auto [fx, fy] : std::vector<std::pair<double, double>>{{0.25, 0.75}, {0.9, 0.1}}) {
            const int x = int(a.x + a.width * fx), y = int(a.y + a.height * fy);
            if (windowed)
                SDL_WarpMouseInWindow(SDL_GL_GetCurrentWindow(), x, y);
            else
                app().inject(platform::app::MouseEvent{platform::app::MouseEvent::Type::Move, double(x), double(y)});
            const double wantX = kStageWidth * fx, wantY = kStageHeight * fy;
            // One window pixel is less than one scene pixel here.
            auto arrived = [&] {
                return std::abs(Input::mouseX / Engine::SCALE - wantX) <= 1 &&
                       std::abs(Input::mouseY / Engine::SCALE - wantY) <= 1;
            };
            for (int frame = 0; frame < 100 && !arrived(); ++frame) {
                app().run(1);
                if (windowed) SDL_Delay(5);
            }
            EXPECT_NEAR(Input::mouseX / Engine::SCALE, wantX, 1) << "window point " << x << "," << y;
            EXPECT_NEAR(Input::mouseY / Engine::SCALE, wantY, 1) << "window point " << x << "," << y;
        }
    }

    struct Step {
        const char* name;
        std::function<void()> act;
        // The window's size after it: exact headless; in a real window what
        // the window system gives (none: any size).
        std::optional<WindowGeometry> size;
        const char* imgBase;  // headless: the asset scale of that window size
        // Only a window manager carries it out in a real window.
        bool needsWindowManager = false;
        // In a real window, the size the window had before does not count.
        bool changesSize = false;
    };

    void play(bool windowed) {
        std::vector<Step> steps = {
            {"as it starts", [] {}, WindowGeometry{320, 240}, "1x"},
            {"resized by its user to 1000 x 720", [this] { app().window().resize(1000, 720); },
             WindowGeometry{1000, 720}, "2x"},
            {"resized to 500 x 500", [this] { app().window().resize(500, 500); }, WindowGeometry{500, 500}, "1x"},
            {"full screen", [] { Engine::engine->setFullScreen(true); }, WindowGeometry{1920, 1080}, "2x", true, true},
            {"out of full screen: the size it had", [] { Engine::engine->setFullScreen(false); }, std::nullopt, "1x",
             true},
            {"restored and resized back to the stage's size",
             [this, windowed] {
                 if (windowed) SDL_RestoreWindow(SDL_GL_GetCurrentWindow());
                 app().window().resize(320, 240);
             },
             WindowGeometry{320, 240}, "1x"},
        };
        // A headless window has no window manager to maximise it.
        if (windowed)
            steps.insert(steps.begin() + 3, Step{"maximised", [] { SDL_MaximizeWindow(SDL_GL_GetCurrentWindow()); },
                                                 std::nullopt, "", true, true});
        const bool manager = !windowed || trelvox::testing::windowManagerRuns();
        WindowGeometry before = settle(windowed);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            if (!manager && s.needsWindowManager) {
                std::printf("[ note     ] %s: left out, no window manager runs\n", s.name);
                continue;
            }
            s.act();
            const WindowGeometry g = settle(windowed);
            if (windowed && s.changesSize) {
                EXPECT_FALSE(g.width == before.width && g.height == before.height) << "the window manager did nothing";
            }
            before = g;
            if (!windowed) {
                if (s.size) {
                    EXPECT_EQ(g.width, s.size->width);
                    EXPECT_EQ(g.height, s.size->height);
                } else {
                    EXPECT_EQ(g.width, 500);  // the user's last size
                    EXPECT_EQ(g.height, 500);
                }
                EXPECT_EQ(Engine::IMG_BASE, s.imgBase);
            } else if (s.size && !s.needsWindowManager) {
                EXPECT_EQ(g.width, s.size->width);
                EXPECT_EQ(g.height, s.size->height);
            }
            // The game's own view does not grow with the window.
            EXPECT_EQ(Engine::screenWidth, kStageWidth);
            EXPECT_EQ(Engine::screenHeight, kStageHeight);
            auto p = picture(windowed);
            ASSERT_TRUE(p) << "the window could not be read";
            ASSERT_EQ(p->width, g.width);
            ASSERT_EQ(p->height, g.height);
            const Area a = fittedArea(g.width, g.height);
            expectWholeGame(*p, a);
            expectPointer(windowed, a);
        }
    }

    trelvox::testing::TraceCapture traces_;
};

TEST_F(ScaledWindowTest, HeadlessWindowShowsTheWholeGame) {
    ASSERT_EQ(start(false), 0);
    play(false);
}

TEST_F(ScaledWindowTest, RealWindowShowsTheWholeGame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The tests run on SDL's dummy driver; this one wants the display.
    Env video("SDL_VIDEODRIVER", "x11"), audio("SDL_AUDIODRIVER", "dummy");
    ::testing::internal::CaptureStderr();
    const int status = start(true);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (status == StartOptions::NO_DISPLAY_STATUS) GTEST_SKIP() << err;
    ASSERT_EQ(status, 0) << err;
    trelvox::testing::keepLoadedLibraries();
    // Wholly on the screen, where the window system keeps its pixels to read.
    SDL_SetWindowPosition(SDL_GL_GetCurrentWindow(), 0, 0);
    play(true);
}

}  // namespace
