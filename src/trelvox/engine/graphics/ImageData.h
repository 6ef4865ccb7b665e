#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Filters.h"
#include "trelvox/engine/BehaviorPort.h"

namespace trelvox::engine {
class Actor;
}
namespace trelvox::models {
class Font;
}

namespace trelvox::engine::graphics {

// The image operations of the scripting API. Every rectangle and position is
// clipped to the images it touches: nothing outside an image is read or
// written. An empty image (null) makes an operation do nothing, or answer
// 0 or an empty value. While `autoscale` is set, positions and sizes in game
// pixels are multiplied by the asset scale (truncated toward zero).
class ImageData {
public:
    using Image = std::shared_ptr<platform::display::BitmapData>;

    // The scripting API's imageApiAutoscale.
    static inline bool& autoscale = engine::ScriptState::imageApiAutoscale;
    static void resetStatics() { autoscale = true; }

    // A transparent image, every pixel 0. Throws base::ScriptText for a size
    // that cannot be held.
    static Image newImage(int width, int height);
    // The stage drawn into a new image of its size (none without a stage).
    static Image captureScreenshot();
    static Image getImageForActor(const engine::Actor* actor);
    // "assets/data/" + path, read afresh; none for a missing or unreadable
    // image and for a path that would leave the data folder (traced).
    static Image getExternalImage(const std::string& path);
    // Fetches a PNG through the engine's web requests; onComplete gets the
    // image on the engine's thread, at the start of a frame. A link that is
    // not http or https, a failed fetch and an answer that is not a PNG
    // (traced) call nothing. Answers are bounded by the web client's limit.
    static void loadImageFromURL(const std::string& url, std::function<void(Image)> onComplete);

    // The rectangle as a new image, opaque white where it hangs over the
    // image; a 1 x 1 white image for an empty rectangle or a start outside.
    static Image getSubImage(const Image& image, int x, int y, int width, int height);
    static Image resizeImage(const Image& image, double xScale = 1, double yScale = 1, bool smoothing = true);

    static void drawImageOnImage(const Image& source, const Image& dest, int x, int y,
                                 platform::display::BlendMode blendMode = platform::display::BlendMode::NORMAL);
    // In the glyphs' own colours, at the font's scale and letter spacing; a
    // font without glyphs loaded draws with the built-in one. No font: nothing.
    static void drawTextOnImage(const Image& image, const std::string& text, int x, int y, const models::Font* font);
    static void clearImagePartially(const Image& image, int x, int y, int width, int height);
    static void clearImage(const Image& image);
    // An absent colour gives opaque black.
    static void fillImage(const Image& image, std::uint32_t rgb = 0);
    static void clearImageUsingMask(const Image& dest, const Image& mask, int x, int y);
    static void retainImageUsingMask(const Image& dest, const Image& mask, int x, int y);
    static void filterImage(const Image& image, const platform::display::BitmapFilter& filter);
    static void imageSetPixel(const Image& image, int x, int y, std::uint32_t rgb);
    static std::uint32_t imageGetPixel(const Image& image, int x, int y);
    static void imageSwapColor(const Image& image, std::uint32_t oldRgb, std::uint32_t newRgb);
    static void flipImageHorizontal(const Image& image);
    static void flipImageVertical(const Image& image);

    // width ";" height ";" Base64 of the pixels (alpha, red, green, blue).
    static std::string imageToText(const Image& image);
    // None (traced) for a text whose size is negative or larger than its
    // pixels, so a short text cannot ask for a huge image.
    static Image imageFromText(const std::string& text);
    static std::string toBase64(const std::vector<std::uint8_t>& bytes);
    // Characters outside the alphabet are skipped.
    static std::vector<std::uint8_t> fromBase64(const std::string& text);

    // A game-pixel value in device pixels (scaled when autoscale is set).
    static int scaled(double v);
};

}  // namespace trelvox::engine::graphics
