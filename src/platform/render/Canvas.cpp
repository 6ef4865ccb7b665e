/*
 * Carries out the commands of a draw list on a stack of layers whose bottom is the target, or one
 * band of its rows. Groups and recoloured quads are drawn on a temporary layer, which popLayer
 * recolours and blends into the layer below. Cairo and pixman draw on the same memory, so a layer
 * is reached through cairoOf or pixmanOf, which flush or mark it whenever the library changes.
 * Quads flagged as direct take the pixman or sprite path, the others go through cairo. finish()
 * must follow the last drawing, so that the target's surface agrees with its pixels.
 */
#include "platform/render/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/display/Premultiplied.h"
#include "platform/render/VectorPaths.h"

namespace platform::render {

using display::BlendMode;

namespace {

void clipTo(cairo_t* cr, const PixelBox& b) {
    cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    cairo_clip(cr);
}

// The bounding box of the non-empty pixels of a layer, in layer pixels.
PixelBox inkBox(const unsigned char* base, int stride, int w, int h) {
    // Starts inside out, so the first pixel sets all four edges and a layer without ink returns x0
    // = w and x1 = 0, an empty box. A single pixel at (3, 5) gives 3, 5, 4, 6, since the right and
    // bottom edges are exclusive.
    PixelBox b{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(base + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < w; ++x)
            if (row[x]) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x + 1);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y + 1);
            }
    }
    return b;
}

// ALPHA keeps the destination where the source is opaque, and ERASE keeps it where the source is
// clear. SUBTRACT and INVERT have no case here, because popLayer sends them to composePerPixel;
// what is left falls back to plain OVER.
cairo_operator_t cairoOperator(BlendMode m) {
    switch (m) {
        case BlendMode::ADD:
            return CAIRO_OPERATOR_ADD;
        case BlendMode::ALPHA:
            return CAIRO_OPERATOR_DEST_IN;
        case BlendMode::DARKEN:
            return CAIRO_OPERATOR_DARKEN;
        case BlendMode::DIFFERENCE:
            return CAIRO_OPERATOR_DIFFERENCE;
        case BlendMode::ERASE:
            return CAIRO_OPERATOR_DEST_OUT;
        case BlendMode::HARDLIGHT:
            return CAIRO_OPERATOR_HARD_LIGHT;
        case BlendMode::LIGHTEN:
            return CAIRO_OPERATOR_LIGHTEN;
        case BlendMode::MULTIPLY:
            return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::OVERLAY:
            return CAIRO_OPERATOR_OVERLAY;
        case BlendMode::SCREEN:
            return CAIRO_OPERATOR_SCREEN;
        default:
            return CAIRO_OPERATOR_OVER;
    }
}

}  // namespace

std::size_t Canvas::SubKeyHash::operator()(const SubKey& k) const {
    std::size_t h = std::hash<const void*>()(k.bd);
    // Multiplying before each mix makes the order count, so that x = 1, y = 2 doesn't simply hash
    // like x = 2, y = 1.
    for (int v : {k.x, k.y, k.w, k.h}) h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

Canvas::Canvas(const PixelTarget& target, const DrawList& list, const PixelBox& clip, bool whole, DirectCache& cache,
               const std::vector<std::uint8_t>& direct, const std::vector<Sprite>& sprites)
    : list_(list), cache_(cache), direct_(direct), sprites_(sprites) {
    Layer bottom;
    bottom.box = clip;
    // The box is what this canvas may draw on, while full stays the whole frame even for a band;
    // compositeQuad is given both.
    bottom.full = list.frame;
    if (whole) {
        bottom.surface = target.surface;
        // Bands or the caller may have written the pixels behind cairo's back.
        bottom.pixmanDrew = true;
        bottom.pixman =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, target.width, target.height, target.pixels, target.strideBytes);
    } else {
        // A band: its own views of its rows, so that no cairo or pixman
        // object is shared between the threads drawing the bands.
        auto* rows = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(target.pixels) +
                                                      std::size_t(clip.y0) * std::size_t(target.strideBytes));
        int h = clip.y1 - clip.y0;
        bottom.surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(rows),
                                                             CAIRO_FORMAT_ARGB32, target.width, h, target.strideBytes);
        // Frame coordinates stay in use on the band. For a band starting at row 100, the offset of
        // -100 puts frame row 100 on surface row 0, and bottom.y gives the pixman code the same
        // shift. The band is as wide as the target, so x needs none.
        cairo_surface_set_device_offset(bottom.surface, 0, -clip.y0);
        bottom.owned = true;
        bottom.pixman = pixman_image_create_bits(PIXMAN_a8r8g8b8, target.width, h, rows, target.strideBytes);
        bottom.y = clip.y0;
    }
    layers_.push_back(bottom);
}

