/*
 * Holds the size, fill and stroke of two shapes that are made through create and then changed
 * through setters.
 */
#pragma once
// Rectangles and circles, anchored at their centre unless set otherwise.
#include <memory>
#include <optional>

#include "platform/display/DisplayObject.h"

namespace vs {

// The default is opaque black with no width, so setStrokeWidth alone gives a black outline. A
// width of 4 reaches 2 units outside the edge, which the shapes' width() and height() do not
// count.
struct Stroke {
  Color color{0, 0, 0, 1};
  double width = 0;  // 0 = no stroke; drawn centred on the edge
};

class Rect : public DisplayObject {
 public:
  static std::shared_ptr<Rect> create(double width, double height);
  DisplayKind kind() const override { return DisplayKind::Rect; }

  double width() const override { return w_; }
  double height() const override { return h_; }
  void setSize(double w, double h) override;

  const Paint& fill() const { return fill_; }
  void setFill(const Paint& p);
  void setFillColor(Color c) { setFill(Paint::solid(c)); }
  const Stroke& stroke() const { return stroke_; }
  void setStroke(Color c, double width);
  void setStrokeWidth(double width);

 protected:
  // Stores the values unchecked; create cleans them first, so new subclasses must do the same.
  Rect(double w, double h) : w_(w), h_(h) {}

 private:
  double w_, h_;
  Paint fill_ = Paint::solid(Color{1, 1, 1, 1});
  Stroke stroke_;
};

class Circle : public DisplayObject {
 public:
  static std::shared_ptr<Circle> create(double radius);
  DisplayKind kind() const override { return DisplayKind::Circle; }

  double radius() const { return r_; }
  void setRadius(double r);
  // Both sides are worked out from the radius, so they cannot disagree: radius 10 gives 20 x 20.
  double width() const override { return 2 * r_; }
  double height() const override { return 2 * r_; }
  // Narrows the hit area to the round shape, so the corners of the surrounding box do not count.
  bool hitTest(double contentX, double contentY) const override;

  const Paint& fill() const { return fill_; }
  void setFill(const Paint& p);
  void setFillColor(Color c) { setFill(Paint::solid(c)); }
  const Stroke& stroke() const { return stroke_; }
  void setStroke(Color c, double width);

 protected:
  explicit Circle(double r) : r_(r) {}

 private:
  double r_;
  Paint fill_ = Paint::solid(Color{1, 1, 1, 1});
  Stroke stroke_;
};

using RectPtr = std::shared_ptr<Rect>;
using CirclePtr = std::shared_ptr<Circle>;

}  // namespace vs
