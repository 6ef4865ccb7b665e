// trelvox: runs a game folder in a window, or headless for tests.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/EmbeddedResources.h"
#include "platform/assets/AssetSource.h"
#include "platform/system/Process.h"
#include "game/Scripts.h"
#include "trelvox/behavior/BehaviorFactory.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/engine/ApplicationMain.h"

namespace {

const char* kUsage =
    "usage: trelvox [GAME_FOLDER] [--headless] [--frames N] [--screenshot FILE.png] [--record FILE] [--input FILE]\n"
    "               [--seed N]\n";

// What the command line asked for. An empty optional means the option was not given, which main
// passes on as it is, except that a missing folder becomes the default root.
struct Options {
    std::optional<std::string> folder;
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<std::string> screenshot;
    std::optional<std::string> record;
    std::optional<std::string> input;
    std::optional<std::uint64_t> seed;
    bool help = false;
};

// A whole number from 1 to 999999999. The limit of nine digits keeps stoll from throwing on
// overflow; "007" gives 7, while "0" and "000" fail the last test.
bool parseCount(const std::string& text, std::int64_t& out) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::stoll(text);
    return out > 0;
}

// Digits only, within 64 bits.
bool parseSeed(const std::string& text, std::uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // from_chars reports overflow as an error where stoull would throw: 18446744073709551615 is
    // taken, 18446744073709551616 is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Returns an error text, or nothing when the arguments are good.
std::optional<std::string> parse(int argc, char** argv, Options& o) {
    // Reads left to right; a repeated option replaces its earlier value, while a second folder is
    // refused. On an error the options stay partly filled, so the caller must not use them.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad argument further along still wins over the help
            // text.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            std::int64_t n = 0;
            // The bound is tested first because argv[argc] is null; i moves past the value only
            // once it has parsed.
            if (i + 1 >= argc || !parseCount(argv[i + 1], n))
                return "--frames needs a whole number of frames, 1 or more";
            o.frames = n;
            ++i;
        } else if (a == "--screenshot") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return "--screenshot needs a file name";
            o.screenshot = argv[++i];
        } else if (a == "--record") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return "--record needs a file name";
            o.record = argv[++i];
        } else if (a == "--seed") {
            std::uint64_t n = 0;
            if (i + 1 >= argc || !parseSeed(argv[i + 1], n))
                return "--seed needs a whole number, 0 to 18446744073709551615";
            o.seed = n;
            ++i;
        } else if (a == "--input") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return "--input needs a file name";
            o.input = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return "unknown option " + a;
        } else if (o.folder) {
            return "only one game folder may be given";
        } else {
            // A lone "-" lands here too, as an option needs at least one character after the dash.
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
        // 2 stands for a command line or scripted input that cannot be used, 255 for a failure
        // around the run; otherwise the run's own status is passed on.
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::error_code ec;
    // With an error code the test does not throw: a path that cannot be examined counts as not
    // found.
    if (options.folder && !std::filesystem::is_directory(*options.folder, ec)) {
        std::fprintf(stderr, "trelvox: game folder '%s' not found\n%s", options.folder->c_str(), kUsage);
        return 2;
    }

    // The scripted input is read whole before the run: a bad line stops it here.
    std::shared_ptr<trelvox::engine::input::ScriptedInput> input;
    if (options.input) {
        try {
            input = std::make_shared<trelvox::engine::input::ScriptedInput>(
                trelvox::engine::input::ScriptedInput::load(*options.input));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "trelvox: %s\n", e.what());
            return 2;
        }
    }

    try {
        // All registration comes before run, which is handed no registry and has to find the
        // configuration, the behaviours and the scripts already in place.
        app::registerEmbeddedResources();
        // The engine makes its behaviours through the behaviour library, from
        // the game's classes.
        trelvox::behavior::install();
        game::registerScripts(trelvox::behavior::ClassRegistry::scripts());
        trelvox::engine::StartOptions start;
        start.gameFolder =
            options.folder ? std::filesystem::path(*options.folder) : platform::assets::FileAssetSource::defaultRoot();
        start.headless = options.headless;
        start.frames = options.frames;
        if (options.screenshot) start.screenshot = std::filesystem::path(*options.screenshot);
        if (options.record) start.record = std::filesystem::path(*options.record);
        start.gameData = true;
        start.input = input;
        start.seed = options.seed;
        // Errors that escape the start-up print "Error : ..." and give 255 there.
        int status = trelvox::engine::ApplicationMain::run(start);
        // Inside the try, so a teardown that throws gives 255 even after a run that ended well.
        trelvox::engine::ApplicationMain::shutdown();
        // The record, the saves and the screenshot are written by now.
        platform::system::endProcess(status);
    } catch (const std::exception& e) {
        // Only what fails around the run itself (the folder next to the executable, the teardown).
        std::fprintf(stderr, "Error : %s\n", e.what());
        return 255;
    }
}
