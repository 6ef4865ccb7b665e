/*
 * Loads, sizes, repeats and frees the frame images of a background, and paints the solid and
 * gradient backgrounds. Loading fills frames and crops in step, so one index serves both, and
 * leaves img on the first frame. While it runs, img is also the slot through which drawRepeated
 * takes an image and gives back the tiled one. The graphicsLoaded flag makes a second load or
 * unload return at once, so a reload has to unload first.
 */
#include "trelvox/models/background/Backgrounds.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"
#include "trelvox/base/Trace.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::models::background {

ImageBackground::ImageBackground(int32_t ID, int32_t atlasID, std::string name, std::vector<int32_t> durations,
                                 double parallaxX, double parallaxY, bool repeats)
    : ImageBackground(ID, atlasID, std::move(name), std::move(durations), parallaxX, parallaxY, repeats, false) {}

ImageBackground::ImageBackground(int32_t ID, int32_t atlasID, std::string name, std::vector<int32_t> durations,
                                 double parallaxX, double parallaxY, bool repeats, bool scrolls)
    : Resource(ID, std::move(name), atlasID),
      durations(std::move(durations)),
      parallaxX(parallaxX),
      parallaxY(parallaxY),
      repeats(repeats),
      scrolls_(scrolls) {
    // During construction this runs ImageBackground's own loadGraphics, even for a derived object.
    // That is why scrolls comes in as an argument: loading needs it before the derived part
    // exists.
    if (isAtlasActive()) loadGraphics();
    repeated = false;
}

std::string ImageBackground::framePath(int32_t frame) const { return framePathOf(ID, frame); }

int32_t ImageBackground::frameWidth(std::size_t frame) const {
    // A cropped frame holds fewer pixels than its image had, so the size comes from the crop
    // record. A missing image counts as 0.
    if (auto c = cropOf(frame)) return c->wholeWidth;
    return frame < frames.size() && frames[frame] ? frames[frame]->width() : 0;
}

int32_t ImageBackground::frameHeight(std::size_t frame) const {
    if (auto c = cropOf(frame)) return c->wholeHeight;
    return frame < frames.size() && frames[frame] ? frames[frame]->height() : 0;
}

std::string ImageBackground::framePathOf(int32_t backgroundID, int32_t frame) {
    return GameAssets::graphicsFolder() + "background-" + std::to_string(backgroundID) + "-" + std::to_string(frame) +
           ".png";
}

void ImageBackground::loadGraphics() {
    if (graphicsLoaded) return;
    // A background without durations still loads one frame, number 0.
    std::size_t count = std::max<std::size_t>(durations.size(), 1);
    frames.clear();
    crops.clear();
    const LoadSettings settings = LoadSettings::current();
    int32_t width = base::truncateToInt(settings.screenWidth * settings.assetScale);
    int32_t height = base::truncateToInt(settings.screenHeight * settings.assetScale);
    // Repeated or scrolled, the whole image is wrapped.
    const bool cropped = !repeats && !scrolls_;
    for (std::size_t i = 0; i < count; ++i) {
        auto held = GameAssets::heldImage(framePath(int32_t(i)));
        auto image = std::move(held.image);
        std::optional<platform::display::ImageCrop> crop = held.crop;
        // Wrapping needs the clear border back: tiles cut to their visible part would sit too
        // close together.
        if (image && crop && !cropped) {
            image = image->uncropped(*crop);
            crop.reset();
        }
        if (image && cropped && !held.cropAsked) {
            const auto rule = GameAssets::backgroundCrop();
            if (auto cut = platform::display::cropClearBorder(*image, rule.margin, rule.step)) {
                image = std::move(cut->data);
                crop = cut->crop;
            }
        }
        // drawRepeated works on img alone, so each frame passes through that member and is taken
        // back.
        if (image && repeats) {
            img = image;
            drawRepeated(width, height);
            image = img;
        }
        // A missing image is pushed as null, which keeps the later frames at their own numbers.
        frames.push_back(image);
        crops.push_back(crop);
    }
    img = frames.front();
    graphicsLoaded = true;
}