// Also releases layers that were pushed and not popped. A surface is destroyed only where owned is
// set, so the caller's own surface survives.
Canvas::~Canvas() {
    for (auto& l : layers_) {
        if (l.cr) cairo_destroy(l.cr);
        if (l.pixman) pixman_image_unref(l.pixman);
        if (l.owned) cairo_surface_destroy(l.surface);
    }
    for (auto& [k, s] : subImages_) cairo_surface_destroy(s);
    for (auto& [k, s] : images_) cairo_surface_destroy(s);
}

void Canvas::finish() {
    Layer& l = layers_.front();
    if (l.cr) cairo_surface_flush(l.surface);
    // The caller's surface has to learn of pixels written past cairo. A band's surface is a
    // private view that goes with this canvas, so it needs no such mark.
    if (l.pixmanDrew && !l.owned) cairo_surface_mark_dirty(l.surface);
    l.cairoDrew = l.pixmanDrew = false;
}

cairo_t* Canvas::cairoOf(Layer& l) {
    if (!l.cr) {
        l.cr = cairo_create(l.surface);
        // The clip is set once, when the context is made. Drawing code must wrap its own clips and
        // matrices in save and restore, or they would stay for later commands.
        clipTo(l.cr, l.box);
    }
    if (l.pixmanDrew) {
        // Cairo may hold on to what it knew of the surface, so pixels written by pixman have to be
        // announced before it draws again.
        cairo_surface_mark_dirty(l.surface);
        l.pixmanDrew = false;
    }
    // Set on the assumption that the caller draws, so ask for the context just when something will
    // be drawn.
    l.cairoDrew = true;
    return l.cr;
}

pixman_image_t* Canvas::pixmanOf(Layer& l) {
    if (l.cairoDrew) {
        cairo_surface_flush(l.surface);
        l.cairoDrew = false;
    }
    if (!l.pixman) {
        // Cairo wants a flush before its pixel memory is used directly, even if nothing was drawn
        // since the last one.
        cairo_surface_flush(l.surface);
        // The image is a second view of the surface's own memory, with no copy, so it must be
        // released before the surface is.
        l.pixman = pixman_image_create_bits(PIXMAN_a8r8g8b8, cairo_image_surface_get_width(l.surface),
                                            cairo_image_surface_get_height(l.surface),
                                            reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(l.surface)),
                                            cairo_image_surface_get_stride(l.surface));
    }
    l.pixmanDrew = true;
    return l.pixman;
}

// The surface wraps the bitmap's premultiplied pixels without copying or owning them, so they must
// stay in place and unchanged while this canvas lives. The cache goes by the bitmap's address, not
// by its content.
cairo_surface_t* Canvas::image(const display::BitmapData& bd) {
    auto it = images_.find(&bd);
    if (it != images_.end()) return it->second;
    // The list made the premultiplied pixels before any band started.
    const std::uint32_t* px = bd.premultiplied();
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(px)),
                                            CAIRO_FORMAT_ARGB32, bd.width(), bd.height(), bd.width() * 4);
    images_.emplace(&bd, s);
    return s;
}

// Gives a view into the cached whole image, so a tile used many times costs one small surface and
// no pixel copy.
cairo_surface_t* Canvas::subImage(const display::BitmapData& bd, int x, int y, int w, int h) {
    SubKey key{&bd, x, y, w, h};
    auto it = subImages_.find(key);
    if (it != subImages_.end()) return it->second;
    cairo_surface_t* s = cairo_surface_create_for_rectangle(image(bd), x, y, w, h);
    subImages_.emplace(key, s);
    return s;
}

