#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "trelvox/base/Json.h"
#include "trelvox/engine/ScaleNames.h"

namespace trelvox::engine {

// Parsed configuration; keeps the file's field order, which the merge of the
// build sections follows.
using Json = base::Json;

// A control name and the names of the keys bound to it, in file order.
struct KeyBinding {
    std::string control;
    std::vector<std::string> keyNames;
    bool operator==(const KeyBinding&) const = default;
};
using KeyMap = std::vector<KeyBinding>;

// The rebuild a live configuration change needs; a game reload includes the
// screen, so at most one of them runs.
enum class ReloadAction { None, Screen, Game };

// What a checked reload found changed and what it asks for. The new values are
// in Config at once; the effects wait for the start of the next frame, so a
// step never sees half of them.
struct ConfigChanges {
    std::vector<std::string> changedKeys;  // in the order of the old configuration
    bool debugDraw = false;                // re-apply the physics debug drawing
    bool inputKeys = false;                // define the controls again
    bool tracing = false;                  // re-apply the tracing setting
    bool showConsole = false;              // show or hide the statistics overlay
    ReloadAction reload = ReloadAction::None;

    bool empty() const { return !debugDraw && !inputKeys && !tracing && !showConsole && reload == ReloadAction::None; }
    // Folds a later change into this one (two reloads before one frame).
    void merge(const ConfigChanges& later);
};

// A configuration that is not valid JSON, or a key of the wrong type. Names the
// file, and the key where there is one.
class ConfigError : public std::runtime_error {
public:
    ConfigError(std::string file, std::string key, const std::string& what);
    const std::string& file() const { return file_; }
    const std::string& key() const { return key_; }

private:
    std::string file_;
    std::string key_;
};

// The engine's settings, read from the game configuration. Each static has the
// name of its key; a key the configuration lacks reads as false, 0, 0.0 or none.
class Config {
public:
    static constexpr const char* FILE_NAME = "config/game-config.json";

    static inline bool landscape = false;
    static inline bool autorotate = false;
    static inline int scaleMode = 0;
    static inline int stageWidth = 0;
    static inline int stageHeight = 0;
    static inline int initSceneID = 0;
    static inline int physicsMode = 0;
    static inline double gameScale = 0.0;
    static inline bool forceHiResAssets = false;
    static inline bool antialias = false;
    static inline bool pixelsnap = false;
    static inline bool startInFullScreen = false;
    static inline bool disposeImages = false;
    static inline KeyMap keys;
    static inline std::vector<Scale> scales;
    static inline std::optional<std::string> toolsetInterfaceHost;
    static inline int toolsetInterfacePort = 0;
    static inline Json buildConfig;  // null when absent
    static inline bool adPositionBottom = false;
    static inline bool testAds = false;
    static inline bool releaseMode = false;
    static inline bool useGciLogging = false;
    static inline bool showConsole = false;
    static inline bool debugDraw = false;
    static inline bool disableBackButton = false;

    // The merged configuration; none until the first load.
    static inline std::optional<Json> data;
    // The flags of this build: only "config-" sections named by one of them
    // are merged.
    static std::map<std::string, std::string> defines;
    static std::map<std::string, std::string> buildDefines();

    // Where load() reads the configuration text; none means the text is missing.
    using TextSource = std::function<std::optional<std::string>(const std::string& path)>;
    static inline TextSource textSource;

    // Reads FILE_NAME through textSource and loads it without change checks.
    static void load();
    // Loads a configuration text. With checkChanges and a configuration
    // already loaded, every changed key is traced and the changes are queued
    // for the next frame and returned. Bad input throws ConfigError and
    // leaves the loaded configuration as it was.
    static ConfigChanges loadFromString(const std::string& text, bool checkChanges = false,
                                        const std::string& fileName = FILE_NAME);
    // Merges source into target, descending into the sections of this build.
    static Json& loadMap(const Json& source, Json& target);
    // Sets every setting from data.
    static void setStaticFields(const std::string& fileName = FILE_NAME);
    static KeyMap asMap(const Json& object, const std::string& fileName = FILE_NAME);

    // Compares two merged configurations key by key of the old one, traces
    // each change and decides what it needs. Reads the new settings from the
    // statics only through the key names.
    static ConfigChanges detectChanges(const Json& oldData, const Json& newData);
    // The text form used to compare and report values.
    static std::string textForm(const Json& value);

    // Changes waiting for the start of the next frame.
    static ConfigChanges takePendingChanges();
    static bool hasPendingChanges() { return pending_.has_value(); }

    // Refuses a configuration that gives the game no stage to run on: a
    // stage size and a game scale above 0 (a key the file lacks reads as 0).
    static void checkStage(const std::string& fileName = FILE_NAME);

    // Back to the state before the first load (defines and textSource kept).
    static void reset();

private:
    static void checkTypes(const Json& merged, const std::string& fileName);
    static inline std::optional<ConfigChanges> pending_;
};

}  // namespace trelvox::engine
