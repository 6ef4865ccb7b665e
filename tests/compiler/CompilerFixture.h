#pragma once

// Game sources written into a temporary folder and compiled in the test, and
// the compiled folder installed as the engine's asset source for reading back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compiler/Compiler.h"
#include "platform/assets/AssetSource.h"
#include "platform/display/BitmapData.h"
#include "support/TempFolder.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/Font.h"
#include "trelvox/models/GameAssets.h"

namespace compiler::testing {

namespace fs = std::filesystem;

// A DejaVu font of the system (fonts-dejavu-core).
inline const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An SVG of the given size in pixels filled with one colour.
inline std::string svgRect(int width, int height, const std::string& fill = "#ff0000") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"><rect width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" fill=\"" + fill + "\"/></svg>";
}

class SourceFolder {
public:
    SourceFolder() {
        write("config/game-config.json", R"({"stageWidth": 64, "stageHeight": 48, "scales": ["1x"]})");
        write("game.json", R"({"initialScene": 0})");
        write("scenes/start.json", R"({"id": 0, "name": "Start", "size": [64, 48]})");
    }

    const fs::path& path() const { return folder_.path(); }

    void write(const std::string& file, const std::string& text) const {
        fs::path p = folder_.path() / file;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    }
    void writeBytes(const std::string& file, const std::vector<std::uint8_t>& bytes) const {
        write(file, std::string(bytes.begin(), bytes.end()));
    }
    void writePng(const std::string& file, const platform::display::BitmapData& image) const {
        writeBytes(file, image.encodePng());
    }
    void copyFont(const std::string& file) const {
        fs::create_directories((folder_.path() / file).parent_path());
        fs::copy_file(kDejaVuSans, folder_.path() / file, fs::copy_options::overwrite_existing);
    }

    GameFiles compile() const { return compileGame(folder_.path()); }
    // The error text of a failing build, or "(built)".
    std::string error() const {
        try {
            compile();
        } catch (const CompileError& e) {
            return e.what();
        }
        return "(built)";
    }

private:
    trelvox::testing::TempFolder folder_{"trelvox-sources"};
};

// Sources of a game with every record kind: two scenes (the initial one,
// "Level" of id 3, holds all scene records), an actor type with its sprite,
// backgrounds, a tileset, a font, sounds, behaviours and game attributes.
void writeRichGame(const SourceFolder& src);

inline std::string text(const GameFiles& files, const std::string& path) {
    auto it = files.find(path);
    if (it == files.end()) return "(missing " + path + ")";
    return std::string(it->second.begin(), it->second.end());
}

inline std::shared_ptr<platform::display::BitmapData> image(const GameFiles& files, const std::string& path) {
    auto it = files.find(path);
    if (it == files.end()) return nullptr;
    return platform::display::BitmapData::decodePng(it->second, path);
}

// A compiled folder as the engine's assets, at one scale, for the data
// registry, the game model and the scene model to read. Undone on destruction.
class Installed {
public:
    explicit Installed(const GameFiles& files, const std::string& scale = "1x", double factor = 1) {
        reset();
        for (auto& [path, bytes] : files) assets_->put(path, bytes);
        trelvox::models::LoadSettings settings;
        settings.imgBase = scale;
        settings.assetScale = factor;
        trelvox::models::LoadSettings::use(settings);
        trelvox::models::GameAssets::setSource(assets_);
    }
    ~Installed() {
        reset();
        trelvox::models::LoadSettings::use({});
    }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    static void reset() {
        trelvox::data::resetGameData();
        trelvox::models::Font::makeBitmapFont = nullptr;
        trelvox::models::GameAssets::setSource(nullptr);
    }
    std::shared_ptr<platform::assets::MemoryAssetSource> assets_ =
        std::make_shared<platform::assets::MemoryAssetSource>();
};

}  // namespace compiler::testing