// Rebuilds an image of the full q.sw by q.sh size, transparent except where the cropped pixels
// lie. The caller owns the result, which may be a surface in an error state if memory ran out.
cairo_surface_t* Canvas::wholeImage(const Quad& q) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, q.sw, q.sh);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_flush(s);
    const ImageSource& img = list_.images[q.image];
    const std::uint32_t* px = img.pixels ? img.pixels : img.bitmap->premultiplied();
    unsigned char* out = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Clips the crop to the image on both sides. With cropX = -10, img.width = 40 and q.sw = 100,
    // x0 is 0 and x1 is 30, so 30 pixels are copied starting from source column 10.
    const int x0 = std::max(q.cropX, 0), x1 = std::min(q.cropX + img.width, q.sw);
    for (int y = std::max(q.cropY, 0); y < std::min(q.cropY + img.height, q.sh) && x0 < x1; ++y)
        std::memcpy(out + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x0) * 4,
                    px + std::ptrdiff_t(y - q.cropY) * img.width + (x0 - q.cropX), std::size_t(x1 - x0) * 4);
    cairo_surface_mark_dirty(s);
    return s;
}

void Canvas::draw(std::uint32_t begin, std::uint32_t end) {
    for (std::uint32_t i = begin; i < end; ++i) {
        const Command& c = list_.commands[i];
        switch (c.kind) {
            case CommandKind::QUADS:
                drawQuads(c.first, c.count);
                break;
            case CommandKind::TILES:
                drawTiles(c);
                break;
            case CommandKind::PATH:
                drawPath(list_.paths[c.item]);
                break;
            case CommandKind::PUSH_GROUP: {
                // When the layer can't be pushed, i is set to g.end and the loop's own step goes
                // past it: for g.end = 9 the next command is 10. So g.end has to be the group's
                // POP_GROUP, or a layer that was never pushed would be popped.
                const Group& g = list_.groups[c.item];
                // Nothing of it on this canvas (or no memory for it): leave it out.
                if (!pushLayer(g.box, g.box)) i = g.end;
                break;
            }
            case CommandKind::POP_GROUP: {
                const Group& g = list_.groups[c.item];
                popLayer(g.mode, g.alpha, g.colorTransform, g.filters);
                break;
            }
        }
    }
}

void Canvas::drawQuads(std::uint32_t first, std::uint32_t count) {
    // A copy: recoloured quads push layers of their own meanwhile.
    const PixelBox box = layers_.back().box;
    // Quads before firstQuad_ are skipped, even when the command's run starts earlier.
    for (std::uint32_t i = std::max(first, firstQuad_); i < first + count; ++i) {
        const Quad& q = list_.quads[i];
        // The row test comes first because it is the cheapest way to drop a quad that lies in
        // another band.
        if (q.bounds.y1 <= box.y0 || q.bounds.y0 >= box.y1 || q.bounds.intersect(box).empty()) continue;
        // An empty direct_ means that no quad takes the direct path; otherwise it is indexed by
        // the quad's place in the list.
        bool direct = !direct_.empty() && direct_[i];
        if (!q.colorTransform) {
            if (direct && i < sprites_.size() && sprites_[i].pixels)
                drawSprite(sprites_[i]);
            else
                drawQuad(q, direct);
            continue;
        }
        if (!pushLayer(q.bounds, q.bounds)) continue;
        // The quad is drawn at full strength and without its colour transform. popLayer then
        // recolours it and applies the alpha once, while blending, so the transform doesn't see
        // faded pixels.
        Quad inner = q;
        inner.alpha = 1;
        inner.colorTransform = nullptr;
        drawQuad(inner, direct);
        popLayer(BlendMode::NORMAL, q.alpha, q.colorTransform, nullptr);
    }
}

// Draws a single quad. A direct quad without a colour transform is composited at once, past both
// the sprites and the firstQuad_ limit; any other goes through drawQuads and draws nothing if its
// index is below firstQuad_.
void Canvas::drawQuadAt(std::uint32_t index) {
    const Quad& q = list_.quads[index];
    Layer& l = layers_.back();
    if (!q.colorTransform && !direct_.empty() && direct_[index]) {
        PixelBox region = q.bounds.intersect(l.box);
        if (!region.empty()) compositeQuad(cache_, q, pixmanOf(l), l.x, l.y, region, l.full);
        return;
    }
    drawQuads(index, 1);
}

