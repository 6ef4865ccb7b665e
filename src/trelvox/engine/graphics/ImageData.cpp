/*
 * Offers image operations to game code: making, loading, copying, masking, recolouring and
 * flipping bitmaps, and turning them into text and back. Many take coordinates in game units and
 * pass them through scaled, which applies the engine scale when autoscale is on; resizing,
 * flipping and text conversion work in the image's own pixels. Operations that edit an image do
 * nothing when it is null or has no area. When a bitmap cannot be created, make turns the error
 * into one for scripts.
 */
#include "trelvox/engine/graphics/ImageData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/assets/AssetSource.h"
#include "platform/render/BitmapDraw.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/fonts/DefaultFontGenerator.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::engine::graphics {

using platform::display::BitmapData;
using platform::geom::Point;
using platform::geom::Rectangle;

namespace {

// A character's place in this string is the six-bit value it stands for, both when encoding and
// when decoding.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int clampToInt(double v) {
    // Converting NaN or an out-of-range double to int is undefined, so NaN becomes 0 and large
    // values stop at the int limits. Within range the fraction is dropped: -2.7 gives -2.
    if (std::isnan(v)) return 0;
    return int(
        std::clamp(std::trunc(v), double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

bool empty(const ImageData::Image& image) { return !image || image->width() <= 0 || image->height() <= 0; }

ImageData::Image make(int width, int height, bool transparent, std::uint32_t fill) {
    try {
        return std::make_shared<BitmapData>(width, height, transparent, fill);
    } catch (const platform::display::ImageError& e) {
        throw base::ScriptText(e.what());
    }
}

int readInt(const std::string& s) {
    int v = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string has to be a number: 12 reads as 12, but 12px, a leading space or an empty
    // string gives 0.
    return error == std::errc() && end == s.data() + s.size() ? v : 0;
}

}  // namespace

// At scale 1.5 with autoscale on, 3 becomes 4.5 and then 4.
int ImageData::scaled(double v) { return clampToInt(autoscale ? v * engine::Engine::SCALE : v); }

ImageData::Image ImageData::newImage(int width, int height) { return make(scaled(width), scaled(height), true, 0); }

ImageData::Image ImageData::captureScreenshot() {
    const platform::display::Stage* stage = engine::Engine::stage;
    if (!stage) return nullptr;
    // The image starts opaque white, so areas the stage leaves uncovered come out white rather
    // than transparent.
    Image image = make(stage->stageWidth(), stage->stageHeight(), true, 0xFFFFFFFF);
    platform::render::draw(*image, *stage, {}, nullptr, platform::display::BlendMode::NORMAL, nullptr,
                           engine::Config::antialias);
    return image;
}

ImageData::Image ImageData::getImageForActor(const engine::Actor* actor) {
    return actor ? actor->getCurrentImage() : nullptr;
}

ImageData::Image ImageData::getExternalImage(const std::string& path) {
    // The check runs on the path as given, before the data folder is put in front of it.
    if (!platform::assets::isSafeAssetPath(path)) {
        TRACE_ERROR("Image path is outside the game's data folder: " + path);
        return nullptr;
    }
    return models::GameAssets::image("assets/data/" + path);
}

void ImageData::loadImageFromURL(const std::string& url, std::function<void(Image)> onComplete) {
    engine::Engine* e = engine::Engine::engine;
    if (!e) return;
    const bool sent = e->http().get(url, [url, onComplete = std::move(onComplete)](const platform::net::HttpAnswer& a) {
        // The callback runs for a decoded image alone. A failed request ends here without a word,
        // and a decoding error is traced, so a caller waiting for an image may hear nothing.
        if (!a.ok) return;
        Image image;
        try {
            image = BitmapData::decodePng(reinterpret_cast<const std::uint8_t*>(a.body.data()), a.body.size(), url);
        } catch (const platform::display::ImageError& error) {
            TRACE_ERROR(std::string(error.what()));
            return;
        }
        if (onComplete) onComplete(std::move(image));
    });
    if (!sent) TRACE_ERROR("Images are fetched only from http and https links: " + url);
}

ImageData::Image ImageData::getSubImage(const Image& image, int x, int y, int width, int height) {
    x = scaled(x);
    y = scaled(y);
    width = scaled(width);
    height = scaled(height);
    // The start has to lie inside the image, but the size is not cut to it: on an image 100 wide,
    // x 90 with width 20 passes and gives a result 20 wide. Anything refused gives a single white
    // pixel instead of null, so callers can use the result without a check.
    if (height > 0 && width > 0 && x >= 0 && y >= 0 && image && x < image->width() && y < image->height()) {
        Image result = make(width, height, true, 0xFFFFFFFF);
        result->copyPixels(*image, Rectangle{double(x), double(y), double(width), double(height)}, Point{0, 0});
        return result;
    }
    return make(1, 1, true, 0xFFFFFFFF);
}

ImageData::Image ImageData::resizeImage(const Image& image, double xScale, double yScale, bool smoothing) {
    if (!image) return nullptr;
    // The new size drops fractions: 15 pixels at 0.5 become 7. The matrix keeps the exact factors.
    Image result = make(clampToInt(image->width() * xScale), clampToInt(image->height() * yScale), true, 0);
    platform::geom::Matrix m;
    m.scale(xScale, yScale);
    platform::render::draw(*result, *image, m, nullptr, platform::display::BlendMode::NORMAL, nullptr, smoothing);
    return result;
}

void ImageData::drawImageOnImage(const Image& source, const Image& dest, int x, int y,
                                 platform::display::BlendMode blendMode) {
    x = scaled(x);
    y = scaled(y);
    if (empty(source) || empty(dest)) return;
    if (blendMode == platform::display::BlendMode::NORMAL) {
        // The last argument blends the source over what is there, so its transparent parts do not
        // punch holes in the destination. Other blend modes need the full renderer below.
        dest->copyPixels(*source, source->rect(), Point{double(x), double(y)}, nullptr, {}, true);
        return;
    }
    platform::geom::Matrix m;
    m.translate(x, y);
    platform::render::draw(*dest, *source, m, nullptr, blendMode, nullptr, false);
}

void ImageData::drawTextOnImage(const Image& image, const std::string& text, int x, int y, const models::Font* font) {
    x = scaled(x);
    y = scaled(y);
    if (empty(image) || !font) return;
    fonts::glyphFontOf(*font)->renderToImg(*image, text, 0, 1.0, x, y, font->letterSpacing, font->fontScale, false);
}

void ImageData::clearImagePartially(const Image& image, int x, int y, int width, int height) {
    if (empty(image)) return;
    image->fillRect(Rectangle{double(scaled(x)), double(scaled(y)), double(scaled(width)), double(scaled(height))}, 0);
}

void ImageData::clearImage(const Image& image) {
    if (!empty(image)) image->fillRect(image->rect(), 0);
}

void ImageData::fillImage(const Image& image, std::uint32_t rgb) {
    // The top byte is set to opaque whatever the caller passed: 0x00FF0000 fills with 0xFFFF0000.
    if (!empty(image)) image->fillRect(image->rect(), 0xFF000000u | rgb);
}

void ImageData::clearImageUsingMask(const Image& dest, const Image& mask, int x, int y) {
    x = scaled(x);
    y = scaled(y);
    if (empty(dest) || empty(mask)) return;
    // The overlap of the mask placed at (x, y) and dest, in each one's pixels.
    const long long left = std::max(0LL, (long long)x), top = std::max(0LL, (long long)y);
    // The sums are made in long long because a scaled position can lie at the int limit, where
    // adding the mask's width would overflow. For a mask 40 wide on an image 100 wide, x 80 gives
    // columns 80 to 100, and x -10 gives 0 to 30, read from column 10 of the mask.
    const long long right = std::min((long long)dest->width(), (long long)x + mask->width());
    const long long bottom = std::min((long long)dest->height(), (long long)y + mask->height());
    if (right <= left || bottom <= top) return;
    const int w = int(right - left), h = int(bottom - top);
    const Rectangle destRect{double(left), double(top), double(w), double(h)};
    const Rectangle maskRect{double(left - x), double(top - y), double(w), double(h)};
    std::vector<std::uint8_t> d = dest->getPixels(destRect);
    const std::vector<std::uint8_t> m = mask->getPixels(maskRect);
    // Pixels are four bytes with alpha first, so each step changes one alpha and leaves the
    // colour. A mask alpha of 0 keeps the value, 255 always brings it to 0, and 128 turns 200 into
    // 128 * 200 / 256 = 100.
    for (std::size_t i = 0; i + 3 < d.size() && i + 3 < m.size(); i += 4)
        d[i] = std::uint8_t(((256 - m[i]) * d[i]) >> 8);
    dest->setPixels(destRect, d);
}

void ImageData::retainImageUsingMask(const Image& dest, const Image& mask, int x, int y) {
    x = scaled(x);
    y = scaled(y);
    if (empty(dest) || empty(mask)) return;
    // The mask's alpha replaces the image's own instead of multiplying it, so an opaque mask pixel
    // can make a transparent pixel visible again.
    dest->copyChannel(*mask, mask->rect(), Point{double(x), double(y)}, platform::display::BitmapDataChannel::ALPHA,
                      platform::display::BitmapDataChannel::ALPHA);
}

void ImageData::filterImage(const Image& image, const platform::display::BitmapFilter& filter) {
    if (!empty(image)) image->applyFilter(*image, image->rect(), Point{0, 0}, filter);
}

void ImageData::imageSetPixel(const Image& image, int x, int y, std::uint32_t rgb) {
    if (empty(image)) return;
    const std::uint32_t argb = 0xFF000000u | rgb;
    const double s = engine::Engine::SCALE;
    if (!autoscale || s == 1) {
        image->setPixel32(x, y, argb);
        return;
    }
    // The block of device pixels the game pixel covers, held to the image.
    const int x0 = std::max(0, clampToInt(x * s)), x1 = std::min(image->width(), clampToInt((x + 1.0) * s));
    const int y0 = std::max(0, clampToInt(y * s)), y1 = std::min(image->height(), clampToInt((y + 1.0) * s));
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i) image->setPixel32(i, j, argb);
}

std::uint32_t ImageData::imageGetPixel(const Image& image, int x, int y) {
    if (empty(image)) return 0;
    // Reads one pixel, the top-left of the block that imageSetPixel fills for the same
    // coordinates.
    return image->getPixel(scaled(x), scaled(y));
}

void ImageData::imageSwapColor(const Image& image, std::uint32_t oldRgb, std::uint32_t newRgb) {
    if (empty(image)) return;
    // All 32 bits are compared against the old colour at full alpha, so half-transparent pixels of
    // that colour stay as they are.
    image->threshold(*image, image->rect(), Point{0, 0}, "==", 0xFF000000u | oldRgb, 0xFF000000u | newRgb, 0xFFFFFFFF,
                     true);
}

void ImageData::flipImageHorizontal(const Image& image) {
    if (empty(image)) return;
    BitmapData work(image->width(), image->height(), true, 0);
    // Mirroring sends x to width - x, so in an image 10 wide the pixel from 0 to 1 lands on 9 to
    // 10. It is drawn into a second bitmap because drawing onto itself would overwrite columns
    // still to be read.
    platform::render::draw(work, *image, platform::geom::Matrix(-1, 0, 0, 1, image->width(), 0));
    image->copyPixels(work, work.rect(), Point{0, 0});
}

void ImageData::flipImageVertical(const Image& image) {
    if (empty(image)) return;
    BitmapData work(image->width(), image->height(), true, 0);
    // The same with y sent to height - y.
    platform::render::draw(work, *image, platform::geom::Matrix(1, 0, 0, -1, 0, image->height()));
    image->copyPixels(work, work.rect(), Point{0, 0});
}

std::string ImageData::imageToText(const Image& image) {
    if (!image) return "";
    // The form is width;height;pixels, which imageFromText reads back. The base64 alphabet has no
    // semicolon, so the separators stay unambiguous.
    return std::to_string(image->width()) + ";" + std::to_string(image->height()) + ";" +
           toBase64(image->getPixels(image->rect()));
}

ImageData::Image ImageData::imageFromText(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(';', start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    // Missing or unreadable numbers count as 0, and parts after the third are ignored.
    const int width = parts.size() > 0 ? readInt(parts[0]) : 0;
    const int height = parts.size() > 1 ? readInt(parts[1]) : 0;
    const std::vector<std::uint8_t> bytes = parts.size() > 2 ? fromBase64(parts[2]) : std::vector<std::uint8_t>{};
    // The product is taken in double because large sizes would overflow int. A 2 by 2 image needs
    // 16 bytes; surplus bytes are accepted, too few are refused before any image is made.
    if (width < 0 || height < 0 || double(width) * double(height) * 4 > double(bytes.size())) {
        TRACE("Image text does not hold the pixels of its size: " + std::to_string(width) + " x " +
              std::to_string(height));
        return nullptr;
    }
    Image image = make(width, height, true, 0);
    image->setPixels(image->rect(), bytes);
    return image;
}

std::string ImageData::toBase64(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes make 24 bits, read out as four groups of six from the top: 77, 97, 110
        // become TWFu.
        const std::uint32_t n = std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(n >> shift) & 63];
    }
    // One byte left over gives two characters and two left over give three, with the missing low
    // bits as zeros. Padding then fills the group to four, so a lone 77 becomes TQ==.
    if (i < bytes.size()) {
        std::uint32_t n = std::uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= std::uint32_t(bytes[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        if (i + 1 < bytes.size()) out += kAlphabet[(n >> 6) & 63];
    }
    if (out.size() % 4 == 2) out += "==";
    if (out.size() % 4 == 3) out += "=";
    return out;
}

std::vector<std::uint8_t> ImageData::fromBase64(const std::string& text) {
    std::string body = text;
    // Padding carries no bits, so up to two signs are cut off before decoding.
    if (body.size() >= 2 && body[body.size() - 2] == '=')
        body.resize(body.size() - 2);
    else if (!body.empty() && body.back() == '=')
        body.pop_back();
    std::vector<std::uint8_t> out;
    out.reserve(body.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : body) {
        const char* at = std::char_traits<char>::find(kAlphabet, 64, c);
        // Characters outside the alphabet, such as line breaks, are skipped without an error.
        if (!at) continue;
        // Old bits run off the top of the 32-bit value harmlessly, since count tells how many low
        // bits are still unused. For TQ, 19 and 16 join to 1232 with 12 bits; shifting right by 4
        // gives 77, and the last 4 bits are dropped.
        bits = bits << 6 | std::uint32_t(at - kAlphabet);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(std::uint8_t((bits >> count) & 0xFF));
        }
    }
    return out;
}

}  // namespace trelvox::engine::graphics
