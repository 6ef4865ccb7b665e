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

geom::Matrix DisplayObject::transformMatrix() const {
  double cs, sn;
  geom::exactCosSin(rotation_ * std::numbers::pi / 180.0, cs, sn);
  return {cs * scaleX_, sn * scaleX_, -sn * scaleY_, cs * scaleY_, x_, y_};
}

geom::Matrix DisplayObject::concatenatedMatrix() const {
  geom::Matrix m = transformMatrix();
  for (const DisplayObject* p = parent_; p; p = p->parent_) m.concat(p->transformMatrix());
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
  // The cast is safe: root() is this object or one of its ancestors.
  auto* r = const_cast<DisplayObject*>(root());
  return dynamic_cast<Stage*>(r);
}

}  // namespace platform::display
