#pragma once
// Installed fonts, read once through fontconfig (on first use, or ahead on a thread of their own):
// family names ("Roboto", "DejaVu Sans"), full names ("Roboto Regular") and PostScript names
// ("Roboto-Regular") all resolve to a TTF file. Names that are not installed resolve to the system
// font (Roboto when installed, else DejaVu Sans). Also holds the SDL_ttf fonts opened for measuring
// and drawing, by file and size, so every user shares one cache.
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace vs {

struct SdlDeleter;

// The font a text asks for: a name as it stands, or (installedOr) a name to take when it is
// installed and the system font's name otherwise, as getFontName answers. A text decides the
// latter when it is first measured or asked for its font, so that making texts never waits
// for the list of installed fonts.
struct FontChoice {
  FontChoice(std::string n) : name(std::move(n)) {}
  FontChoice(const char* n) : name(n) {}
  static FontChoice installedOr(std::string n) {
    FontChoice c(std::move(n));
    c.orSystemFont = true;
    return c;
  }
  std::string name;
  bool orSystemFont = false;
};

class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Every installed name (family, full and PostScript names), sorted, without duplicates.
  const std::vector<std::string>& names();
  // Exact match against names().
  bool hasFont(const std::string& name);
  // The name getFontName gives: name when installed, else systemFont().
  std::string fontName(const std::string& name);
  // The platform's default font name.
  std::string systemFont();
  // The TTF path for a name; the system font's file for an unknown name; empty only when
  // no font at all can be found.
  std::string fontFile(const std::string& name);

  // True once the installed fonts have been read (on the first question that needs them).
  bool listed() const { return loaded_; }
  // Starts reading the installed fonts on a thread of their own (fontconfig's set-up takes
  // several milliseconds), so that the first question finds them read, or waits only for the
  // rest. The answers are the same as without.
  void prefetch();

  // An SDL_ttf font of the file at a pixel size (rounded, at least 1); nullptr when it cannot
  // be opened. Owned by this cache.
  TTF_Font* open(const std::string& file, double size);

 private:
  struct Listing {
    std::vector<std::string> names;
    std::map<std::string, std::string> files;
    std::string systemName, systemFile;
  };
  static Listing readInstalled();
  void load();
  bool loaded_ = false;
  std::future<Listing> reading_;
  std::vector<std::string> names_;
  std::map<std::string, std::string> files_;  // name -> file
  std::string systemName_, systemFile_;
  // The bytes of a font file, read once (nullptr when it cannot be read); the fonts opened
  // from them read them for as long as they live.
  const std::string* fileBytes(const std::string& file);
  static constexpr std::uintmax_t kMaxFontBytes = std::uintmax_t{64} << 20;
  std::map<std::string, std::optional<std::string>> bytes_;
  // Held as handles of SdlDeleter (complete in Fonts.cpp); a failed open is kept as empty.
  // Declared after the bytes, so that the fonts are closed first.
  std::map<std::pair<std::string, int>, std::unique_ptr<TTF_Font, SdlDeleter>> open_;
};

}  // namespace vs
