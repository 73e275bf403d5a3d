#include "platform/display/Fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "platform/core/sdl/SdlHandles.h"
#include "platform/core/sdl/SdlInit.h"

namespace vs {

namespace {

// Lower numbers are better files for a bare family name.
int styleRank(const std::string& style) {
  if (style == "Regular" || style == "Book" || style == "Normal" || style == "Roman") return 0;
  if (style.find("Italic") == std::string::npos && style.find("Oblique") == std::string::npos &&
      style.find("Bold") == std::string::npos)
    return 1;
  return 2;
}

const char* const kSystemCandidates[] = {"Roboto", "DejaVu Sans"};
const char* const kSystemFiles[] = {
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

}  // namespace

Fonts::Fonts() = default;

Fonts::~Fonts() = default;

// What fontconfig knows of the installed fonts. Touches nothing shared, so that it may run on
// a thread of its own.
Fonts::Listing Fonts::readInstalled() {
  Listing out;
  std::map<std::string, std::string>& files = out.files;
  std::map<std::string, int> familyRank;
  std::set<std::string> names;
  if (FcConfig* cfg = FcInitLoadConfigAndFonts()) {
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os =
        FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_STYLE, FC_FILE, nullptr);
    FcFontSet* fs = FcFontList(cfg, pat, os);
    for (int i = 0; fs && i < fs->nfont; ++i) {
      FcPattern* f = fs->fonts[i];
      FcChar8* file = nullptr;
      if (FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      std::string path = reinterpret_cast<const char*>(file);
      // SDL_ttf reads TrueType and OpenType outlines; skip bitmap and Type 1 files.
      auto ext = std::filesystem::path(path).extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (ext != ".ttf" && ext != ".otf" && ext != ".ttc") continue;
      FcChar8* style = nullptr;
      std::string st;
      if (FcPatternGetString(f, FC_STYLE, 0, &style) == FcResultMatch && style)
        st = reinterpret_cast<const char*>(style);
      const int rank = styleRank(st);
      FcChar8* s = nullptr;
      // Every family name (a font may list several, e.g. "DejaVu Sans" and
      // "DejaVu Sans Condensed"): keep the most regular file.
      for (int k = 0; FcPatternGetString(f, FC_FAMILY, k, &s) == FcResultMatch; ++k) {
        std::string fam = reinterpret_cast<const char*>(s);
        names.insert(fam);
        auto it = familyRank.find(fam);
        if (it == familyRank.end() || rank < it->second ||
            (rank == it->second && path < files[fam])) {
          familyRank[fam] = rank;
          files[fam] = path;
        }
      }
      for (const char* obj : {FC_FULLNAME, FC_POSTSCRIPT_NAME})
        for (int k = 0; FcPatternGetString(f, obj, k, &s) == FcResultMatch; ++k) {
          std::string n = reinterpret_cast<const char*>(s);
          names.insert(n);
          if (!files.count(n)) files[n] = path;
        }
    }
    if (fs) FcFontSetDestroy(fs);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    FcConfigDestroy(cfg);
  }
  out.names.assign(names.begin(), names.end());

  for (const char* cand : kSystemCandidates) {
    auto it = files.find(cand);
    if (it != files.end()) {
      out.systemName = cand;
      out.systemFile = it->second;
      break;
    }
  }
  if (out.systemFile.empty()) {
    // fontconfig found nothing usable: the Debian paths of the two packages we depend on.
    for (std::size_t i = 0; i < std::size(kSystemFiles); ++i)
      if (std::filesystem::exists(kSystemFiles[i])) {
        out.systemName = kSystemCandidates[i];
        out.systemFile = kSystemFiles[i];
        break;
      }
  }
  if (out.systemName.empty()) out.systemName = kSystemCandidates[0];
  return out;
}

const std::string* Fonts::fileBytes(const std::string& file) {
  auto it = bytes_.find(file);
  if (it != bytes_.end()) return it->second ? &*it->second : nullptr;
  std::optional<std::string> bytes;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec && std::filesystem::is_regular_file(file, ec) && size <= kMaxFontBytes) {
    std::ifstream in(file, std::ios::binary);
    std::string data(static_cast<std::size_t>(size), '\0');
    if (in.read(data.data(), static_cast<std::streamsize>(data.size()))) bytes = std::move(data);
  }
  auto& kept = bytes_[file] = std::move(bytes);
  return kept ? &*kept : nullptr;
}

void Fonts::prefetch() {
  if (loaded_ || reading_.valid()) return;
  try {
    reading_ = std::async(std::launch::async, readInstalled);
  } catch (const std::system_error&) {
    // No thread to spare: the fonts are read when first asked for.
  }
}

void Fonts::load() {
  if (loaded_) return;
  loaded_ = true;
  Listing l = reading_.valid() ? reading_.get() : readInstalled();
  names_ = std::move(l.names);
  files_ = std::move(l.files);
  systemName_ = std::move(l.systemName);
  systemFile_ = std::move(l.systemFile);
}

const std::vector<std::string>& Fonts::names() {
  load();
  return names_;
}

bool Fonts::hasFont(const std::string& name) {
  load();
  return std::binary_search(names_.begin(), names_.end(), name);
}

std::string Fonts::fontName(const std::string& name) { return hasFont(name) ? name : systemFont(); }

std::string Fonts::systemFont() {
  load();
  return systemName_;
}

std::string Fonts::fontFile(const std::string& name) {
  load();
  auto it = files_.find(name);
  if (it != files_.end()) return it->second;
  return systemFile_;
}

TTF_Font* Fonts::open(const std::string& file, double size) {
  if (file.empty()) return nullptr;
  int px = std::isfinite(size) ? static_cast<int>(std::lround(size)) : 1;
  px = std::clamp(px, 1, 2000);
  auto key = std::make_pair(file, px);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second.get();
  FontHandle f;
  if (ensureTtfInit()) {
    // Opened from the file's bytes, read once for all sizes: reading a font through a file
    // takes some two thousand small reads and seeks.
    const std::string* bytes = fileBytes(file);
    if (bytes) {
      if (SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())))
        f.reset(TTF_OpenFontRW(rw, 1, px));
    }
  }
  TTF_Font* raw = f.get();
  open_[key] = std::move(f);  // a failure is remembered, not retried every frame
  return raw;
}

}  // namespace vs
