// trelvox: runs a game folder in a window, or headless for tests.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/app/Application.h"
#include "platform/assets/AssetSource.h"

namespace {

const char* kUsage = "usage: trelvox [GAME_FOLDER] [--headless] [--frames N] [--screenshot FILE.png]\n";
constexpr std::int64_t kDefaultHeadlessFrames = 60;

struct Options {
    std::optional<std::string> folder;
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<std::string> screenshot;
    bool help = false;
};

bool parseCount(const std::string& text, std::int64_t& out) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::stoll(text);
    return out > 0;
}

// Returns an error text, or nothing when the arguments are good.
std::optional<std::string> parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            std::int64_t n = 0;
            if (i + 1 >= argc || !parseCount(argv[i + 1], n)) return "--frames needs a whole number of frames, 1 or more";
            o.frames = n;
            ++i;
        } else if (a == "--screenshot") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return "--screenshot needs a file name";
            o.screenshot = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + a;
        } else if (o.folder) {
            return "only one game folder may be given";
        } else {
            o.folder = a;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (auto error = parse(argc, argv, options)) {
        std::fprintf(stderr, "trelvox: %s\n%s", error->c_str(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::error_code ec;
    if (options.folder && !std::filesystem::is_directory(*options.folder, ec)) {
        std::fprintf(stderr, "trelvox: game folder '%s' not found\n%s", options.folder->c_str(), kUsage);
        return 2;
    }

    try {
        platform::assets::FileAssetSource assets(options.folder ? std::filesystem::path(*options.folder)
                                                                : platform::assets::FileAssetSource::defaultRoot());
        std::unique_ptr<platform::app::Application> app;
        if (options.headless) {
            platform::app::HeadlessOptions headless;
            headless.renderEveryFrame = false;  // only the frame a screenshot needs is drawn
            app = platform::app::Application::createHeadless({}, headless);
        } else {
            try {
                app = platform::app::Application::createWindowed();
            } catch (const platform::app::WindowError& e) {
                std::fprintf(stderr, "trelvox: %s\nRun with --headless to run without a display.\n", e.what());
                return 1;
            }
        }

        std::optional<std::int64_t> frames = options.frames;
        if (!frames && options.headless) frames = kDefaultHeadlessFrames;
        int status = app->run(frames);

        if (options.screenshot) {
            const platform::display::BitmapData* frame = app->lastFrame();
            if (options.headless || !frame) frame = &app->renderFrame();
            frame->savePng(*options.screenshot);
        }
        return status;
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
        return 255;
    }
}