void Canvas::drawSprite(const Sprite& s) {
    Layer& l = layers_.back();
    if (s.box.intersect(l.box).empty()) return;
    pixman_image_t* dst = pixmanOf(l);
    // Pixman gives the stride in bytes and the pixels are 32-bit words, hence the division by 4.
    // l.x and l.y turn frame coordinates into places in the layer.
    blendSprite(s, pixman_image_get_data(dst), pixman_image_get_stride(dst) / 4, l.x, l.y, l.box);
}

void Canvas::drawQuad(const Quad& q, bool direct) {
    if (!direct) {
        drawQuadCairo(q);
        return;
    }
    Layer& l = layers_.back();
    compositeQuad(cache_, q, pixmanOf(l), l.x, l.y, q.bounds.intersect(l.box), l.full);
}

void Canvas::drawQuadCairo(const Quad& q) {
    const ImageSource& img = list_.images[q.image];
    cairo_t* cr = cairoOf(layers_.back());
    cairo_save(cr);
    setMatrix(cr, q.matrix);
    // A quad that uses the entire image takes the cached surface itself and needs no sub-surface.
    bool whole = q.sx == 0 && q.sy == 0 && q.sw == img.width && q.sh == img.height && q.ox == 0 && q.oy == 0;
    // cairo samples a cropped image exactly as the whole one only when it is
    // given the whole one: it is made for this draw (a rare path).
    cairo_surface_t* made = q.cropped ? wholeImage(q) : nullptr;
    cairo_set_source_surface(cr,
                             made    ? made
                             : whole ? image(*img.bitmap)
                                     : subImage(*img.bitmap, q.sx, q.sy, q.sw, q.sh),
                             q.ox, q.oy);
    // The context holds its own reference to the source, so the surface lives on until the restore
    // below drops it.
    if (made) cairo_surface_destroy(made);
    cairo_pattern_t* p = cairo_get_source(cr);
    // Setting a source surface makes a new pattern, so filter and extend have to be set again for
    // each draw, after the source.
    cairo_pattern_set_filter(p, filterFor(q.smooth));
    cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
    // A plain paint: the image's own edge bounds it, and no clip path has to be rasterised.
    cairo_paint_with_alpha(cr, std::min(q.alpha, 1.0));
    cairo_restore(cr);
}

void Canvas::drawTiles(const Command& c) {
    const TileClip& clip = list_.clips[c.item];
    Layer& l = layers_.back();
    PixelBox area = clip.box.intersect(l.box);
    if (area.empty()) return;
    bool direct = !direct_.empty() && clip.aligned;
    // One tile that isn't direct sends the whole run to cairo, so the tiles of a run are drawn in
    // one way and in their order.
    for (std::uint32_t i = c.first; direct && i < c.first + c.count; ++i) direct = direct_[i];
    if (direct) {
        // The clip falls on pixel edges: it is a box, and the tiles are quads within it.
        pixman_image_t* dst = pixmanOf(l);
        for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
            const Quad& q = list_.quads[i];
            // The region is already cut to the tile clip and the layer, so neither drawing call
            // below can reach past them.
            PixelBox region = q.bounds.intersect(area);
            if (region.empty()) continue;
            if (i < sprites_.size() && sprites_[i].pixels)
                blendSprite(sprites_[i], pixman_image_get_data(dst), pixman_image_get_stride(dst) / 4, l.x, l.y,
                            region);
            else
                compositeQuad(cache_, q, dst, l.x, l.y, region, clip.box);
        }
        return;
    }
    cairo_t* cr = cairoOf(l);
    cairo_save(cr);
    setMatrix(cr, clip.matrix);
    // The rectangle is given in the clip's own coordinates and turned with its matrix, so this
    // path also handles a rotated or scaled clip, or one that falls between pixels.
    cairo_rectangle(cr, 0, 0, clip.width, clip.height);
    cairo_clip(cr);
    for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
        const Quad& q = list_.quads[i];
        const ImageSource& img = list_.images[q.image];
        // The inner save undoes one tile's matrix and source; the outer one keeps the clip for the
        // whole run and then drops it.
        cairo_save(cr);
        setMatrix(cr, q.matrix);
        cairo_set_source_surface(cr, subImage(*img.bitmap, q.sx, q.sy, q.sw, q.sh), q.ox, q.oy);
        cairo_pattern_t* p = cairo_get_source(cr);
        cairo_pattern_set_filter(p, filterFor(q.smooth));
        cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
        cairo_paint_with_alpha(cr, std::min(q.alpha, 1.0));
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

