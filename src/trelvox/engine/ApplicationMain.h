#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/Application.h"
#include "trelvox/engine/TrelvoxPreloader.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/engine/input/ScriptedInput.h"

namespace trelvox::engine {

// How the process was asked to run.
struct StartOptions {
    // Frames a headless run without a frame count runs.
    static constexpr std::int64_t DEFAULT_HEADLESS_FRAMES = 60;
    // Status of a run whose initial scene could not be loaded: the data has
    // no such scene, or its files are missing or malformed.
    static constexpr int NO_SCENE_STATUS = 3;
    // Status when no window can be opened (a display is missing).
    static constexpr int NO_DISPLAY_STATUS = 1;

    // The game folder: configuration under "config/", assets under "assets/".
    // Empty: the "game" folder next to the executable. Its own
    // "config/game-config.json" takes the place of the embedded one.
    std::filesystem::path gameFolder;
    // No window and no sound device; time moves one frame per frame, and a
    // frame is only drawn when a screenshot needs it.
    bool headless = false;
    // Stop after this many frames; none runs until quit (headless: the default count).
    std::optional<std::int64_t> frames;
    // After the loop, the last frame is written here as a PNG.
    std::optional<std::filesystem::path> screenshot{};
    // The Engine loads the game folder's data files (the data registry and
    // the game model); without, every scene is empty.
    bool gameData = false;
    // Every observable event of the run is written here, one JSON line each.
    std::optional<std::filesystem::path> record{};
    // Timed events played into the run, as if the window had sent them.
    std::shared_ptr<input::ScriptedInput> input{};
    // The seed of the random source the scripts draw from; none: a fixed
    // one, so that runs repeat.
    std::optional<std::uint64_t> seed{};
    // Headless: every frame painted as a window paints it (frame benchmarks).
    bool paintEveryFrame = false;
    // Given the application once it is made, before the Engine and its first frame.
    std::function<void(platform::app::Application&)> onApplication{};
};

// The process start-up: configuration, window, root sprite, preloader, and
// the event loop.
class ApplicationMain {
public:
    static inline std::unique_ptr<platform::app::Application> app;
    static inline std::shared_ptr<Universal> universal;
    static inline std::vector<std::function<void()>> reloadListeners;
    static inline std::shared_ptr<TrelvoxPreloader> preloader;
    // Application meta data, in the order it is set.
    static inline std::vector<std::pair<std::string, std::string>> meta;

    // The process entry: runs main inside the last error handler. An error
    // that escapes prints "Error : <text>\n" on standard error and gives
    // status 255, or NO_SCENE_STATUS when it is the initial scene's; a window
    // that cannot be opened says so on standard error and gives
    // NO_DISPLAY_STATUS; otherwise the event loop's status.
    static int run(const StartOptions& options);
    // Configures the process and runs create; returns the loop's status.
    static int main(const StartOptions& options);
    static int create(const StartOptions& options);
    // Rebuilds the game in place after a configuration change.
    static void reloadGame();
    // Every area's statics back to their start values (engine objects they
    // held let go), the Engine's last.
    static void resetStatics();
    static void uncaughtErrorHandler(const std::exception& error);
    // Drops the application and everything hung on it (tests run several).
    static void shutdown();

    // The window attributes create opens with.
    static platform::app::WindowConfig windowConfig();

    // The save store in the user's data folder for the game folder's name,
    // and the local-file folders: the game folder, then that one.
    static void openSaveStore(const std::filesystem::path& gameFolder);

private:
    // Prints an escaped error (null: one without a text) and gives the status.
    static int reportError(const std::exception* error, int status);
};

}  // namespace trelvox::engine
