/*
 * Turns a text and its style settings into tile layers on a sprite. Setters store a value and,
 * when it changes the picture, go through layOut, which marks the label pending and runs
 * updateBitmapData. That breaks the text into rows with breakText, works out the label's size,
 * draws the background and renders the rows into freshly made layers. The order matters, since
 * makeLayer reads the size and the font's tileset. Without a font the label stays pending, and
 * update tries again while it is.
 */
#include "trelvox/engine/graphics/fonts/Label.h"

#include <cmath>

#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/fonts/DefaultFontGenerator.h"
#include "trelvox/utils/ColorMatrix.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::engine::graphics::fonts {

using engine::Engine;

namespace {

// The four characters a, backslash, n, b become three: a, newline, b. A backslash before any other
// character, or at the very end, is kept.
std::string withLineBreaks(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

// NaN differs from everything, itself included.
bool differs(double a, double b) { return !(a == b); }

}  // namespace

Label::Label(std::shared_ptr<BitmapFont> font) : cacheParentAnchor(utils::Utils::zero), font_(std::move(font)) {
    if (!font_) font_ = DefaultFontGenerator::generateAndStoreDefaultFont();
    setCacheAsBitmap(true);
    // Even the empty text lays out as one empty row, so a new label already has the height of a
    // line and a character layer.
    layOut();
}

void Label::layOut() {
    // Set before the layout because updateBitmapData returns early without a font; the flag then
    // survives for update to act on.
    pending_ = true;
    updateBitmapData();
}

const std::string& Label::set_text(const std::string& value) {
    std::string text = withLineBreaks(value);
    if (autoUpperCase_) text = upperCaseKeepingEscapes(text);
    // The comparison comes after the conversions, so a text that differs only in how its line
    // breaks are written, or in case while upper-casing is on, costs no layout.
    if (text == text_) return text_;
    text_ = std::move(text);
    layOut();
    return text_;
}

// For the font the comparison is of pointers: another font object lays out again even if its
// glyphs are equal.
template <class T>
bool Label::change(T& field, T value) {
    if (field == value) return false;
    field = value;
    layOut();
    return true;
}

void Label::set_background(bool v) { change(background_, v); }
void Label::set_shadowColor(int32_t v) { change(shadowColor_, v); }
void Label::set_padding(int32_t v) { change(padding_, v); }
void Label::set_color(int32_t v) { change(color_, v); }
void Label::set_useColor(bool v) { change(useColor_, v); }
void Label::set_alignment(int32_t v) { change(alignment_, v); }
void Label::set_multiLine(bool v) { change(multiLine_, v); }
void Label::set_outlineColor(int32_t v) { change(outlineColor_, v); }

void Label::set_backgroundColor(int32_t v) {
    if (v == backgroundColor_) return;
    backgroundColor_ = v;
    // An undrawn background needs no layout; the stored colour is picked up when set_background
    // turns it on.
    if (background_) layOut();
}

// Shadow and outline exclude each other: changing one clears the other, so at most one of their
// layers is made in a layout.
void Label::set_shadow(bool v) {
    if (v == shadow_) return;
    shadow_ = v;
    outline_ = false;
    layOut();
}

void Label::set_outline(bool v) {
    if (v == outline_) return;
    outline_ = v;
    shadow_ = false;
    layOut();
}

void Label::set_font(std::shared_ptr<BitmapFont> v) { change(font_, std::move(v)); }

void Label::set_trelvoxFont(std::shared_ptr<models::Font> v) {
    if (!v || v == trelvoxFont_) return;
    // The resource is kept beside the font taken from it, so that updateScale can ask it for its
    // glyphs again.
    trelvoxFont_ = std::move(v);
    set_font(glyphFontOf(*trelvoxFont_));
}

int32_t Label::set_lineSpacing(int32_t v) {
    // Given -4 this stores 4 and returns -4. INT32_MIN has no positive counterpart in 32 bits, so
    // std::abs on it would overflow; it becomes INT32_MAX instead.
    change(lineSpacing_, v == INT32_MIN ? INT32_MAX : std::abs(v));
    return v;
}

double Label::set_fontScale(double v) {
    const double stored = std::abs(v);
    if (differs(stored, fontScale_)) {
        fontScale_ = stored;
        layOut();
    }
    return v;
}

int32_t Label::set_letterSpacing(int32_t v) {
    change(letterSpacing_, v);
    return letterSpacing_;
}

bool Label::set_autoUpperCase(bool v) {
    if (v == autoUpperCase_) return v;
    autoUpperCase_ = v;
    // Passing the label's own text is fine, as set_text builds a new string before it assigns.
    // Turning the option off leaves the capitals, because the earlier spelling is not kept.
    if (v) set_text(text_);
    return autoUpperCase_;
}

bool Label::set_wordWrap(bool v) {
    change(wordWrap_, v);
    return wordWrap_;
}

bool Label::set_fixedWidth(bool v) {
    change(fixedWidth_, v);
    return fixedWidth_;
}

int32_t Label::setWidth(int32_t w) {
    change(fieldWidth_, w <= 0 ? 1 : w);
    return fieldWidth_;
}

void Label::setAlpha(double a) {
    if (!differs(a, alpha_)) return;
    alpha_ = a;
    layOut();
}

double Label::set_labelX(double v) {
    labelX = v;
    setX(v * Engine::SCALE);
    return v;
}

double Label::set_labelY(double v) {
    labelY = v;
    setY(v * Engine::SCALE);
    return v;
}

void Label::update() {
    if (pending_) updateBitmapData();
}

void Label::updatePosition() {
    // Without an anchor this is a temporary point, kept alive by the reference. With labelX 10, a
    // scale of 2 and an anchor at x 5, the sprite goes to 15.
    const platform::geom::Point& anchor = cacheParentAnchor ? *cacheParentAnchor : platform::geom::Point{};
    setX(labelX * Engine::SCALE - anchor.x);
    setY(labelY * Engine::SCALE - anchor.y);
}

void Label::updateScale(const models::ViewSettings&) { updateScale(); }

void Label::updateScale() {
    updatePosition();
    // The resource may now answer with another font; set_font lays out only if the pointer
    // differs.
    if (trelvoxFont_) set_font(glyphFontOf(*trelvoxFont_));
}

// With the font gone, updateBitmapData returns at once, so a setter called later only stores its
// value and leaves the label pending.
void Label::destroy() {
    font_.reset();
    trelvoxFont_.reset();
    removeChildren();
    shadowTilemap_.reset();
    outlineTilemap_.reset();
    characterTilemap_.reset();
}

void Label::tint(platform::display::DisplayObject& target, int32_t color) {
    utils::ColorMatrix matrix;
    matrix.colorize(color, 1);
    target.setFilters({matrix.getFilter()});
}

// The layer takes width_ and height_ as they stand, so both must be computed first. Layers are
// added as children in drawing order, later ones on top.
std::shared_ptr<platform::display::Tilemap> Label::makeLayer() {
    auto map =
        std::make_shared<platform::display::Tilemap>(width_, height_, font_->getTileset(), engine::Config::antialias);
    addChild(map);
    return map;
}

void Label::updateBitmapData() {
    if (!font_) return;
    TextLayoutOptions options;
    options.fieldWidth = fieldWidth_;
    options.fixedWidth = fixedWidth_;
    options.wordWrap = wordWrap_;
    options.multiLine = multiLine_;
    options.letterSpacing = letterSpacing_;
    options.fontScale = fontScale_;
    rows_ = breakText(*font_, text_, options);

    const int32_t fontHeight = font_->getFontHeight();
    const auto n = int32_t(rows_.rows.size());
    const int32_t p = padding_;
    const int32_t outlineExtra = outline_ ? 2 : 0;
    width_ = rows_.maxWidth + 2 * p + outlineExtra;
    // Rows times font height is multiplied in 64 bits so that a long text cannot overflow before
    // scaling. The outline's 2 pixels are not scaled.
    const double glyphHeight = double(int64_t(n) * fontHeight) * fontScale_ + (shadow_ ? 1 : 0) + outlineExtra;
    // Two rows of a 7 pixel font at scale 1 with an outline give 16; padding 3 makes it 22 and one
    // gap of line spacing 4 makes it 26. Line spacing is not scaled, and the gaps number one less
    // than the rows.
    height_ = int32_t(std::floor(std::max(1.0, glyphHeight) + 2 * p)) + (n > 0 ? (n - 1) * lineSpacing_ : 0);

    platform::display::Graphics& g = graphics();
    g.clear();
    if (background_) {
        g.beginFill(uint32_t(backgroundColor_), alpha_);
        g.drawRect(0, 0, width_, height_);
        g.endFill();
    }
    // The old layers have the old size and perhaps another tileset, so they are replaced rather
    // than reused.
    removeChildren();
    if (outline_) {
        outlineTilemap_ = makeLayer();
        tint(*outlineTilemap_, outlineColor_);
    }
    if (shadow_) {
        shadowTilemap_ = makeLayer();
        tint(*shadowTilemap_, shadowColor_);
    }
    characterTilemap_ = makeLayer();
    if (useColor_) tint(*characterTilemap_, color_);

    // The scaled font height is floored so rows start on whole pixels: 7 at scale 1.5 is 10.5,
    // hence 10, and line spacing 4 makes the pitch 14.
    const int32_t pitch = int32_t(std::floor(fontScale_ * fontHeight)) + lineSpacing_;
    for (int32_t i = 0; i < n; ++i) {
        const std::string& row = rows_.rows[std::size_t(i)];
        // Rows align within the text block, which is the field unless a
        // row is wider, so no row starts outside the label.
        const int32_t x0 = p + alignRow(alignment_, rows_.maxWidth, rows_.widths[std::size_t(i)]);
        const int32_t y0 = p + i * pitch;
        int32_t o = 0;
        // Nine copies at offsets 0 to 2 both ways, with the characters drawn over the middle one
        // at offset 1, leave a border one pixel wide. This is where the 2 extra pixels of the size
        // go.
        if (outline_) {
            for (int32_t dy = 0; dy < 3; ++dy)
                for (int32_t dx = 0; dx < 3; ++dx)
                    font_->render(*outlineTilemap_, row, alpha_, x0 + dx, y0 + dy, letterSpacing_, fontScale_);
            o = 1;
        }
        if (shadow_) font_->render(*shadowTilemap_, row, alpha_, x0 + o + 1, y0 + o + 1, letterSpacing_, fontScale_);
        font_->render(*characterTilemap_, row, alpha_, x0 + o, y0 + o, letterSpacing_, fontScale_);
    }
    pending_ = false;
}

}  // namespace trelvox::engine::graphics::fonts
