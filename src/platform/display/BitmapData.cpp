#include "platform/display/BitmapData.h"

#include <png.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/display/Filters.h"
#include "platform/display/Premultiplied.h"
#include "platform/storage/FileWriter.h"

namespace platform::display {

namespace {

constexpr long long kMaxSide = 32768;
constexpr long long kMaxPixels = 1LL << 28;  // 1 GiB of pixels

std::atomic<std::uint64_t> gVersion{0};

// An image held in drawing form keeps aside the straight pixels that do not
// come back exactly; past this many it is not worth it.
constexpr std::size_t mostStraightChanges(std::size_t pixels) { return pixels / 16; }

// Pixel coordinates from a double, truncated toward zero; NaN and huge values stay in range.
int toInt(double v) {
    if (!(v == v)) return 0;
    if (v > 1e9) return 1000000000;
    if (v < -1e9) return -1000000000;
    return static_cast<int>(v);
}

struct IRect {
    int x, y, w, h;
};

IRect toIRect(const geom::Rectangle& r) { return {toInt(r.x), toInt(r.y), toInt(r.width), toInt(r.height)}; }

// Clips a copy of a w x h block from (sx, sy) in a source of sw x sh to (dx, dy)
// in a destination of dw x dh. Returns false when nothing is left.
bool clipCopy(int& sx, int& sy, int& dx, int& dy, int& w, int& h, int sw, int sh, int dw, int dh) {
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    w = std::min({w, sw - sx, dw - dx});
    h = std::min({h, sh - sy, dh - dy});
    return w > 0 && h > 0;
}

std::uint32_t alphaOf(std::uint32_t p) { return p >> 24; }

// The part of a copy of srcRect to destPoint that lies inside both images,
// with the source pixels it reads taken as an opaque image reads them. The
// pixels are a copy, so a source that is also the destination reads as it was.
struct SourceBlock {
    int sx, sy, dx, dy, w, h;
    int offsetX, offsetY;  // how far clipping moved the corner of srcRect
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int i, int j) const { return pixels[size_t(j) * size_t(w) + size_t(i)]; }
};

bool readSourceBlock(const BitmapData& src, const geom::Rectangle& srcRect, const geom::Point& destPoint, int destW,
                     int destH, SourceBlock& b) {
    IRect r = toIRect(srcRect);
    b.sx = r.x, b.sy = r.y, b.w = r.w, b.h = r.h, b.dx = toInt(destPoint.x), b.dy = toInt(destPoint.y);
    // An image whose pixels were dropped gives nothing to copy.
    const int srcW = src.readable() ? src.width() : 0, srcH = src.readable() ? src.height() : 0;
    if (!clipCopy(b.sx, b.sy, b.dx, b.dy, b.w, b.h, srcW, srcH, destW, destH)) return false;
    b.offsetX = b.sx - r.x;
    b.offsetY = b.sy - r.y;
    b.pixels.resize(size_t(b.w) * size_t(b.h));
    const std::uint32_t* from = src.pixels();
    std::uint32_t opaque = src.transparent() ? 0 : 0xFF000000u;
    for (int j = 0; j < b.h; ++j)
        for (int i = 0; i < b.w; ++i)
            b.pixels[size_t(j) * size_t(b.w) + size_t(i)] =
                from[size_t(b.sy + j) * size_t(src.width()) + size_t(b.sx + i)] | opaque;
    return true;
}

// Straight-alpha "source over destination".
std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    std::uint32_t sa = alphaOf(s);
    if (sa == 255) return s;
    if (sa == 0) return d;
    std::uint32_t da = alphaOf(d);
    // All in 255 * 255 units.
    std::uint32_t dw = da * (255 - sa);
    std::uint32_t oa = sa * 255 + dw;
    auto mix = [&](int shift) {
        std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        return (sc * sa * 255 + dc * dw + oa / 2) / oa;
    };
    std::uint32_t a = (oa + 127) / 255;
    return a << 24 | mix(16) << 16 | mix(8) << 8 | mix(0);
}

}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor) : transparent_(transparent) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width > kMaxSide || height > kMaxSide || (long long)width * height > kMaxPixels)
        throw ImageError("bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels is too large");
    width_ = width;
    height_ = height;
    pixels_.assign(size_t(width) * size_t(height), fix(fillColor));
    touch();
}

