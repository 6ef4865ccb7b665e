// A catalogue of display trees that exercise everything the renderer draws:
// each blend mode, alphas down the tree, snapped, scaled, turned and smoothed
// bitmaps, colour transforms and filters, vector drawing of every kind, tile
// maps, nested groups, clipped and recoloured draws, containers cut to their
// scroll rectangles and a crowd of sprites.
// The comparisons between drawing paths all run over it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/DisplayObject.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "platform/render/Renderer.h"
#include "platform/render/Surface.h"

namespace scenes {

struct Scene {
    std::string name;
    int width = 0;
    int height = 0;
    // Premultiplied ARGB the target holds before drawing.
    std::uint32_t background = 0;
    // One of the two is set: a display tree, or a bare image.
    std::shared_ptr<platform::display::DisplayObject> root;
    std::shared_ptr<platform::display::BitmapData> image;
    platform::geom::Matrix matrix;
    std::optional<platform::display::ColorTransform> colorTransform;
    platform::display::BlendMode blendMode = platform::display::BlendMode::NORMAL;
    std::optional<platform::geom::Rectangle> clipRect;
    bool smoothing = false;
    // Bitmaps drawn with a scale or a turn (not a plain move, a flip or a
    // quarter turn) are sampled through a fixed-point transform whose
    // translation is fixed to a point of the drawn area; two compositors may
    // choose that point differently and differ by a unit at sampling ties.
    bool generalTransforms = false;
};

const std::vector<Scene>& all();
// The same scenes built anew, for a test that changes them.
std::vector<Scene> fresh();

// Fills the target with the scene's background, then draws the scene;
// returns the bands it was drawn in.
int render(const Scene& scene, platform::render::Surface& target, const platform::render::SoftwareSettings& settings);

// The first pixel where two targets of one size differ, as "x,y: 0x... <got>,
// 0x... <want>", or "" when none does.
std::string firstDifference(const platform::render::Surface& got, const platform::render::Surface& want,
                            const char* gotName, const char* wantName);

// FNV-1a over the size and the pixels, row by row.
std::uint64_t digest(int width, int height, const std::uint32_t* pixels, int strideBytes);

}  // namespace scenes
