#pragma once
// How the content area reaches the window, in two steps. First the content's scale mode maps
// it onto the device's screen: "letterbox" scales it uniformly to fit with bars where the
// shapes differ, "none" leaves it unscaled and centred. Then the desktop's zoom scales the
// whole screen uniformly to fit the window (centred), so the window always shows all of the
// device's screen, whatever size the user gives it. Input maps back through the same steps.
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

// The content on a screen of windowWidth x windowHeight by the scale mode alone.
Viewport computeViewport(double windowWidth, double windowHeight, double contentWidth,
                         double contentHeight, ScaleMode mode);

// The device's screen of screenWidth x screenHeight pixels, showing the content by its scale
// mode, zoomed as a whole to fit the window. A screen size that is not positive stands for a
// screen exactly the content's size.
Viewport presentViewport(double windowWidth, double windowHeight, double screenWidth,
                         double screenHeight, double contentWidth, double contentHeight,
                         ScaleMode mode);

// The screen's pixel size (given portrait by the device profile) in the content's current
// orientation: swapped while the content is wider than high.
void orientScreen(int pixelWidth, int pixelHeight, double contentWidth, double contentHeight,
                  int* outWidth, int* outHeight);

}  // namespace vs
