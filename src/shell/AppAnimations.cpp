/*
 * Cuts each interface image into numbered frames and gives the frames names, so that code can find
 * a picture by sheet key and sequence name. A constant table describes the images; the loader
 * walks it, asks the stage for each sheet and stores sheet and sequences under the same key in the
 * app's two maps. The running app and its stage must exist before the load.
 */
#include "shell/AppAnimations.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "shell/App.h"

namespace vs {

namespace {

// One row per image; the key names both the sheet and its set of sequences.
struct SheetSpec {
  const char* key;
  const char* image;
  // Size of one frame, not of the whole image.
  int frameWidth, frameHeight;
  // One one-frame sequence per name, frame by frame (shown 10 ms, played once).
  std::vector<const char*> frames;
};

// Built on the first call and shared afterwards. The order of the names must follow the order of
// the frames in the image: in ratingStarsSS "2,5" is the fourth name and so means frame 4.
const std::vector<SheetSpec>& interfaceSheets() {
  static const std::vector<SheetSpec> sheets = {
      {"tabButtonSS",
       "ui/tabButtonsSS.png",
       128,
       98,
       {"marketIdle", "marketActive", "marketPressed", "gameStoreIdle", "gameStoreActive",
        "gameStorePressed", "searchIdle", "searchActive", "searchPressed", "userIdle", "userActive",
        "userPressed", "myGamesIdle", "myGamesActive", "myGamesPressed", "leaderboard",
        "achievements"}},
      {"connectToDropboxButtonSS",
       "ui/connectToDropboxButtonSS.png",
       600,
       75,
       {"connectToDropboxIdle", "connectToDropboxPressed", "skipIdle", "skipPressed"}},
      {"ratingStarsSS",
       "ui/ratingStarsSS.png",
       128,
       24,
       {"1", "1,5", "2", "2,5", "3", "3,5", "4", "4,5", "5"}},
      {"buttonsSS",
       "ui/buttonsSS.png",
       96,
       96,
       {"info", "more", "share", "cancel", "play", "blank", "dropbox"}},
      {"nativeButtonBackgroundsSS",
       "ui/nativeButtonBackgroundsSS.png",
       608,
       88,
       {"topIdle", "centerIdle", "bottomIdle", "topPressed", "centerPressed", "bottomPressed"}},
      {"nativeAndroidTopButtonBackgroundsSS",
       "ui/nativeAndroidTopButtonBackgroundsSS.png",
       552,
       124,
       {"topIdle", "topPressed"}},
      {"nativeAndroidCenterButtonBackgroundsSS",
       "ui/nativeAndroidCenterButtonBackgroundsSS.png",
       552,
       108,
       {"centerIdle", "centerPressed"}},
      {"gameOfTheDayButtonsSS", "ui/gameOfTheDayButtonsSS.png", 224, 58, {"filled", "stroke"}},
      {"gameOfTheDayMiniButtonsSS",
       "ui/gameOfTheDayMiniButtonsSS.png",
       58,
       58,
       {"share", "sharePressed", "cancel", "appleIdle", "applePressed", "appleDisabled",
        "googleIdle"}},
      {"loadingSS", "ui/loadingSS.png", 200, 200, {}},  // one ten-frame sequence, below
      {"switchSS", "ui/switchSS.png", 117, 78, {"appleOff", "appleOn", "googleOff", "googleOn"}},
      {"howToSS", "ui/howToSS.png", 496, 266, {"howTo1", "howTo2", "howTo3", "howTo4"}},
  };
  return sheets;
}

}  // namespace

void loadAppAnimations() {
  App& a = app();
  for (const SheetSpec& spec : interfaceSheets()) {
    const bool loading = std::string(spec.key) == "loadingSS";
    // The loading row has no names to count, so its frame count is given here; tabButtonSS gets 17
    // from its names.
    const int frames = loading ? 10 : static_cast<int>(spec.frames.size());
    auto sheet = a.stage->newImageSheet(a.resourcePath(spec.image), spec.frameWidth,
                                        spec.frameHeight, frames);
    // A sheet that fails leaves no entry in either map, and the remaining rows still load.
    if (!sheet) continue;  // the console already names the file
    std::vector<SequenceData> sequences;
    if (loading) {
      sequences.push_back(SequenceData{"loading", sheet, spec.key, 1, 10, {}, 500, 0});
    } else {
      // Frames count from 1 but names from 0: "userIdle" is at index 9 and so starts at frame 10.
      for (int i = 0; i < frames; ++i)
        sequences.push_back(SequenceData{spec.frames[i], sheet, spec.key, i + 1, 1, {}, 10, 1});
    }
    a.spriteSheets[spec.key] = sheet;
    a.spriteSets[spec.key] = std::move(sequences);
  }
}

}  // namespace vs
