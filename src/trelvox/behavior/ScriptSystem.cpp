// The scripting API's statics for atlas requests, the physics debug view,
// ending the game and the colour filters of actors and images.
#include <cstdlib>

#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/models/Resource.h"
#include "trelvox/utils/ColorMatrix.h"

namespace trelvox::behavior {

namespace {

using Matrix = platform::display::ColorMatrixFilter::Matrix;

// The matrix has one row each for red, green, blue and alpha: four factors for the incoming
// channels, then an offset on the 0 to 255 scale.
Script::FilterPtr fixed(const Matrix& m) { return std::make_shared<platform::display::ColorMatrixFilter>(m); }

void setDebugDrawing(bool on) {
    eng::Engine::DEBUG_DRAW = on;
    // A blank picture: no stale view once off, a fresh one until the next step draws.
    if (!eng::Engine::NO_PHYSICS && Script::engine && Script::engine->debugLayer)
        Script::engine->debugLayer->graphics().clear();
}

}  // namespace

// Only notes the request in the engine. The ID is both key and value, so asking twice leaves one
// entry.
void Script::loadAtlas(int atlasID) {
    if (engine) engine->atlasesToLoad[atlasID] = atlasID;
}

// Goes into a map of its own and does not withdraw a load request for the same ID.
void Script::unloadAtlas(int atlasID) {
    if (engine) engine->atlasesToUnload[atlasID] = atlasID;
}

// An unknown ID, an empty entry and a missing game model all answer false.
bool Script::atlasIsLoaded(int atlasID) {
    if (!data::GameModel::exists()) return false;
    const auto& atlases = data::GameModel::get().atlases;
    auto it = atlases.find(atlasID);
    return it != atlases.end() && it->second && it->second->active;
}

void Script::enableDebugDrawing() { setDebugDrawing(true); }
void Script::disableDebugDrawing() { setDebugDrawing(false); }

// The hook has to run first, since std::exit does not return.
void Script::exitGame() {
    if (eng::Universal::am && eng::Universal::am->beforeExit) eng::Universal::am->beforeExit();
    std::exit(0);
}

// Each colour becomes half the sum of all three: 100, 60, 40 gives 100 in every channel. Alpha is
// kept.
Script::FilterPtr Script::createGrayscaleFilter() {
    return fixed({0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 1, 0});
}

// The factors in each row add up to 1 and the offsets warm the result: a grey of 100 becomes 130,
// 120, 100.
Script::FilterPtr Script::createSepiaFilter() {
    return fixed({0.34, 0.33, 0.33, 0, 30, 0.33, 0.34, 0.33, 0, 20, 0.33, 0.33, 0.34, 0, 0, 0, 0, 0, 1, 0});
}

// Each colour is taken from 255, so 200 becomes 55; alpha is kept.
Script::FilterPtr Script::createNegativeFilter() {
    return fixed({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0});
}

Script::FilterPtr Script::createTintFilter(int color, double amount) {
    return utils::ColorMatrix().colorize(color, amount).getFilter();
}

// The 1 is on the matrix's own scale, equal to 100 in createSaturationFilter.
Script::FilterPtr Script::createHueFilter(double h) {
    return utils::ColorMatrix().adjustHue(h).adjustSaturation(1).getFilter();
}

// Takes percent: 50 becomes 0.5.
Script::FilterPtr Script::createSaturationFilter(double s) {
    return utils::ColorMatrix().adjustSaturation(s / 100).getFilter();
}

Script::FilterPtr Script::createBrightnessFilter(double b) {
    return utils::ColorMatrix().adjustBrightness(b / 100).getFilter();
}

}  // namespace trelvox::behavior
