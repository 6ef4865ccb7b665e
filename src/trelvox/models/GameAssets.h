#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "platform/assets/ImagePreloader.h"
#include "platform/display/BitmapData.h"

namespace trelvox::models {

// The settings of the running engine that loading depends on: the asset
// scale, the physics units and mode, image disposal and the view size. The
// models, the readers and the scene model never read the engine: the engine
// installs a source that fills these from its own settings whenever they are
// asked for, so they are never stale. Without a source (tools, tests of the
// data alone) they are a fixed set, the defaults unless `use` changed them.
struct LoadSettings {
    double assetScale = 1.0;     // screen pixels per scene unit
    std::string imgBase;         // the asset-scale folder, "1x" to "4x"
    double physicsScale = 10.0;  // pixels per physics unit
    bool noPhysics = false;      // the run has no rigid-body world (the simple physics mode)
    bool disposeImages = false;  // loaded images drop the pixels that only drawing needs
    int32_t screenWidth = 0;     // the view, in scene units
    int32_t screenHeight = 0;

    using Source = std::function<LoadSettings()>;
    // What loading reads now.
    static LoadSettings current();
    // An empty source falls back to the fixed set.
    static void setSource(Source source);
    // Replaces the fixed set and drops the source.
    static void use(const LoadSettings& fixed);
};

// The asset source every data file and resource graphic is read through. The
// Engine's start (or a test) installs it; reading without one is an error.
// With a preloader over the same source, images asked for ahead come decoded.
class GameAssets {
public:
    // Drops the preloader too: it read the source before.
    static void setSource(std::shared_ptr<const platform::assets::AssetSource> source);
    static void setPreloader(std::shared_ptr<platform::assets::ImagePreloader> preloader);
    static const std::shared_ptr<platform::assets::ImagePreloader>& preloader();
    // Has the preloader decode these images (paths as image() takes them)
    // ahead of their use; without one, nothing.
    static void preload(const std::vector<std::string>& paths);
    // Lets the preloader drop what it holds of these images.
    static void forgetPreloaded(const std::vector<std::string>& paths);
    // A frame starts: the preloader's budget for it is whole again.
    static void frameStarted();
    static const std::shared_ptr<const platform::assets::AssetSource>& source();
    // Throws a ScriptText when no source is installed.
    static const platform::assets::AssetSource& get();

    // Bytes of an asset, nothing when it does not exist or its path is refused
    // (traced). A file that is there but cannot be read throws
    // platform::assets::AssetReadError.
    static std::optional<std::vector<std::uint8_t>> bytes(const std::string& path);
    // A decoded image, or null when it is missing, cannot be read or cannot be
    // decoded (traced); the preloader's when it has decoded it already.
    static std::shared_ptr<platform::display::BitmapData> image(const std::string& path);
    // As image(), the image as it is held: a background frame asked for
    // ahead comes cut to its visible part (see backgroundCrop).
    static platform::assets::ImagePreloader::Held heldImage(const std::string& path);

    // Whether the path is of a background's frame image.
    static bool isBackgroundFrame(const std::string& path);
    // How a background's frame is cut to its visible part: a margin of clear
    // pixels around it (so that a filtered draw reads the same pixels) and
    // the cut's corner on whole scene units at the current asset scale.
    static platform::assets::ImagePreloader::Crop backgroundCrop();

    // "assets/graphics/" + the asset-scale folder + "/".
    static std::string graphicsFolder();
};

// The load settings read one at a time.
double physicsScale();
double toPhysicalUnits(double pixels);
bool noPhysics();
double assetScale();

}  // namespace trelvox::models
