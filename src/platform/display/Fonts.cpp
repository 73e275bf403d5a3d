#include "platform/display/Fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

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

void Fonts::load() {
  if (loaded_) return;
  loaded_ = true;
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
            (rank == it->second && path < files_[fam])) {
          familyRank[fam] = rank;
          files_[fam] = path;
        }
      }
      for (const char* obj : {FC_FULLNAME, FC_POSTSCRIPT_NAME})
        for (int k = 0; FcPatternGetString(f, obj, k, &s) == FcResultMatch; ++k) {
          std::string n = reinterpret_cast<const char*>(s);
          names.insert(n);
          if (!files_.count(n)) files_[n] = path;
        }
    }
    if (fs) FcFontSetDestroy(fs);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    FcConfigDestroy(cfg);
  }
  names_.assign(names.begin(), names.end());

  for (const char* cand : kSystemCandidates) {
    auto it = files_.find(cand);
    if (it != files_.end()) {
      systemName_ = cand;
      systemFile_ = it->second;
      break;
    }
  }
  if (systemFile_.empty()) {
    // fontconfig found nothing usable: the Debian paths of the two packages we depend on.
    for (std::size_t i = 0; i < std::size(kSystemFiles); ++i)
      if (std::filesystem::exists(kSystemFiles[i])) {
        systemName_ = kSystemCandidates[i];
        systemFile_ = kSystemFiles[i];
        break;
      }
  }
  if (systemName_.empty()) systemName_ = kSystemCandidates[0];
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
  if (ensureTtfInit()) f.reset(TTF_OpenFont(file.c_str(), px));
  TTF_Font* raw = f.get();
  open_[key] = std::move(f);  // a failure is remembered, not retried every frame
  return raw;
}

}  // namespace vs