void BitmapData::touch() {
    // A write needs the straight pixels: they are the only copy once the
    // premultiplied ones are stale.
    restoreStraight();
    version_ = ++gVersion;
    premulValid_ = false;
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    restoreStraight();
    if (x < 0 || y < 0 || x >= readWidth() || y >= readHeight()) return 0;
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    restoreStraight();
    if (x < 0 || y < 0 || x >= readWidth() || y >= readHeight()) return;
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = fix(argb);
    touch();
}

void BitmapData::setPixel(int x, int y, std::uint32_t rgb) {
    restoreStraight();
    if (x < 0 || y < 0 || x >= readWidth() || y >= readHeight()) return;
    std::uint32_t& p = pixels_[size_t(y) * size_t(width_) + size_t(x)];
    p = fix((p & 0xFF000000u) | (rgb & 0xFFFFFF));
    touch();
}

void BitmapData::fillRect(const geom::Rectangle& r, std::uint32_t argb) {
    restoreStraight();
    IRect ir = toIRect(r);
    int x0 = std::max(ir.x, 0), y0 = std::max(ir.y, 0);
    int x1 = int(std::min<long long>((long long)ir.x + ir.w, readWidth()));
    int y1 = int(std::min<long long>((long long)ir.y + ir.h, readHeight()));
    if (x1 <= x0 || y1 <= y0) return;
    std::uint32_t v = fix(argb);
    for (int y = y0; y < y1; ++y) std::fill_n(&pixels_[size_t(y) * size_t(width_) + size_t(x0)], x1 - x0, v);
    touch();
}

void BitmapData::copyPixels(const BitmapData& src, const geom::Rectangle& srcRect, const geom::Point& destPoint,
                            const BitmapData* alphaBitmap, const geom::Point& alphaPoint, bool mergeAlpha) {
    restoreStraight();
    SourceBlock b;
    if (!readSourceBlock(src, srcRect, destPoint, readWidth(), readHeight(), b)) return;
    // The mask is read before anything is written: it may be this image too.
    if (alphaBitmap)
        for (int j = 0; j < b.h; ++j)
            for (int i = 0; i < b.w; ++i) {
                // The alpha source lines up with srcRect's corner at alphaPoint.
                int ax = toInt(alphaPoint.x) + b.offsetX + i, ay = toInt(alphaPoint.y) + b.offsetY + j;
                std::uint32_t m = alphaBitmap->getPixel32(ax, ay);
                if (ax >= 0 && ay >= 0 && ax < alphaBitmap->readWidth() && ay < alphaBitmap->readHeight() &&
                    !alphaBitmap->transparent_)
                    m |= 0xFF000000u;
                std::uint32_t& p = b.pixels[size_t(j) * size_t(b.w) + size_t(i)];
                p = (p & 0xFFFFFF) | ((alphaOf(p) * alphaOf(m) + 127) / 255) << 24;
            }
    for (int j = 0; j < b.h; ++j)
        for (int i = 0; i < b.w; ++i) {
            std::uint32_t& d = pixels_[size_t(b.dy + j) * size_t(width_) + size_t(b.dx + i)];
            d = fix(mergeAlpha ? over(b.at(i, j), d) : b.at(i, j));
        }
    touch();
}

void BitmapData::applyFilter(const BitmapData& src, const geom::Rectangle& srcRect, const geom::Point& destPoint,
                             const BitmapFilter& filter) {
    restoreStraight();
    SourceBlock b;
    if (!readSourceBlock(src, srcRect, destPoint, readWidth(), readHeight(), b)) return;
    for (int j = 0; j < b.h; ++j)
        for (int i = 0; i < b.w; ++i)
            pixels_[size_t(b.dy + j) * size_t(width_) + size_t(b.dx + i)] = fix(filter.apply(b.at(i, j)));
    touch();
}

int BitmapData::threshold(const BitmapData& src, const geom::Rectangle& srcRect, const geom::Point& destPoint,
                          const std::string& op, std::uint32_t thresholdValue, std::uint32_t color, std::uint32_t mask,
                          bool copySource) {
    enum { LT, LE, GT, GE, EQ, NE } kind;
    if (op == "<")
        kind = LT;
    else if (op == "<=")
        kind = LE;
    else if (op == ">")
        kind = GT;
    else if (op == ">=")
        kind = GE;
    else if (op == "==")
        kind = EQ;
    else if (op == "!=")
        kind = NE;
    else
        throw std::invalid_argument("threshold: unknown operation \"" + op + "\"");

    restoreStraight();
    SourceBlock b;
    if (!readSourceBlock(src, srcRect, destPoint, readWidth(), readHeight(), b)) return 0;
    std::uint32_t t = thresholdValue & mask;
    int passed = 0;
    for (int j = 0; j < b.h; ++j)
        for (int i = 0; i < b.w; ++i) {
            std::uint32_t p = b.at(i, j);
            std::uint32_t v = p & mask;
            bool ok = false;
            switch (kind) {
                case LT:
                    ok = v < t;
                    break;
                case LE:
                    ok = v <= t;
                    break;
                case GT:
                    ok = v > t;
                    break;
                case GE:
                    ok = v >= t;
                    break;
                case EQ:
                    ok = v == t;
                    break;
                case NE:
                    ok = v != t;
                    break;
            }
            std::uint32_t& d = pixels_[size_t(b.dy + j) * size_t(width_) + size_t(b.dx + i)];
            if (ok) {
                d = fix(color);
                ++passed;
            } else if (copySource) {
                d = fix(p);
            }
        }
    touch();
    return passed;
}

