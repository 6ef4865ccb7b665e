/*
 * Draws shapes, images and text onto the current graphics target, turning caller units into target
 * pixels by scale, translation and camera. Shape calls run between startGraphics and endGraphics,
 * which shift x and y by the camera and back, while images and text work out a shifted point of
 * their own. Polygons spread that pair over several calls: begin, add points, end. Text is
 * rendered into images held in a static cache shared by all instances, which visitStringCache ages
 * and evictFor keeps within its limits.
 */
#include "trelvox/engine/graphics/G.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "trelvox/base/Trace.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/fonts/DefaultFontGenerator.h"

namespace trelvox::engine::graphics {

using engine::Engine;
using platform::display::BitmapData;

namespace {

int32_t whole(double v) { return base::truncateToInt(v); }

}  // namespace

G::G()
    : defaultFont(std::make_shared<models::Font>(-1, 0, "", true)),
      scaleX(Engine::SCALE),
      scaleY(Engine::SCALE),
      font(defaultFont) {}

// Unsigned arithmetic lets an alpha of 128 or more reach the top bit without signed overflow: 255
// over black gives 0xFF000000. The alpha is added, not masked in, so the top byte of rgb has to be
// zero.
int32_t G::toARGB(int32_t rgb, int32_t a) { return int32_t(uint32_t(rgb) + uint32_t(a) * 0x1000000u); }

// Drawing for an actor with none set counts as scene drawing, so the camera still applies.
bool G::followsCamera() const { return drawActor && (!actor || !actor->isHUD); }

// The translation and the actor are left alone; those change through the translate calls and
// moveTo.
void G::resetGraphicsSettings() {
    alpha = 1;
    strokeSize = 0;
    fillColor = 0;
    strokeColor = 0;
    font = defaultFont;
}

void G::lineStyleFromStroke() {
    if (strokeSize != 0)
        graphics->lineStyle(strokeSize * Engine::SCALE, uint32_t(strokeColor), alpha);
    else
        graphics->lineStyle();
}

void G::startGraphics() {
    // This changes x and y themselves, so each call needs its endGraphics. Both test
    // followsCamera, so the actor, drawActor and the camera must not change in between, or x and y
    // would keep part of the shift. With x 100 and cameraX 30, shapes are drawn from 70 and x
    // returns to 100.
    if (followsCamera()) {
        x -= Engine::cameraX;
        y -= Engine::cameraY;
    }
    lineStyleFromStroke();
}

void G::endGraphics() {
    if (followsCamera()) {
        x += Engine::cameraX;
        y += Engine::cameraY;
    }
    graphics->lineStyle();
}

void G::beginSolidFill() { graphics->beginFill(uint32_t(fillColor), alpha); }

// ---- translation ----

platform::geom::Point G::actorOrigin() const {
    // A smoothly moving actor is placed by its centre, so half its size comes off, rounded down:
    // drawX 100 and width 33 give 100 - 16 = 84, less the current offset. Callers check that there
    // is an actor first.
    if (actor->smoothMove)
        return {actor->drawX - std::floor(actor->cacheWidth * 0.5) - actor->currOffset.x,
                actor->drawY - std::floor(actor->cacheHeight * 0.5) - actor->currOffset.y};
    return {actor->colX, actor->colY};
}

void G::translate(double dx, double dy) {
    x += dx * scaleX;
    y += dy * scaleY;
}

void G::moveTo(double px, double py) {
    // At scale 2 and px 10, screen drawing sets x to 20, and an actor whose origin is 50 gives (50
    // + 10) * 2 = 120. Both replace the old translation. Without an actor the move is relative, so
    // repeated calls add up.
    if (!drawActor) {
        x = px * scaleX;
        y = py * scaleY;
    } else if (!actor) {
        x += px * scaleX;
        y += py * scaleY;
    } else {
        const platform::geom::Point o = actorOrigin();
        x = (o.x + px) * scaleX;
        y = (o.y + py) * scaleY;
    }
}

void G::translateToScreen() {
    drawActor = false;
    actor.reset();
    x = 0;
    y = 0;
}

void G::translateToActor(std::shared_ptr<engine::Actor> a) {
    drawActor = true;
    actor = std::move(a);
    // With no actor the translation stays as it was, but drawActor is already set, so the camera
    // applies and moveTo becomes relative.
    if (!actor) return;
    const platform::geom::Point o = actorOrigin();
    x = o.x * scaleX;
    y = o.y * scaleY;
}

// ---- shapes ----

void G::rectangle(double px, double py, double w, double h) {
    graphics->drawRect(x + px * scaleX, y + py * scaleY, w * scaleX, h * scaleY);
}

void G::roundRectangle(double px, double py, double w, double h, double arc) {
    graphics->drawRoundRect(x + px * scaleX, y + py * scaleY, w * scaleX, h * scaleY, arc, arc);
}

void G::circle(double px, double py, double r) { graphics->drawCircle(x + px * scaleX, y + py * scaleY, r * scaleX); }

void G::drawLine(double x1, double y1, double x2, double y2) {
    startGraphics();
    graphics->moveTo(x + x1 * scaleX, y + y1 * scaleY);
    graphics->lineTo(x + x2 * scaleX, y + y2 * scaleY);
    endGraphics();
}

void G::fillPixel(double px, double py) {
    startGraphics();
    // The stroke that startGraphics just set would outline the pixel, so it is switched off again.
    graphics->lineStyle();
    beginSolidFill();
    const double s = Engine::SCALE;
    // A pixel covers a block of whole target pixels: at scale 2, px 3.2 starts at 6 and is 2 wide.
    // The translation is added untruncated.
    graphics->drawRect(whole(px * s) + x, whole(py * s) + y, whole(s), whole(s));
    graphics->endFill();
    endGraphics();
}

void G::drawRect(double px, double py, double w, double h) {
    startGraphics();
    rectangle(px, py, w, h);
    endGraphics();
}

void G::fillRect(double px, double py, double w, double h) {
    startGraphics();
    beginSolidFill();
    rectangle(px, py, w, h);
    graphics->endFill();
    endGraphics();
}

void G::drawRoundRect(double px, double py, double w, double h, double arc) {
    startGraphics();
    roundRectangle(px, py, w, h, arc);
    endGraphics();
}

void G::fillRoundRect(double px, double py, double w, double h, double arc) {
    startGraphics();
    beginSolidFill();
    roundRectangle(px, py, w, h, arc);
    graphics->endFill();
    endGraphics();
}

void G::drawCircle(double px, double py, double r) {
    startGraphics();
    circle(px, py, r);
    endGraphics();
}

void G::fillCircle(double px, double py, double r) {
    startGraphics();
    beginSolidFill();
    circle(px, py, r);
    graphics->endFill();
    endGraphics();
}

// ---- polygons ----

void G::beginFillPolygon() {
    // Tells the later polygon calls whether there is a fill to open and close.
    drawPoly = false;
    // The camera shift stays in x and y until endDrawingPolygon. Another shape drawn in between
    // would subtract the camera a second time.
    startGraphics();
    graphics->moveTo(x, y);
    pointCounter = 0;
}

void G::beginDrawPolygon() {
    drawPoly = true;
    startGraphics();
    graphics->moveTo(x, y);
    pointCounter = 0;
}

void G::addPointToPolygon(double px, double py) {
    const double qx = px * scaleX, qy = py * scaleY;
    if (pointCounter == 0) {
        // The first point is kept without the translation, which endDrawingPolygon adds again when
        // it closes the outline.
        firstX = qx;
        firstY = qy;
        graphics->moveTo(x + qx, y + qy);
        // The fill opens once the pen stands on the first corner, so it does not start from the
        // translation point set at the beginning.
        if (!drawPoly) beginSolidFill();
    }
    ++pointCounter;
    graphics->lineTo(x + qx, y + qy);
}

void G::endDrawingPolygon() {
    // A single point has no outline to close. From two points on, a last line returns to the first
    // one.
    if (pointCounter >= 2) graphics->lineTo(x + firstX, y + firstY);
    if (!drawPoly) graphics->endFill();
    endGraphics();
}

// ---- images ----

void G::drawImage(const platform::display::BitmapDataPtr& img, double px, double py, double angle) {
    // Outside a drawing event there may be no layer to draw on.
    if (!img || !graphics) return;
    const int w = img->width(), h = img->height();
    // The camera is taken from this local point rather than from x and y, so there is nothing to
    // restore afterwards. The scale moves the image but does not resize it.
    point = {px * scaleX + x, py * scaleY + y};
    if (followsCamera()) {
        point.x -= Engine::cameraX;
        point.y -= Engine::cameraY;
    }
    mtx.identity();
    // Turning comes before moving, so the image turns about its own corner and not about the
    // target's origin.
    mtx.rotate(angle);
    mtx.translate(point.x, point.y);

    // Fading copies the image through a mask of the wanted alpha.
    platform::display::BitmapDataPtr source;
    if (alpha != 1) {
        // An alpha of 0.5 gives 127, a mask of 0x7F000000. The source image itself is left
        // unchanged.
        BitmapData mask(w, h, true, uint32_t(toARGB(0, whole(alpha * 255))));
        source = std::make_shared<BitmapData>(w, h, true, 0);
        rect2 = {0, 0, double(w), double(h)};
        point2 = {0, 0};
        source->copyPixels(*img, rect2, point2, &mask, {0, 0}, true);
    } else {
        source = img;
    }

    if (angle == 0) {
        graphics->beginBitmapFill(source, mtx, true, false);
        graphics->drawRect(point.x, point.y, w, h);
    } else {
        // A transparent border keeps the turned edges smooth.
        auto padded = std::make_shared<BitmapData>(w + 2, h + 2, true, 0);
        padded->copyPixels(*source, source->rect(), {1, 1});
        // No turn makes a rectangle wider or taller than its diagonal, so a square of that side
        // covers every angle. A 28 by 38 image is padded to 30 by 40 and needs a square of 50.
        const int diag = whole(std::sqrt(double(w + 2) * (w + 2) + double(h + 2) * (h + 2)));
        // The square is centred on the turned image, wherever it was placed.
        const platform::geom::Point centre = mtx.transformPoint({(w + 2) * 0.5, (h + 2) * 0.5});
        graphics->beginBitmapFill(padded, mtx, false, engine::Config::antialias);
        graphics->drawRect(centre.x - diag * 0.5, centre.y - diag * 0.5, diag, diag);
    }
    graphics->endFill();
}

// ---- text ----

namespace {

std::string shortest(double v) {
    char buf[32];
    // Prints up to 15 significant digits without trailing zeros, so 1.0 becomes 1 and 0.5 stays
    // 0.5.
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

}  // namespace

void G::setFont(std::shared_ptr<models::Font> f) {
    if (f && f != font) font = std::move(f);
}

void G::resetFont() {
    font = defaultFont;
    // The default font is made once, so its scale is brought up to date here in case the engine's
    // scale has changed since.
    if (defaultFont->fontScale != Engine::SCALE) defaultFont->fontScale = Engine::SCALE;
}

std::string G::getCacheKey(const std::string& text, const models::Font& f, double a) {
    // The alpha is part of the key because it is rendered into the cached pixels; a text that
    // fades gets a new image for each alpha value.
    return text + ":" + std::to_string(f.ID) + ":" + shortest(a) + ":" + std::to_string(f.letterSpacing) + ":" +
           shortest(Engine::SCALE);
}

void G::removeCached(std::size_t slot) {
    auto it = drawnStringCache.find(drawnStringCacheKeys[slot]);
    if (it != drawnStringCache.end()) {
        // Dropped, not disposed: a fill made this frame may still show it.
        const auto& img = it->second.img;
        // The pixel count has to be lowered before the erase, since img refers into the entry
        // being removed.
        drawnStringCachePixels -= std::size_t(img->width()) * std::size_t(img->height());
        drawnStringCache.erase(it);
    }
    // The last key fills the gap, which avoids shifting the list but changes its order. Callers
    // that loop over slots have to allow for that.
    drawnStringCacheKeys[slot] = std::move(drawnStringCacheKeys.back());
    drawnStringCacheKeys.pop_back();
}

void G::evictFor(std::size_t pixels) {
    // Runs before the new image is added, so at 512 strings it removes one to leave room. It stops
    // on an empty list, and drawString does not call it for an image larger than the whole budget.
    while (!drawnStringCacheKeys.empty() &&
           (drawnStringCacheKeys.size() >= kMaxCachedStrings || drawnStringCachePixels + pixels > kMaxCachedPixels)) {
        std::size_t oldest = 0;
        int32_t least = INT32_MAX;
        for (std::size_t i = 0; i < drawnStringCacheKeys.size(); ++i) {
            auto it = drawnStringCache.find(drawnStringCacheKeys[i]);
            // A key without an entry counts as 0 and goes first. Among equal lifetimes the
            // earliest in the list goes.
            const int32_t life = it == drawnStringCache.end() ? 0 : it->second.lifetime;
            if (life < least) {
                least = life;
                oldest = i;
            }
        }
        removeCached(oldest);
    }
}

void G::drawString(const std::string& text, double px, double py) {
    if (!graphics) return;
    if (!font) resetFont();
    point = {px * scaleX + x, py * scaleY + y};
    if (followsCamera()) {
        point.x -= Engine::cameraX;
        point.y -= Engine::cameraY;
    }
    mtx.identity();
    mtx.translate(point.x, point.y);

    const std::string key = getCacheKey(text, *font, alpha);
    platform::display::BitmapDataPtr img;
    if (auto it = drawnStringCache.find(key); it != drawnStringCache.end()) {
        // Each draw restores the full lifetime, so a text in steady use does not age out.
        it->second.lifetime = 5;
        img = it->second.img;
    } else {
        const auto glyphs = fonts::glyphFontOf(*font);
        const int32_t w = glyphs->getTextWidth(text, font->letterSpacing, font->fontScale);
        const int32_t h = whole(glyphs->getFontHeight() * font->fontScale);
        // An empty text or a tiny scale can leave no pixels, and then there is nothing to draw or
        // cache.
        if (w < 1 || h < 1) return;
        try {
            img = std::make_shared<BitmapData>(w, h, true, 0);
        } catch (const platform::display::ImageError& e) {
            TRACE(std::string("Text not drawn: ") + e.what());
            return;
        }
        glyphs->renderToImg(*img, text, 0, alpha, 0, 0, font->letterSpacing, font->fontScale, false);
        const std::size_t pixels = std::size_t(w) * std::size_t(h);
        if (pixels <= kMaxCachedPixels) {
            evictFor(pixels);
            drawnStringCache[key] = TemporaryImage{5, img};
            drawnStringCacheKeys.push_back(key);
            drawnStringCachePixels += pixels;
        }
    }
    graphics->beginBitmapFill(img, mtx, false, engine::Config::antialias);
    graphics->drawRect(point.x, point.y, img->width(), img->height());
    graphics->endFill();
}

void G::visitStringCache() {
    // Going backwards is needed because removeCached moves the last key into the freed slot: that
    // key has already been aged, so none is skipped or aged twice. An undrawn image counts down
    // from 5 and goes on the fifth visit.
    for (std::size_t i = drawnStringCacheKeys.size(); i-- > 0;) {
        auto it = drawnStringCache.find(drawnStringCacheKeys[i]);
        if (it == drawnStringCache.end() || --it->second.lifetime <= 0) removeCached(i);
    }
}

}  // namespace trelvox::engine::graphics
