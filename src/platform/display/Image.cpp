#include "platform/display/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/SdlInit.h"

namespace vs {

namespace {
struct ImageMaker : Image {
  ImageMaker(std::string p, int nw, int nh, double w, double h)
      : Image(std::move(p), nw, nh, w, h) {}
};
double sane(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

std::optional<ImageSize> probeImageSize(const std::string& path) {
  if (path.empty()) return std::nullopt;
  ensureImageInit();
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) return std::nullopt;
  ImageSize r{s->w, s->h};
  SDL_FreeSurface(s);
  return r;
}

std::shared_ptr<Image> Image::load(const std::string& path, Log* log) {
  auto size = probeImageSize(path);
  if (!size) {
    if (log) log->print("WARNING: Failed to find image '" + path + "'");
    return nullptr;
  }
  return std::make_shared<ImageMaker>(path, size->width, size->height, size->width, size->height);
}

std::shared_ptr<Image> Image::load(const std::string& path, double width, double height,
                                   Log* log) {
  auto size = probeImageSize(path);
  if (!size) {
    if (log) log->print("WARNING: Failed to find image '" + path + "'");
    return nullptr;
  }
  return std::make_shared<ImageMaker>(path, size->width, size->height, sane(width),
                                      sane(height));
}

void Image::setSize(double w, double h) {
  if (isRemoved()) return;
  w_ = sane(w);
  h_ = sane(h);
}

void Image::setTint(Color c) {
  if (!isRemoved()) tint_ = c;
}

void Image::setBlurred(bool on) {
  if (!isRemoved()) blurred_ = on;
}

}  // namespace vs