std::vector<std::uint8_t> BitmapData::getPixels(const geom::Rectangle& rect) const {
    restoreStraight();
    IRect r = toIRect(rect);
    int sx = r.x, sy = r.y, w = r.w, h = r.h, dx = 0, dy = 0;
    std::vector<std::uint8_t> out;
    if (!clipCopy(sx, sy, dx, dy, w, h, readWidth(), readHeight(), readWidth(), readHeight())) return out;
    out.reserve(size_t(w) * size_t(h) * 4);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            std::uint32_t p = pixels_[size_t(sy + j) * size_t(width_) + size_t(sx + i)];
            out.push_back(std::uint8_t(p >> 24));
            out.push_back(std::uint8_t(p >> 16));
            out.push_back(std::uint8_t(p >> 8));
            out.push_back(std::uint8_t(p));
        }
    return out;
}

int BitmapData::setPixels(const geom::Rectangle& rect, const std::vector<std::uint8_t>& bytes) {
    restoreStraight();
    IRect r = toIRect(rect);
    int sx = r.x, sy = r.y, w = r.w, h = r.h, dx = 0, dy = 0;
    if (!clipCopy(sx, sy, dx, dy, w, h, readWidth(), readHeight(), readWidth(), readHeight())) return 0;
    size_t avail = bytes.size() / 4, n = 0;
    for (int j = 0; j < h && n < avail; ++j)
        for (int i = 0; i < w && n < avail; ++i, ++n) {
            const std::uint8_t* b = &bytes[n * 4];
            std::uint32_t p = std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
            pixels_[size_t(sy + j) * size_t(width_) + size_t(sx + i)] = fix(p);
        }
    if (n) touch();
    return int(n);
}

void BitmapData::copyChannel(const BitmapData& src, const geom::Rectangle& srcRect, const geom::Point& destPoint,
                             BitmapDataChannel srcChannel, BitmapDataChannel destChannel) {
    auto shiftOf = [](BitmapDataChannel c) -> int {
        switch (c) {
            case BitmapDataChannel::RED:
                return 16;
            case BitmapDataChannel::GREEN:
                return 8;
            case BitmapDataChannel::BLUE:
                return 0;
            case BitmapDataChannel::ALPHA:
                return 24;
        }
        return -1;
    };
    int ss = shiftOf(srcChannel), ds = shiftOf(destChannel);
    if (ss < 0 || ds < 0) return;
    if (ds == 24 && !transparent_) return;  // an opaque image keeps its alpha
    restoreStraight();
    SourceBlock b;
    if (!readSourceBlock(src, srcRect, destPoint, readWidth(), readHeight(), b)) return;
    std::uint32_t keep = ~(0xFFu << ds);
    for (int j = 0; j < b.h; ++j)
        for (int i = 0; i < b.w; ++i) {
            std::uint32_t& d = pixels_[size_t(b.dy + j) * size_t(width_) + size_t(b.dx + i)];
            d = (d & keep) | ((b.at(i, j) >> ss) & 0xFF) << ds;
        }
    touch();
}

