#include "platform/display/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>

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

std::optional<std::pair<std::uintmax_t, std::int64_t>> fileStamp(const std::string& path) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  const auto t = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return std::make_pair(bytes, static_cast<std::int64_t>(t.time_since_epoch().count()));
}

std::optional<ImageSize> ImageSizeCache::get(const std::string& path) {
  auto stamp = fileStamp(path);
  if (!stamp) {
    entries_.erase(path);
    return std::nullopt;
  }
  auto it = entries_.find(path);
  if (it != entries_.end() && it->second.bytes == stamp->first && it->second.stamp == stamp->second)
    return it->second.size;
  Entry e{stamp->first, stamp->second, probeImageSize(path)};
  entries_[path] = e;
  return e.size;
}

std::shared_ptr<Image> Image::load(const std::string& path, Log* log, ImageSizeCache* cache) {
  auto size = cache ? cache->get(path) : probeImageSize(path);
  if (!size) {
    if (log) log->print("WARNING: Failed to find image '" + path + "'");
    return nullptr;
  }
  return std::make_shared<ImageMaker>(path, size->width, size->height, size->width, size->height);
}

std::shared_ptr<Image> Image::load(const std::string& path, double width, double height, Log* log,
                                   ImageSizeCache* cache) {
  auto size = cache ? cache->get(path) : probeImageSize(path);
  if (!size) {
    if (log) log->print("WARNING: Failed to find image '" + path + "'");
    return nullptr;
  }
  return std::make_shared<ImageMaker>(path, size->width, size->height, sane(width), sane(height));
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
