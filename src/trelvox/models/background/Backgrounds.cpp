#include "trelvox/models/background/Backgrounds.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::models::background {

ImageBackground::ImageBackground(int32_t ID, int32_t atlasID, std::string name, std::vector<int32_t> durations,
                                 double parallaxX, double parallaxY, bool repeats)
    : Resource(ID, std::move(name), atlasID),
      durations(std::move(durations)),
      parallaxX(parallaxX),
      parallaxY(parallaxY),
      repeats(repeats) {
    if (isAtlasActive()) loadGraphics();
    repeated = false;
}

std::string ImageBackground::framePath(int32_t frame) const {
    return GameAssets::graphicsFolder() + "background-" + std::to_string(ID) + "-" + std::to_string(frame) + ".png";
}

void ImageBackground::loadGraphics() {
    if (graphicsLoaded) return;
    std::size_t count = std::max<std::size_t>(durations.size(), 1);
    frames.clear();
    const LoadSettings settings = LoadSettings::current();
    int32_t width = base::truncateToInt(settings.screenWidth * settings.assetScale);
    int32_t height = base::truncateToInt(settings.screenHeight * settings.assetScale);
    for (std::size_t i = 0; i < count; ++i) {
        auto image = GameAssets::image(framePath(int32_t(i)));
        if (image && repeats) {
            img = image;
            drawRepeated(width, height);
            image = img;
        }
        frames.push_back(image);
    }
    img = frames.front();
    graphicsLoaded = true;
}

void ImageBackground::drawRepeated(int32_t width, int32_t height) {
    if (!img) return;
    int32_t w = img->width(), h = img->height();
    if ((w >= width && h >= height) || w <= 0 || h <= 0) {
        repeated = true;
        return;
    }
    if (width > w) width = width + w - (width % w);
    if (height > h) height = height + h - (height % h);
    auto tiled = std::make_shared<platform::display::BitmapData>(std::max(width, w), std::max(height, h), true, 0);
    for (int32_t i = 0; i <= width / w; ++i)
        for (int32_t j = 0; j <= height / h; ++j) tiled->copyPixels(*img, img->rect(), {double(i) * w, double(j) * h});
    img = tiled;
    repeated = true;
}

void ImageBackground::unloadGraphics() {
    if (!graphicsLoaded) return;
    img = std::make_shared<platform::display::BitmapData>(1, 1);
    currFrame = 0;
    repeated = false;
    frames.assign(durations.size(), img);
    graphicsLoaded = false;
}

void ImageBackground::reloadGraphics(int32_t) {
    unloadGraphics();
    loadGraphics();
    if (onReloaded) onReloaded(*this);
}

void ColorBackground::draw(platform::display::Graphics& g, int32_t, int32_t, int32_t width, int32_t height) {
    if (bgColor == TRANSPARENT) return;
    g.clear();
    g.beginFill(uint32_t(bgColor), 1);
    g.drawRect(0, 0, width, height);
    g.endFill();
}

void GradientBackground::draw(platform::display::Graphics& g, int32_t, int32_t, int32_t width, int32_t height) {
    platform::geom::Matrix box;
    box.createGradientBox(width, height, M_PI / 2, 0, 0);
    g.clear();
    g.beginGradientFill({uint32_t(topColor), uint32_t(bottomColor)}, {100, 100}, {0, 255}, box);
    g.drawRect(0, 0, width, height);
    g.endFill();
}

}  // namespace trelvox::models::background
