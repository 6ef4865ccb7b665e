/*
 * Turns the art a source file names, one SVG or a PNG for each scale, into bitmaps of whole cells
 * at a wanted scale. Loading keeps the path inside the source folder, fills palette colours into
 * SVG text before parsing it, and settles one size in unscaled units. Sheets are then drawn cell
 * by cell from the SVG, or taken from the PNG of that scale once its size proves right; a frame
 * strip is built from sheets of one cell. Problems go to fail on the node that named the art, and
 * the code after such a call counts on it not returning.
 */
#include "compiler/Art.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>

#include "compiler/Timings.h"

namespace compiler {

namespace fs = std::filesystem;

namespace {

// The names are also what replaces {scale} in PNG file names and what keys the loaded images, so
// "1.5x" reads hero-1.5x.png.
const Scale kScales[] = {{"1x", 1.0}, {"1.5x", 1.5}, {"2x", 2.0}, {"3x", 3.0}, {"4x", 4.0}};

// Only the end of s is lowered, so tail must be given in lower case: "Hero.PNG" matches ".png".
// The cast matters because tolower is undefined for negative char values.
bool endsWith(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    std::string end = s.substr(s.size() - tail.size());
    for (auto& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == tail;
}

// Replaces every {scale}, 7 characters long, and searches on behind the inserted name:
// "{scale}/hero-{scale}.png" at 2x gives "2x/hero-2x.png".
std::string replaceScale(const std::string& pattern, const std::string& scale) {
    std::string out = pattern;
    for (auto at = out.find("{scale}"); at != std::string::npos; at = out.find("{scale}", at + scale.size()))
        out.replace(at, 7, scale);
    return out;
}

// Takes doubles so that callers can pass sizes not yet rounded or too large for an int. The
// negated test also refuses NaN, which would slip through w < 1.
void checkSize(const Node& at, const std::string& shown, double w, double h) {
    if (!(w >= 1 && h >= 1))
        at.fail(shown + " has no size of its own (an SVG needs a width and a height of at least 1 pixel)");
    if (w > kMaxImageSide || h > kMaxImageSide)
        at.fail(shown + " is too large (" + std::to_string(int64_t(w)) + " by " + std::to_string(int64_t(h)) +
                ", at most " + std::to_string(kMaxImageSide) + " on a side)");
}

// Cairo's premultiplied pixels to our straight ARGB.
BitmapData fromSurface(cairo_surface_t* surface) {
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    BitmapData out(w, h, true, 0);
    std::uint32_t* px = out.mutablePixels();
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, since Cairo may pad them beyond w pixels.
        auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x], a = p >> 24;
            std::uint32_t straight = 0;
            if (a != 0) {
                // Undoes the premultiplication, rounding to nearest: a stored 64 under alpha 128
                // gives (16320 + 64) / 128 = 128. At alpha 255 the value comes back unchanged, and
                // alpha 0 is kept out by the test above because it would divide by zero.
                auto un = [&](int shift) { return ((((p >> shift) & 0xFF) * 255 + a / 2) / a) & 0xFF; };
                straight = (a << 24) | (un(16) << 16) | (un(8) << 8) | un(0);
            }
            px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = straight;
        }
    }
    return out;
}

bool paletteNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

// Uses the same characters as applyPalette reads after "var(--", so a name accepted here can be
// referred to in an SVG.
bool isPaletteName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), paletteNameChar);
}

