#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "compiler/Source.h"
#include "platform/display/BitmapData.h"

namespace compiler {

using platform::display::BitmapData;

// One asset scale of the game folder: its folder name and its factor.
struct Scale {
    std::string name;  // "1x", "1.5x", "2x", "3x", "4x"
    double factor;
};

// The named colours that SVG sources write as "var(--name)": the build puts
// each colour's value in place before the SVG is drawn, so that every
// drawing of a game takes its colours from one file.
struct Palette {
    std::string shown;                           // the palette file, as errors name it
    std::map<std::string, std::string> colours;  // name (without "--") to "#RRGGBB"
};

// A palette colour's name: letters, digits, "-" and "_".
bool isPaletteName(const std::string& name);

// The SVG text with every "var(--name)" replaced by the palette's colour of
// that name. A name the palette lacks, a malformed reference, or any
// reference when there is no palette fails at the node, naming the SVG file
// and its line.
std::string applyPalette(const std::string& svg, const Palette* palette, const std::string& shown, const Node& at);

// The scale of a folder name, or none for a name the engine does not know.
const Scale* scaleNamed(const std::string& name);

// Pixels of a length in scene units at a scale, truncated as the engine cuts
// frames and tiles out of a sheet.
int scaledPixels(int units, double factor);

// The most pixels one image may have on a side; larger art is refused rather
// than rendered.
constexpr int kMaxImageSide = 8192;
// The most cells (frames, tiles) one sheet may be cut into.
constexpr int kMaxCells = 32768;

// An image named by a source: an SVG file, rendered at every scale, or PNG
// files given per scale by a name holding "{scale}" ("hero-{scale}.png" is
// "hero-1x.png", "hero-2x.png" ...). Its size in scene units is the SVG's own
// size, or the PNG's size at the smallest scale divided by that scale.
class Art {
public:
    // Reads the file (or, for PNGs, the file of every scale) at once; the node
    // is the path text, relative to the folder of its source file.
    // An SVG's palette references are resolved against `palette` (none: the
    // game has no palette).
    static std::shared_ptr<const Art> load(const Node& path, const std::filesystem::path& sourceDir,
                                           const std::vector<Scale>& scales, const Palette* palette = nullptr);
    ~Art();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& shownName() const { return shown_; }

    // The image at a scale cut into a sheet of `across` by `down` cells, each
    // cell (width / across) by (height / down) scene units: the result is
    // across × scaledPixels(cell width) by down × scaledPixels(cell height).
    // An SVG is drawn cell by cell so that every frame starts where the engine
    // cuts it; a PNG must have exactly that size.
    BitmapData sheet(const Scale& scale, int across, int down, const Node& at) const;

private:
    Art() = default;

    std::string shown_;
    int width_ = 0, height_ = 0;
    double svgWidth_ = 0, svgHeight_ = 0;
    void* svg_ = nullptr;                                      // the parsed SVG (an RsvgHandle), or none for PNGs
    mutable std::mutex drawing_;                               // of svg_
    std::map<std::string, std::shared_ptr<BitmapData>> pngs_;  // by scale name
};

// A sheet at a scale made of separate frame images laid out in one row; every
// frame must have the same size.
BitmapData frameStrip(const std::vector<std::shared_ptr<const Art>>& frames, const Scale& scale, const Node& at);

// Resolves a path written in a source file against the file's folder; the
// result must lie inside the source folder. Fails at the node otherwise.
std::filesystem::path resolveSourcePath(const Node& path, const std::filesystem::path& sourceDir);
std::filesystem::path resolveSourcePath(const Node& at, const std::string& text,
                                        const std::filesystem::path& sourceDir);
// The path as shown in messages: relative to the source folder.
std::string shownPath(const std::filesystem::path& file, const std::filesystem::path& sourceDir);

}  // namespace compiler
