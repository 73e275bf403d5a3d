#pragma once
// An image from a file, shown at its natural size or at a given size (the "image rect").
// The factory (Stage::newImage / newImageRect, or Image::load) gives nullptr and writes a
// console line when the file is missing or unreadable.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/DisplayObject.h"

namespace vs {

class Log;
class ImageSizeCache;

class Image : public DisplayObject {
 public:
  // Reads the file's natural size; nullptr (and a line on log, when given) on failure.
  static std::shared_ptr<Image> load(const std::string& path, Log* log = nullptr,
                                     ImageSizeCache* cache = nullptr);
  // The image rect form: shown at width x height.
  static std::shared_ptr<Image> load(const std::string& path, double width, double height,
                                     Log* log = nullptr, ImageSizeCache* cache = nullptr);
  DisplayKind kind() const override { return DisplayKind::Image; }

  const std::string& path() const { return path_; }
  int naturalWidth() const { return naturalW_; }
  int naturalHeight() const { return naturalH_; }
  double width() const override { return w_; }
  double height() const override { return h_; }
  void setSize(double w, double h) override;

  // Multiplies the image's colours (white = unchanged).
  const Color& tint() const { return tint_; }
  void setTint(Color c);
  // The blur filter of the Parts; the renderer softens the image when set.
  bool isBlurred() const { return blurred_; }
  void setBlurred(bool on);

  // The file's bytes, kept by an owner whose file may be deleted before the image is first
  // drawn; the renderer then draws from them, so the image shows what it was made with.
  void keepContents(std::shared_ptr<const std::string> bytes) { contents_ = std::move(bytes); }
  const std::shared_ptr<const std::string>& contents() const { return contents_; }

 protected:
  Image(std::string path, int nw, int nh, double w, double h)
      : path_(std::move(path)), naturalW_(nw), naturalH_(nh), w_(w), h_(h) {}

 private:
  std::string path_;
  int naturalW_, naturalH_;
  double w_, h_;
  Color tint_{1, 1, 1, 1};
  bool blurred_ = false;
  std::shared_ptr<const std::string> contents_;
};

using ImagePtr = std::shared_ptr<Image>;

// The pixel size of an image file without keeping it; nullopt when it cannot be read.
struct ImageSize {
  int width = 0, height = 0;
};
std::optional<ImageSize> probeImageSize(const std::string& path);

// Natural sizes by path, read again when the file's size or modification time changes (a
// game's files are replaced when it is synced again).
class ImageSizeCache {
 public:
  std::optional<ImageSize> get(const std::string& path);

 private:
  struct Entry {
    std::uintmax_t bytes = 0;
    std::int64_t stamp = 0;
    std::optional<ImageSize> size;
  };
  std::map<std::string, Entry> entries_;
};

// A file's size and modification time as one comparable pair; nullopt when it is missing.
std::optional<std::pair<std::uintmax_t, std::int64_t>> fileStamp(const std::string& path);

}  // namespace vs
