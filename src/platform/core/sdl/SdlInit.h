#pragma once
// The one place that starts SDL's parts, lazily and once per process: SDL_image (PNG, JPEG),
// SDL_ttf, and SDL's video subsystem (only the window and DesktopInput need it). Each
// returns false, with SDL's error in the log line the caller writes, when it fails.
namespace vs {

bool ensureImageInit();
bool ensureTtfInit();
bool ensureVideoInit();

}  // namespace vs