void ImageBackground::drawRepeated(int32_t width, int32_t height) {
    if (!img) return;
    const int64_t w = img->width(), h = img->height();
    // An image that already covers the area both ways stays as it is, but still counts as
    // repeated.
    if ((w >= width && h >= height) || w <= 0 || h <= 0) {
        repeated = true;
        return;
    }
    // Whole tiles past the screen, in 64 bits: the screen may be as large as
    // the configuration says.
    int64_t W = width, H = height;
    // For a width of 800 and an image of 300 this gives 800 + 300 - 200 = 900, three tiles. An
    // exact multiple gains one more tile: 900 becomes 1200.
    if (W > w) W = W + w - (W % w);
    if (H > h) H = H + h - (H % h);
    // An image wider than the screen but too short skips the rounding of W, so W is raised to one
    // whole image here.
    W = std::max(W, w);
    H = std::max(H, h);
    // Never larger than a repeat may be (nor smaller than the image itself):
    // the rest of the screen stays uncovered rather than the run ending.
    const int64_t sideW = std::max(kMaxRepeatSide, w), sideH = std::max(kMaxRepeatSide, h);
    const int64_t pixels = std::max(kMaxRepeatPixels, w * h);
    int64_t cw = std::min(W, sideW), ch = std::min(H, sideH);
    // Height gives way first, then width, neither below one image. With small tiles, 16384 by
    // 16384 is cut to 16384 by 2048. If the image is 3000 high, the height stops at 3000 and the
    // width drops to 11184.
    if (cw * ch > pixels) ch = std::max(h, pixels / cw);
    if (cw * ch > pixels) cw = std::max(w, pixels / ch);
    if (cw != W || ch != H)
        TRACE("Background " + sID + ": repeated over " + std::to_string(W) + " x " + std::to_string(H) +
              " pixels it would be too large a bitmap; drawn clipped to " + std::to_string(cw) + " x " +
              std::to_string(ch) + ".");
    auto tiled = std::make_shared<platform::display::BitmapData>(int(cw), int(ch), true, 0);
    for (int64_t x = 0; x < cw; x += w)
        for (int64_t y = 0; y < ch; y += h) tiled->copyPixels(*img, img->rect(), {double(x), double(y)});
    img = tiled;
    repeated = true;
}

void ImageBackground::unloadGraphics() {
    if (!graphicsLoaded) return;
    // One 1 by 1 bitmap stands in for img and the frames, so the large images lose the references
    // held here.
    img = std::make_shared<platform::display::BitmapData>(1, 1);
    currFrame = 0;
    repeated = false;
    frames.assign(durations.size(), img);
    crops.clear();
    graphicsLoaded = false;
}

bool ImageBackground::releaseGraphics() {
    if (!graphicsLoaded) return false;
    // Counts the references this object holds itself. The first frame sits in both frames and img,
    // so a use count of 2 can still mean that nobody else has it.
    auto heldHere = [&](const std::shared_ptr<platform::display::BitmapData>& f) {
        return std::count(frames.begin(), frames.end(), f) + (img == f ? 1 : 0);
    };
    if (img && img.use_count() > heldHere(img)) return false;
    for (const auto& f : frames)
        if (f && f.use_count() > heldHere(f)) return false;
    // unloadGraphics sets currFrame back to 0, so the position is saved first and restored after;
    // a release must not restart the animation.
    const auto keepFrame = currFrame;
    const auto keepTime = currTime;
    unloadGraphics();
    currFrame = keepFrame;
    currTime = keepTime;
    return true;
}

std::uint64_t ImageBackground::graphicsBytes() const {
    return graphicsLoaded ? platform::display::pixelBytesOf(frames) : 0;
}

void ImageBackground::reloadGraphics(int32_t) {
    // The argument is ignored and all frames are reloaded. The callback comes last, when the new
    // frames are in place.
    unloadGraphics();
    loadGraphics();
    if (onReloaded) onReloaded(*this);
}

void ColorBackground::draw(platform::display::Graphics& g, int32_t, int32_t, int32_t width, int32_t height) {
    // Returns before the clear, so whatever the graphics already hold stays.
    if (bgColor == TRANSPARENT) return;
    g.clear();
    g.beginFill(uint32_t(bgColor), 1);
    g.drawRect(0, 0, width, height);
    g.endFill();
}

void GradientBackground::draw(platform::display::Graphics& g, int32_t, int32_t, int32_t width, int32_t height) {
    platform::geom::Matrix box;
    // The quarter turn makes the gradient run downwards, with topColor at ratio 0 and bottomColor
    // at 255.
    box.createGradientBox(width, height, M_PI / 2, 0, 0);
    g.clear();
    g.beginGradientFill({uint32_t(topColor), uint32_t(bottomColor)}, {100, 100}, {0, 255}, box);
    g.drawRect(0, 0, width, height);
    g.endFill();
}

}  // namespace trelvox::models::background
