// Natural sizes come from the file's header, so no image is decoded until it is drawn.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/sdl/SdlHandles.h"
#include "platform/core/sdl/SdlInit.h"
#include "platform/display/Image.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

using test::readBytes;
using test::ScratchDir;
using test::writeBytes;

// Makes a one-colour surface of the given size. The handle owns it and frees it when it goes out
// of scope.
SurfaceHandle solid(int w, int h) {
  SurfaceHandle s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
  SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
  return s;
}

TEST(ImageSize, ReadFromEveryFormatTheAppLoads) {
  ScratchDir dir;
  ensureImageInit();
  struct Case {
    const char* file;
    int w, h;
  };
  // The sizes are uneven and differ from case to case, so swapped sides or a value left over from
  // an earlier file would show.
  const Case cases[] = {{"wide.png", 300, 7},
                        {"tall.png", 1, 4000},
                        {"photo.jpg", 123, 45},
                        {"big.jpg", 2000, 1500},
                        {"other.bmp", 17, 9}};
  for (const Case& c : cases) {
    const std::string p = dir / c.file;
    SurfaceHandle s = solid(c.w, c.h);
    const std::string name = c.file;
    // The file ending picks the encoder. JPEG is lossy at quality 80, which does not matter
    // because only the size is compared.
    if (name.ends_with(".png"))
      ASSERT_EQ(IMG_SavePNG(s.get(), p.c_str()), 0);
    else if (name.ends_with(".jpg"))
      ASSERT_EQ(IMG_SaveJPG(s.get(), p.c_str(), 80), 0);
    else
      ASSERT_EQ(SDL_SaveBMP(s.get(), p.c_str()), 0);
    auto size = probeImageSize(p);
    ASSERT_TRUE(size) << c.file;
    EXPECT_EQ(size->width, c.w) << c.file;
    EXPECT_EQ(size->height, c.h) << c.file;
  }
}

TEST(ImageSize, ABrokenHeaderIsNoImage) {
  ScratchDir dir;
  ensureImageInit();
  const std::string good = dir / "good.png";
  ASSERT_EQ(IMG_SavePNG(solid(8, 8).get(), good.c_str()), 0);
  const std::string png = readBytes(good);
  std::string badCrc = png;
  // A PNG starts with 8 bytes of signature, 4 of length and 4 of chunk type, so the width fills
  // bytes 16 to 19 and the height bytes 20 to 23.
  badCrc[20] ^= 0x01;  // the height changes, the chunk's CRC no longer fits
  std::string zeroWidth = png;
  for (int i = 16; i < 20; ++i) zeroWidth[i] = 0;
  // The strings with zero bytes are given an explicit length, since a plain literal would end at
  // the first zero. The PNG header chunk ends at byte 33, so a cut at 30 falls inside it.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"signature only", png.substr(0, 8)},
      {"cut in the header", png.substr(0, 30)},
      {"bad header CRC", badCrc},
      {"zero width", zeroWidth},
      {"JPEG start only", std::string("\xFF\xD8\xFF", 3)},
      {"JPEG without a frame", std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xD9", 10)},
      {"text", "not an image at all"},
  };
  for (const auto& [what, bytes] : cases) {
    const std::string p = dir / "bad.img";
    writeBytes(p, bytes);
    EXPECT_FALSE(probeImageSize(p)) << what;
  }
  EXPECT_FALSE(probeImageSize(dir / "missing.png"));
  // The path exists but cannot be read as an image, which must give no size rather than an error.
  EXPECT_FALSE(probeImageSize(dir.path()));  // a folder
}

TEST(ImageSize, OnlyTheHeaderIsRead) {
  // A PNG whose header is whole but whose pixel data is cut off: its size is known without
  // decoding; drawing it is what fails later.
  ScratchDir dir;
  ensureImageInit();
  const std::string good = dir / "good.png";
  ASSERT_EQ(IMG_SavePNG(solid(64, 32).get(), good.c_str()), 0);
  const std::string p = dir / "cut.png";
  // Forty bytes keep the signature and the full header chunk, 33 bytes together, and just 7 bytes
  // of what follows.
  writeBytes(p, readBytes(good).substr(0, 40));
  auto size = probeImageSize(p);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 64);
  EXPECT_EQ(size->height, 32);
}

}  // namespace
}  // namespace vs
