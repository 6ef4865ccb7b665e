#pragma once

#include <cstdint>
#include <memory>
#include <string>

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

namespace trelvox::graphics {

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

    static int32_t toARGB(int32_t rgb, int32_t alpha);

private:
    // The camera applies to drawing for an actor that is not on the HUD.
    bool followsCamera() const;
    void lineStyleFromStroke();
    void beginSolidFill();
    void rectangle(double px, double py, double w, double h);
    void roundRectangle(double px, double py, double w, double h, double arc);
    void circle(double px, double py, double r);
    // The actor's top-left corner as drawn, in scene pixels.
    platform::geom::Point actorOrigin() const;
};

}  // namespace trelvox::graphics
