#pragma once
// Draws a Stage into an SDL_Surface with SDL's software renderer: no window, no video
// driver. The surface is exactly the content's size (rounded) and follows it when the content
// size changes (rotate).
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"

namespace vs {

class HeadlessRenderer {
 public:
  explicit HeadlessRenderer(Stage& stage);
  ~HeadlessRenderer();
  HeadlessRenderer(const HeadlessRenderer&) = delete;
  HeadlessRenderer& operator=(const HeadlessRenderer&) = delete;

  // Draws the current tree. False when the surface or renderer cannot be made.
  bool render();
  // Draws the current tree and writes it as a PNG of the content's size.
  bool savePng(const std::string& path);
  // The last frame drawn (nullptr before the first render).
  SDL_Surface* surface() const { return surface_; }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  // The colour of a pixel of the last frame (components 0..255); transparent black when out
  // of range.
  SDL_Color pixel(int x, int y) const;

 private:
  bool ensureTarget();
  Stage& stage_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace vs
