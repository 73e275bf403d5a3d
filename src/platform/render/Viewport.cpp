/*
 * Works out the scale and offset that place content in a window, either directly or through a
 * simulated screen that is itself fitted into the window. Sizes of zero or less never reach a
 * division.
 */
#include "platform/render/Viewport.h"

#include <algorithm>
#include <cmath>

namespace vs {

// Anything but "none", including an empty string, means Letterbox.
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
  // The smaller ratio lets both sides fit: 320 x 480 in 800 x 600 gives min(2.5, 1.25) = 1.25 and
  // offsetX 200.
  v.scale = mode == ScaleMode::None
                ? 1.0
                : std::min(windowWidth / contentWidth, windowHeight / contentHeight);
  v.offsetX = (windowWidth - contentWidth * v.scale) / 2;
  v.offsetY = (windowHeight - contentHeight * v.scale) / 2;
  return v;
}

Viewport presentViewport(double windowWidth, double windowHeight, double screenWidth,
                         double screenHeight, double contentWidth, double contentHeight,
                         ScaleMode mode) {
  // Written as a negation so NaN falls back too.
  if (!(screenWidth > 0 && screenHeight > 0)) {
    screenWidth = contentWidth;
    screenHeight = contentHeight;
  }
  Viewport v = computeViewport(screenWidth, screenHeight, contentWidth, contentHeight, mode);
  v.windowWidth = windowWidth;
  v.windowHeight = windowHeight;
  if (screenWidth <= 0 || screenHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return v;
  const double zoom = std::min(windowWidth / screenWidth, windowHeight / screenHeight);
  // Content 320 x 480 on a 400 x 800 screen has scale 1.25 and offsetY 100; a 400 x 400 window
  // zooms by 0.5, giving scale 0.625 and offsets 100 and 50.
  v.scale *= zoom;
  v.offsetX = (windowWidth - screenWidth * zoom) / 2 + v.offsetX * zoom;
  v.offsetY = (windowHeight - screenHeight * zoom) / 2 + v.offsetY * zoom;
  return v;
}

void orientScreen(int pixelWidth, int pixelHeight, double contentWidth, double contentHeight,
                  int* outWidth, int* outHeight) {
  const bool contentWide = contentWidth > contentHeight;
  const bool screenWide = pixelWidth > pixelHeight;
  // Square content never turns the screen.
  const bool turn = contentWidth != contentHeight && contentWide != screenWide;
  *outWidth = turn ? pixelHeight : pixelWidth;
  *outHeight = turn ? pixelWidth : pixelHeight;
}

}  // namespace vs
