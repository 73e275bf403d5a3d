#pragma once
// Draws a Stage into an SDL_Surface with SDL's software renderer: no window, no video
// driver. The surface is exactly the content's size (rounded) and follows it when the content
// size changes (rotate).
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/core/sdl/SdlHandles.h"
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
  // Draws the current tree and writes it as a PNG of the content's size. The file appears
  // whole under its name or not at all (encoded in memory, then an atomic write); a FIFO or a
  // character device under the name is written as it is and stays what it is. False, with a
  // console line naming the failed step and why, when drawing, encoding or writing fails.
  bool savePng(const std::string& path);
  // The last frame drawn (nullptr before the first render).
  SDL_Surface* surface() const { return surface_.get(); }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  // The colour of a pixel of the last frame (components 0..255); transparent black when out
  // of range.
  SDL_Color pixel(int x, int y) const;

 private:
  bool ensureTarget();
  Stage& stage_;
  SurfaceHandle surface_;
  RendererHandle sdl_;                  // draws into surface_
  std::unique_ptr<Renderer> renderer_;  // declared last: its textures go before sdl_
};

// The surface encoded as a PNG file's bytes; empty (and SDL's reason in error) on failure.
std::string encodePng(SDL_Surface* surface, std::string& error);

}  // namespace vs
