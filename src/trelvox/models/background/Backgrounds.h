#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "trelvox/models/Resource.h"

namespace platform::display {
class Graphics;
}

namespace trelvox::models::background {

// Anything that can fill the area behind a scene.
class Background {
public:
    virtual ~Background() = default;
    virtual void update() {}
    virtual void draw(platform::display::Graphics& g, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
};

// An image background resource: one image per frame. Its layer shows it.
class ImageBackground : public Resource, public Background {
public:
    ImageBackground(int32_t ID, int32_t atlasID, std::string name, std::vector<int32_t> durations, double parallaxX,
                    double parallaxY, bool repeats);

    std::string typeName() const override { return "ImageBackground"; }

    int32_t currFrame = 0;
    double currTime = 0;
    std::shared_ptr<platform::display::BitmapData> img;
    std::vector<std::shared_ptr<platform::display::BitmapData>> frames;  // null for a missing image
    // Where each frame's pixels sit in its whole image: a background that
    // shows its image as it is (neither repeated nor scrolled) holds a mostly
    // clear frame cut to the part that is not clear. Nothing for a whole
    // frame, or past the end.
    std::vector<std::optional<platform::display::ImageCrop>> crops;
    std::optional<platform::display::ImageCrop> cropOf(std::size_t frame) const {
        return frame < crops.size() ? crops[frame] : std::nullopt;
    }
    // The frame's whole size, as its image had it.
    int32_t frameWidth(std::size_t frame) const;
    int32_t frameHeight(std::size_t frame) const;
    std::vector<int32_t> durations;
    double parallaxX;
    double parallaxY;
    bool repeats;
    bool repeated = false;
    bool graphicsLoaded = false;

    // "assets/graphics/<scale>/background-<id>-<frame>.png"
    std::string framePath(int32_t frame) const;
    static std::string framePathOf(int32_t backgroundID, int32_t frame);
    void loadGraphics() override;
    void unloadGraphics() override;
    // Only when no layer or other holder has its images; its frame and
    // time stay as they are.
    bool releaseGraphics() override;
    std::uint64_t graphicsBytes() const override;
    // Unloads and loads the frames, then lets the layers that show this
    // background take the new ones.
    void reloadGraphics(int32_t subID) override;
    void draw(platform::display::Graphics&, int32_t, int32_t, int32_t, int32_t) override {}
    // Tiles img to cover width by height (the repeating layer wraps it), in
    // whole tiles past the edges. A cover larger than kMaxRepeatSide a side or
    // kMaxRepeatPixels in all (an 8K screen fits) is clipped to them and traced.
    void drawRepeated(int32_t width, int32_t height);
    static constexpr int64_t kMaxRepeatSide = 16384;
    static constexpr int64_t kMaxRepeatPixels = int64_t(1) << 25;

    // Set by the layer tree while a scene is loaded: reloads every background
    // layer whose model is the given background.
    static inline std::function<void(ImageBackground&)> onReloaded;

protected:
    // `scrolls`: a scrolling background wraps its whole image.
    ImageBackground(int32_t ID, int32_t atlasID, std::string name, std::vector<int32_t> durations, double parallaxX,
                    double parallaxY, bool repeats, bool scrolls);

private:
    bool scrolls_ = false;
};

// An image background that also scrolls at a constant velocity.
class ScrollingBackground : public ImageBackground {
public:
    ScrollingBackground(int32_t ID, int32_t atlasID, std::string name, std::vector<int32_t> durations, double parallaxX,
                        double parallaxY, bool repeats, double xVelocity, double yVelocity)
        : ImageBackground(ID, atlasID, std::move(name), std::move(durations), parallaxX, parallaxY, repeats, true),
          xVelocity(xVelocity),
          yVelocity(yVelocity) {}
    std::string typeName() const override { return "ScrollingBackground"; }
    double xVelocity;
    double yVelocity;
};

// One solid colour over the whole screen.
class ColorBackground : public Resource, public Background {
public:
    static constexpr int32_t WHITE = -1;
    static constexpr int32_t TRANSPARENT = -2;
    explicit ColorBackground(int32_t color)
        : Resource(0, "Color Background", -1), bgColor(color == WHITE ? 0xFFFFFF : color) {}
    std::string typeName() const override { return "ColorBackground"; }
    int32_t bgColor;
    void draw(platform::display::Graphics& g, int32_t x, int32_t y, int32_t width, int32_t height) override;
};

// A vertical two-colour gradient over the whole screen.
class GradientBackground : public Resource, public Background {
public:
    GradientBackground(int32_t topColor, int32_t bottomColor)
        : Resource(0, "Gradient Background", -1), topColor(topColor), bottomColor(bottomColor) {}
    std::string typeName() const override { return "GradientBackground"; }
    int32_t topColor;
    int32_t bottomColor;
    void draw(platform::display::Graphics& g, int32_t x, int32_t y, int32_t width, int32_t height) override;
};

}  // namespace trelvox::models::background
