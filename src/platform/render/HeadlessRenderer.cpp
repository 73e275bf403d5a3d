#include "platform/render/HeadlessRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/SdlInit.h"

namespace vs {

HeadlessRenderer::HeadlessRenderer(Stage& stage) : stage_(stage) {}

HeadlessRenderer::~HeadlessRenderer() {
  renderer_.reset();  // its textures belong to sdl_
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool HeadlessRenderer::ensureTarget() {
  const int w = std::max(1, static_cast<int>(std::lround(stage_.contentWidth())));
  const int h = std::max(1, static_cast<int>(std::lround(stage_.contentHeight())));
  if (surface_ && sdl_ && surface_->w == w && surface_->h == h) return true;
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  sdl_ = nullptr;
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) {
    stage_.log().print(std::string("ERROR: headless surface: ") + SDL_GetError());
    return false;
  }
  sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) {
    stage_.log().print(std::string("ERROR: software renderer: ") + SDL_GetError());
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    return false;
  }
  renderer_ = std::make_unique<Renderer>(sdl_, &stage_.log());
  return true;
}

bool HeadlessRenderer::render() {
  if (!ensureTarget()) return false;
  Viewport vp = computeViewport(surface_->w, surface_->h, stage_.contentWidth(),
                                stage_.contentHeight(), ScaleMode::None);
  vp.offsetX = vp.offsetY = 0;  // the surface is the content, rounded
  renderer_->draw(stage_, vp);
  SDL_RenderFlush(sdl_);
  return true;
}

bool HeadlessRenderer::savePng(const std::string& path) {
  if (!render()) return false;
  ensureImageInit();
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    stage_.log().print("ERROR: cannot write PNG '" + path + "': " + IMG_GetError());
    return false;
  }
  return true;
}

SDL_Color HeadlessRenderer::pixel(int x, int y) const {
  SDL_Color c{0, 0, 0, 0};
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return c;
  if (SDL_LockSurface(surface_) != 0) return c;
  const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
  Uint32 v;
  std::memcpy(&v, row + x * 4, 4);
  SDL_UnlockSurface(surface_);
  SDL_GetRGBA(v, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

}  // namespace vs
