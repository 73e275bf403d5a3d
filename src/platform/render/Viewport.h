#pragma once
// How the content area maps into a window: "letterbox" scales it uniformly to fit with bars
// where the shapes differ; "none" leaves it unscaled and centred.
#include <string>

#include "platform/display/Geometry.h"

namespace vs {

enum class ScaleMode { Letterbox, None };

// "letterbox" or "none"; anything else is letterbox.
ScaleMode parseScaleMode(const std::string& s);

struct Viewport {
  double scale = 1;
  double offsetX = 0, offsetY = 0;  // window position of content (0, 0)
  double contentWidth = 0, contentHeight = 0;
  double windowWidth = 0, windowHeight = 0;  // the whole drawing area

  Point windowToContent(double wx, double wy) const {
    return Point{(wx - offsetX) / scale, (wy - offsetY) / scale};
  }
  Point contentToWindow(double cx, double cy) const {
    return Point{cx * scale + offsetX, cy * scale + offsetY};
  }
  // The content area in window coordinates.
  Bounds windowRect() const {
    return Bounds{offsetX, offsetY, offsetX + contentWidth * scale,
                  offsetY + contentHeight * scale};
  }
};

Viewport computeViewport(double windowWidth, double windowHeight, double contentWidth,
                         double contentHeight, ScaleMode mode);

}  // namespace vs
