/*
 * Opens the SDL window for the device's screen, gives it a renderer and draws the stage through a
 * viewport worked out afresh on each call, so a resized window or turned content is picked up
 * without stored state. Construction stops at the first failure and leaves the later handles
 * empty, which ok() reports and render() checks. Opening and refitting take the same path: screen
 * size, desktop area, then the fitted size.
 */
#include "platform/render/WindowRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/sdl/SdlInit.h"

namespace vs {

void fitWindowSize(double screenW, double screenH, int desktopW, int desktopH, int* outW,
                   int* outH) {
  double s = 1;
  // A 1000 x 2000 screen on a 1280 x 800 desktop gives min(1, 1.152, 0.36) = 0.36, so a 360 x 720
  // window. With any size not positive the scale stays 1, and the clamps below still yield at
  // least 1 x 1.
  if (screenW > 0 && screenH > 0 && desktopW > 0 && desktopH > 0)
    s = std::min({1.0, 0.9 * desktopW / screenW, 0.9 * desktopH / screenH});
  *outW = std::max(1, static_cast<int>(std::lround(screenW * s)));
  *outH = std::max(1, static_cast<int>(std::lround(screenH * s)));
}

namespace {
void desktopArea(int* w, int* h) {
  SDL_Rect r{0, 0, 0, 0};
  // A failed query or an empty area falls back to a fixed size, so callers can rely on positive
  // numbers.
  if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) r = SDL_Rect{0, 0, 1280, 800};
  *w = r.w;
  *h = r.h;
}
}  // namespace

WindowRenderer::WindowRenderer(Stage& stage, const std::string& title, ScaleMode mode)
    : stage_(stage), mode_(mode) {
  if (!ensureVideoInit()) {
    stage_.log().print(std::string("ERROR: SDL video: ") + SDL_GetError());
    return;
  }
  int sw, sh, dw, dh, w, h;
  screenSize(&sw, &sh);
  desktopArea(&dw, &dh);
  fitWindowSize(sw, sh, dw, dh, &w, &h);
  window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                 h, SDL_WINDOW_RESIZABLE));
  if (!window_) {
    stage_.log().print(std::string("ERROR: cannot open the window: ") + SDL_GetError());
    return;
  }
  sdl_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
  // Software rendering is tried only when no accelerated renderer can be created.
  if (!sdl_) sdl_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!sdl_) {
    stage_.log().print(std::string("ERROR: cannot create a renderer: ") + SDL_GetError());
    return;
  }
  renderer_ = std::make_unique<Renderer>(sdl_.get(), &stage_.log());
}

WindowRenderer::~WindowRenderer() = default;

void WindowRenderer::screenSize(int* w, int* h) const {
  int pw = stage_.pixelWidth(), ph = stage_.pixelHeight();
  if (pw <= 0 || ph <= 0) {
    // No screen size known: the screen is the content.
    pw = static_cast<int>(std::lround(stage_.contentWidth()));
    ph = static_cast<int>(std::lround(stage_.contentHeight()));
  }
  orientScreen(pw, ph, stage_.contentWidth(), stage_.contentHeight(), w, h);
}

Viewport WindowRenderer::viewport() const {
  int w = 0, h = 0;
  // Without a renderer the window size stays 0 x 0.
  if (sdl_) SDL_GetRendererOutputSize(sdl_.get(), &w, &h);
  int sw, sh;
  screenSize(&sw, &sh);
  // The window is not HiDPI-aware, so output pixels and mouse units are the same.
  return presentViewport(w, h, sw, sh, stage_.contentWidth(), stage_.contentHeight(), mode_);
}

void WindowRenderer::render() {
  if (!ok()) return;
  renderer_->draw(stage_, viewport());
  SDL_RenderPresent(sdl_.get());
}

void WindowRenderer::fitToContent() {
  // Only the window is needed here, so this works even if creating the renderer failed.
  if (!window_) return;
  int sw, sh, dw, dh, w, h;
  screenSize(&sw, &sh);
  desktopArea(&dw, &dh);
  fitWindowSize(sw, sh, dw, dh, &w, &h);
  SDL_SetWindowSize(window_.get(), w, h);
}

}  // namespace vs