void Canvas::drawPath(const PathItem& p) {
    // Tested before cairoOf, so a path off this canvas causes no context to be made and no switch
    // from pixman.
    if (p.bounds.intersect(layers_.back().box).empty()) return;
    render::drawPath(cairoOf(layers_.back()), p, [this](const display::BitmapData& bd) { return image(bd); });
}

// On false no layer was added, and the caller must not call popLayer. On true one popLayer has to
// follow.
bool Canvas::pushLayer(const PixelBox& box, const PixelBox& full) {
    // The layer covers just the part its parent can show. A box from x = 10 to 60 in a parent
    // ending at 40 gives a surface 30 pixels wide, with l.x = 10. Nested layers therefore lie
    // within the ones below.
    PixelBox b = box.intersect(layers_.back().box);
    if (b.empty()) return false;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.x1 - b.x0, b.y1 - b.y0);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;  // out of memory: the object is left out rather than drawn wrong
    }
    // Lets cairo go on drawing in frame coordinates; l.x and l.y do the same for code that writes
    // pixels itself.
    cairo_surface_set_device_offset(s, -b.x0, -b.y0);
    Layer l;
    l.surface = s;
    l.owned = true;
    l.box = b;
    l.full = full;
    l.x = b.x0;
    l.y = b.y0;
    layers_.push_back(l);
    return true;
}

void Canvas::popLayer(BlendMode mode, double alpha, const display::ColorTransform* ct,
                      const std::vector<std::shared_ptr<display::BitmapFilter>>* filters) {
    Layer top = layers_.back();
    layers_.pop_back();
    if (top.cr) cairo_destroy(top.cr);
    if (top.pixman) pixman_image_unref(top.pixman);
    // Drawing still pending in cairo has to reach memory before the loops below read the pixels.
    cairo_surface_flush(top.surface);
    // cairo takes a layer it made and never drew on for clear.
    if (top.pixmanDrew) cairo_surface_mark_dirty(top.surface);
    const PixelBox& lb = top.box;
    int w = lb.x1 - lb.x0, h = lb.y1 - lb.y0;
    auto* base = cairo_image_surface_get_data(top.surface);
    int stride = cairo_image_surface_get_stride(top.surface);
    bool recolour = (ct && !ct->isIdentity()) || (filters && !filters->empty());
    if (recolour) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(base + std::size_t(y) * std::size_t(stride));
            for (int x = 0; x < w; ++x) {
                if (row[x] == 0) continue;  // only what the object drew is recoloured
                // The colour transform and the filters work on straight colours, so each pixel is
                // converted, changed and converted back. The transform comes first, then the
                // filters in list order, each fed with the result of the one before.
                std::uint32_t p = display::unpremultiply(row[x]);
                if (ct && !ct->isIdentity()) p = ct->apply(p);
                if (filters)
                    for (const auto& f : *filters)
                        if (f) p = f->apply(p);
                row[x] = display::premultiply(p);
            }
        }
        // The pixels were changed behind cairo's back, and the layer may serve as a cairo source
        // next.
        cairo_surface_mark_dirty(top.surface);
    }
    Layer& below = layers_.back();
    if (mode == BlendMode::SUBTRACT || mode == BlendMode::INVERT) {
        composePerPixel(below, top, mode, alpha);
    } else {
        cairo_t* dst = cairoOf(below);
        cairo_save(dst);
        // Both surfaces carry their device offsets, so with no matrix a source at 0, 0 lands where
        // the layer was in the frame.
        cairo_identity_matrix(dst);
        bool draw = true;
        if (mode == BlendMode::ALPHA) {
            // Keeping the destination by the object's alpha is limited to the
            // object's extent; elsewhere the background stays as it was.
            PixelBox ink = inkBox(base, stride, w, h);
            // A layer without ink leaves the background alone; without this case DEST_IN would
            // wipe it out, having no source alpha to keep it by.
            if (ink.empty()) {
                draw = false;
            } else {
                // The ink box is in layer pixels and the clip in frame pixels: ink from 2 to 5 in
                // a layer at x0 = 100 clips from 102, 3 wide.
                cairo_rectangle(dst, ink.x0 + lb.x0, ink.y0 + lb.y0, ink.x1 - ink.x0, ink.y1 - ink.y0);
                cairo_clip(dst);
            }
        }
        if (draw) {
            cairo_set_operator(dst, cairoOperator(mode));
            cairo_set_source_surface(dst, top.surface, 0, 0);
            cairo_paint_with_alpha(dst, alpha);
        }
        cairo_restore(dst);
    }
    cairo_surface_destroy(top.surface);
}

