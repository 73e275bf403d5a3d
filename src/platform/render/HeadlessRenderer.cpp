/*
 * Draws the stage in memory with SDL's software renderer, so its picture can be saved as a PNG or
 * read pixel by pixel without a window. render() first has ensureTarget() match the surface to the
 * content size, then draws into it. savePng() renders afresh before encoding, while pixel() reads
 * whatever the last render left. The PNG is built whole in a string through a custom SDL stream,
 * and only then written to disk.
 */
#include "platform/render/HeadlessRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/sdl/SdlInit.h"
#include "platform/files/Files.h"

namespace vs {

namespace {

// An SDL stream that writes into a growing string, so an encoder needs no file.
struct MemoryOut {
  std::string bytes;
  std::size_t pos = 0;
};

MemoryOut& out(SDL_RWops* rw) { return *static_cast<MemoryOut*>(rw->hidden.unknown.data1); }

Sint64 memSize(SDL_RWops* rw) { return static_cast<Sint64>(out(rw).bytes.size()); }

Sint64 memSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  MemoryOut& m = out(rw);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? static_cast<Sint64>(m.pos)
                                        : static_cast<Sint64>(m.bytes.size());
  // From position 10, an offset of -4 with RW_SEEK_CUR gives 6. A target past the end is accepted,
  // and memWrite fills the gap.
  const Sint64 to = base + offset;
  if (to < 0) return SDL_SetError("seek before the start");
  m.pos = static_cast<std::size_t>(to);
  return to;
}

size_t memRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t memWrite(SDL_RWops* rw, const void* data, size_t size, size_t num) {
  MemoryOut& m = out(rw);
  const std::size_t n = size * num;
  // Grows only when the write passes the end: 4 bytes at position 10 of an 8-byte string make it
  // 14 long, with bytes 8 and 9 zero. A write further back overwrites in place.
  if (m.bytes.size() < m.pos + n) m.bytes.resize(m.pos + n);
  std::memcpy(m.bytes.data() + m.pos, data, n);
  m.pos += n;
  return num;
}

// Frees only the stream structure; the bytes belong to encodePng's local and outlive it.
int memClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

std::string encodePng(SDL_Surface* surface, std::string& error) {
  ensureImageInit();
  MemoryOut mem;
  RWHandle rw(SDL_AllocRW());
  if (!rw) {
    error = SDL_GetError();
    return {};
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &mem;
  rw->size = memSize;
  rw->seek = memSeek;
  rw->read = memRead;
  rw->write = memWrite;
  rw->close = memClose;
  // The final 0 keeps SDL_image from closing the stream, which rw still owns.
  if (!surface || IMG_SavePNG_RW(surface, rw.get(), 0) != 0 || mem.bytes.empty()) {
    error = surface ? IMG_GetError() : "nothing drawn";
    return {};
  }
  return std::move(mem.bytes);
}

HeadlessRenderer::HeadlessRenderer(Stage& stage) : stage_(stage) {}

HeadlessRenderer::~HeadlessRenderer() = default;

bool HeadlessRenderer::ensureTarget() {
  // Rounded to whole pixels and at least 1, so a content width of 320.4 gives 320 and 0 gives 1.
  const int w = std::max(1, static_cast<int>(std::lround(stage_.contentWidth())));
  const int h = std::max(1, static_cast<int>(std::lround(stage_.contentHeight())));
  if (surface_ && sdl_ && surface_->w == w && surface_->h == h) return true;
  renderer_.reset();  // its textures belong to sdl_
  sdl_.reset();
  surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface_) {
    stage_.log().print(std::string("ERROR: headless surface: ") + SDL_GetError());
    return false;
  }
  sdl_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
  if (!sdl_) {
    stage_.log().print(std::string("ERROR: software renderer: ") + SDL_GetError());
    // With no surface left, pixel() returns transparent black instead of reading a picture that
    // was never drawn.
    surface_.reset();
    return false;
  }
  renderer_ = std::make_unique<Renderer>(sdl_.get(), &stage_.log());
  return true;
}

bool HeadlessRenderer::render() {
  if (!ensureTarget()) return false;
  Viewport vp = computeViewport(surface_->w, surface_->h, stage_.contentWidth(),
                                stage_.contentHeight(), ScaleMode::None);
  vp.offsetX = vp.offsetY = 0;  // the surface is the content, rounded
  renderer_->draw(stage_, vp);
  // SDL may batch draw commands; the flush carries them out before the surface's pixels are read
  // directly.
  SDL_RenderFlush(sdl_.get());
  return true;
}

bool HeadlessRenderer::savePng(const std::string& path) {
  if (!render()) {
    stage_.log().print("ERROR: screenshot '" + path + "': cannot draw the screen");
    return false;
  }
  std::string error;
  const std::string png = encodePng(surface_.get(), error);
  if (png.empty()) {
    stage_.log().print("ERROR: screenshot '" + path + "': cannot encode the PNG: " + error);
    return false;
  }
  // A FIFO or a device named by the script gets the bytes as it is, never a file in its place.
  std::string why;
  if (!atomicWrite(path, png, 0644, OtherTarget::WriteInPlace, &why)) {
    stage_.log().print("ERROR: screenshot '" + path + "': cannot write the file: " + why);
    return false;
  }
  return true;
}

SDL_Color HeadlessRenderer::pixel(int x, int y) const {
  SDL_Color c{0, 0, 0, 0};
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return c;
  if (SDL_LockSurface(surface_.get()) != 0) return c;
  // pitch is the row length in bytes and may include padding, so rows are not stepped by w * 4.
  const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
  Uint32 v;
  std::memcpy(&v, row + x * 4, 4);
  SDL_UnlockSurface(surface_.get());
  SDL_GetRGBA(v, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

}  // namespace vs