geom::Rectangle BitmapData::visibleBounds() const {
    if (!readable_ || width_ == 0 || height_ == 0) return {};
    if (!transparent_) return rect();
    // The alpha byte is the same in the straight and the premultiplied form.
    const std::uint32_t* p = straightDropped_ ? premul_.data() : pixels_.data();
    int x0 = width_, x1 = -1, y0 = height_, y1 = -1;
    for (int y = 0; y < height_; ++y, p += width_) {
        // A row seen at both ends needs no look inside; most rows of a mostly
        // clear image are clear, which one pass that the compiler can widen tells.
        if (p[0] < 0x01000000u || p[width_ - 1] < 0x01000000u) {
            std::uint32_t any = 0;
            for (int x = 0; x < width_; ++x) any |= p[x];
            if (any < 0x01000000u) continue;
        }
        // Clear runs are passed a block at a time, then a pixel at a time.
        constexpr int kBlock = 16;
        auto clearBlock = [p](int from) {
            std::uint32_t any = 0;
            for (int i = 0; i < kBlock; ++i) any |= p[from + i];
            return any < 0x01000000u;
        };
        int first = 0;
        while (first + kBlock <= width_ && clearBlock(first)) first += kBlock;
        while (p[first] < 0x01000000u) ++first;
        int last = width_ - 1;
        while (last - kBlock >= first && clearBlock(last - kBlock + 1)) last -= kBlock;
        while (p[last] < 0x01000000u) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) return {};
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

std::shared_ptr<BitmapData> BitmapData::heldCopy(const BitmapData& from, int fx, int fy, int w, int h, int width,
                                                 int height, int tx, int ty) {
    auto out = std::make_shared<BitmapData>(0, 0, from.transparent_, 0);
    out->width_ = width;
    out->height_ = height;
    const std::size_t n = std::size_t(width) * std::size_t(height);
    auto copyRows = [&](const Pixels& src, Pixels& dst) {
        dst.assign(n, 0);
        for (int j = 0; j < h; ++j)
            std::copy_n(src.data() + std::size_t(fy + j) * std::size_t(from.width_) + std::size_t(fx), std::size_t(w),
                        dst.data() + std::size_t(ty + j) * std::size_t(width) + std::size_t(tx));
    };
    if (from.straightDropped_) {
        copyRows(from.premul_, out->premul_);
        for (const StraightPixel& c : from.straightChanges_) {
            const int x = int(c.index % std::uint32_t(from.width_)) - fx,
                      y = int(c.index / std::uint32_t(from.width_)) - fy;
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            out->straightChanges_.push_back(
                {std::uint32_t(std::size_t(ty + y) * std::size_t(width) + std::size_t(tx + x)), c.argb});
        }
        out->straightDropped_ = true;
        out->premulValid_ = true;
    } else {
        copyRows(from.pixels_, out->pixels_);
        if (from.premulValid_ && !from.premulIsPixels_) {
            copyRows(from.premul_, out->premul_);
            out->premulValid_ = true;
        }
    }
    // Not through touch(): that would drop the premultiplied pixels copied here.
    out->version_ = ++gVersion;
    return out;
}

std::shared_ptr<BitmapData> BitmapData::cropped(const geom::Rectangle& r) const {
    if (!readable_) return std::make_shared<BitmapData>(0, 0, transparent_, 0);
    const int x0 = std::clamp(int(std::floor(r.x)), 0, width_), y0 = std::clamp(int(std::floor(r.y)), 0, height_);
    const int x1 = std::clamp(int(std::ceil(r.right())), x0, width_),
              y1 = std::clamp(int(std::ceil(r.bottom())), y0, height_);
    return heldCopy(*this, x0, y0, x1 - x0, y1 - y0, x1 - x0, y1 - y0, 0, 0);
}

std::shared_ptr<BitmapData> BitmapData::uncropped(const ImageCrop& crop) const {
    if (!readable_) return drawingOnly(crop.wholeWidth, crop.wholeHeight);
    const int w = std::clamp(crop.wholeWidth - crop.x, 0, width_),
              h = std::clamp(crop.wholeHeight - crop.y, 0, height_);
    return heldCopy(*this, 0, 0, w, h, std::max(crop.wholeWidth, 0), std::max(crop.wholeHeight, 0), crop.x, crop.y);
}

std::optional<CroppedImage> cropClearBorder(const BitmapData& image, int margin, int step) {
    if (!image.readable() || !image.transparent() || image.width() <= 0 || image.height() <= 0) return std::nullopt;
    const geom::Rectangle v = image.visibleBounds();
    const int W = image.width(), H = image.height();
    step = std::max(step, 1);
    margin = std::max(margin, 0);
    int x0 = 0, y0 = 0, x1 = 1, y1 = 1;  // nothing visible: one clear pixel stands for it
    if (!v.isEmpty()) {
        x0 = std::max(0, int(v.x) - margin);
        y0 = std::max(0, int(v.y) - margin);
        x0 -= x0 % step;
        y0 -= y0 % step;
        x1 = std::min(W, int(v.right()) + margin);
        y1 = std::min(H, int(v.bottom()) + margin);
    }
    // Worth it only when a quarter of the pixels go.
    if (std::int64_t(x1 - x0) * (y1 - y0) * 4 > std::int64_t(W) * H * 3) return std::nullopt;
    return CroppedImage{image.cropped({double(x0), double(y0), double(x1 - x0), double(y1 - y0)}),
                        ImageCrop{x0, y0, W, H}};
}

void BitmapData::dispose() {
    width_ = height_ = 0;
    straightDropped_ = false;
    std::vector<StraightPixel>().swap(straightChanges_);
    Pixels().swap(pixels_);
    Pixels().swap(premul_);
    texture_.reset();
    touch();
}

void BitmapData::keepDrawingCopyOnly() {
    if (!readable_) return;
    premultiplied();
    straightDropped_ = false;
    std::vector<StraightPixel>().swap(straightChanges_);
    // Opaque pixels are their own premultiplied form: they become the copy.
    if (premulIsPixels_) {
        premul_ = std::move(pixels_);
        premulIsPixels_ = false;
    }
    Pixels().swap(pixels_);
    readable_ = false;
    touch();
}

std::shared_ptr<BitmapData> BitmapData::drawingOnly(int width, int height) {
    auto out = std::make_shared<BitmapData>(0, 0, true, 0);
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width > kMaxSide || height > kMaxSide || (long long)width * height > kMaxPixels)
        throw ImageError("bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels is too large");
    out->width_ = width;
    out->height_ = height;
    out->readable_ = false;
    out->touch();
    return out;
}