// The separable-blend formula with B(cb, cs) = max(0, cb - cs) (subtract)
// or 1 - cb (invert), in premultiplied terms:
//   co = cs*as*(1-ab) + cb*ab*(1-as) + as*ab*B,  ao = as + ab - as*ab.
void Canvas::composePerPixel(Layer& dst, const Layer& src, BlendMode mode, double alpha) {
    cairo_surface_t* dsurf = dst.surface;
    // The same handover as in pixmanOf, done here because the pixels are written without a pixman
    // image.
    if (dst.cairoDrew) {
        cairo_surface_flush(dsurf);
        dst.cairoDrew = false;
    }
    auto* sbase = cairo_image_surface_get_data(src.surface);
    int sstride = cairo_image_surface_get_stride(src.surface);
    auto* dbase = cairo_image_surface_get_data(dsurf);
    int dstride = cairo_image_surface_get_stride(dsurf);
    const PixelBox& box = src.box;
    // No bounds check is needed against the destination, because pushLayer cut the source box to
    // the box of the layer below.
    for (int y = box.y0; y < box.y1; ++y) {
        auto* srow = reinterpret_cast<const std::uint32_t*>(sbase + std::size_t(y - box.y0) * std::size_t(sstride));
        auto* drow = reinterpret_cast<std::uint32_t*>(dbase + std::size_t(y - dst.y) * std::size_t(dstride));
        for (int x = box.x0; x < box.x1; ++x) {
            std::uint32_t s = srow[x - box.x0];
            // An empty source pixel leaves the destination as it is, so INVERT acts just where the
            // object drew.
            if (s == 0) continue;
            std::uint32_t& d = drow[x - dst.x];
            double sa = (s >> 24) / 255.0 * alpha, da = (d >> 24) / 255.0;
            if (sa <= 0) continue;
            double out[3];
            for (int c = 0; c < 3; ++c) {
                // Shifts of 16, 8 and 0 pick red, green and blue out of the 0xAARRGGBB word.
                int shift = 16 - 8 * c;
                double S = ((s >> shift) & 0xFF) / 255.0 * alpha;  // premultiplied by sa
                double D = ((d >> shift) & 0xFF) / 255.0;
                // Dividing by alpha gives the straight colours. sa is above 0 here; for a clear
                // destination cb is set to 0, and its value doesn't matter, as B is multiplied by
                // da.
                double cs = S / sa, cb = da > 0 ? D / da : 0;
                double B = mode == BlendMode::SUBTRACT ? std::max(0.0, cb - cs) : 1.0 - cb;
                // With both pixels opaque the first two terms vanish. A destination of 200 and a
                // source of 80 then give 120 for SUBTRACT, and INVERT gives 255 - 200 = 55.
                out[c] = S * (1 - da) + D * (1 - sa) + sa * da * B;
            }
            double oa = sa + da - sa * da;
            auto q = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            std::uint32_t A = q(oa);
            // Rounding can put a channel one step above the alpha, which a premultiplied pixel
            // must not have, so each channel is held to A.
            std::uint32_t R = std::min(q(out[0]), A), G = std::min(q(out[1]), A), Bc = std::min(q(out[2]), A);
            d = A << 24 | R << 16 | G << 8 | Bc;
        }
    }
    dst.pixmanDrew = true;  // written directly: cairo must be told before it draws here again
}

}  // namespace platform::render
