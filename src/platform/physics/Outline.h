#pragma once
// "Pixel Perfect" outlines: the outer edge of an image's opaque pixels, traced on a grid of
// coarseness x coarseness texels, simplified, and split into convex polygons of at most 8
// points that Box2D accepts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Geometry.h"

namespace vs {

struct AlphaMask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> alpha;  // row by row, top to bottom
  std::uint8_t at(int x, int y) const { return alpha[static_cast<std::size_t>(y) * width + x]; }
};

// Images larger than this on either side are not traced.
inline constexpr int kMaxOutlineImageSide = 4096;

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The alpha of an image file, or of one frame of it; nullopt when the file is missing, not an
// image, too large, or the frame lies outside it.
std::optional<AlphaMask> loadAlphaMask(const std::string& path,
                                       std::optional<PixelRect> frame = std::nullopt);

// The outline of the largest opaque region as convex pieces, in the units of an object shown
// at shownWidth x shownHeight with its anchor point at the origin. Empty when the mask holds no
// opaque region big enough for a body (fully transparent, a single pixel, a line).
// A coarseness that is not a number or below 1 counts as 1.
std::vector<std::vector<Point>> traceOutline(const AlphaMask& mask, double coarseness,
                                             double shownWidth, double shownHeight, double anchorX,
                                             double anchorY);

// Whether Box2D takes these points (content units) as one polygon: 3 to 8 finite, distinct
// points, strictly convex, with an area.
bool polygonFitsBox2D(const std::vector<Point>& points);

}  // namespace vs
