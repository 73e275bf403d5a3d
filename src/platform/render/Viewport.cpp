#include "platform/render/Viewport.h"

#include <algorithm>
#include <cmath>

namespace vs {

ScaleMode parseScaleMode(const std::string& s) {
  return s == "none" ? ScaleMode::None : ScaleMode::Letterbox;
}

Viewport computeViewport(double windowWidth, double windowHeight, double contentWidth,
                         double contentHeight, ScaleMode mode) {
  Viewport v;
  v.contentWidth = contentWidth;
  v.contentHeight = contentHeight;
  v.windowWidth = windowWidth;
  v.windowHeight = windowHeight;
  if (contentWidth <= 0 || contentHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return v;
  v.scale = mode == ScaleMode::None
                ? 1.0
                : std::min(windowWidth / contentWidth, windowHeight / contentHeight);
  v.offsetX = (windowWidth - contentWidth * v.scale) / 2;
  v.offsetY = (windowHeight - contentHeight * v.scale) / 2;
  return v;
}

}  // namespace vs
