/*
 * Creates rectangles and circles and changes them through setters that ignore removed objects and
 * turn unusable sizes into 0.
 */
#include "platform/display/Shapes.h"

#include <cmath>

namespace vs {

namespace {
struct RectMaker : Rect {
  RectMaker(double w, double h) : Rect(w, h) {}
};
struct CircleMaker : Circle {
  explicit CircleMaker(double r) : Circle(r) {}
};
double sane(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

std::shared_ptr<Rect> Rect::create(double w, double h) {
  return std::make_shared<RectMaker>(sane(w), sane(h));
}

void Rect::setSize(double w, double h) {
  if (isRemoved()) return;
  w_ = sane(w);
  h_ = sane(h);
}

void Rect::setFill(const Paint& p) {
  if (!isRemoved()) fill_ = p;
}

void Rect::setStroke(Color c, double width) {
  if (isRemoved()) return;
  stroke_.color = c;
  stroke_.width = sane(width);
}

void Rect::setStrokeWidth(double width) {
  if (!isRemoved()) stroke_.width = sane(width);
}

std::shared_ptr<Circle> Circle::create(double r) { return std::make_shared<CircleMaker>(sane(r)); }

void Circle::setRadius(double r) {
  if (!isRemoved()) r_ = sane(r);
}

void Circle::setFill(const Paint& p) {
  if (!isRemoved()) fill_ = p;
}

void Circle::setStroke(Color c, double width) {
  if (isRemoved()) return;
  stroke_.color = c;
  stroke_.width = sane(width);
}

bool Circle::hitTest(double cx, double cy) const {
  const Affine m = contentTransform();
  // inverse() answers a flattened transform with the identity, which would test the point as if
  // the circle were untransformed.
  if (m.determinant() == 0) return false;
  // The test runs in the circle's own space, so a stretched circle is still round here: at radius
  // 10 and scale 2, a point 18 from the centre maps to 9 and hits.
  const Point p = m.inverse().apply(Point{cx, cy});
  const Bounds b = localBounds();
  const double mx = (b.xMin + b.xMax) / 2, my = (b.yMin + b.yMax) / 2;
  const double dx = p.x - mx, dy = p.y - my;
  return dx * dx + dy * dy <= r_ * r_ + 1e-9;
}

}  // namespace vs
