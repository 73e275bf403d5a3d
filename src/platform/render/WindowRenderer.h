#pragma once
// The desktop window that is the phone's screen: opened at a size that fits the device's
// screen on the desktop, resizable by the user. The content reaches the device's screen by
// its scale mode and the whole screen is zoomed to fit the window (see Viewport.h); resizing
// the window changes only the zoom, never the content (turning the device is a separate act).
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/core/sdl/SdlHandles.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/render/Viewport.h"

namespace vs {

class WindowRenderer {
 public:
  WindowRenderer(Stage& stage, const std::string& title, ScaleMode mode = ScaleMode::Letterbox);
  ~WindowRenderer();
  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  // False when the window could not be opened (the reason is in the log).
  bool ok() const { return window_ && sdl_; }
  // Draws the tree and presents it.
  void render();
  // The current mapping of the window to the content.
  Viewport viewport() const;
  Point windowToContent(double wx, double wy) const { return viewport().windowToContent(wx, wy); }
  // Resizes the window to fit the device's screen in its (new) orientation on the desktop.
  void fitToContent();
  SDL_Window* window() const { return window_.get(); }
  Uint32 windowId() const { return window_ ? SDL_GetWindowID(window_.get()) : 0; }
  ScaleMode scaleMode() const { return mode_; }

 private:
  void screenSize(int* w, int* h) const;
  Stage& stage_;
  ScaleMode mode_;
  WindowHandle window_;
  RendererHandle sdl_;
  std::unique_ptr<Renderer> renderer_;  // declared last: its textures go before sdl_
};

// The window size (in window units) for a device screen on a desktop's usable area: the
// screen scaled by the largest factor (at most 1) that fits 90% of the area.
void fitWindowSize(double screenW, double screenH, int desktopW, int desktopH, int* outW,
                   int* outH);

}  // namespace vs