// Copies the text between references and puts each colour in place of its whole var(...). In
// fill="var(--sky)" the reference starts at 6, the name spans 12 to 14, the bracket is at 15 and
// copying resumes at 16. The search runs over the original text, so a colour that itself holds
// "var(" is not expanded again.
std::string applyPalette(const std::string& svg, const Palette* palette, const std::string& shown, const Node& at) {
    static const std::string opening = "var(";
    std::string out;
    std::size_t from = 0;
    for (std::size_t ref = svg.find(opening); ref != std::string::npos; ref = svg.find(opening, from)) {
        // Counts the line breaks before the reference, so lines start at 1; the work is done only
        // when an error needs it.
        auto line = [&] {
            return std::to_string(1 + std::count(svg.begin(), svg.begin() + std::ptrdiff_t(ref), '\n'));
        };
        std::size_t p = ref + opening.size();
        while (p < svg.size() && (svg[p] == ' ' || svg[p] == '\t')) ++p;
        // This may point past the end of the text, but then the "--" comparison fails and the
        // error below comes before substr uses it.
        std::size_t nameStart = p + 2;
        std::size_t q = nameStart;
        if (svg.compare(p, 2, "--") == 0)
            while (q < svg.size() && paletteNameChar(svg[q])) ++q;
        std::size_t close = q;
        while (close < svg.size() && (svg[close] == ' ' || svg[close] == '\t')) ++close;
        // The bracket must follow the name, apart from spaces and tabs, so a fallback such as
        // var(--sky, red) is refused.
        if (svg.compare(p, 2, "--") != 0 || q == nameStart || close >= svg.size() || svg[close] != ')')
            at.fail(shown + ":" + line() + ": a palette colour is written \"var(--name)\"");
        std::string name = svg.substr(nameStart, q - nameStart);
        if (!palette)
            at.fail(shown + ":" + line() + ": names the palette colour \"" + name +
                    "\", but the game has no palette (game.json: \"palette\")");
        auto found = palette->colours.find(name);
        if (found == palette->colours.end())
            at.fail(shown + ":" + line() + ": the palette " + palette->shown + " has no colour \"" + name + "\"");
        out.append(svg, from, ref - from);
        out += found->second;
        from = close + 1;
    }
    // A replaced reference leaves from beyond 0, so 0 means there was none and the text goes back
    // unchanged.
    if (from == 0) return svg;
    out.append(svg, from, std::string::npos);
    return out;
}

// Matches the exact name and gives null for an unknown one. The pointer leads into the static
// table, so it stays valid and is not the caller's to free.
const Scale* scaleNamed(const std::string& name) {
    for (const Scale& s : kScales)
        if (s.name == name) return &s;
    return nullptr;
}

// Cuts off the fraction: 5 units at 1.5 give 7 pixels, not 8. Sheets and strips both size cells
// through this, which keeps them in agreement.
int scaledPixels(int units, double factor) { return int(double(units) * factor); }

// For messages, so errors are not reported: when no relative form exists, the path is shown as it
// was given.
std::string shownPath(const fs::path& file, const fs::path& sourceDir) {
    std::error_code ec;
    auto rel = fs::weakly_canonical(file, ec).lexically_relative(fs::weakly_canonical(sourceDir, ec));
    return rel.empty() ? file.generic_string() : rel.generic_string();
}

fs::path resolveSourcePath(const Node& at, const std::string& text, const fs::path& sourceDir) {
    fs::path rel(text);
    if (text.empty()) at.fail("must name a file");
    // The system would read the name only up to the NUL: another file.
    if (text.find('\0') != std::string::npos) at.fail("must not hold a NUL character");
    if (rel.is_absolute()) at.fail("must be a path relative to its source file, not an absolute one");
    // Links are followed first, so that none leads out of the source folder.
    std::error_code ec;
    // The weak form accepts a file that does not exist; a missing file is left for the reading
    // step to report.
    fs::path full = fs::weakly_canonical(at.file().folder() / rel, ec);
    fs::path root = fs::weakly_canonical(sourceDir, ec);
    // Compared by path parts, not as text: with the root /src, the file /src-old/a.png becomes
    // ../src-old/a.png and is refused, though its text starts with the root's.
    fs::path inside = full.lexically_relative(root);
    if (ec || inside.empty() || *inside.begin() == "..") at.fail("must name a file inside the source folder");
    return full;
}

fs::path resolveSourcePath(const Node& path, const fs::path& sourceDir) {
    return resolveSourcePath(path, path.asNonEmptyString(), sourceDir);
}

Art::~Art() {
    if (svg_) g_object_unref(static_cast<RsvgHandle*>(svg_));
}

