/*
 * Draws the animations of a game folder's actor types and its backgrounds on one picture, then
 * writes it as a PNG and prints a listing. Work runs in two passes: the first turns the game data
 * into Pending items with positions, which settles the height; the second paints them in that
 * order with cairo and records each picture drawn. Positions nest: one Flow places the cells of a
 * block, another places the blocks, and addBlock turns cell positions into sheet positions. The
 * game data and its asset source are shared state, so they are reset around the work.
 */
#include "ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

#include "platform/assets/AssetSource.h"
#include "platform/storage/FileWriter.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/background/Backgrounds.h"

namespace qel {

namespace fs = std::filesystem;
using platform::display::BitmapData;
using trelvox::base::ScriptText;

namespace {

constexpr int kWidth = 1400;  // wide enough for the longest animation of the game
constexpr int kMargin = 10;
constexpr int kGap = 2;            // between the frames of one animation
constexpr int kCellGap = 14;       // between animations
constexpr int kCaption = 14;       // the line under an animation
constexpr int kHeading = 18;       // the line above an actor type
constexpr int kBlockGap = 22;      // between actor types
// Also keeps the height under 32767, the largest side cairo accepts for an image surface.
constexpr int kMaxHeight = 32000;  // a sheet beyond this is refused, not drawn

// One item to paint: a heading, which uses only the text fields, or a picture, which uses entry,
// source and across.
struct Pending {
    SheetEntry entry;
    // Set for backgrounds, whose size is known only from the image; null for animations, which are
    // loaded when painted.
    std::shared_ptr<BitmapData> source;
    int across;  // frames a row of the source image
    bool heading = false;
    std::string text;  // heading text
    // Where the text's baseline starts, not its top left, since cairo draws text from the
    // baseline.
    int textX = 0, textY = 0;
};

// Never returns null: a failed load and an absent image both become a ScriptText that names the
// path.
std::shared_ptr<BitmapData> loadImage(const platform::assets::AssetSource& assets, const std::string& path) {
    std::shared_ptr<BitmapData> img;
    try {
        img = assets.image(path);
    } catch (const std::exception& e) {
        throw ScriptText(path + ": " + e.what());
    }
    if (!img) throw ScriptText(path + ": missing from the game folder");
    return img;
}

// Converts straight alpha to the premultiplied alpha of cairo's ARGB32, rounding to nearest: a
// channel of 200 at alpha 128 becomes (200 * 128 + 127) / 255 = 100. The caller must destroy the
// surface.
cairo_surface_t* surfaceOf(const BitmapData& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width(), img.height());
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height(); ++y) {
        // The stride is in bytes and is cairo's choice, so rows are found through it and not
        // through the width.
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < img.width(); ++x) {
            std::uint32_t p = img.getPixel32(x, y), a = p >> 24;
            auto pre = [&](int shift) { return ((((p >> shift) & 0xFF) * a + 127) / 255) & 0xFF; };
            row[x] = (a << 24) | (pre(16) << 16) | (pre(8) << 8) | pre(0);
        }
    }
    // The pixels were written without cairo's drawing calls, so it has to be told that they
    // changed.
    cairo_surface_mark_dirty(s);
    return s;
}

// The reverse of surfaceOf, though not exact at partial alpha: the 100 that came from 200 at alpha
// 128 returns as (100 * 255 + 64) / 128 = 199. The surface stays the caller's.
BitmapData bitmapOf(cairo_surface_t* s) {
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    BitmapData out(w, h, true, 0);
    std::uint32_t* px = out.mutablePixels();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x], a = p >> 24, straight = 0;
            // Alpha 0 has no colour to recover and would divide by zero, so such a pixel stays 0.
            if (a != 0) {
                auto un = [&](int shift) { return ((((p >> shift) & 0xFF) * 255 + a / 2) / a) & 0xFF; };
                straight = (a << 24) | (un(16) << 16) | (un(8) << 8) | un(0);
            }
            px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = straight;
        }
    }
    return out;
}

