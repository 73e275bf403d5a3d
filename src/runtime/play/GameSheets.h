#pragma once
// A game's image sheets: its animations grouped by sheet image, frame size and frame count
// (analyzeAnimations), then one sheet and one list of frame sequences per group
// (loadAnimations), stored in spriteSheets and spriteSets beside the interface sheets.
//
// Keys: the stem of a sheet file is the text before its first ".png" (a literal split);
// the group key is stem/WxHxN and the sheet key stemWxH, W, H and N as the project file gave
// them. Loading cuts a group's stem, W, H and N back out of its key. Groups are handled in the
// order they were first met, so of two groups with one sheet key the later one's sheet and
// sequences remain.
//
// Numbers are the numbers the project's texts denote; a sheet is cut in whole pixels and
// frames, so a frame size, frame count or frame number counts by its whole part ("16.5" is
// 16). What is no number, or less than 1, makes no sheet or leaves the frame out, with a
// console line.
#include <functional>
#include <optional>
#include <string>

#include "platform/display/Sprite.h"
#include "runtime/model/OrderedMap.h"

namespace vs {

class Log;
class ZoAnimation;
class ZoProject;

// Group key -> (animation name -> animation), both in the order first met.
using AnalyzedAnimations = OrderedMap<std::string, OrderedMap<std::string, const ZoAnimation*>>;

struct SheetServices {
  Log* log = nullptr;
  SpriteSheets* spriteSheets = nullptr;
  SpriteSets* spriteSets = nullptr;
  // The path of a file registered in mDownloadedFileList under its base name, if any.
  std::function<std::optional<std::string>(const std::string&)> resolveFile;
  // An image sheet of a file (Stage::newImageSheet); nullptr when it cannot be read.
  std::function<ImageSheetPtr(const std::string& path, int w, int h, int count)> makeSheet;
  // The file name registered under a base name (its `filename` in mDownloadedFileList), for
  // the console; the resolved path is shown without it.
  std::function<std::optional<std::string>(const std::string&)> registeredName = {};
};

// The stem of a sheet file name: hero.png gives hero.
std::string sheetStem(const std::string& fileName);
// hero, 32, 48 give hero32x48: the key of the sheet and of its sequences.
std::string sheetKey(const std::string& stem, const std::string& w, const std::string& h);

// Replaces `analyzed` by the groups of the project's animations and logs them.
void analyzeAnimations(const ZoProject& project, AnalyzedAnimations& analyzed, Log& log);
// Builds and stores one sheet and its sequences per group.
void loadAnimations(const AnalyzedAnimations& analyzed, SheetServices& s);

}  // namespace vs
