#pragma once
// Plain geometry of the scene graph: colours, points, boxes and 2D affine transforms.
// Content coordinates: origin top left, y down, rotation in degrees (clockwise on screen).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace vs {

// Colour components are intensities from 0 to 1 (values above 1 count as full).
struct Color {
  double r = 0, g = 0, b = 0, a = 1;
  bool operator==(const Color&) const = default;
};

inline Color rgb(double r, double g, double b, double a = 1) { return Color{r, g, b, a}; }

// A fill: a solid colour, or a two-colour gradient running in `direction`
// ("down": from `color` at the top to `color2` at the bottom; "up", "left", "right" likewise).
struct Paint {
  enum class Kind { None, Solid, Gradient };
  Kind kind = Kind::Solid;
  Color color{1, 1, 1, 1};
  Color color2{1, 1, 1, 1};
  std::string direction = "down";

  static Paint none() { return Paint{Kind::None, {}, {}, "down"}; }
  static Paint solid(Color c) { return Paint{Kind::Solid, c, c, "down"}; }
  static Paint gradient(Color from, Color to, std::string direction = "down") {
    return Paint{Kind::Gradient, from, to, std::move(direction)};
  }
};

struct Point {
  double x = 0, y = 0;
};

// An axis-aligned box in content coordinates (the fields of contentBounds).
struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  double width() const { return xMax - xMin; }
  double height() const { return yMax - yMin; }
  bool contains(double x, double y) const {
    return x >= xMin && x <= xMax && y >= yMin && y <= yMax;
  }
  // The empty box at a point.
  static Bounds at(Point p) { return Bounds{p.x, p.y, p.x, p.y}; }
  // The union: the smallest box holding this one and o (or the point p).
  Bounds united(const Bounds& o) const {
    return Bounds{std::min(xMin, o.xMin), std::min(yMin, o.yMin), std::max(xMax, o.xMax),
                  std::max(yMax, o.yMax)};
  }
  Bounds united(Point p) const { return united(at(p)); }
  bool operator==(const Bounds&) const = default;
};

inline double degToRad(double deg) { return deg * std::numbers::pi / 180.0; }

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translate(double x, double y) { return Affine{1, 0, 0, 1, x, y}; }
  static Affine scale(double sx, double sy) { return Affine{sx, 0, 0, sy, 0, 0}; }
  static Affine rotate(double degrees) {
    // Exact values at the right angles so that rotated boxes stay exact.
    double s, co;
    double m = std::fmod(degrees, 360.0);
    if (m < 0) m += 360.0;
    if (m == 0)
      s = 0, co = 1;
    else if (m == 90)
      s = 1, co = 0;
    else if (m == 180)
      s = 0, co = -1;
    else if (m == 270)
      s = -1, co = 0;
    else
      s = std::sin(degToRad(degrees)), co = std::cos(degToRad(degrees));
    return Affine{co, s, -s, co, 0, 0};
  }
  // this * o: apply o first, then this.
  Affine operator*(const Affine& o) const {
    return Affine{a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                  b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Point apply(Point p) const { return Point{a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  double determinant() const { return a * d - b * c; }
  // The identity when the transform cannot be inverted (a zero scale).
  Affine inverse() const {
    double det = determinant();
    if (det == 0 || !std::isfinite(det)) return Affine{};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

}  // namespace vs
