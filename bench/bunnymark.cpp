// links: platform_app
// The bunnymark: N 26 x 37 alpha sprites moving with velocity and gravity,
// bouncing at the edges of 640 x 480, all drawn every frame, through the
// display list and the application's real frame path: events, "enterFrame"
// with the bunnies' update, the render into the kept frame and, when a
// window can be opened (run under xvfb-run -a -s "-screen 0 1024x768x24"),
// the presenting. Each run times 200 frames after 50 of warm-up, as the LÖVE
// peer does; "Time" is the median frame, p95_ms the 95th percentile and
// max_ms the worst of the 200.
#include <memory>
#include <random>
#include <vector>

#include "FrameBench.h"
#include "platform/display/Bitmap.h"

namespace {

using namespace platform;

std::shared_ptr<display::BitmapData> bunnyImage() {
    auto img = std::make_shared<display::BitmapData>(26, 37, true, 0);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 26; ++x) {
            double dx = x - 13.0, dy = y - 18.0;
            if (dx * dx / 169 + dy * dy / 324 < 1) img->setPixel32(x, y, 0xFFFFCCE5);
        }
    return img;
}

struct Bunny {
    display::Bitmap* bitmap;
    bench::BunnyMotion motion;
};

// N bunnies on an application's stage, moved by one "enterFrame" listener;
// the stage is left empty again.
class Bunnymark {
public:
    Bunnymark(app::Application& app, int n) : app_(app), rng_(7) {
        auto img = bunnyImage();
        bunnies_.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            auto b = std::make_shared<display::Bitmap>(img);
            bunnies_.push_back({b.get(), {random() * 614, random() * 443, random() * 5, random() * 5 - 2.5}});
            app_.stage().addChild(b);
        }
        listener_ = app_.stage().addEventListener("enterFrame", [this](display::Event&) { update(); });
    }
    ~Bunnymark() {
        app_.stage().removeEventListener("enterFrame", listener_);
        app_.stage().removeChildren();
    }
    Bunnymark(const Bunnymark&) = delete;
    Bunnymark& operator=(const Bunnymark&) = delete;

    bench::FrameRun run(int warmUp, int frames) {
        return bench::timeFrames([this] { app_.step(); }, warmUp, frames);
    }

private:
    double random() { return std::uniform_real_distribution<double>(0, 1)(rng_); }

    void update() {
        for (Bunny& b : bunnies_) {
            b.motion.step([this] { return random(); });
            b.bitmap->setX(b.motion.x);
            b.bitmap->setY(b.motion.y);
        }
    }

    app::Application& app_;
    display::EventDispatcher::ListenerId listener_ = 0;
    std::vector<Bunny> bunnies_;
    std::mt19937 rng_;
};

const bool registered = [] {
    bench::registerFrameBenchmarks("BM_Bunnymark", [](app::Application& app, int n, int warmUp, int count) {
        return Bunnymark(app, n).run(warmUp, count);
    });
    return true;
}();

}  // namespace
