// Checks the rendered interface art in resources/ui/ (and resources/exitButton.png): every image
// has the size its frames need, and no frame is empty or a copy of the frame before it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace vs {
namespace {

struct ImageSpec {
  const char* path;  // relative to the resource directory (resources/)
  int frameWidth;
  int frameHeight;
  int frames;
  int columns;  // frames per row; frames are numbered left to right, top to bottom
};

// Sheets first, then the single pictures (one frame each).
const ImageSpec kImages[] = {
    {"ui/tabButtonsSS.png", 128, 98, 17, 17},
    {"ui/connectToDropboxButtonSS.png", 600, 75, 4, 4},
    {"ui/ratingStarsSS.png", 128, 24, 9, 9},
    {"ui/buttonsSS.png", 96, 96, 7, 7},
    {"ui/nativeButtonBackgroundsSS.png", 608, 88, 6, 6},
    {"ui/nativeAndroidTopButtonBackgroundsSS.png", 552, 124, 2, 2},
    {"ui/nativeAndroidCenterButtonBackgroundsSS.png", 552, 108, 2, 2},
    {"ui/gameOfTheDayButtonsSS.png", 224, 58, 2, 2},
    {"ui/gameOfTheDayMiniButtonsSS.png", 58, 58, 7, 7},
    {"ui/loadingSS.png", 200, 200, 10, 10},
    {"ui/switchSS.png", 117, 78, 4, 4},
    {"ui/howToSS.png", 496, 266, 4, 4},
    {"ui/phone.png", 64, 132, 1, 1},
    {"ui/gameIcon.png", 120, 120, 1, 1},
    {"ui/userScreenLogo.png", 480, 480, 1, 1},
    {"ui/todaysGameIconBackMask.png", 592, 93, 1, 1},
    {"ui/gameOfTheDay.png", 104, 192, 1, 1},
    {"ui/line.png", 2000, 4, 1, 1},
    {"exitButton.png", 103, 103, 1, 1},
};

std::string resourcePath(const char* relative) {
  return (std::filesystem::path(VS_SOURCE_DIR) / "resources" / relative).string();
}

TEST(UiSheets, EveryImageHasItsFrameLayoutAndNoEmptyFrame) {
  for (const ImageSpec& spec : kImages) {
    SCOPED_TRACE(spec.path);
    SDL_Surface* loaded = IMG_Load(resourcePath(spec.path).c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr) << SDL_GetError();

    const int rows = (spec.frames + spec.columns - 1) / spec.columns;
    EXPECT_EQ(rgba->w, spec.frameWidth * spec.columns);
    EXPECT_EQ(rgba->h, spec.frameHeight * rows);
    if (rgba->w != spec.frameWidth * spec.columns || rgba->h != spec.frameHeight * rows) {
      SDL_FreeSurface(rgba);
      continue;
    }

    ASSERT_EQ(SDL_LockSurface(rgba), 0);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    std::vector<std::uint8_t> previous;
    for (int frame = 0; frame < spec.frames; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame + 1));
      const int left = (frame % spec.columns) * spec.frameWidth;
      const int top = (frame / spec.columns) * spec.frameHeight;
      std::vector<std::uint8_t> current;
      current.reserve(static_cast<size_t>(spec.frameWidth) * spec.frameHeight * 4);
      int visible = 0;
      for (int y = top; y < top + spec.frameHeight; ++y) {
        const std::uint8_t* row = pixels + static_cast<size_t>(y) * rgba->pitch + left * 4;
        current.insert(current.end(), row, row + spec.frameWidth * 4);
        for (int x = 0; x < spec.frameWidth; ++x) {
          if (row[x * 4 + 3] > 16) ++visible;  // RGBA32 keeps alpha in the fourth byte
        }
      }
      // Some drawing in every frame: at least 1% of its pixels not (nearly) transparent.
      EXPECT_GE(visible, spec.frameWidth * spec.frameHeight / 100);
      if (frame > 0) {
        EXPECT_NE(current, previous) << "same picture as the frame before";
      }
      previous = std::move(current);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
  }
}

}  // namespace
}  // namespace vs
