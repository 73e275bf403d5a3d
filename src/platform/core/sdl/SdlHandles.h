#pragma once
// Owning handles of SDL's C objects: each frees its object with SDL's own call when it goes.
// A renderer's textures die with it, so a texture must be released before its renderer.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace vs {

struct SdlDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfaceHandle = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontHandle = std::unique_ptr<TTF_Font, SdlDeleter>;
using RWHandle = std::unique_ptr<SDL_RWops, SdlDeleter>;

}  // namespace vs
