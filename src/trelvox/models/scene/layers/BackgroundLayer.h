#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/layers/ScrollingBitmap.h"

namespace trelvox::models::background {
class ImageBackground;
}

namespace trelvox::models::scene::layers {

// A layer that shows one image background: a plain image that the layer
// moves by its scroll factors, or a ScrollingBitmap for a repeating or
// scrolling background. It runs the background's frame animation.
class BackgroundLayer : public scene::RegularLayer {
public:
    // Resolves resourceID through the resource registry; a resource that is
    // not an image background leaves `model` null (traced). Nothing is shown
    // until load().
    BackgroundLayer(int32_t ID, std::string layerName, int32_t order, double scrollFactorX, double scrollFactorY,
                    double opacity, std::optional<platform::display::BlendMode> blendMode, int32_t resourceID,
                    bool customScroll);
    std::string typeName() const override { return "BackgroundLayer"; }

    std::shared_ptr<background::ImageBackground> model;
    std::shared_ptr<platform::display::Bitmap> bitmap;  // the plain image, made by every load
    int32_t resourceID;
    bool customScroll;
    bool isAnimated = false;
    int32_t frameCount = 0;
    int32_t currIndex = 0;
    double currTime = 0;
    int32_t cacheIndex = 0;
    double cacheWidth = 0;
    double cacheHeight = 0;
    platform::display::DisplayObjectPtr bgChild;  // bitmap, or a ScrollingBitmap

    // Builds what the layer shows; a missing background or first frame is
    // traced and shows nothing.
    void load(const ViewSettings& view);
    // Shows an image given at run time, as a background that does not move by itself.
    void loadFromImg(const platform::display::BitmapDataPtr& img, bool repeats, const ViewSettings& view);
    void setScrollFactor(double x, double y);
    // Only a ScrollingBitmap scrolls; a plain image ignores it.
    void setScrollSpeed(double x, double y);
    void reload(int32_t resourceID, const ViewSettings& view);
    // Another image in the plain bitmap; the frame clock starts again.
    void setImage(const platform::display::BitmapDataPtr& img);
    void updateAnimation(const ViewSettings& view, double elapsed);
    void updatePosition(const ViewSettings& view, double x, double y, double elapsed) override;
    const platform::display::DisplayObjectPtr& getBitmap() const { return bgChild; }
    ScrollingBitmap* scrollingBitmap() const;

    // The parallax factors a background takes from its image's size: the
    // share of the camera motion that brings the image's far edge to the
    // view's far edge as the camera reaches the scene's end. 0 for an image
    // no larger than the view or at least as large as the scene.
    static double parallaxFromSize(int32_t image, int32_t screen, int32_t scene);

private:
    void resolveModel();
    // Puts the model's frame i in the plain bitmap, smoothing kept. A frame
    // held cropped is shown cropped while the layer draws with the normal
    // blend (its clear pixels draw nothing then), else as its whole image.
    void showFrame(std::size_t i);
    std::vector<platform::display::BitmapDataPtr> wholeFrames_;  // made for a blend that is not normal
};

}  // namespace trelvox::models::scene::layers
