/*
 * Works out the box around a recorded drawing by replaying its commands with a pen position and
 * the current outline width. Fill commands do not affect it; only lines and shapes add points.
 */
#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>

namespace platform::display {

namespace {

// Grows a box point by point; `pad` widens each point (half an outline).
struct Extent {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    void add(double x, double y, double pad) {
        // One NaN or infinite coordinate drops the whole point, which keeps the box finite.
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        // The first point sets the box outright; otherwise the box would always reach to the
        // origin.
        if (!any) {
            x0 = x - pad;
            y0 = y - pad;
            x1 = x + pad;
            y1 = y + pad;
            any = true;
            return;
        }
        x0 = std::min(x0, x - pad);
        y0 = std::min(y0, y - pad);
        x1 = std::max(x1, x + pad);
        y1 = std::max(y1, y + pad);
    }
};

}  // namespace

geom::Rectangle Graphics::bounds() const {
    Extent e;
    double pad = -1;  // no outline
    double penX = 0, penY = 0;
    bool penAdded = false;
    auto padNow = [&] { return pad < 0 ? 0 : pad; };
    // The pen's position counts only once a line leaves it, so a moveTo with no line after it adds
    // nothing.
    auto lineFromPen = [&] {
        if (!penAdded) e.add(penX, penY, padNow());
        penAdded = true;
    };
    for (const Command& cmd : commands_) {
        if (const auto* ls = std::get_if<LineStyle>(&cmd)) {
            // Only NaN differs from itself, and it turns the outline off. A thickness of 4 pads by
            // 2; 0 is raised to 1 and pads by 0.5.
            pad = ls->thickness == ls->thickness ? std::max(ls->thickness, 1.0) / 2 : -1;
        } else if (const auto* m = std::get_if<MoveTo>(&cmd)) {
            penX = m->x;
            penY = m->y;
            penAdded = false;
        } else if (const auto* l = std::get_if<LineTo>(&cmd)) {
            lineFromPen();
            e.add(l->x, l->y, padNow());
            penX = l->x;
            penY = l->y;
        } else if (const auto* r = std::get_if<Rect>(&cmd)) {
            // Two opposite corners are enough, and a negative size works too: x = 10 with width -4
            // covers 6..10.
            e.add(r->x, r->y, padNow());
            e.add(r->x + r->width, r->y + r->height, padNow());
        } else if (const auto* rr = std::get_if<RoundRect>(&cmd)) {
            e.add(rr->x, rr->y, padNow());
            e.add(rr->x + rr->width, rr->y + rr->height, padNow());
        } else if (const auto* c = std::get_if<Circle>(&cmd)) {
            // A zero, negative or NaN radius adds nothing. Radius 3 at x = 5 covers 2..8, or 1..9
            // with an outline of 2.
            if (c->radius > 0) {
                e.add(c->x - c->radius, c->y - c->radius, padNow());
                e.add(c->x + c->radius, c->y + c->radius, padNow());
            }
        }
    }
    if (!e.any) return {};
    return {e.x0, e.y0, e.x1 - e.x0, e.y1 - e.y0};
}

}  // namespace platform::display
