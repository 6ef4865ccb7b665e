/*
 * Holds the process-wide load settings, asset source and image preloader, and serves asset reads
 * from them. Settings come from the installed callback, or from a fixed set when there is none.
 * Image requests try the preloader first and otherwise decode from the source; failures there are
 * traced and become an empty result. Install the source before the preloader, because setting a
 * source drops the preloader.
 */
#include "trelvox/models/GameAssets.h"

#include <cmath>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"

namespace trelvox::models {

namespace {
// Function-local statics are built on first use, so static initialisers elsewhere can call in here
// whatever their order.
std::shared_ptr<const platform::assets::AssetSource>& slot() {
    static std::shared_ptr<const platform::assets::AssetSource> s;
    return s;
}
LoadSettings::Source& settingsSource() {
    static LoadSettings::Source s;
    return s;
}
std::shared_ptr<platform::assets::ImagePreloader>& preloaderSlot() {
    static std::shared_ptr<platform::assets::ImagePreloader> p;
    return p;
}
LoadSettings& fixedSettings() {
    static LoadSettings s;
    return s;
}
}  // namespace

LoadSettings LoadSettings::current() {
    const Source& s = settingsSource();
    return s ? s() : fixedSettings();
}

void LoadSettings::setSource(Source source) { settingsSource() = std::move(source); }

void LoadSettings::use(const LoadSettings& fixed) {
    fixedSettings() = fixed;
    // While a callback stays installed, current() ignores the fixed set, so it has to go for the
    // new values to count.
    settingsSource() = nullptr;
}

void GameAssets::setSource(std::shared_ptr<const platform::assets::AssetSource> source) {
    preloaderSlot() = nullptr;
    slot() = std::move(source);
}

void GameAssets::setPreloader(std::shared_ptr<platform::assets::ImagePreloader> preloader) {
    preloaderSlot() = std::move(preloader);
}

const std::shared_ptr<platform::assets::ImagePreloader>& GameAssets::preloader() { return preloaderSlot(); }

void GameAssets::preload(const std::vector<std::string>& paths) {
    if (!preloaderSlot() || paths.empty()) return;
    const auto crop = backgroundCrop();
    preloaderSlot()->request(
        paths, [&](const std::string& path) { return isBackgroundFrame(path) ? std::optional(crop) : std::nullopt; });
}

bool GameAssets::isBackgroundFrame(const std::string& path) {
    // Matches only under the current scale folder: with imgBase "2x", a "1x" background path gives
    // false.
    return path.starts_with(graphicsFolder() + "background-");
}

platform::assets::ImagePreloader::Crop GameAssets::backgroundCrop() {
    // The fewest pixels that make whole scene units (1 when none is few).
    const double scale = LoadSettings::current().assetScale;
    int step = 1;
    // At scale 1.5, n = 1 and 2 give 0.67 and 1.33 units, and n = 3 gives exactly 2, so step is 3.
    // The tolerance absorbs rounding in the division.
    for (int n = 1; n <= 8; ++n)
        if (std::fabs(n / scale - std::round(n / scale)) < 1e-9) {
            step = n;
            break;
        }
    return {2, step};
}

void GameAssets::frameStarted() {
    if (preloaderSlot()) preloaderSlot()->frameStarted();
}

void GameAssets::forgetPreloaded(const std::vector<std::string>& paths) {
    if (preloaderSlot() && !paths.empty()) preloaderSlot()->drop(paths);
}

const std::shared_ptr<const platform::assets::AssetSource>& GameAssets::source() { return slot(); }

const platform::assets::AssetSource& GameAssets::get() {
    if (!slot()) throw base::ScriptText("No asset source is set up to read game data from.");
    return *slot();
}

std::optional<std::vector<std::uint8_t>> GameAssets::bytes(const std::string& path) {
    try {
        return get().bytes(path);
    } catch (const platform::assets::AssetError& e) {
        TRACE_ERROR(std::string("Refused asset path: ") + e.what());
        return std::nullopt;
    }
}

std::shared_ptr<platform::display::BitmapData> GameAssets::image(const std::string& path) {
    auto held = heldImage(path);
    // Callers of image() expect the whole frame, so a cut one is expanded again; heldImage() gives
    // the cut form.
    if (held.crop && held.image) return held.image->uncropped(*held.crop);
    return held.image;
}

platform::assets::ImagePreloader::Held GameAssets::heldImage(const std::string& path) {
    try {
        // setPreloader does not compare sources, so a preloader over a different one is passed
        // over here rather than serving its images. An image it does not hold is decoded now,
        // uncut.
        if (const auto& p = preloaderSlot(); p && p->source() == slot())
            if (auto taken = p->takeHeld(path)) return *taken;
        return {.image = get().image(path), .crop = std::nullopt, .cropAsked = false};
    } catch (const platform::display::ImageError& e) {
        TRACE_ERROR(std::string("Could not decode image: ") + e.what());
    } catch (const platform::assets::AssetReadError& e) {
        TRACE_ERROR(e.what());
    } catch (const platform::assets::AssetError& e) {
        TRACE_ERROR(std::string("Refused asset path: ") + e.what());
    }
    return {};
}

// Built anew on each call, so a path kept across a scale change still names the old folder.
std::string GameAssets::graphicsFolder() { return "assets/graphics/" + LoadSettings::current().imgBase + "/"; }

double physicsScale() { return LoadSettings::current().physicsScale; }
// At the default scale of 10, 25 pixels give 2.5 units.
double toPhysicalUnits(double pixels) { return pixels / LoadSettings::current().physicsScale; }
bool noPhysics() { return LoadSettings::current().noPhysics; }
double assetScale() { return LoadSettings::current().assetScale; }

}  // namespace trelvox::models
