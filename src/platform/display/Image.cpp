/*
 * Finds an image's pixel size from its file and builds Image objects around it, keeping the path
 * and sizes but no pixels. probeImageSize checks the first bytes and passes PNG and JPEG to header
 * parsers; other formats are decoded in full just to be measured. ImageSizeCache stands in front
 * of it, probing a path at first sight and again when the file's length or modification time
 * differs. Both load forms use the cache when given one, and print a warning when no size comes
 * back.
 */
#include "platform/display/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/sdl/SdlHandles.h"
#include "platform/core/sdl/SdlInit.h"

namespace vs {

namespace {
// Image's constructor is protected, which std::make_shared cannot call; this derived type opens it
// for the load functions alone.
struct ImageMaker : Image {
  ImageMaker(std::string p, int nw, int nh, double w, double h)
      : Image(std::move(p), nw, nh, w, h) {}
};
// Zero, negative, NaN and infinite values all become 0, so a size that passes through here is
// finite and never below zero.
double sane(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
  // Each byte is widened to 32 bits before the shift, since a byte of 0x80 or more shifted by 24
  // would not fit a signed int.
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t crc32(const unsigned char* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

// The IHDR chunk that must follow the signature: its length, type, size fields and CRC.
std::optional<ImageSize> pngSize(std::istream& in) {
  std::array<unsigned char, 33> h{};  // signature 8, length 4, type 4, data 13, CRC 4
  if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return std::nullopt;
  if (bigEndian32(&h[8]) != 13 || std::memcmp(&h[12], "IHDR", 4) != 0) return std::nullopt;
  // The CRC covers type and data but not the length: 4 + 13 = 17 bytes from offset 12, which puts
  // the stored value at offset 29.
  if (crc32(&h[12], 17) != bigEndian32(&h[29])) return std::nullopt;
  const std::uint32_t w = bigEndian32(&h[16]), ht = bigEndian32(&h[20]);
  if (w == 0 || ht == 0 || w > 0x7FFFFFFFu || ht > 0x7FFFFFFFu) return std::nullopt;
  return ImageSize{static_cast<int>(w), static_cast<int>(ht)};
}

// Walks the segments after SOI up to the first start-of-frame marker, which holds the size.
std::optional<ImageSize> jpegSize(std::istream& in) {
  in.seekg(2);
  for (int segments = 0; segments < 1000; ++segments) {
    int c = in.get();
    if (c != 0xFF) return std::nullopt;
    int marker;
    do marker = in.get();
    while (marker == 0xFF);  // fill bytes
    // After a start of scan comes compressed data rather than segments, so the walk cannot go on
    // past it.
    if (marker == EOF || marker == 0xD9 || marker == 0xDA) return std::nullopt;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    unsigned char len[2];
    if (!in.read(reinterpret_cast<char*>(len), 2)) return std::nullopt;
    // The length counts its own two bytes: 00 10 gives 16, leaving 14 to skip. A value below 2
    // would make the seek below go backwards.
    const int length = len[0] << 8 | len[1];
    if (length < 2) return std::nullopt;
    // C4, C8 and CC lie within the start-of-frame range but mark other segments, so they are
    // skipped like the rest.
    const bool sof =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      unsigned char f[5];  // precision, height, width
      if (length < 7 || !in.read(reinterpret_cast<char*>(f), 5)) return std::nullopt;
      const int h = f[1] << 8 | f[2], w = f[3] << 8 | f[4];
      if (w == 0 || h == 0) return std::nullopt;
      return ImageSize{w, h};
    }
    in.seekg(length - 2, std::ios::cur);
    if (!in) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageSize> probeImageSize(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // PNG and JPEG give their size in the header: reading it spares decoding the whole image,
  // which waits until the image is first drawn.
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    unsigned char sig[8] = {};
    in.read(reinterpret_cast<char*>(sig), sizeof sig);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (in.gcount() == 8 && std::memcmp(sig, kPng, 8) == 0) {
      in.seekg(0);
      return pngSize(in);
    }
    if (in.gcount() >= 3 && sig[0] == 0xFF && sig[1] == 0xD8 && sig[2] == 0xFF) {
      // A file shorter than 8 bytes leaves the end and fail flags set, which would make every read
      // in jpegSize fail.
      in.clear();
      return jpegSize(in);
    }
  }
  // Other formats: decode to learn the size.
  ensureImageInit();
  SurfaceHandle s(IMG_Load(path.c_str()));
  if (!s) return std::nullopt;
  return ImageSize{s->w, s->h};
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
  // A failed probe is stored too, as an empty size, so an unreadable file is not decoded again
  // until it changes.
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
  // The natural size still comes from the file: a 640x480 image asked for at 100 x -5 keeps
  // 640x480 and is shown at 100 x 0.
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
