#include "platform/core/sdl/SdlInit.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace vs {

// SDL's own state is process-wide; these flags only remember that it was started.
bool ensureImageInit() {
  static const bool ok = [] {
    const int want = IMG_INIT_PNG | IMG_INIT_JPG;
    return (IMG_Init(want) & IMG_INIT_PNG) != 0;
  }();
  return ok;
}

bool ensureTtfInit() {
  static const bool ok = TTF_WasInit() > 0 || TTF_Init() == 0;
  return ok;
}

bool ensureVideoInit() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace vs
