#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {

class BitmapFilter;

// What a graphics card holds of an image; the GL layer above defines it.
class GpuTexture {
public:
    virtual ~GpuTexture() = default;
};

// A failure to read or write an image; the text names the file.
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The part of a whole image that an image holds: the whole is wholeWidth x
// wholeHeight, the held pixels sit at (x, y) in it, and every other pixel of
// it is clear.
struct ImageCrop {
    int x = 0;
    int y = 0;
    int wholeWidth = 0;
    int wholeHeight = 0;
};

enum class BitmapDataChannel : std::uint32_t { RED = 1, GREEN = 2, BLUE = 4, ALPHA = 8 };

// Where pixels live: a block of kMappedPixelBytes or more is mapped from the
// system on its own, so that images of scenes long gone leave no holes in the
// heap that keep the process's memory up. A freed block is kept as a spare
// for the next large image until releaseSparePixelBytes gives it back.
constexpr std::size_t kMappedPixelBytes = std::size_t(256) << 10;
void* allocatePixelBytes(std::size_t bytes);
void freePixelBytes(void* p, std::size_t bytes);
// The bytes held in such mapped blocks now, spares included.
std::size_t mappedPixelBytes();
// The bytes of spare blocks.
std::size_t sparePixelBytes();
// Gives back to the system up to `budget` bytes of spare blocks (a frame's
// share, so that no frame pays for a whole scene's images at once).
void releaseSparePixelBytes(std::size_t budget);

