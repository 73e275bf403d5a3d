/*
 * Turns the opaque part of an image into convex polygons that fit Box2D's limits. traceOutline
 * reduces an alpha mask, such as one from loadAlphaMask, to a grid of solid cells, walks the
 * border of the largest region, simplifies that loop and scales it to the shown size. The loop is
 * then cut into triangles and merged into larger convex pieces, or replaced by its convex hull
 * when that fails. The steps after scaling rely on positive winding, which is set just before
 * them. Pieces refused by polygonFitsBox2D are left out, so the result can be empty.
 */
#include "platform/physics/Outline.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <unordered_map>

#include "platform/physics/Physics.h"

namespace vs {

namespace {

// A texel counts as opaque from half alpha on.
constexpr std::uint8_t kOpaque = 128;
// Points of the simplified outline; past it the outline is simplified more coarsely.
constexpr std::size_t kMaxOutlinePoints = 48;
constexpr std::size_t kMaxPieceVertices = 8;  // b2_maxPolygonVertices

// Twice the signed area of the triangle o, a, b. With y up, positive means a left turn at a; with
// y down, as in traceRegion, the same sign is a right turn. Zero means the three points lie on one
// line.
double cross(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum: the square (0,0), (1,0), (1,1), (0,1) gives +1, and the same points in reverse
// order give -1. traceOutline uses the sign to settle the winding.
double signedArea(const std::vector<Point>& p) {
  double a = 0;
  for (std::size_t i = 0, n = p.size(); i < n; ++i) {
    const Point& u = p[i];
    const Point& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

// Drops points that lie on the line through their neighbours.
std::vector<Point> dropCollinear(std::vector<Point> p) {
  // Removing a point gives its neighbours new lines to be tested against, so passes repeat until
  // one removes nothing. Three points are left alone, even when they are collinear.
  bool changed = true;
  while (changed && p.size() > 3) {
    changed = false;
    for (std::size_t i = 0; i < p.size() && p.size() > 3; ++i) {
      const Point& a = p[(i + p.size() - 1) % p.size()];
      const Point& b = p[(i + 1) % p.size()];
      if (std::abs(cross(a, p[i], b)) < 1e-9) {
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
        // Looks at the same index again, which now holds the following point. At index 0 the
        // unsigned value wraps round and the loop's ++i brings it back to 0.
        --i;
      }
    }
  }
  return p;
}

double segmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  // A segment of no length would divide by zero below, so the distance to its single point is
  // taken.
  if (len2 == 0) return std::hypot(p.x - a.x, p.y - a.y);
  // The clamp keeps the nearest point on the segment, not on its endless line: for a (0,0), b
  // (10,0) and p (13,4), t falls from 1.3 to 1 and the distance is 5.
  double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Marks which points strictly between i and j stay; the caller must have marked i and j. The point
// farthest from the chord is kept if it is more than eps away, and both halves are then treated
// alike. Otherwise everything between them is dropped.
void douglasPeucker(const std::vector<Point>& p, std::size_t i, std::size_t j, double eps,
                    std::vector<bool>& keep) {
  if (j <= i + 1) return;
  double best = -1;
  std::size_t at = i;
  for (std::size_t k = i + 1; k < j; ++k) {
    double d = segmentDistance(p[k], p[i], p[j]);
    if (d > best) best = d, at = k;
  }
  if (best > eps) {
    keep[at] = true;
    douglasPeucker(p, i, at, eps, keep);
    douglasPeucker(p, at, j, eps, keep);
  }
}

// Douglas-Peucker on a closed loop, split at its first point and the point farthest from it.
std::vector<Point> simplifyLoop(const std::vector<Point>& loop, double eps) {
  const std::size_t n = loop.size();
  if (n <= 3) return loop;
  std::size_t far = 0;
  double best = -1;
  for (std::size_t k = 1; k < n; ++k) {
    double d = std::hypot(loop[k].x - loop[0].x, loop[k].y - loop[0].y);
    if (d > best) best = d, far = k;
  }
  // The first point is repeated at index n so that the second half, from far back to the start,
  // has an end point. The output loop stops before n, so the repeat does not appear in the result.
  std::vector<Point> closed(loop);
  closed.push_back(loop[0]);
  std::vector<bool> keep(closed.size(), false);
  keep[0] = keep[far] = keep[n] = true;
  douglasPeucker(closed, 0, far, eps, keep);
  douglasPeucker(closed, far, n, eps, keep);
  std::vector<Point> out;
  for (std::size_t k = 0; k < n; ++k)
    if (keep[k]) out.push_back(loop[k]);
  return out;
}

// Each segment must have its ends strictly on opposite sides of the other. Touching ends and
// collinear overlaps give a zero and do not count as crossing.
bool segmentsCross(Point a, Point b, Point c, Point d) {
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool isSimple(const std::vector<Point>& p) {
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      // The first and last edges share point 0, so they are neighbours like the pairs that j = i +
      // 2 leaves out.
      if (i == 0 && j == n - 1) continue;
      if (segmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
    }
  return true;
}

// Monotone chain: sorted by x, the points build one chain from left to right and the other on the
// way back. Popping on a cross product of zero or less removes collinear points too, and the hull
// comes out with positive winding.
std::vector<Point> convexHull(std::vector<Point> pts) {
  std::sort(pts.begin(), pts.end(),
            [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (pts.size() < 3) return pts;
  std::vector<Point> h(2 * pts.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // t stops the second chain from popping points of the first one.
  for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  // The way back ends on the starting point, which would otherwise be in the hull twice.
  h.resize(k - 1);
  return h;
}

// Needs a, b, c in positive winding. Points on an edge count as inside, so a vertex that merely
// touches a candidate ear blocks it in triangulate.
bool pointInTriangle(Point p, Point a, Point b, Point c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise (positive area) polygon.
std::vector<std::vector<Point>> triangulate(std::vector<Point> p) {
  std::vector<std::vector<Point>> tris;
  std::size_t guard = 0;
  while (p.size() > 3 && guard++ < 10000) {
    const std::size_t n = p.size();
    bool clipped = false;
    for (std::size_t i = 0; i < n; ++i) {
      const Point a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
      // A reflex or flat corner cannot be an ear.
      if (cross(a, b, c) <= 0) continue;
      bool inside = false;
      for (std::size_t k = 0; k < n && !inside; ++k) {
        if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
        inside = pointInTriangle(p[k], a, b, c);
      }
      if (inside) continue;
      tris.push_back({a, b, c});
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    // No ear was found, so the triangles cut so far are discarded too. The empty result sends
    // traceOutline to the convex hull instead of a partial shape.
    if (!clipped) return {};
  }
  if (p.size() == 3 && cross(p[0], p[1], p[2]) > 0) tris.push_back(p);
  return tris;
}

// Strict: a straight corner fails as well, which is why mergeConvex drops collinear points before
// asking.
bool isConvex(const std::vector<Point>& p) {
  const std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i)
    if (cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) <= 0) return false;
  return true;
}

// Exact comparison works here because triangulating and merging copy the outline's points and do
// not recompute them.
bool samePoint(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Joins two counter-clockwise polygons along a shared edge (a -> b in one, b -> a in the
// other); empty when they share none.
std::vector<Point> joinAlongEdge(const std::vector<Point>& p, const std::vector<Point>& q) {
  // The result has n + m - 2 points, the shared two counted once. Triangles a, b, c and b, a, d
  // give b, c, a, d.
  const std::size_t n = p.size(), m = q.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point a = p[i], b = p[(i + 1) % n];
    for (std::size_t j = 0; j < m; ++j) {
      if (!samePoint(q[j], b) || !samePoint(q[(j + 1) % m], a)) continue;
      std::vector<Point> out;
      for (std::size_t k = 0; k < n; ++k) out.push_back(p[(i + 1 + k) % n]);  // b ... a
      for (std::size_t k = 2; k < m; ++k) out.push_back(q[(j + k) % m]);      // after a in q
      return out;
    }
  }
  return {};
}

// Greedy merging of triangles into convex pieces of at most 8 points (Hertel-Mehlhorn).
std::vector<std::vector<Point>> mergeConvex(std::vector<std::vector<Point>> pieces) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < pieces.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < pieces.size() && !merged; ++j) {
        // Checked before collinear points are dropped: 5 and 5 points make 8 and may join, 6 and 5
        // make 9 and are skipped.
        if (pieces[i].size() + pieces[j].size() - 2 > kMaxPieceVertices) continue;
        auto joined = dropCollinear(joinAlongEdge(pieces[i], pieces[j]));
        // Pieces without a common edge give an empty join and are turned away by the size test.
        if (joined.size() < 3 || !isConvex(joined)) continue;
        pieces[i] = std::move(joined);
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
        // Ends both inner loops, since the erase has shifted the pieces; the search starts again
        // from the first pair.
        merged = true;
      }
  }
  return pieces;
}

// The outer boundary of the largest 4-connected region of solid cells, as a loop of cell
// corners (clockwise on the screen).
std::vector<Point> traceRegion(const std::vector<std::uint8_t>& solid, int gw, int gh) {
  // Region label per cell, -1 while a cell is empty or not yet reached.
  std::vector<int> comp(solid.size(), -1);
  int best = -1;
  std::size_t bestSize = 0;
  int label = 0;
  for (int start = 0; start < gw * gh; ++start) {
    if (!solid[start] || comp[start] >= 0) continue;
    std::size_t size = 0;
    std::queue<int> q;
    q.push(start);
    comp[start] = label;
    while (!q.empty()) {
      int c = q.front();
      q.pop();
      ++size;
      const int cx = c % gw, cy = c / gw;
      const int nb[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
      for (auto& v : nb) {
        if (v[0] < 0 || v[1] < 0 || v[0] >= gw || v[1] >= gh) continue;
        const int k = v[1] * gw + v[0];
        // Labelled when queued, not when taken out, so a cell enters the queue once.
        if (solid[k] && comp[k] < 0) comp[k] = label, q.push(k);
      }
    }
    // On equal sizes the region met first, scanning row by row, stays the best.
    if (size > bestSize) bestSize = size, best = label;
    ++label;
  }
  if (best < 0) return {};
  auto in = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < gw && y < gh && comp[y * gw + x] == best;
  };
  // Boundary edges keyed by their start corner; a corner starts at most two.
  const int cw = gw + 1;
  struct Edge {
    int from, to;
    bool used = false;
  };
  std::vector<Edge> edges;
  std::unordered_multimap<int, std::size_t> byStart;
  // Corner ids count gw + 1 corners per row. The four calls below run clockwise on the screen
  // round a cell, so a lone cell in a 1 by 1 grid gives 0 to 1, 1 to 3, 3 to 2 and 2 to 0. Sides
  // between two cells of the region get no edge.
  auto add = [&](int x0, int y0, int x1, int y1) {
    byStart.emplace(y0 * cw + x0, edges.size());
    edges.push_back(Edge{y0 * cw + x0, y1 * cw + x1});
  };
  for (int y = 0; y < gh; ++y)
    for (int x = 0; x < gw; ++x) {
      if (!in(x, y)) continue;
      if (!in(x, y - 1)) add(x, y, x + 1, y);
      if (!in(x + 1, y)) add(x + 1, y, x + 1, y + 1);
      if (!in(x, y + 1)) add(x + 1, y + 1, x, y + 1);
      if (!in(x - 1, y)) add(x, y + 1, x, y);
    }
  auto corner = [&](int id) {
    return Point{static_cast<double>(id % cw), static_cast<double>(id / cw)};
  };
  std::vector<Point> bestLoop;
  double bestArea = 0;
  for (std::size_t e0 = 0; e0 < edges.size(); ++e0) {
    if (edges[e0].used) continue;
    std::vector<Point> loop;
    std::size_t e = e0;
    while (!edges[e].used) {
      edges[e].used = true;
      loop.push_back(corner(edges[e].from));
      // At a corner where two regions touch diagonally, turn towards the solid side so that
      // every loop stays simple.
      const Point a = corner(edges[e].from), b = corner(edges[e].to);
      std::size_t next = e;
      double bestTurn = -1e9;
      auto range = byStart.equal_range(edges[e].to);
      for (auto it = range.first; it != range.second; ++it) {
        if (edges[it->second].used) continue;
        const Point c = corner(edges[it->second].to);
        // Screen coordinates (y down): a clockwise walk turns right with a positive cross.
        const double turn = cross(a, b, c);
        if (turn > bestTurn) bestTurn = turn, next = it->second;
      }
      // No unused edge starts at this corner, so the loop is closed.
      if (next == e) break;
      e = next;
    }
    // Holes in the region form loops of their own. They enclose less than the outer border, so
    // keeping the largest area drops them and the shape is treated as filled.
    const double area = std::abs(signedArea(loop));
    if (area > bestArea) bestArea = area, bestLoop = std::move(loop);
  }
  return bestLoop;
}

}  // namespace

std::optional<AlphaMask> loadAlphaMask(const std::string& path, std::optional<PixelRect> frame) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return std::nullopt;
  // RGBA32 fixes the byte order in memory as R, G, B, A on any machine, so alpha is the byte at
  // offset 3 of each texel. Rows are stepped by pitch because they may be padded.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return std::nullopt;
  PixelRect r = frame.value_or(PixelRect{0, 0, s->w, s->h});
  std::optional<AlphaMask> out;
  // A frame that is empty, reaches outside the image or exceeds the side limit gives no mask; it
  // is not clipped to fit.
  if (r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= s->w && r.y + r.h <= s->h &&
      r.w <= kMaxOutlineImageSide && r.h <= kMaxOutlineImageSide && SDL_LockSurface(s) == 0) {
    AlphaMask m;
    m.width = r.w;
    m.height = r.h;
    m.alpha.resize(static_cast<std::size_t>(r.w) * r.h);
    const auto* px = static_cast<const std::uint8_t*>(s->pixels);
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x)
        m.alpha[static_cast<std::size_t>(y) * r.w + x] =
            px[(r.y + y) * s->pitch + (r.x + x) * 4 + 3];
    SDL_UnlockSurface(s);
    out = std::move(m);
  }
  SDL_FreeSurface(s);
  return out;
}

std::vector<std::vector<Point>> traceOutline(const AlphaMask& mask, double coarseness,
                                             double shownWidth, double shownHeight, double anchorX,
                                             double anchorY) {
  const int w = mask.width, h = mask.height;
  if (w <= 0 || h <= 0 || mask.alpha.size() != static_cast<std::size_t>(w) * h) return {};
  if (!std::isfinite(shownWidth) || !std::isfinite(shownHeight) || shownWidth <= 0 ||
      shownHeight <= 0 || !std::isfinite(anchorX) || !std::isfinite(anchorY))
    return {};
  if (!std::isfinite(coarseness) || coarseness < 1) coarseness = 1;
  // Cell side in whole texels, at most the image's longer side. The grid size is rounded up: 10
  // texels with cells of 4 give 3 columns, the last one 2 texels wide.
  const int c = static_cast<int>(std::min<double>(std::round(coarseness), std::max(w, h)));
  const int gw = (w + c - 1) / c, gh = (h + c - 1) / c;
  // One opaque texel makes its whole cell solid, so a coarser grid widens the shape and thin parts
  // survive.
  std::vector<std::uint8_t> solid(static_cast<std::size_t>(gw) * gh, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mask.at(x, y) >= kOpaque) solid[static_cast<std::size_t>(y / c) * gw + x / c] = 1;

  std::vector<Point> loop = dropCollinear(traceRegion(solid, gw, gh));
  if (loop.size() < 3) return {};
  // Cell corners to texels (the last row and column end at the image's edge).
  for (Point& p : loop) {
    // With width 10 and cells of 4, corner 3 would land on 12 and is pulled back to 10.
    p.x = std::min(p.x * c, static_cast<double>(w));
    p.y = std::min(p.y * c, static_cast<double>(h));
  }
  // Stair steps of one cell go; a larger tolerance when the outline keeps too many points.
  std::vector<Point> simple;
  // The corners of a one-cell staircase lie about 0.71 * c off the slanted line through their
  // neighbours, so 0.75 * c is just enough to flatten it. The second exit ends the loop once the
  // tolerance exceeds the image's longer side.
  for (double eps = 0.75 * c;; eps *= 1.5) {
    simple = dropCollinear(simplifyLoop(loop, eps));
    if (simple.size() <= kMaxOutlinePoints || eps > std::max(w, h)) break;
  }
  if (simple.size() < 3) return {};
  // Texels to the shown size, the anchor point at the origin.
  const double sx = shownWidth / w, sy = shownHeight / h;
  // A 64 texel image shown 128 wide with anchorX 0.5 maps texel 0 to -64 and texel 64 to 64.
  for (Point& p : simple) p = Point{(p.x - anchorX * w) * sx, (p.y - anchorY * h) * sy};
  // triangulate accepts corners with a positive cross product only, so a negative loop would yield
  // no ears.
  if (signedArea(simple) < 0) std::reverse(simple.begin(), simple.end());

  std::vector<std::vector<Point>> pieces;
  if (isSimple(simple)) pieces = mergeConvex(triangulate(simple));
  // Also reached when triangulate found no ear in a simple outline. The hull covers any notches
  // the outline had.
  if (pieces.empty()) {
    // An outline the simplification folded onto itself: its convex hull, cut to 8 points.
    auto hull = convexHull(simple);
    while (hull.size() > kMaxPieceVertices) hull = convexHull(simplifyLoop(hull, 0.5 * c * sx));
    pieces.push_back(hull);
  }
  // Pieces are judged one by one: a sliver that Box2D could not take is dropped and the others
  // stay.
  std::vector<std::vector<Point>> out;
  for (auto& piece : pieces)
    if (polygonFitsBox2D(piece)) out.push_back(std::move(piece));
  return out;
}

bool polygonFitsBox2D(const std::vector<Point>& points) {
  const std::size_t n = points.size();
  if (n < 3 || n > kMaxPieceVertices) return false;
  std::vector<Point> m;
  for (Point p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    // The limits below are in metres, so they apply to the size Box2D sees and not to game units.
    m.push_back(Point{p.x / kUnitsPerMetre, p.y / kUnitsPerMetre});
  }
  // Box2D welds points closer than half its linear slop (0.005 m); keep them well apart.
  constexpr double kMinGap = 0.01;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (std::hypot(m[i].x - m[j].x, m[i].y - m[j].y) < kMinGap) return false;
  // Strictly convex, in either winding: every corner turns the same way, clearly.
  int sign = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point a = m[i], b = m[(i + 1) % n], c = m[(i + 2) % n];
    const double cr = cross(a, b, c);
    const double scale = std::hypot(b.x - a.x, b.y - a.y) * std::hypot(c.x - b.x, c.y - b.y);
    // cr divided by scale is the sine of the turning angle, so corners that bend by less than
    // about 0.06 degrees count as straight.
    if (std::abs(cr) <= 1e-3 * scale) return false;
    const int s = cr > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  // The smallest area let through is that of a right triangle whose two legs are kMinBodySize
  // long.
  const double minSide = kMinBodySize / kUnitsPerMetre;
  return std::abs(signedArea(m)) >= minSide * minSide / 2;
}

}  // namespace vs
