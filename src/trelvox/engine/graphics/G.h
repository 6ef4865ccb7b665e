#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "trelvox/base/Value.h"
#include "trelvox/models/Font.h"

namespace trelvox::engine {
class Actor;
}

namespace trelvox::engine::graphics {

// A text drawn once into an image, kept while it keeps being drawn.
struct TemporaryImage {
    int32_t lifetime = 0;
    platform::display::BitmapDataPtr img;
};

// The drawing context of draw listeners: shapes and images in scene pixels,
// scaled by scaleX and scaleY and moved by the translation, which follows
// the actor drawn for (and the camera, unless that actor is on the HUD).
// Every operation draws on `graphics`, which the Engine points at a layer's
// overlay or at the transition layer before each listener.
class G : public base::Object {
public:
    G();

    std::string typeName() const override { return "G"; }

    std::shared_ptr<models::Font> defaultFont;
    platform::display::Graphics* graphics = nullptr;
    double x = 0;
    double y = 0;
    double scaleX;
    double scaleY;
    double alpha = 1;
    int32_t strokeSize = 0;
    int32_t fillColor = 0;
    int32_t strokeColor = 0;
    std::shared_ptr<models::Font> font;
    platform::geom::Matrix mtx;
    platform::geom::Rectangle rect;
    platform::geom::Rectangle rect2;
    platform::geom::Point point;
    platform::geom::Point point2;
    bool drawPoly = false;
    int32_t pointCounter = 0;
    double firstX = 0;
    double firstY = 0;
    bool drawActor = false;
    std::shared_ptr<engine::Actor> actor;

    void resetGraphicsSettings();
    void startGraphics();
    void endGraphics();

    void translate(double dx, double dy);
    void moveTo(double px, double py);
    void translateToScreen();
    void translateToActor(std::shared_ptr<engine::Actor> a);

    void drawLine(double x1, double y1, double x2, double y2);
    void fillPixel(double px, double py);
    void drawRect(double px, double py, double w, double h);
    void fillRect(double px, double py, double w, double h);
    void drawRoundRect(double px, double py, double w, double h, double arc);
    void fillRoundRect(double px, double py, double w, double h, double arc);
    void drawCircle(double px, double py, double r);
    void fillCircle(double px, double py, double r);

    void beginFillPolygon();
    void beginDrawPolygon();
    void addPointToPolygon(double px, double py);
    void endDrawingPolygon();

    // Angle in radians, about the image's top-left corner.
    void drawImage(const platform::display::BitmapDataPtr& img, double px, double py, double angle = 0);

    // ---- text ----
    // None, or the current font, changes nothing.
    void setFont(std::shared_ptr<models::Font> f);
    void resetFont();
    // Top-left corner at (x, y) in caller units. Each text is drawn into an
    // image once and the image is reused while it is drawn at least once
    // every five frames.
    void drawString(const std::string& text, double px, double py);
    static std::string getCacheKey(const std::string& text, const models::Font& font, double alpha);
    // Ages the cache by one rendered frame; images unused for five frames go.
    static void visitStringCache();
    static void resetStatics() {}

    // The cache is bounded: past either limit the images drawn longest ago
    // go first, and a text too large for the whole budget is not kept. A
    // text too large for any image is traced and not drawn.
    static constexpr std::size_t kMaxCachedStrings = 512;
    static constexpr std::size_t kMaxCachedPixels = std::size_t(4) << 20;
    static inline std::unordered_map<std::string, TemporaryImage> drawnStringCache;
    static inline std::vector<std::string> drawnStringCacheKeys;
    static inline std::size_t drawnStringCachePixels = 0;

    static int32_t toARGB(int32_t rgb, int32_t alpha);

private:
    // The camera applies to drawing for an actor that is not on the HUD.
    bool followsCamera() const;
    void lineStyleFromStroke();
    void beginSolidFill();
    void rectangle(double px, double py, double w, double h);
    void roundRectangle(double px, double py, double w, double h, double arc);
    void circle(double px, double py, double r);
    // Takes the key's entry out of the cache; `slot` is its place in the key list.
    static void removeCached(std::size_t slot);
    // Makes room for an image of `pixels` pixels.
    static void evictFor(std::size_t pixels);
    // The actor's top-left corner as drawn, in scene pixels.
    platform::geom::Point actorOrigin() const;
};

}  // namespace trelvox::engine::graphics
