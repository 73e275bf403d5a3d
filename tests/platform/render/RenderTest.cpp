/*
 * Builds small scenes on a Stage, draws them through a HeadlessRenderer with no window, and checks
 * single pixels, sizes and written PNG files. The tests on the fixture share one pattern: set up
 * objects, call render() or savePng(), then read the drawn frame with pixel(). A changed scene
 * needs another draw before its pixels are read again. Input images and screenshots live in a
 * scratch folder owned by the fixture. The last test leaves the stage out and sends a plain SDL
 * surface through encodePng and back.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/sdl/SdlHandles.h"
#include "platform/core/sdl/SdlInit.h"
#include "platform/display/Stage.h"
#include "platform/render/HeadlessRenderer.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

namespace fs = std::filesystem;

using TempDir = test::ScratchDir;

// Writes a w x h PNG whose pixel (x, y) is fn(x, y).
template <typename Fn>
std::string writePng(const TempDir& dir, const std::string& name, int w, int h, Fn fn) {
  ensureImageInit();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      SDL_Color c = fn(x, y);
      // SDL packs the colour for this surface's format. The row offset uses pitch, not w * 4,
      // because SDL may pad rows, and memcpy writes the four bytes without an aliasing cast.
      Uint32 v = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
      std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &v, 4);
    }
  const std::string p = dir.file(name);
  // An ASSERT would not compile in a function that returns a string. EXPECT records the failure
  // and still lets the surface be freed.
  EXPECT_EQ(IMG_SavePNG(s, p.c_str()), 0);
  SDL_FreeSurface(s);
  return p;
}

// Declaration order matters here: the stage is built from the clock and the log, and the renderer
// from the stage, so each must come after what it uses.
struct RenderTest : ::testing::Test {
  VirtualClock clock;
  Log log;
  Stage stage{clock, log, 100, 80};
  HeadlessRenderer out{stage};
  TempDir dir;

  RenderTest() {
    log.setSink(nullptr);
    // The failed-screenshot test reads its messages back through log.captured().
    log.setCapture(true);
  }
  // Compares red, green and blue within tol and leaves alpha unchecked. The coordinates go into
  // the failure text because one test probes several points.
  void expectPixel(int x, int y, int r, int g, int b, int tol = 2) {
    SDL_Color c = out.pixel(x, y);
    EXPECT_NEAR(c.r, r, tol) << "at " << x << "," << y;
    EXPECT_NEAR(c.g, g, tol) << "at " << x << "," << y;
    EXPECT_NEAR(c.b, b, tol) << "at " << x << "," << y;
  }
};

TEST_F(RenderTest, RedRectAtAKnownPlaceInAPngOfTheContentSize) {
  // Red is 255 in both the white background and the red rectangle, so green and blue are what tell
  // them apart.
  stage.setBackgroundColor(Color{1, 1, 1, 1});
  auto r = stage.newRect(20, 10);
  r->setPosition(30, 40);  // centre: covers x 20..40, y 35..45
  r->setFillColor(Color{1, 0, 0, 1});
  const std::string png = dir.file("frame.png");
  // No render() comes first: savePng draws the frame itself, and the pixel checks below read that
  // same frame.
  ASSERT_TRUE(out.savePng(png));
  expectPixel(30, 40, 255, 0, 0);
  expectPixel(21, 36, 255, 0, 0);
  expectPixel(39, 44, 255, 0, 0);
  expectPixel(18, 40, 255, 255, 255);
  expectPixel(30, 47, 255, 255, 255);

  SDL_Surface* back = IMG_Load(png.c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 100);
  EXPECT_EQ(back->h, 80);
  SDL_FreeSurface(back);
}

TEST_F(RenderTest, PngSizeIsTheContentSizeRoundedAndFollowsRotation) {
  stage.setContentSize(640, 640.0 * 1136 / 641);  // 1134.23
  ASSERT_TRUE(out.render());
  EXPECT_EQ(out.width(), 640);
  EXPECT_EQ(out.height(), 1134);
  stage.rotate();
  ASSERT_TRUE(out.render());
  EXPECT_EQ(out.width(), 1134);
  EXPECT_EQ(out.height(), 640);
}

TEST_F(RenderTest, AlphaRotationScaleGroupsAndVisibility) {
  stage.setBackgroundColor(Color{0, 0, 0, 1});
  auto g = stage.newGroup();
  // The rectangle keeps its place at the group's origin, so moving the group to (50, 40) puts the
  // rectangle's centre there.
  g->setPosition(50, 40);
  g->setScale(2, 2);
  g->setAlpha(0.5);
  auto r = stage.newRect(10, 4, g);  // 20 x 8 on screen, centred at (50, 40)
  r->setFillColor(Color{0, 0, 1, 1});
  r->setRotation(90);  // now 8 wide, 20 high
  // Covers the whole stage and is added last, so if it were drawn at all, green would show in the
  // pixels checked below.
  auto hidden = stage.newRect(100, 80);
  hidden->setAnchor(0, 0);
  hidden->setFillColor(Color{0, 1, 0, 1});
  hidden->setVisible(false);
  ASSERT_TRUE(out.render());
  // The turned box covers x 46..54, y 30..50. Unturned it would cover x 40..60, y 36..44, so this
  // point and the next would miss it and (58, 40) would hit it. Half of 255 is 127.5, hence 128
  // with a wider tolerance.
  expectPixel(50, 32, 0, 0, 128, 3);  // inside the rotated box, half alpha over black
  expectPixel(50, 48, 0, 0, 128, 3);
  expectPixel(58, 40, 0, 0, 0);  // outside: it is no longer wide
  hidden->setVisible(true);
  // Visible again but fully transparent, which must hide it just as well; (5, 5) is clear of the
  // group, so only this rectangle could colour it.
  hidden->setAlpha(0);
  ASSERT_TRUE(out.render());
  expectPixel(5, 5, 0, 0, 0);
}

TEST_F(RenderTest, GradientAndStroke) {
  auto r = stage.newRect(100, 80);
  r->setAnchor(0, 0);
  r->setFill(Paint::gradient(Color{0, 0, 0, 1}, Color{1, 1, 1, 1}, "down"));
  auto s = stage.newRect(40, 40);
  s->setPosition(50, 40);
  s->setFill(Paint::none());
  // The stroke is centred on the outline: the box covers x 30..70, y 20..60, and a width of 4
  // reaches 2 to each side.
  s->setStroke(Color{1, 0, 0, 1}, 4);
  ASSERT_TRUE(out.render());
  // Column 5 lies left of the stroke, which starts at x 28, so these samples see the gradient
  // alone.
  SDL_Color top = out.pixel(5, 1), bottom = out.pixel(5, 78);
  EXPECT_LT(top.r, 20);
  EXPECT_GT(bottom.r, 235);
  SDL_Color mid = out.pixel(5, 40);
  EXPECT_NEAR(mid.r, 128, 12);
  expectPixel(50, 20, 255, 0, 0);        // on the top edge (y 18..22)
  expectPixel(30, 40, 255, 0, 0);        // on the left edge
  SDL_Color inside = out.pixel(50, 40);  // the gradient shows through
  // The gradient is grey, with equal channels at every height, while the red stroke would give 255
  // against 0.
  EXPECT_EQ(inside.r, inside.g);
}

TEST_F(RenderTest, CircleFill) {
  auto c = stage.newCircle(20);
  c->setPosition(50, 40);
  c->setFillColor(Color{0, 1, 0, 1});
  ASSERT_TRUE(out.render());
  expectPixel(50, 40, 0, 255, 0);
  expectPixel(50, 22, 0, 255, 0);
  // This point is 17 left of and 16 above the centre, a distance of about 23.3 against a radius of
  // 20, yet still within the box x 30..70, y 20..60.
  expectPixel(33, 24, 0, 0, 0);  // the box's corner is outside the circle
}

TEST_F(RenderTest, ImagesAndImageRects) {
  // Left half red, right half blue, 8 x 4.
  const std::string p = writePng(dir, "rb.png", 8, 4, [](int x, int) {
    return x < 4 ? SDL_Color{255, 0, 0, 255} : SDL_Color{0, 0, 255, 255};
  });
  auto natural = stage.newImage(p);
  ASSERT_TRUE(natural);
  EXPECT_EQ(natural->width(), 8);
  EXPECT_EQ(natural->height(), 4);
  natural->setAnchor(0, 0);
  natural->setPosition(0, 0);
  // Both sides grow five times, so the change from red to blue moves from x 4 in the file to x 50
  // on screen.
  auto big = stage.newImageRect(p, 40, 20);
  ASSERT_TRUE(big);
  big->setPosition(50, 50);  // x 30..70, y 40..60
  ASSERT_TRUE(out.render());
  expectPixel(1, 1, 255, 0, 0);
  expectPixel(6, 2, 0, 0, 255);
  expectPixel(35, 50, 255, 0, 0);
  expectPixel(65, 50, 0, 0, 255);
  expectPixel(75, 50, 0, 0, 0);
}

TEST_F(RenderTest, BlurFilterSoftensTheImage) {
  const std::string p = writePng(dir, "edge.png", 64, 64, [](int x, int) {
    return x < 32 ? SDL_Color{255, 255, 255, 255} : SDL_Color{0, 0, 0, 255};
  });
  auto img = stage.newImage(p);
  ASSERT_TRUE(img);
  img->setAnchor(0, 0);
  ASSERT_TRUE(out.render());
  // Column 31 is the last white one, and without blur it stays fully white right beside the black
  // half.
  EXPECT_EQ(out.pixel(31, 10).r, 255);
  img->setBlurred(true);
  ASSERT_TRUE(out.render());
  const int edge = out.pixel(31, 10).r;
  // Blurring mixes in black from the right. The bounds are wide so that the test does not depend
  // on the exact blur weights.
  EXPECT_LT(edge, 250);
  EXPECT_GT(edge, 100);
  EXPECT_EQ(out.pixel(2, 10).r, 255);  // far from the edge nothing changes
}

TEST_F(RenderTest, AReplacedImageFileIsLoadedAgain) {
  auto solid = [](Uint8 r, Uint8 g, Uint8 b) {
    // Captures by value because the returned lambda outlives the parameters of solid.
    return [=](int, int) { return SDL_Color{r, g, b, 255}; };
  };
  const std::string p = writePng(dir, "icon.png", 4, 4, solid(255, 0, 0));
  auto img = stage.newImageRect(p, 20, 20);
  ASSERT_TRUE(img);
  img->setPosition(50, 40);
  ASSERT_TRUE(out.render());
  expectPixel(50, 40, 255, 0, 0);
  // A sync writes a new file (another size, so the stamp surely differs).
  writePng(dir, "icon.png", 6, 6, solid(0, 255, 0));
  // Nothing is called on img in between, so the draw itself has to notice that the file changed.
  ASSERT_TRUE(out.render());
  expectPixel(50, 40, 0, 255, 0);
  auto again = stage.newImage(p);
  ASSERT_TRUE(again);
  // A new object must also take its natural size from the new file, 6 and not 4.
  EXPECT_EQ(again->width(), 6);
}

TEST_F(RenderTest, SpriteShowsItsSheetFrame) {
  // Four 10 x 10 frames in a 20 x 20 image: red, green / blue, white.
  const std::string p = writePng(dir, "sheet.png", 20, 20, [](int x, int y) {
    // Frames count along the row first: (15, 5) gives 0 * 2 + 1 = 1, green, and (5, 15) gives 1 *
    // 2 + 0 = 2, blue.
    const int f = (y / 10) * 2 + x / 10;
    const SDL_Color c[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    return c[f];
  });
  auto sheet = stage.newImageSheet(p, 10, 10, 4);
  ASSERT_TRUE(sheet);
  SequenceData all;
  all.name = "all";
  all.start = 1;
  all.count = 4;
  // The time is for the whole run of four frames, so each lasts 100 ms. At 250 ms the third is
  // showing, which is sheet frame 3 counted from 1.
  all.time = 400;
  auto s = stage.newSprite(sheet, {all});
  s->setPosition(50, 40);
  s->play();
  ASSERT_TRUE(out.render());
  expectPixel(50, 40, 255, 0, 0);
  clock.advance(250);
  stage.update(clock.nowMs());
  EXPECT_EQ(s->currentSheetFrame(), 3);
  ASSERT_TRUE(out.render());
  expectPixel(50, 40, 0, 0, 255);
  expectPixel(46, 36, 0, 0, 255);
}

TEST_F(RenderTest, TextDrawsInItsColour) {
  stage.setContentSize(200, 80);
  auto t = stage.newText("HHHH", "DejaVu Sans", 40);
  t->setPosition(100, 40);
  t->setColor(Color{1, 1, 0, 1});
  ASSERT_TRUE(out.render());
  const Bounds b = t->contentBounds();
  int yellow = 0;
  for (int y = static_cast<int>(b.yMin); y < static_cast<int>(b.yMax); ++y)
    for (int x = static_cast<int>(b.xMin); x < static_cast<int>(b.xMax); ++x) {
      SDL_Color c = out.pixel(x, y);
      // Blended pixels at glyph edges may miss these limits, so only nearly pure yellow counts.
      if (c.r > 200 && c.g > 200 && c.b < 50) ++yellow;
    }
  EXPECT_GT(yellow, 200);
  // Nothing outside the box.
  SDL_Color far = out.pixel(2, 2);
  EXPECT_EQ(far.r, 0);
}

TEST_F(RenderTest, ATextOfMillionsOfCharactersIsDrawnAsFarAsItFits) {
  // One line of a mebibyte, and a hundred thousand lines: each starts at the left edge.
  stage.setContentSize(200, 80);
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "H\n";
  for (const std::string& text : {std::string(std::size_t{1} << 20, 'H'), lines}) {
    auto t = stage.newText(text, "DejaVu Sans", 40);
    t->setAnchor(0, 0);
    t->setPosition(0, 0);
    t->setColor(Color{1, 1, 0, 1});
    ASSERT_TRUE(out.render());
    int yellow = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 100; ++x) {
        SDL_Color c = out.pixel(x, y);
        if (c.r > 200 && c.g > 200 && c.b < 50) ++yellow;
      }
    EXPECT_GT(yellow, 200);
    // Taken off the stage so that its yellow pixels cannot be counted for the next text.
    t->removeSelf();
  }
}

TEST_F(RenderTest, ClippedGroupHidesWhatLiesOutside) {
  auto g = stage.newGroup();
  g->setClip(Bounds{0, 0, 50, 80});
  auto r = stage.newRect(100, 80, g);
  r->setAnchor(0, 0);
  r->setFillColor(Color{1, 0, 0, 1});
  ASSERT_TRUE(out.render());
  expectPixel(25, 40, 255, 0, 0);
  expectPixel(75, 40, 0, 0, 0);
}

TEST_F(RenderTest, NativeLayerDrawsAboveTheRoot) {
  auto app = stage.newRect(100, 80);
  app->setAnchor(0, 0);
  app->setFillColor(Color{1, 0, 0, 1});
  auto bar = stage.newRect(100, 20, stage.nativeLayer());
  bar->setAnchor(0, 0);
  bar->setFillColor(Color{1, 1, 1, 1});
  ASSERT_TRUE(out.render());
  // Both rectangles cover y 0..20, so this point shows which is on top; y 50 is below the bar.
  expectPixel(50, 10, 255, 255, 255);
  expectPixel(50, 50, 255, 0, 0);
}

}  // namespace
}  // namespace vs

namespace vs {
namespace {

TEST_F(RenderTest, ScreenshotIsWholeUnderItsNameOrAbsent) {
  auto r = stage.newRect(100, 80);
  r->setPosition(50, 40);
  r->setFillColor(Color{0, 1, 0, 1});
  const std::string shot = dir.file("shot.png");
  ASSERT_TRUE(out.savePng(shot));
  SurfaceHandle back(IMG_Load(shot.c_str()));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->w, 100);
  EXPECT_EQ(back->h, 80);
  // Nothing but the file itself is left in the folder.
  std::size_t entries = 0;
  // Each regular file adds 1, since the bool converts to a number.
  for (const auto& e : fs::directory_iterator(dir.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u);

  // A folder that is not there, and a "folder" that is a file: the step fails, says which
  // step and file, and leaves nothing.
  for (const std::string& bad : {dir.file("missing/shot.png"), shot + "/inside.png"}) {
    // Cleared on each pass so that back() below is a message from this attempt.
    log.clearCaptured();
    EXPECT_FALSE(out.savePng(bad)) << bad;
    EXPECT_FALSE(fs::exists(bad));
    ASSERT_FALSE(log.captured().empty());
    EXPECT_NE(log.captured().back().find("screenshot '" + bad + "': cannot write"),
              std::string::npos)
        << log.captured().back();
  }
  // The second bad path runs through this screenshot, so it is decoded again to show that it
  // survived.
  SurfaceHandle still(IMG_Load(shot.c_str()));
  EXPECT_TRUE(still);
}

TEST_F(RenderTest, AScreenshotOntoAFullDiskKeepsTheOldFile) {
  const std::string shot = dir.file("shot.png");
  ASSERT_TRUE(out.savePng(shot));
  const std::string before = test::readBytes(shot);
  // A larger screen with detail, so its PNG is larger than the limit below.
  stage.setContentSize(400, 300);
  for (int i = 0; i < 40; ++i) {
    auto r = stage.newRect(7, 5);
    // The last centre is (378.3, 284.7), so the whole diagonal stays on the 400 x 300 screen.
    r->setPosition(i * 9.7, i * 7.3);
    r->setFillColor(Color{i / 40.0, 1 - i / 40.0, 0.5, 1});
  }
  // The file-size limit stands in for a full disk: writes past it fail (EFBIG).
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that savePng
  // can report.
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered; the hard one stays, so the old value can be restored without
  // extra rights.
  small.rlim_cur = before.size() + 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = out.savePng(shot);
  // The limit holds for the whole process, so it is lifted before any check can report or write
  // anything.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(ok);
  EXPECT_EQ(test::readBytes(shot), before);  // the old screenshot, whole
  std::size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u);  // no temporary file left
}

TEST(EncodePng, GivesTheBytesOfAFileThatDecodesToTheSamePixels) {
  ensureImageInit();
  SurfaceHandle s(SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_RGBA32));
  SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
  std::string error;
  const std::string png = encodePng(s.get(), error);
  ASSERT_FALSE(png.empty()) << error;
  // SDL reads straight from the string's memory without copying, so png must outlive the load. The
  // final 1 has SDL_image close the stream.
  SurfaceHandle back(IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->w, 300);
  EXPECT_EQ(back->h, 200);
  // The decoder may choose another pixel layout, so the image is converted before four bytes are
  // read as one pixel, here the middle one at (150, 100).
  SurfaceHandle rgba(SDL_ConvertSurfaceFormat(back.get(), SDL_PIXELFORMAT_RGBA32, 0));
  Uint8 r, g, b, a;
  Uint32 v;
  std::memcpy(&v, static_cast<Uint8*>(rgba->pixels) + 100 * rgba->pitch + 150 * 4, 4);
  SDL_GetRGBA(v, rgba->format, &r, &g, &b, &a);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 30);
  // A null surface gives an empty string, the same result that the check above treats as failure.
  EXPECT_TRUE(encodePng(nullptr, error).empty());
}

}  // namespace
}  // namespace vs