template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocatePixelBytes(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { freePixelBytes(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PixelAllocator<U>&) const {
        return true;
    }
};
using Pixels = std::vector<std::uint32_t, PixelAllocator<std::uint32_t>>;

// A rectangle of straight (not premultiplied) ARGB pixels, row by row from
// the top left. Reads outside give 0 and writes outside are skipped; every
// rectangle argument is clipped to the image. An opaque image (transparent
// false) keeps every alpha at 0xFF.
//
// An image may give up its readable pixels (keepDrawingCopyOnly) and keep
// only what drawing needs: it then draws as before, while every read gives
// what reading outside gives and every write is skipped.
class BitmapData {
public:
    // Sizes below 0 count as 0; a size so large that the pixels cannot be held throws ImageError.
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    BitmapData(const BitmapData&) = default;
    BitmapData& operator=(const BitmapData&) = default;

    static std::shared_ptr<BitmapData> loadPng(const std::string& path);
    // `name` is used in error texts.
    static std::shared_ptr<BitmapData> decodePng(const std::uint8_t* bytes, std::size_t size,
                                                 const std::string& name = "<memory>");
    static std::shared_ptr<BitmapData> decodePng(const std::vector<std::uint8_t>& bytes,
                                                 const std::string& name = "<memory>") {
        return decodePng(bytes.data(), bytes.size(), name);
    }
    std::vector<std::uint8_t> encodePng() const;
    // The pixel-run form, which loads several times faster than a PNG: "TVPR",
    // the width and the height, then tokens up to the end, each a word whose top
    // bit marks a run (the next word is its pixel, repeated) or literal pixels
    // (that many words follow); the low 31 bits count the pixels, 1 or more.
    // Words are little-endian, pixels straight 0xAARRGGBB, row after row. A
    // damaged file throws ImageError naming it and the byte where it goes wrong.
    static std::shared_ptr<BitmapData> decodeRuns(const std::uint8_t* bytes, std::size_t size,
                                                  const std::string& name = "<memory>");
    static std::shared_ptr<BitmapData> decodeRuns(const std::vector<std::uint8_t>& bytes,
                                                  const std::string& name = "<memory>") {
        return decodeRuns(bytes.data(), bytes.size(), name);
    }
    std::vector<std::uint8_t> encodeRuns() const;
    // Written to a new temporary file next to path, then renamed over it; a
    // path that is there and is not a regular file is refused (ImageError).
    void savePng(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    geom::Rectangle rect() const { return {0, 0, double(width_), double(height_)}; }
    std::shared_ptr<BitmapData> clone() const { return std::make_shared<BitmapData>(*this); }

    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    std::uint32_t getPixel32(int x, int y) const;
    // Keeps the pixel's alpha (0xFF on a new pixel of an opaque image).
    void setPixel(int x, int y, std::uint32_t rgb);
    void setPixel32(int x, int y, std::uint32_t argb);

    void fillRect(const geom::Rectangle& r, std::uint32_t argb);

    // Copies src's srcRect to destPoint. Without mergeAlpha the pixels are
    // written whole; with it they are blended over the destination. With an
    // alphaBitmap, each copied pixel's alpha is multiplied by the alpha of the
    // matching alphaBitmap pixel (at alphaPoint + offset into srcRect); outside
    // alphaBitmap that alpha is 0.
    void copyPixels(const BitmapData& src, const geom::Rectangle& srcRect, const geom::Point& destPoint,
                    const BitmapData* alphaBitmap = nullptr, const geom::Point& alphaPoint = {},
                    bool mergeAlpha = false);

    // Drawing a display tree or an image into this one is the renderer's:
    // platform::render::draw (platform/render/BitmapDraw.h).

    // The filtered srcRect of src written at destPoint; src may be this image.
    void applyFilter(const BitmapData& src, const geom::Rectangle& srcRect, const geom::Point& destPoint,
                     const BitmapFilter& filter);

    // For each pixel of srcRect: when (pixel & mask) op (threshold & mask) holds,
    // the destination pixel at destPoint becomes color; otherwise it becomes the
    // source pixel when copySource, else stays. op is one of "<", "<=", ">",
    // ">=", "==", "!="; another op throws std::invalid_argument. Returns the
    // number of pixels that passed.
    int threshold(const BitmapData& src, const geom::Rectangle& srcRect, const geom::Point& destPoint,
                  const std::string& op, std::uint32_t threshold, std::uint32_t color = 0,
                  std::uint32_t mask = 0xFFFFFFFF, bool copySource = false);

    // Four bytes per pixel, alpha, red, green, blue, row by row over the clipped rectangle.
    std::vector<std::uint8_t> getPixels(const geom::Rectangle& r) const;
    // The inverse of getPixels; returns the number of whole pixels written,
    // which is less than the rectangle holds when the bytes run out.
    int setPixels(const geom::Rectangle& r, const std::vector<std::uint8_t>& bytes);

    void copyChannel(const BitmapData& src, const geom::Rectangle& srcRect, const geom::Point& destPoint,
                     BitmapDataChannel srcChannel, BitmapDataChannel destChannel);

    // The smallest rectangle (whole pixels) holding every pixel that is not
    // clear (alpha above 0); empty when there is none. An opaque image is all of it.
    geom::Rectangle visibleBounds() const;
    // The pixels of r (clipped to the image) as a new image, held as this one
    // holds them (in drawing form when it is): reading and drawing it give
    // what this one gives there. Empty for an image that cannot be read.
    std::shared_ptr<BitmapData> cropped(const geom::Rectangle& r) const;
    // The whole image this one is the held part of (see ImageCrop), clear
    // outside that part and held in the same form.
    std::shared_ptr<BitmapData> uncropped(const ImageCrop& crop) const;

    // Frees the pixels, and any texture; the image then reads as 0 x 0.
    void dispose();

    // Whether the pixels can be read and changed.
    bool readable() const { return readable_; }
    // Drops the readable pixels and keeps the premultiplied copy that the
    // renderer draws from. Nothing brings them back.
    void keepDrawingCopyOnly();
    // An image of that size that cannot be read and draws clear.
    static std::shared_ptr<BitmapData> drawingOnly(int width, int height);
    // An image that cannot be read draws clear from here on; a readable one
    // is left as it is.
    void clearDrawingCopy();
    // The texture made of the image on a graphics card, or null.
    const std::shared_ptr<GpuTexture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<GpuTexture> texture) { texture_ = std::move(texture); }
    // Kept for callers that batch writes; writes are always visible at once.
    void lock() {}
    void unlock() {}

    // Raw straight pixels (none when the image cannot be read).
    // mutablePixels() counts as a write.
    const std::uint32_t* pixels() const {
        restoreStraight();
        return pixels_.data();
    }
    std::uint32_t* mutablePixels() {
        touch();
        return pixels_.data();
    }
    // Makes the premultiplied pixels. For an image that is drawn far more
    // than it is read: a large one with translucent pixels keeps its
    // premultiplied pixels alone, with the few straight pixels that dividing
    // alpha back out would not give exactly, and makes the straight ones
    // again, the same, when they are next read or written. Drawing and
    // reading give what they gave before. Call it before the image is
    // shared: it changes what pixels() points to.
    void holdDrawingForm();
    // Whether the straight pixels are held now (not when held in drawing form).
    bool holdsStraightPixels() const { return !straightDropped_; }
    // The pixels premultiplied by alpha (stride width * 4 bytes), computed on
    // demand and cached until the next write; opaque pixels are their own
    // premultiplied form, so for them this is pixels() and nothing is copied.
    const std::uint32_t* premultiplied() const;
    // Changes on every write, so caches built from the pixels can tell they are stale.
    std::uint64_t version() const { return version_; }
    // Replaces the pixels from premultiplied ARGB of the same size (as a
    // renderer produces them). A pixel whose premultiplied value did not change
    // keeps its exact straight value, so faint pixels that were not drawn on do
    // not drift through the round trip.
    void setFromPremultiplied(const std::uint32_t* data, int strideBytes);

private:
    struct StraightPixel {
        std::uint32_t index;
        std::uint32_t argb;
    };
    // Brings back the straight pixels of an image held in drawing form.
    void restoreStraight() const;
    // Decodes checked pixel runs of `total` pixels into `out` held in drawing
    // form; false, with `out` untouched, when too many straight pixels would
    // not come back exactly.
    static bool decodeRunsInDrawingForm(const std::uint8_t* bytes, std::size_t size, std::uint64_t total,
                                        BitmapData& out);
    // A new image of width x height holding, in the form `from` holds them,
    // the w x h pixels of `from` at (fx, fy) placed at (tx, ty); clear elsewhere.
    static std::shared_ptr<BitmapData> heldCopy(const BitmapData& from, int fx, int fy, int w, int h, int width,
                                                int height, int tx, int ty);
    // Every write takes a fresh number from one process-wide counter.
    void touch();
    std::uint32_t fix(std::uint32_t argb) const { return transparent_ ? argb : (argb | 0xFF000000u); }
    // The size that reads and writes reach: none once the pixels are dropped.
    int readWidth() const { return readable_ ? width_ : 0; }
    int readHeight() const { return readable_ ? height_ : 0; }

    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    // Mutable: an image held in drawing form makes them again when read.
    mutable Pixels pixels_;
    mutable bool straightDropped_ = false;
    mutable std::vector<StraightPixel> straightChanges_;  // where unpremultiplying is not exact
    std::uint64_t version_ = 0;
    mutable Pixels premul_;
    mutable bool premulValid_ = false;
    bool readable_ = true;
    std::shared_ptr<GpuTexture> texture_;
    mutable bool premulIsPixels_ = false;  // every pixel opaque: premul_ is left empty
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

// An image cut down to the part that is not clear, and where that part sits.
struct CroppedImage {
    BitmapDataPtr data;
    ImageCrop crop;
};
// `image` cut to its visible pixels with at least `margin` clear pixels kept
// around them (so that a filtered draw samples the same pixels), the cut's
// corner on a multiple of `step` pixels. Nothing when that would not save a
// quarter of its pixels, or the image cannot be read or is opaque.
std::optional<CroppedImage> cropClearBorder(const BitmapData& image, int margin, int step);

// The bytes of these images' pixels, an image met twice counted once.
std::uint64_t pixelBytesOf(const std::vector<BitmapDataPtr>& images);

}  // namespace platform::display