void BitmapData::clearDrawingCopy() {
    if (readable_) return;
    Pixels().swap(premul_);
    touch();
}

const std::uint32_t* BitmapData::premultiplied() const {
    if (!readable_) {
        // Only the drawing copy is left; a cleared one is made again, clear.
        premul_.resize(std::size_t(width_) * std::size_t(height_), 0);
        return premul_.data();
    }
    if (!premulValid_) {
        restoreStraight();
        premulIsPixels_ = !transparent_ ||
                          std::all_of(pixels_.begin(), pixels_.end(), [](std::uint32_t p) { return p >= 0xFF000000u; });
        if (premulIsPixels_) {
            Pixels().swap(premul_);
        } else {
            premul_.resize(pixels_.size());
            for (size_t i = 0; i < pixels_.size(); ++i) premul_[i] = premultiply(pixels_[i]);
        }
        premulValid_ = true;
    }
    return premulIsPixels_ ? pixels_.data() : premul_.data();
}

void BitmapData::setFromPremultiplied(const std::uint32_t* data, int strideBytes) {
    if (!readable_) return;
    const std::uint32_t* before = premultiplied();
    restoreStraight();
    bool changed = false;
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* row = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(data) +
                                                                          size_t(y) * size_t(strideBytes));
        const size_t base = size_t(y) * size_t(width_);
        for (int x = 0; x < width_; ++x) {
            std::uint32_t p = row[x];
            if (p == before[base + size_t(x)]) continue;
            changed = true;
            pixels_[base + size_t(x)] = fix(unpremultiply(p));
        }
    }
    if (changed) touch();
}

void BitmapData::holdDrawingForm() {
    if (!readable_ || straightDropped_) return;
    const std::uint32_t* premul = premultiplied();
    // Small images stay as they are: their pixels are not worth the work.
    if (premulIsPixels_ || pixels_.size() * sizeof(std::uint32_t) < kMappedPixelBytes) return;
    std::vector<StraightPixel> changes;
    const std::size_t n = pixels_.size(), most = mostStraightChanges(n);
    for (std::size_t i = 0; i < n; ++i)
        if (unpremultiply(premul[i]) != pixels_[i]) {
            // Too many to be worth it: the straight pixels stay.
            if (changes.size() >= most) return;
            changes.push_back({std::uint32_t(i), pixels_[i]});
        }
    changes.shrink_to_fit();
    straightChanges_ = std::move(changes);
    Pixels().swap(pixels_);
    straightDropped_ = true;
}

void BitmapData::restoreStraight() const {
    if (!straightDropped_) return;
    const std::size_t n = std::size_t(width_) * std::size_t(height_);
    Pixels straight(n);
    for (std::size_t i = 0; i < n; ++i) straight[i] = unpremultiply(premul_[i]);
    for (const StraightPixel& c : straightChanges_) straight[c.index] = c.argb;
    pixels_ = std::move(straight);
    std::vector<StraightPixel>().swap(straightChanges_);
    straightDropped_ = false;
}

// ---- PNG ----