// Lays boxes out in rows of a width, left to right.
class Flow {
public:
    Flow(int width, int gap) : width_(width), gap_(gap) {}
    // The top left of a box of that size.
    std::pair<int, int> place(int w, int h) {
        // With width 100 and gap 10, a box of 60 leaves x_ at 70, so a box of 50 would end at 120
        // and wraps. A box wider than the row is still placed, at the start of a row, because x_ >
        // 0 is required to wrap.
        if (x_ > 0 && x_ + w > width_) newRow();
        std::pair<int, int> at{x_, y_};
        x_ += w + gap_;
        // x_ already includes the gap after the box, which is not part of the used width.
        widest_ = std::max(widest_, x_ - gap_);
        rowHeight_ = std::max(rowHeight_, h);
        return at;
    }
    int width() const { return widest_; }
    // Includes the row still being filled; 0 when nothing was placed.
    int height() const { return y_ + rowHeight_; }

private:
    void newRow() {
        y_ += rowHeight_ + gap_;
        x_ = 0;
        rowHeight_ = 0;
    }
    int width_, gap_;
    int x_ = 0, y_ = 0, rowHeight_ = 0, widest_ = 0;
};

}  // namespace

ContactSheet makeContactSheet(const fs::path& gameFolder) {
    std::error_code ec;
    if (!fs::is_directory(gameFolder, ec)) throw ScriptText(gameFolder.string() + ": not a game folder");
    auto assets = std::make_shared<platform::assets::FileAssetSource>(gameFolder);
    trelvox::data::resetGameData();
    trelvox::models::GameAssets::setSource(assets);
    // Runs on every way out, a throw included, so the shared data and source don't keep pointing
    // at this folder. References into the data must not outlive this function.
    struct Reset {
        ~Reset() {
            trelvox::data::resetGameData();
            trelvox::models::GameAssets::setSource(nullptr);
        }
    } reset;
    auto& data = trelvox::data::Data::get();

    std::vector<Pending> items;
    // Each actor type is a block: its heading over its animations. The
    // blocks flow across the sheet, the backgrounds follow below them.
    Flow blocks(kWidth - 2 * kMargin, kBlockGap);
    // Takes cells placed relative to their own block and shifts them to sheet positions. A block
    // at 0,0 has its heading's baseline at y 23 and its cells from y 28. The width allows about 8
    // pixels a character, so a long heading over narrow cells keeps its room.
    auto addBlock = [&](std::vector<Pending> cells, const std::string& heading, int w, int h) {
        auto [bx, by] = blocks.place(std::max(w, 8 * int(heading.size())), h + kHeading);
        Pending head;
        head.heading = true;
        head.text = heading;
        head.textX = kMargin + bx;
        head.textY = kMargin + by + 13;
        items.push_back(head);
        for (auto& cell : cells) {
            cell.entry.x += kMargin + bx;
            cell.entry.y += kMargin + by + kHeading;
            items.push_back(std::move(cell));
        }
    };
    // Held back so that they follow all the actor types, wherever their ids fall in the lookup.
    std::vector<std::pair<std::int32_t, std::shared_ptr<trelvox::models::background::ImageBackground>>> backgrounds;
    for (auto& [id, where] : data.resourceLookup) {
        (void)where;
        auto resource = data.resource(id);
        if (auto bg = std::dynamic_pointer_cast<trelvox::models::background::ImageBackground>(resource)) {
            backgrounds.emplace_back(id, bg);
            continue;
        }
        auto type = std::dynamic_pointer_cast<trelvox::models::actor::ActorType>(resource);
        if (!type) continue;
        Flow flow(kWidth - 2 * kMargin, kCellGap);
        std::vector<Pending> cells;
        // Without a sprite the type still gets a block, made of its heading alone.
        auto sprite = std::dynamic_pointer_cast<trelvox::models::actor::Sprite>(data.resource(type->spriteID));
        if (sprite) {
            for (auto& [animID, a] : sprite->animations) {
                Pending p;
                p.entry = {id,
                           type->name,
                           a->animName,
                           a->frameCount,
                           a->frameWidth,
                           a->frameHeight,
                           0,
                           0,
                           "assets/graphics/1x/sprite-" + std::to_string(type->spriteID) + "-" +
                               std::to_string(animID) + ".png"};
                // At least 1, because painting divides by it.
                p.across = std::max(1, a->framesAcross);
                // Gaps stand only between frames: 4 frames of 32 take 4 * 32 + 3 * 2 = 134 pixels.
                int w = a->frameCount * a->frameWidth + (a->frameCount - 1) * kGap;
                // An estimate of 7 pixels a character, with 3 more characters for the space, the
                // multiplication sign and a digit of the frame count.
                int captionWidth = 7 * int(a->animName.size() + (a->frameCount > 1 ? 3 : 0));
                auto [cx, cy] = flow.place(std::max(w, captionWidth), a->frameHeight + kCaption);
                p.entry.x = cx;
                p.entry.y = cy;
                cells.push_back(std::move(p));
            }
        }
        addBlock(std::move(cells), std::to_string(id) + "  " + type->name, flow.width(), flow.height());
    }
    if (!backgrounds.empty()) {
        Flow flow(kWidth - 2 * kMargin, kCellGap);
        std::vector<Pending> cells;
        for (auto& [id, bg] : backgrounds) {
            // Each duration stands for a frame with an image file of its own; a background without
            // durations still has image 0.
            int frames = int(std::max<std::size_t>(1, bg->durations.size()));
            for (int f = 0; f < frames; ++f) {
                std::string path =
                    "assets/graphics/1x/background-" + std::to_string(id) + "-" + std::to_string(f) + ".png";
                auto img = loadImage(*assets, path);
                Pending p;
                p.entry = {id, bg->name, "", 1, img->width(), img->height(), 0, 0, path};
                p.source = img;
                p.across = 1;
                auto [cx, cy] = flow.place(img->width(), img->height() + kCaption);
                p.entry.x = cx;
                p.entry.y = cy;
                cells.push_back(std::move(p));
            }
        }
        // Backgrounds start a row of their own.
        blocks.place(kWidth, 0);
        // The empty box just placed is wider than a row, so this block wraps below it. With actor
        // types above, that leaves two block gaps, 44 pixels, between them and the backgrounds.
        addBlock(std::move(cells), "Backgrounds", flow.width(), flow.height());
    }
    int y = kMargin + blocks.height();
    int height = std::max(y + kMargin, 2 * kMargin);
    if (height > kMaxHeight) throw ScriptText("the contact sheet would be " + std::to_string(height) + " pixels high");

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.93, 0.92, 0.95);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // A painting failure is kept here and thrown after the loop, once the cairo context and
    // surface have been freed.
    std::string failure;
    ContactSheet out;
    for (auto& p : items) {
        if (p.heading) {
            cairo_set_source_rgb(cr, 0.17, 0.14, 0.25);
            cairo_set_font_size(cr, 12);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            cairo_move_to(cr, p.textX, p.textY);
            cairo_show_text(cr, p.text.c_str());
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            continue;
        }
        SheetEntry& e = p.entry;
        std::shared_ptr<BitmapData> img;
        try {
            img = p.source ? p.source : loadImage(*assets, e.image);
        } catch (const std::exception& ex) {
            failure = ex.what();
            break;
        }
        // Rounded up, so a part-filled last row counts: 10 frames, 4 across, need (10 + 3) / 4 = 3
        // rows.
        int down = (e.frames + p.across - 1) / p.across;
        // A larger image passes. The width must hold a full row even when there are fewer frames
        // than that.
        if (img->width() < p.across * e.frameWidth || img->height() < down * e.frameHeight) {
            failure = e.image + ": " + std::to_string(img->width()) + " by " + std::to_string(img->height()) +
                      " pixels, too small for its " + std::to_string(e.frames) + " frames of " +
                      std::to_string(e.frameWidth) + " by " + std::to_string(e.frameHeight);
            break;
        }
        cairo_surface_t* src = surfaceOf(*img);
        for (int f = 0; f < e.frames; ++f) {
            double fx = e.x + f * (e.frameWidth + kGap), fy = e.y;
            // A checkerboard plate, so that light and dark art and its
            // transparent parts all show.
            for (int cy = 0; cy < e.frameHeight; cy += 8)
                for (int cx = 0; cx < e.frameWidth; cx += 8) {
                    bool dark = ((cx / 8) + (cy / 8)) % 2 != 0;
                    cairo_set_source_rgb(cr, dark ? 0.69 : 0.78, dark ? 0.67 : 0.76, dark ? 0.73 : 0.82);
                    // Tiles are cut at the frame's edge: a frame 20 wide gets tiles of 8, 8 and 4.
                    cairo_rectangle(cr, fx + cx, fy + cy, std::min(8, e.frameWidth - cx),
                                    std::min(8, e.frameHeight - cy));
                    cairo_fill(cr);
                }
            // Frames run left to right, then down: with 4 across, frame 5 is in column 1 of row 1.
            int sx = (f % p.across) * e.frameWidth, sy = (f / p.across) * e.frameHeight;
            cairo_save(cr);
            cairo_rectangle(cr, fx, fy, e.frameWidth, e.frameHeight);
            cairo_clip(cr);
            // Shifts the whole image so that this frame's corner lands on fx, fy; the clip hides
            // its neighbours, and the restore lifts the clip for the next frame.
            cairo_set_source_surface(cr, src, fx - sx, fy - sy);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_surface_destroy(src);
        std::string caption = e.name.empty() ? std::to_string(e.owner) + " " + e.ownerName : e.name;
        if (e.frames > 1) caption += " \u00d7" + std::to_string(e.frames);
        cairo_set_source_rgb(cr, 0.25, 0.22, 0.33);
        cairo_set_font_size(cr, 10);
        cairo_move_to(cr, e.x, e.y + e.frameHeight + 11);
        cairo_show_text(cr, caption.c_str());
        // Only pictures that were drawn are listed, in painting order; headings have no entry.
        out.entries.push_back(e);
    }
    cairo_destroy(cr);
    // The pixels are copied out before the surface that owns them is destroyed.
    if (failure.empty()) out.image = bitmapOf(surface);
    cairo_surface_destroy(surface);
    if (!failure.empty()) throw ScriptText(failure);
    return out;
}

// Reports failure by throwing, never by its return value. The PNG is replaced before the listing
// is printed, so a failed listing leaves the new sheet in place.
int sheetCommand(const std::string& gameFolder, const std::string& out) {
    ContactSheet sheet = makeContactSheet(gameFolder);
    std::vector<std::uint8_t> png = sheet.image.encodePng();
    auto written = platform::storage::replaceFile(
        out, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), "contact sheet");
    if (!written.ok) throw ScriptText(written.message);
    std::string listing;
    for (auto& e : sheet.entries) {
        listing += std::to_string(e.owner) + " \"" + e.ownerName + "\" ";
        listing += e.name.empty() ? std::string("background") : "\"" + e.name + "\"";
        listing += ' ';
        listing += std::to_string(e.frames) + " x " + std::to_string(e.frameWidth) + "x" +
                   std::to_string(e.frameHeight) + " at " + std::to_string(e.x) + "," + std::to_string(e.y) + " " +
                   e.image + "\n";
    }
    std::cout << listing;
    // Flushed first, so that a write error still waiting in the buffer shows in the check below.
    std::cout.flush();
    if (!std::cout) throw ScriptText("can't write the listing of the contact sheet");
    return 0;
}

}  // namespace qel
