// The scripting API's game state, screen and time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <unistd.h>

#include "trelvox/behavior/Script.h"

namespace trelvox::behavior {

namespace {

// Without an engine the process has a source of its own, different each run.
platform::system::Random& processRandom() {
    static platform::system::Random source(std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                                           (std::uint64_t(::getpid()) << 32));
    return source;
}

}  // namespace

void Script::pause() {
    if (engine) engine->pause();
}

void Script::unpause() {
    if (engine) engine->unpause();
}

bool Script::isTransitioning() { return engine && engine->isTransitioning(); }

void Script::toggleFullScreen() {
    if (engine) engine->toggleFullScreen();
}

int Script::getStageWidth() { return Engine::stage ? Engine::stage->stageWidth() : 0; }
int Script::getStageHeight() { return Engine::stage ? Engine::stage->stageHeight() : 0; }

void Script::setOffscreenTolerance(int top, int left, int bottom, int right) {
    if (engine) engine->setOffscreenTolerance(top, left, bottom, right);
}

void Script::startShakingScreen(double intensity, double duration) {
    if (engine) engine->shakeScreen(intensity, duration);
}

void Script::stopShakingScreen() {
    if (engine) engine->stopShakingScreen();
}

double Script::randomFloat() { return engine ? engine->random().next() : processRandom().next(); }

double Script::randomFloatBetween(double low, double high) {
    return std::min(low, high) + std::abs(high - low) * randomFloat();
}

int Script::randomInt(int low, int high) {
    // In 64 bits, so that bounds far apart cannot overflow the span.
    const std::int64_t span = std::abs(std::int64_t(high) - std::int64_t(low)) + 1;
    return int(std::min(low, high) + std::int64_t(std::floor(randomFloat() * double(span))));
}

}  // namespace trelvox::behavior
