#pragma once
// The desktop window that is the phone's screen: resizable, opened at a size that fits the
// desktop, showing the content letterboxed (or unscaled and centred under "none").
#include <SDL.h>

#include <memory>
#include <string>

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
  bool ok() const { return window_ != nullptr && sdl_ != nullptr; }
  // Draws the tree and presents it.
  void render();
  // The current mapping of the window to the content.
  Viewport viewport() const;
  Point windowToContent(double wx, double wy) const { return viewport().windowToContent(wx, wy); }
  // Resizes the window to fit the content's (new) shape on the desktop.
  void fitToContent();
  SDL_Window* window() const { return window_; }
  Uint32 windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }
  ScaleMode scaleMode() const { return mode_; }

 private:
  Stage& stage_;
  ScaleMode mode_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

// The window size (in window units) for a content area on a desktop's usable area: the
// content scaled by the largest factor (at most 1) that fits 90% of the area.
void fitWindowSize(double contentW, double contentH, int desktopW, int desktopH, int* outW,
                   int* outH);

}  // namespace vs
