#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/geom/Point.h"
#include "trelvox/base/Value.h"
#include "trelvox/engine/graphics/fonts/BitmapFont.h"
#include "trelvox/engine/graphics/fonts/TextLayout.h"
#include "trelvox/models/Font.h"
#include "trelvox/models/ViewSettings.h"

namespace trelvox::engine::graphics::fonts {

// A text in a bitmap font as one display object: rows broken at the field
// width, an optional background, and the glyphs as tiles in up to three
// tinted layers (outline, shadow, characters). Every setter that changes
// the picture lays the label out again at once; setting a value it already
// has costs nothing. The position is kept in scene units relative to the
// parent's anchor, which the label shares with its parent.
class Label : public platform::display::Sprite, public models::EngineScaleUpdateListener, public base::Object {
public:
    // Without a font the built-in one is used.
    explicit Label(std::shared_ptr<BitmapFont> font = nullptr);

    std::string typeName() const override { return "Label"; }

    double labelX = 0;
    double labelY = 0;
    std::shared_ptr<const platform::geom::Point> cacheParentAnchor;

    const std::string& get_text() const { return text_; }
    // "\n" written as a backslash and an "n" is a line break.
    const std::string& set_text(const std::string& value);
    bool get_background() const { return background_; }
    void set_background(bool v);
    int32_t get_backgroundColor() const { return backgroundColor_; }
    void set_backgroundColor(int32_t v);
    bool get_shadow() const { return shadow_; }
    void set_shadow(bool v);
    int32_t get_shadowColor() const { return shadowColor_; }
    void set_shadowColor(int32_t v);
    int32_t get_padding() const { return padding_; }
    void set_padding(int32_t v);
    int32_t get_color() const { return color_; }
    void set_color(int32_t v);
    bool get_useColor() const { return useColor_; }
    void set_useColor(bool v);
    int32_t get_alignment() const { return alignment_; }
    void set_alignment(int32_t v);
    bool get_multiLine() const { return multiLine_; }
    void set_multiLine(bool v);
    bool get_outline() const { return outline_; }
    void set_outline(bool v);
    int32_t get_outlineColor() const { return outlineColor_; }
    void set_outlineColor(int32_t v);
    const std::shared_ptr<BitmapFont>& get_font() const { return font_; }
    void set_font(std::shared_ptr<BitmapFont> v);
    const std::shared_ptr<models::Font>& get_trelvoxFont() const { return trelvoxFont_; }
    void set_trelvoxFont(std::shared_ptr<models::Font> v);
    int32_t get_lineSpacing() const { return lineSpacing_; }
    // Stores the distance; returns what was given.
    int32_t set_lineSpacing(int32_t v);
    double get_fontScale() const { return fontScale_; }
    double set_fontScale(double v);
    int32_t get_letterSpacing() const { return letterSpacing_; }
    int32_t set_letterSpacing(int32_t v);
    bool get_autoUpperCase() const { return autoUpperCase_; }
    bool set_autoUpperCase(bool v);
    bool get_wordWrap() const { return wordWrap_; }
    bool set_wordWrap(bool v);
    bool get_fixedWidth() const { return fixedWidth_; }
    bool set_fixedWidth(bool v);
    double get_labelX() const { return labelX; }
    double set_labelX(double v);
    double get_labelY() const { return labelY; }
    double set_labelY(double v);

    int32_t fieldWidth() const { return fieldWidth_; }
    // Zero or less stores 1; returns what is stored.
    int32_t setWidth(int32_t w);
    void setAlpha(double a);
    double getAlpha() const { return alpha_; }
    bool pendingTextChange() const { return pending_; }

    // The layout; nothing while the label has no font (it stays pending).
    void updateBitmapData();
    void update();
    void updatePosition();
    void updateScale(const models::ViewSettings& view) override;
    void updateScale();
    void destroy();

    // The rows of the last layout and the label's size.
    const TextRows& rows() const { return rows_; }
    int32_t labelWidth() const { return width_; }
    int32_t labelHeight() const { return height_; }
    const std::shared_ptr<platform::display::Tilemap>& characterTilemap() const { return characterTilemap_; }
    const std::shared_ptr<platform::display::Tilemap>& shadowTilemap() const { return shadowTilemap_; }
    const std::shared_ptr<platform::display::Tilemap>& outlineTilemap() const { return outlineTilemap_; }

    // Tints a display object: each colour channel becomes the colour's
    // channel times the pixel's luminance.
    static void tint(platform::display::DisplayObject& target, int32_t color);

private:
    void layOut();
    // Stores a different value and lays out; true when it was different.
    template <class T>
    bool change(T& field, T value);
    std::shared_ptr<platform::display::Tilemap> makeLayer();

    std::shared_ptr<models::Font> trelvoxFont_;
    std::shared_ptr<BitmapFont> font_;
    std::string text_;
    int32_t color_ = 0;
    bool useColor_ = true;
    bool outline_ = false;
    int32_t outlineColor_ = 0;
    bool shadow_ = false;
    int32_t shadowColor_ = 0;
    bool background_ = false;
    int32_t backgroundColor_ = 0xFFFFFF;
    int32_t alignment_ = TextAlign::LEFT;
    int32_t padding_ = 0;
    int32_t lineSpacing_ = 0;
    int32_t letterSpacing_ = 0;
    double fontScale_ = 1.0;
    bool autoUpperCase_ = false;
    bool wordWrap_ = true;
    bool fixedWidth_ = true;
    bool pending_ = false;
    int32_t fieldWidth_ = 1;
    bool multiLine_ = false;
    double alpha_ = 1.0;
    std::shared_ptr<platform::display::Tilemap> shadowTilemap_;
    std::shared_ptr<platform::display::Tilemap> outlineTilemap_;
    std::shared_ptr<platform::display::Tilemap> characterTilemap_;
    TextRows rows_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

}  // namespace trelvox::engine::graphics::fonts