std::shared_ptr<const Art> Art::load(const Node& path, const fs::path& sourceDir, const std::vector<Scale>& scales,
                                     const Palette* palette) {
    Timed timed(Phase::ArtDrawing);
    const std::string& text = path.asNonEmptyString();
    std::shared_ptr<Art> art(new Art());
    if (endsWith(text, ".svg")) {
        fs::path file = resolveSourcePath(path, sourceDir);
        art->shown_ = shownPath(file, sourceDir);
        std::vector<std::uint8_t> bytes;
        try {
            bytes = readSourceBytes(file, art->shown_, SourceFile::kMaxBytes);
        } catch (const CompileError& e) {
            // Raised again on the node that names the file, so the error points at the source line
            // to change.
            path.fail(e.what());
        }
        std::string text = applyPalette(std::string(bytes.begin(), bytes.end()), palette, art->shown_, path);
        GError* error = nullptr;
        // From memory, without a base file: the SVG cannot pull in other files.
        RsvgHandle* handle =
            rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
        if (!handle) {
            std::string why = error ? error->message : "unknown reason";
            if (error) g_error_free(error);
            path.fail(art->shown_ + " is not a readable SVG: " + why);
        }
        // Handed over at once, so the destructor releases the handle if the size check below
        // fails.
        art->svg_ = handle;
        // Must be set before the size is asked for: at 96 dots per inch, a width of 1in becomes 96
        // pixels.
        rsvg_handle_set_dpi(handle, 96);
        double w = 0, h = 0;
        // An SVG without a size in fixed units gives false; zeros make checkSize refuse it.
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) w = h = 0;
        checkSize(path, art->shown_, w, h);
        art->svgWidth_ = w;
        art->svgHeight_ = h;
        // The rounded size serves the whole-cell sums, while the exact one is kept for drawing:
        // 31.6 wide counts as 32 units and is stretched to fill them.
        art->width_ = int(std::lround(w));
        art->height_ = int(std::lround(h));
        return art;
    }
    if (!endsWith(text, ".png")) path.fail("art must be an .svg file or .png files");
    if (text.find("{scale}") == std::string::npos)
        path.fail("a PNG source names one file per scale with {scale} in its name, such as \"hero-{scale}.png\"");
    art->shown_ = text;
    const Scale* smallest = nullptr;
    for (const Scale& s : scales) {
        // The path is checked after the scale is filled in, so each image is held to the source
        // folder by itself.
        fs::path file = resolveSourcePath(path, replaceScale(text, s.name), sourceDir);
        std::string shown = shownPath(file, sourceDir);
        std::vector<std::uint8_t> bytes;
        try {
            bytes = readSourceBytes(file, shown, SourceFile::kMaxBytes);
        } catch (const CompileError& e) {
            path.fail(std::string(e.what()) + " (the " + s.name + " image)");
        }
        std::shared_ptr<BitmapData> img;
        try {
            img = BitmapData::decodePng(bytes, shown);
        } catch (const platform::display::ImageError& e) {
            path.fail(shown + " is not a readable PNG: " + e.what());
        }
        checkSize(path, shown, img->width(), img->height());
        art->pngs_[s.name] = img;
        if (!smallest || s.factor < smallest->factor) smallest = &s;
    }
    if (smallest) {
        // The unscaled size comes from the image with the lowest factor: 48 pixels at 1.5x make 32
        // units. The other images are not compared here; sheet checks the one it uses.
        auto& img = *art->pngs_[smallest->name];
        art->width_ = int(std::lround(img.width() / smallest->factor));
        art->height_ = int(std::lround(img.height() / smallest->factor));
    }
    return art;
}