std::shared_ptr<BitmapData> BitmapData::decodePng(const std::uint8_t* bytes, std::size_t size,
                                                  const std::string& name) {
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) throw ImageError("image '" + name + "' is not a PNG file");
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes, size))
        throw ImageError("image '" + name + "' is not a readable PNG: " + img.message);
    if (img.width > kMaxSide || img.height > kMaxSide || (long long)img.width * img.height > kMaxPixels) {
        png_image_free(&img);
        throw ImageError("image '" + name + "' is too large (" + std::to_string(img.width) + " x " +
                         std::to_string(img.height) + ")");
    }
    // Deflate expands at most 1032 times, and every pixel takes at least one
    // bit (plus a filter byte per row): a file too short for its header's size
    // is refused before the pixels are allocated.
    const unsigned long long minRaw = (unsigned long long)img.height * (1 + (img.width + 7ull) / 8);
    if (minRaw > 1032ull * size) {
        png_image_free(&img);
        throw ImageError("image '" + name + "' is a damaged PNG: too short for " + std::to_string(img.width) + " x " +
                         std::to_string(img.height) + " pixels");
    }
    // Decoded straight into the pixels, in the byte order of a 0xAARRGGBB word,
    // so the largest image is held once.
    img.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    auto out = std::make_shared<BitmapData>(int(img.width), int(img.height), true, 0);
    if (!png_image_finish_read(&img, nullptr, out->mutablePixels(), 0, nullptr))
        throw ImageError("image '" + name + "' is a damaged PNG: " + img.message);
    return out;
}

// ---- pixel memory ----

namespace {

std::atomic<std::size_t> gMappedBytes{0};

// Blocks that images gave back are kept as spares rather than unmapped at
// once: a scene's teardown frees tens of MB in one frame, and the kernel's
// unmapping of them would cost that frame milliseconds. The next decodes
// take spares, and what is left goes back to the system a few MB a frame.
// A spare never raises the memory held: a block mapped while spares are kept
// first gives back as many spare bytes.
class SpareBlocks {
public:
    void* take(std::size_t bytes) {
        {
            std::lock_guard lock(mutex_);
            // The smallest spare that holds it, unless more than half would lie unused.
            auto it = spares_.lower_bound(bytes);
            if (it != spares_.end() && it->first / 2 <= bytes) {
                void* p = it->second;
                sizes_[p] = it->first;
                spareBytes_ -= it->first;
                spares_.erase(it);
                return p;
            }
        }
        release(bytes);
        // Populated at once: one call in place of a fault on every page.
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        gMappedBytes += bytes;
        std::lock_guard lock(mutex_);
        sizes_[p] = bytes;
        return p;
    }

    void give(void* p) {
        std::lock_guard lock(mutex_);
        auto it = sizes_.find(p);
        if (it == sizes_.end()) return;
        spares_.emplace(it->second, p);
        spareBytes_ += it->second;
        sizes_.erase(it);
    }

    // Unmaps up to `budget` bytes of spares, the largest first, cutting a
    // block from its end where the budget ends inside it.
    void release(std::size_t budget) {
        while (budget > 0) {
            void* at = nullptr;
            std::size_t cut = 0;
            {
                std::lock_guard lock(mutex_);
                if (spares_.empty()) return;
                auto last = std::prev(spares_.end());
                void* p = last->second;
                const std::size_t size = last->first;
                cut = std::min(size, budget / kPage * kPage);
                if (cut == 0) return;
                spares_.erase(last);
                spareBytes_ -= cut;
                if (cut < size) spares_.emplace(size - cut, p);
                at = static_cast<char*>(p) + (size - cut);
            }
            unmapBytes(at, cut);
            budget -= cut;
        }
    }

    std::size_t spareBytes() {
        std::lock_guard lock(mutex_);
        return spareBytes_;
    }

    static constexpr std::size_t kPage = 4096;

private:
    static void unmapBytes(void* p, std::size_t bytes) {
        if (munmap(p, bytes) == 0) gMappedBytes -= bytes;
    }

    std::mutex mutex_;
    std::multimap<std::size_t, void*> spares_;      // by size
    std::unordered_map<void*, std::size_t> sizes_;  // each block in use: the bytes mapped for it
    std::size_t spareBytes_ = 0;
};

// Never destroyed: images freed among the process's statics still give back.
SpareBlocks& spareBlocks() {
    static SpareBlocks* blocks = new SpareBlocks;
    return *blocks;
}

}  // namespace

std::size_t mappedPixelBytes() { return gMappedBytes; }

