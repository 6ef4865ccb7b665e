#include "trelvox/models/GameAssets.h"

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/Engine.h"

namespace trelvox::models {

namespace {
std::shared_ptr<const platform::assets::AssetSource>& slot() {
    static std::shared_ptr<const platform::assets::AssetSource> s;
    return s;
}
}  // namespace

void GameAssets::setSource(std::shared_ptr<const platform::assets::AssetSource> source) { slot() = std::move(source); }

const std::shared_ptr<const platform::assets::AssetSource>& GameAssets::source() { return slot(); }

const platform::assets::AssetSource& GameAssets::get() {
    if (!slot()) throw base::ScriptText("No asset source is set up to read game data from.");
    return *slot();
}

std::optional<std::vector<std::uint8_t>> GameAssets::bytes(const std::string& path) {
    try {
        return get().bytes(path);
    } catch (const platform::assets::AssetError& e) {
        TRACE(std::string("Refused asset path: ") + e.what());
        return std::nullopt;
    }
}

std::shared_ptr<platform::display::BitmapData> GameAssets::image(const std::string& path) {
    try {
        return get().image(path);
    } catch (const platform::display::ImageError& e) {
        TRACE(std::string("Could not decode image: ") + e.what());
    } catch (const platform::assets::AssetReadError& e) {
        TRACE(e.what());
    } catch (const platform::assets::AssetError& e) {
        TRACE(std::string("Refused asset path: ") + e.what());
    }
    return nullptr;
}

std::string GameAssets::graphicsFolder() { return "assets/graphics/" + imgBase() + "/"; }

double physicsScale() { return engine::Engine::physicsScale; }
double toPhysicalUnits(double pixels) { return pixels / engine::Engine::physicsScale; }
bool noPhysics() { return engine::Engine::NO_PHYSICS; }
double assetScale() { return engine::Engine::SCALE; }
const std::string& imgBase() { return engine::Engine::IMG_BASE; }

}  // namespace trelvox::models
