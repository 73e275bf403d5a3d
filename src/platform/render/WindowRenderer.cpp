#include "platform/render/WindowRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/SdlInit.h"

namespace vs {

void fitWindowSize(double contentW, double contentH, int desktopW, int desktopH, int* outW,
                   int* outH) {
  double s = 1;
  if (contentW > 0 && contentH > 0 && desktopW > 0 && desktopH > 0)
    s = std::min({1.0, 0.9 * desktopW / contentW, 0.9 * desktopH / contentH});
  *outW = std::max(1, static_cast<int>(std::lround(contentW * s)));
  *outH = std::max(1, static_cast<int>(std::lround(contentH * s)));
}

namespace {
void desktopArea(int* w, int* h) {
  SDL_Rect r{0, 0, 0, 0};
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
  int dw, dh, w, h;
  desktopArea(&dw, &dh);
  fitWindowSize(stage_.contentWidth(), stage_.contentHeight(), dw, dh, &w, &h);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE);
  if (!window_) {
    stage_.log().print(std::string("ERROR: cannot open the window: ") + SDL_GetError());
    return;
  }
  sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl_) {
    stage_.log().print(std::string("ERROR: cannot create a renderer: ") + SDL_GetError());
    return;
  }
  renderer_ = std::make_unique<Renderer>(sdl_, &stage_.log());
}

WindowRenderer::~WindowRenderer() {
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
}

Viewport WindowRenderer::viewport() const {
  int w = 0, h = 0;
  if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
  // The window is not HiDPI-aware, so output pixels and mouse units are the same.
  return computeViewport(w, h, stage_.contentWidth(), stage_.contentHeight(), mode_);
}

void WindowRenderer::render() {
  if (!ok()) return;
  renderer_->draw(stage_, viewport());
  SDL_RenderPresent(sdl_);
}

void WindowRenderer::fitToContent() {
  if (!window_) return;
  int dw, dh, w, h;
  desktopArea(&dw, &dh);
  fitWindowSize(stage_.contentWidth(), stage_.contentHeight(), dw, dh, &w, &h);
  SDL_SetWindowSize(window_, w, h);
}

}  // namespace vs
