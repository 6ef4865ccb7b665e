#pragma once

#include <memory>
#include <string>

#include "platform/assets/AssetSource.h"
#include "platform/display/BitmapData.h"

namespace trelvox::models {

// The asset source every data file and resource graphic is read through, and
// the engine settings the readers depend on. The Engine's start (or a test)
// installs the source; reading without one is an error.
class GameAssets {
public:
    static void setSource(std::shared_ptr<const platform::assets::AssetSource> source);
    static const std::shared_ptr<const platform::assets::AssetSource>& source();
    // Throws a ScriptText when no source is installed.
    static const platform::assets::AssetSource& get();

    // Bytes of an asset, nothing when it does not exist or its path is refused
    // (traced). A file that is there but cannot be read throws
    // platform::assets::AssetReadError.
    static std::optional<std::vector<std::uint8_t>> bytes(const std::string& path);
    // A decoded image, or null when it is missing, cannot be read or cannot be
    // decoded (traced).
    static std::shared_ptr<platform::display::BitmapData> image(const std::string& path);

    // "assets/graphics/" + the asset-scale folder + "/".
    static std::string graphicsFolder();
};

// Engine settings read while loading, taken from the Engine's statics.
double physicsScale();
double toPhysicalUnits(double pixels);
bool noPhysics();
double assetScale();
const std::string& imgBase();

}  // namespace trelvox::models