std::uint64_t pixelBytesOf(const std::vector<BitmapDataPtr>& images) {
    std::uint64_t bytes = 0;
    for (auto it = images.begin(); it != images.end(); ++it)
        if (*it && std::find(images.begin(), it, *it) == it)
            bytes += std::uint64_t((*it)->width()) * std::uint64_t((*it)->height()) * 4;
    return bytes;
}

std::size_t sparePixelBytes() { return spareBlocks().spareBytes(); }

void releaseSparePixelBytes(std::size_t budget) { spareBlocks().release(budget); }

void* allocatePixelBytes(std::size_t bytes) {
    if (bytes < kMappedPixelBytes) return ::operator new(bytes);
    return spareBlocks().take((bytes + SpareBlocks::kPage - 1) / SpareBlocks::kPage * SpareBlocks::kPage);
}

void freePixelBytes(void* p, std::size_t bytes) {
    if (!p) return;
    if (bytes < kMappedPixelBytes)
        ::operator delete(p);
    else
        spareBlocks().give(p);
}

// ---- pixel runs ----

namespace {

constexpr std::uint8_t kRunsMagic[4] = {'T', 'V', 'P', 'R'};
constexpr std::size_t kRunsHeader = 12;
constexpr std::uint32_t kRunBit = 0x80000000u;

std::uint32_t readWord(const std::uint8_t* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

void writeWord(std::vector<std::uint8_t>& out, std::uint32_t w) {
    out.insert(out.end(), {std::uint8_t(w), std::uint8_t(w >> 8), std::uint8_t(w >> 16), std::uint8_t(w >> 24)});
}

}  // namespace

std::shared_ptr<BitmapData> BitmapData::decodeRuns(const std::uint8_t* bytes, std::size_t size,
                                                   const std::string& name) {
    if (size < kRunsHeader || !std::equal(kRunsMagic, kRunsMagic + 4, bytes))
        throw ImageError("image '" + name + "' is not a pixel-run file");
    const std::uint32_t w = readWord(bytes + 4), h = readWord(bytes + 8);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || (long long)w * h > kMaxPixels)
        throw ImageError("image '" + name + "' has a size a pixel-run file cannot have (" + std::to_string(w) + " x " +
                         std::to_string(h) + ")");
    auto damaged = [&](std::size_t at, const char* what) {
        return ImageError("image '" + name + "' is a damaged pixel-run file at byte " + std::to_string(at) + ": " +
                          what);
    };
    // The whole stream is checked before anything is allocated, and tells
    // whether the image is opaque.
    const std::uint64_t total = std::uint64_t(w) * h;
    std::uint64_t filled = 0;
    bool opaque = true;
    for (std::size_t at = kRunsHeader; at < size;) {
        if (size - at < 4) throw damaged(at, "a token is cut short");
        const std::uint32_t token = readWord(bytes + at), count = token & ~kRunBit;
        if (count == 0) throw damaged(at, "a token of no pixels");
        if (count > total - filled) throw damaged(at, "more pixels than the image holds");
        const std::size_t words = token & kRunBit ? 1 : count;
        at += 4;
        if ((size - at) / 4 < words) throw damaged(at, "its pixels are cut short");
        for (std::size_t i = 0; i < words && opaque; ++i) opaque = bytes[at + i * 4 + 3] == 0xFF;
        at += words * 4;
        filled += count;
    }
    if (filled != total) throw damaged(size, "fewer pixels than the image holds");

    auto out = std::make_shared<BitmapData>(0, 0, true, 0);
    out->width_ = int(w);
    out->height_ = int(h);
    out->premulValid_ = true;
    // Not through touch(): that would drop the premultiplied pixels made here.
    out->version_ = ++gVersion;
    // A large translucent image is made in the form holdDrawingForm() leaves
    // it in, so its straight pixels are never written only to be let go.
    if (!opaque && total * sizeof(std::uint32_t) >= kMappedPixelBytes &&
        decodeRunsInDrawingForm(bytes, size, total, *out))
        return out;

    // Each pixel is written once, and the premultiplied form with it (once a
    // run) unless the image is opaque.
    Pixels pixels, premul;
    pixels.reserve(total);
    if (!opaque) premul.reserve(total);
    for (std::size_t at = kRunsHeader; at < size;) {
        const std::uint32_t token = readWord(bytes + at), count = token & ~kRunBit;
        at += 4;
        if (token & kRunBit) {
            const std::uint32_t p = readWord(bytes + at);
            at += 4;
            pixels.insert(pixels.end(), count, p);
            if (!opaque) premul.insert(premul.end(), count, premultiply(p));
        } else {
            for (std::uint32_t i = 0; i < count; ++i, at += 4) {
                const std::uint32_t p = readWord(bytes + at);
                pixels.push_back(p);
                if (!opaque) premul.push_back(premultiply(p));
            }
        }
    }
    out->pixels_ = std::move(pixels);
    out->premul_ = std::move(premul);
    out->premulIsPixels_ = opaque;
    return out;
}