BitmapData Art::sheet(const Scale& scale, int across, int down, const Node& at) const {
    Timed timed(Phase::ArtDrawing);
    if (across < 1 || down < 1) at.fail("a sheet needs at least one cell across and down");
    // Multiplied in 64 bits, as two large counts would overflow an int before the limit could
    // refuse them.
    if (std::int64_t(across) * down > kMaxCells)
        at.fail("a sheet of " + std::to_string(across) + " by " + std::to_string(down) + " cells is more than " +
                std::to_string(kMaxCells));
    if (width_ % across != 0)
        at.fail(shown_ + " is " + std::to_string(width_) + " wide, which is not " + std::to_string(across) +
                " whole cells across");
    if (height_ % down != 0)
        at.fail(shown_ + " is " + std::to_string(height_) + " high, which is not " + std::to_string(down) +
                " whole cells down");
    int cellW = width_ / across, cellH = height_ / down;
    // Each cell is scaled first and the sheet summed from cells, so all have the same whole size:
    // two cells of 5 units at 1.5x make 14 pixels, not 15.
    int cw = scaledPixels(cellW, scale.factor), ch = scaledPixels(cellH, scale.factor);
    int outW = cw * across, outH = ch * down;
    if (!svg_) {
        auto it = pngs_.find(scale.name);
        if (it == pngs_.end()) at.fail(shown_ + " has no image for the scale " + scale.name);
        const BitmapData& img = *it->second;
        if (img.width() != outW || img.height() != outH)
            at.fail("the " + scale.name + " image of " + shown_ + " is " + std::to_string(img.width()) + " by " +
                    std::to_string(img.height()) + " pixels; it must be " + std::to_string(outW) + " by " +
                    std::to_string(outH));
        return img;
    }
    checkSize(at, shown_, outW, outH);
    // One handle draws on one thread at a time; another art draws meanwhile.
    std::lock_guard<std::mutex> drawing(drawing_);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outW, outH);
    cairo_t* cr = cairo_create(surface);
    auto* handle = static_cast<RsvgHandle*>(svg_);
    double unitW = svgWidth_ / across, unitH = svgHeight_ / down;
    std::string failure;
    for (int row = 0; row < down && failure.empty(); ++row) {
        for (int col = 0; col < across && failure.empty(); ++col) {
            cairo_save(cr);
            // The clip stops art that reaches over a cell's edge from spilling into its
            // neighbours; save and restore keep clip and transform from piling up over the cells.
            cairo_rectangle(cr, col * cw, row * ch, cw, ch);
            cairo_clip(cr);
            cairo_translate(cr, col * cw, row * ch);
            // Scales by the cell's real pixels, not the nominal factor: 5 units in 7 pixels use
            // 1.4, so the art fills its cell exactly.
            cairo_scale(cr, cw / unitW, ch / unitH);
            // Shifts the whole document so that this cell's corner lands on the origin: with 64
            // units in two columns, column 1 starts at -32.
            RsvgRectangle viewport{-col * unitW, -row * unitH, svgWidth_, svgHeight_};
            GError* error = nullptr;
            if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
                // Kept as text instead of failing here, so that the context and the surface are
                // released first.
                failure = error ? error->message : "unknown reason";
                if (error) g_error_free(error);
            }
            cairo_restore(cr);
        }
    }
    cairo_destroy(cr);
    BitmapData out = failure.empty() ? fromSurface(surface) : BitmapData(0, 0);
    cairo_surface_destroy(surface);
    if (!failure.empty()) at.fail(shown_ + " cannot be drawn: " + failure);
    return out;
}

BitmapData frameStrip(const std::vector<std::shared_ptr<const Art>>& frames, const Scale& scale, const Node& at) {
    Timed timed(Phase::ArtDrawing);
    if (frames.empty()) at.fail("needs at least one frame");
    int w = frames[0]->width(), h = frames[0]->height();
    // Sizes are compared in unscaled units, so equal frames also scale to equal cells.
    for (auto& f : frames)
        if (f->width() != w || f->height() != h)
            at.fail("every frame must have the size of the first (" + std::to_string(w) + " by " + std::to_string(h) +
                    "); " + f->shownName() + " is " + std::to_string(f->width()) + " by " +
                    std::to_string(f->height()));
    int cw = scaledPixels(w, scale.factor), ch = scaledPixels(h, scale.factor);
    // The width is multiplied as double and checked before the int product below, which could
    // otherwise overflow.
    checkSize(at, frames[0]->shownName(), double(cw) * double(frames.size()), ch);
    BitmapData strip(cw * int(frames.size()), ch, true, 0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Drawn as a sheet of one cell, so it measures exactly cw by ch; three frames 64 pixels
        // wide land at 0, 64 and 128.
        BitmapData one = frames[i]->sheet(scale, 1, 1, at);
        strip.copyPixels(one, one.rect(), {double(i) * cw, 0});
    }
    return strip;
}

}  // namespace compiler
