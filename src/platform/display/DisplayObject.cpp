/*
 * Keeps a display object's place in its parent as a matrix, with scale and rotation as a second
 * view of it, and walks the parent chain to answer questions about other spaces. Setting a whole
 * matrix only marks the parts as stale, and they are worked out from it later. Bounds and point
 * conversions all rest on the concatenated matrix.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace platform::display {

void DisplayObject::setAlpha(double v) {
    if (!(v > 0)) v = 0;  // NaN too
    if (v > 1) v = 1;
    alpha_ = v;
}

void DisplayObject::rebuildMatrix() {
    double cs, sn;
    geom::exactCosSin(rotation_ * std::numbers::pi / 180.0, cs, sn);
    // The translation is carried over, as scale and rotation do not determine it.
    matrix_ = {cs * scaleX_, sn * scaleX_, -sn * scaleY_, cs * scaleY_, matrix_.tx, matrix_.ty};
}

void DisplayObject::setTransformMatrix(const geom::Matrix& m) {
    matrix_ = m;
    partsFromMatrix_ = true;
}

// Const because it only refreshes values derived from matrix_. Skew has no part of its own, so
// rebuilding the matrix from these parts loses it.
void DisplayObject::partsOfMatrix() const {
    partsFromMatrix_ = false;
    const geom::Matrix& m = matrix_;
    scaleX_ = std::sqrt(m.a * m.a + m.b * m.b);
    scaleY_ = std::sqrt(m.c * m.c + m.d * m.d);
    if (m.a * m.d - m.b * m.c < 0) scaleY_ = -scaleY_;  // a mirror shows as a negative y scale
    // With a = -1 and d = 1 this gives 180 degrees, scaleX 1 and scaleY -1, which rebuild the same
    // matrix.
    rotation_ = (m.a == 0 && m.b == 0) ? 0 : std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
}

geom::Rectangle DisplayObject::getBounds(const DisplayObject* space) const {
    geom::Rectangle local = localBounds();
    if (!space || space == this) return local;
    geom::Matrix m = concatenatedMatrix();
    // Goes up to the top of the tree, then back down into space.
    m.concat(space->concatenatedMatrix().inverted());
    return m.transformRect(local);
}

double DisplayObject::width() const {
    geom::Rectangle r = localBounds();
    return r.isEmpty() ? 0 : transformMatrix().transformRect(r).width;
}

double DisplayObject::height() const {
    geom::Rectangle r = localBounds();
    return r.isEmpty() ? 0 : transformMatrix().transformRect(r).height;
}

void DisplayObject::setWidth(double w) {
    geom::Rectangle r = localBounds();
    // The scale is taken from the unscaled local width: 50 wide and w = 100 give 2. With no width
    // to divide by, nothing changes.
    if (r.width > 0 && std::isfinite(w)) setScaleX(w / r.width);
}

void DisplayObject::setHeight(double h) {
    geom::Rectangle r = localBounds();
    if (r.height > 0 && std::isfinite(h)) setScaleY(h / r.height);
}

geom::Matrix DisplayObject::concatenatedMatrix() const {
    geom::Matrix m = transformMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) {
        // A scroll rectangle moves what lies inside it.
        if (p->scrolled_) m.translate(-p->scrollRect_->x, -p->scrollRect_->y);
        // Must follow the scroll shift, which is measured in p's own coordinates.
        m.concat(p->transformMatrix());
    }
    return m;
}

geom::Point DisplayObject::localToGlobal(const geom::Point& p) const { return concatenatedMatrix().transformPoint(p); }

geom::Point DisplayObject::globalToLocal(const geom::Point& p) const {
    return concatenatedMatrix().inverted().transformPoint(p);
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Stage* DisplayObject::stage() const {
    // The casts are safe: root() is this object or one of its ancestors, and its kind says what it is.
    auto* r = const_cast<DisplayObject*>(root());
    return r->kind_ == DisplayKind::STAGE ? static_cast<Stage*>(r) : nullptr;
}

// Meant for a change between none and some; repeating the same value would count this object
// twice.
void DisplayObject::listenersChanged(bool any) { addListening(any ? 1 : -1); }

// Ancestors are updated too, so each one's count covers its whole subtree.
void DisplayObject::addListening(int delta) {
    for (DisplayObject* o = this; o; o = o->parent_) o->listening_ += delta;
}

}  // namespace platform::display
