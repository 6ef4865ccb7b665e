// Loads one input as the game configuration, first on its own and then as a
// live reload over a sample configuration (which compares and traces every
// key). Only ConfigError may come out, and a refused text must leave the
// loaded configuration as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "trelvox/base/Trace.h"
#include "trelvox/engine/Config.h"

using trelvox::engine::Config;
using trelvox::engine::ConfigError;

namespace {

const char* const kSample = R"({
  "landscape": true, "scaleMode": "SCALE_TO_FIT_LETTERBOX", "stageWidth": 480, "stageHeight": 320,
  "initSceneID": 2, "physicsMode": "SIMPLE_PHYSICS", "gameScale": 1.5, "antialias": true,
  "keys": {"left": ["left", "a"], "right": ["right", "d"]}, "scales": ["1x", "2x"],
  "toolsetInterfaceHost": "localhost", "toolsetInterfacePort": 8080, "buildConfig": {"a": [1, 2.5, "x"]},
  "releaseMode": false, "showConsole": true, "debugDraw": false,
  "config-desktop": {"startInFullScreen": true}, "config-ios": {"landscape": false}
})";

void loadChecked(const std::string& text, bool checkChanges) {
    auto before = Config::data;
    try {
        Config::loadFromString(text, checkChanges, "fuzz.json");
    } catch (const ConfigError&) {
        if (before != Config::data) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (trelvox::base::setTraceSink([](std::string_view, int, std::string_view) {}), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    Config::reset();
    loadChecked(text, false);
    Config::reset();
    Config::loadFromString(kSample, false, "sample.json");
    loadChecked(text, true);
    (void)Config::takePendingChanges();
    Config::reset();
    return 0;
}