bool BitmapData::decodeRunsInDrawingForm(const std::uint8_t* bytes, std::size_t size, std::uint64_t total,
                                         BitmapData& out) {
    // Past the bound the straight pixels are kept, as holdDrawingForm() keeps them.
    const std::size_t most = mostStraightChanges(std::size_t(total));
    Pixels premul;
    premul.reserve(total);
    std::vector<StraightPixel> changes;
    auto note = [&](std::uint32_t p, std::uint32_t q, std::size_t from, std::size_t count) {
        if (unpremultiply(q) == p) return true;
        for (std::size_t i = 0; i < count; ++i) {
            if (changes.size() >= most) return false;
            changes.push_back({std::uint32_t(from + i), p});
        }
        return true;
    };
    for (std::size_t at = kRunsHeader; at < size;) {
        const std::uint32_t token = readWord(bytes + at), count = token & ~kRunBit;
        at += 4;
        if (token & kRunBit) {
            const std::uint32_t p = readWord(bytes + at), q = premultiply(p);
            at += 4;
            if (!note(p, q, premul.size(), count)) return false;
            premul.insert(premul.end(), count, q);
        } else {
            for (std::uint32_t i = 0; i < count; ++i, at += 4) {
                const std::uint32_t p = readWord(bytes + at), q = premultiply(p);
                if (!note(p, q, premul.size(), 1)) return false;
                premul.push_back(q);
            }
        }
    }
    changes.shrink_to_fit();
    out.premul_ = std::move(premul);
    out.straightChanges_ = std::move(changes);
    out.straightDropped_ = true;
    return true;
}

std::vector<std::uint8_t> BitmapData::encodeRuns() const {
    restoreStraight();
    if (width_ == 0 || height_ == 0) throw ImageError("cannot encode an empty image as pixel runs");
    std::vector<std::uint8_t> out(kRunsMagic, kRunsMagic + 4);
    writeWord(out, std::uint32_t(width_));
    writeWord(out, std::uint32_t(height_));
    const std::size_t n = pixels_.size();
    std::size_t literals = 0;  // where the pending literal pixels start
    auto flush = [&](std::size_t end) {
        if (end == literals) return;
        writeWord(out, std::uint32_t(end - literals));
        for (std::size_t i = literals; i < end; ++i) writeWord(out, pixels_[i]);
    };
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && pixels_[j] == pixels_[i]) ++j;
        // Two equal pixels cost as much either way; three or more are a run.
        if (j - i >= 3) {
            flush(i);
            writeWord(out, kRunBit | std::uint32_t(j - i));
            writeWord(out, pixels_[i]);
            literals = j;
        }
        i = j;
    }
    flush(n);
    return out;
}

std::shared_ptr<BitmapData> BitmapData::loadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ImageError("cannot open image file '" + path + "'");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ImageError("cannot read image file '" + path + "'");
    return decodePng(bytes, path);
}

std::vector<std::uint8_t> BitmapData::encodePng() const {
    restoreStraight();
    if (width_ == 0 || height_ == 0) throw ImageError("cannot encode an empty image as PNG");
    if (!readable_) throw ImageError("cannot encode an image whose pixels were dropped");
    std::vector<std::uint8_t> argb(pixels_.size() * 4);
    for (size_t i = 0; i < pixels_.size(); ++i) {
        std::uint32_t p = pixels_[i];
        argb[i * 4] = std::uint8_t(p >> 24);
        argb[i * 4 + 1] = std::uint8_t(p >> 16);
        argb[i * 4 + 2] = std::uint8_t(p >> 8);
        argb[i * 4 + 3] = std::uint8_t(p);
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width_);
    img.height = png_uint_32(height_);
    img.format = PNG_FORMAT_ARGB;
    // One pass into a buffer of the largest size the image can take: asking
    // for the size first compresses the whole image twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(img);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, argb.data(), 0, nullptr))
        throw ImageError(std::string("PNG encoding failed: ") + img.message);
    out.resize(size);
    return out;
}

void BitmapData::savePng(const std::string& path) const {
    std::vector<std::uint8_t> bytes = encodePng();
    auto w = storage::replaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  "image file");
    if (!w.ok) throw ImageError(w.message);
}

}  // namespace platform::display
