#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/sdl/SdlHandles.h"
#include "platform/input/sdl/DesktopInput.h"
#include "platform/render/Renderer.h"
#include "platform/render/Viewport.h"
#include "platform/render/WindowRenderer.h"
#include "shell/config.h"

namespace vs {
namespace {

TEST(ViewportTest, LetterboxScalesUniformlyWithBars) {
  struct Case {
    double ww, wh, cw, ch, scale, ox, oy;
  };
  const Case cases[] = {
      {640, 1136, 640, 1136, 1, 0, 0},
      {320, 568, 640, 1136, 0.5, 0, 0},
      {1000, 1136, 640, 1136, 1, 180, 0},  // bars left and right
      {640, 2000, 640, 1136, 1, 0, 432},   // bars top and bottom
      {1136, 640, 640, 1136, 640.0 / 1136, (1136 - 640 * 640.0 / 1136) / 2, 0},
  };
  for (const auto& c : cases) {
    Viewport v = computeViewport(c.ww, c.wh, c.cw, c.ch, ScaleMode::Letterbox);
    EXPECT_NEAR(v.scale, c.scale, 1e-12);
    EXPECT_NEAR(v.offsetX, c.ox, 1e-9);
    EXPECT_NEAR(v.offsetY, c.oy, 1e-9);
    // The window's centre is the content's centre, both ways.
    Point p = v.windowToContent(c.ww / 2, c.wh / 2);
    EXPECT_NEAR(p.x, c.cw / 2, 1e-9);
    EXPECT_NEAR(p.y, c.ch / 2, 1e-9);
    Point w = v.contentToWindow(0, 0);
    EXPECT_NEAR(w.x, c.ox, 1e-9);
  }
}

TEST(ViewportTest, NoneLeavesTheContentUnscaledAndCentred) {
  Viewport v = computeViewport(800, 600, 320, 480, ScaleMode::None);
  EXPECT_EQ(v.scale, 1);
  EXPECT_EQ(v.offsetX, 240);
  EXPECT_EQ(v.offsetY, 60);
  Point p = v.windowToContent(240, 60);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(parseScaleMode("none"), ScaleMode::None);
  EXPECT_EQ(parseScaleMode("letterbox"), ScaleMode::Letterbox);
}

TEST(ViewportTest, TheScreenIsZoomedAfterTheScaleMode) {
  // A 1536 x 2048 screen showing 768 x 1024 content unscaled: the content is the middle
  // quarter of the screen; the screen, zoomed by 0.25 into a 384 x 600 window, sits in a
  // band 512 high with bars of 44 above and below.
  Viewport v = presentViewport(384, 600, 1536, 2048, 768, 1024, ScaleMode::None);
  EXPECT_DOUBLE_EQ(v.scale, 0.25);
  EXPECT_DOUBLE_EQ(v.offsetX, 384 * 0.25);
  EXPECT_DOUBLE_EQ(v.offsetY, 44 + 512 * 0.25);
  // Letterbox on the same screen fills it; the zoom is the same.
  v = presentViewport(384, 600, 1536, 2048, 768, 1024, ScaleMode::Letterbox);
  EXPECT_DOUBLE_EQ(v.scale, 0.5);
  EXPECT_DOUBLE_EQ(v.offsetX, 0);
  EXPECT_DOUBLE_EQ(v.offsetY, 44);
  // No screen size known: the screen is the content.
  v = presentViewport(400, 400, 0, 0, 200, 100, ScaleMode::None);
  EXPECT_DOUBLE_EQ(v.scale, 2);
  EXPECT_DOUBLE_EQ(v.offsetY, 100);

  int w, h;
  orientScreen(640, 1136, 1136, 640, &w, &h);  // turned content turns the screen
  EXPECT_EQ(w, 1136);
  EXPECT_EQ(h, 640);
  orientScreen(640, 1136, 640, 1136, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 1136);
}

// Every row of the content table on a 1280 x 800 desktop: the window opened for the device's
// screen shows the whole content, and a click where a button is drawn taps that button.
TEST(ViewportTest, EveryContentConfigurationFitsA1280x800Desktop) {
  struct Device {
    const char* model;
    int pixelWidth, pixelHeight;
    double scale;  // content units to window units
  };
  const Device devices[] = {
      {"iPad2,1", 768, 1024, 720.0 / 1024},
      {"iPad3,1", 1536, 2048, 720.0 / 2048},  // "none": the content is a quarter of the screen
      {"iPhone5,1", 640, 1136, 720.0 / 1136},
      {"iPhone4,1", 640, 960, 720.0 / 960},
      {"iPhone1,1", 320, 480, 480.0 / 960},  // 480 high: letterbox, at most full size
      {"Nexus 5", 1080, 1920, 720.0 / (640.0 * 1920 / 1080)},
      {"SM-T510", 1200, 1920, 720.0 / (640.0 * 1920 / 1200)},
      {"Desktop", 640, 1136, 720.0 / 1136},
  };
  for (const Device& d : devices) {
    SCOPED_TRACE(d.model);
    const ContentConfig cfg = chooseContentConfig(d.model, d.pixelWidth, d.pixelHeight, "");
    int ww, wh;
    fitWindowSize(d.pixelWidth, d.pixelHeight, 1280, 800, &ww, &wh);
    EXPECT_LE(wh, 720);
    EXPECT_LE(ww, 1152);
    const Viewport vp = presentViewport(ww, wh, d.pixelWidth, d.pixelHeight, cfg.width, cfg.height,
                                        parseScaleMode(cfg.scale));
    EXPECT_NEAR(vp.scale, d.scale, 2e-3);
    const Bounds area = vp.windowRect();
    EXPECT_GE(area.xMin, -1e-9);
    EXPECT_GE(area.yMin, -1e-9);
    EXPECT_LE(area.xMax, ww + 1e-9);
    EXPECT_LE(area.yMax, wh + 1e-9);

    VirtualClock clock;
    Log log;
    log.setSink(nullptr);
    Stage stage(clock, log, cfg.width, cfg.height);
    stage.setBackgroundColor(Color{0, 0, 1, 1});
    auto button = stage.newRect(120, 80);
    button->setPosition(cfg.width - 100, cfg.height - 70);  // near the bottom right corner
    button->setFillColor(Color{1, 0, 0, 1});
    int taps = 0;
    Point tapAt{};
    button->addTapListener([&](TapEvent& e) {
      ++taps;
      tapAt = Point{e.x, e.y};
      return true;
    });

    // Drawn into a window-sized target: blue up to every corner of the content, red at the
    // button, black bars outside the content.
    SurfaceHandle target(SDL_CreateRGBSurfaceWithFormat(0, ww, wh, 32, SDL_PIXELFORMAT_RGBA32));
    RendererHandle sdl(SDL_CreateSoftwareRenderer(target.get()));
    ASSERT_TRUE(sdl);
    {
      Renderer r(sdl.get(), &log);
      r.draw(stage, vp);
      SDL_RenderFlush(sdl.get());
    }
    auto pixel = [&](double x, double y) {
      const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
      Uint32 v = 0;
      std::memcpy(&v, static_cast<Uint8*>(target->pixels) + py * target->pitch + px * 4, 4);
      SDL_Color c;
      SDL_GetRGBA(v, target->format, &c.r, &c.g, &c.b, &c.a);
      return c;
    };
    for (Point corner :
         {Point{area.xMin + 1, area.yMin + 1}, Point{area.xMax - 2, area.yMin + 1},
          Point{area.xMin + 1, area.yMax - 2}, Point{area.xMax - 2, area.yMax - 2}}) {
      SDL_Color c = pixel(corner.x, corner.y);
      EXPECT_EQ(c.b, 255) << "content corner at window " << corner.x << "," << corner.y;
      EXPECT_EQ(c.r, 0);
    }
    const Point onButton = vp.contentToWindow(cfg.width - 100, cfg.height - 70);
    EXPECT_EQ(pixel(onButton.x, onButton.y).r, 255);
    if (area.xMin >= 2) {
      EXPECT_EQ(pixel(area.xMin - 2, wh / 2).b, 0);
    }
    if (area.yMin >= 2) {
      EXPECT_EQ(pixel(ww / 2, area.yMin - 2).b, 0);
    }

    // A click at the button's window position, through the desktop's mouse.
    Input input(stage, clock);
    DesktopInput desk(input, stage, [&] { return vp; });
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(std::lround(onButton.x));
    e.button.y = static_cast<int>(std::lround(onButton.y));
    desk.handle(e);
    e.type = SDL_MOUSEBUTTONUP;
    desk.handle(e);
    EXPECT_EQ(taps, 1);
    EXPECT_NEAR(tapAt.x, cfg.width - 100, 1 / vp.scale);
    EXPECT_NEAR(tapAt.y, cfg.height - 70, 1 / vp.scale);
  }
}

TEST(ViewportTest, WindowFitsTheDesktop) {
  int w, h;
  fitWindowSize(640, 1136, 1920, 1080, &w, &h);
  EXPECT_EQ(h, 972);  // 90% of the height
  EXPECT_EQ(w, 548);
  fitWindowSize(320, 480, 1920, 1080, &w, &h);
  EXPECT_EQ(w, 320);  // never enlarged
  EXPECT_EQ(h, 480);
}

TEST(WindowRendererTest, OpensOnTheDummyDriverAndLetterboxes) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  VirtualClock clock;
  Log log;
  log.setSink(nullptr);
  log.setCapture(true);
  Stage stage(clock, log, 640, 1136);
  WindowRenderer win(stage, "Vorstel Simulator");
  ASSERT_TRUE(win.ok()) << (log.captured().empty() ? "" : log.captured().back());
  auto r = stage.newRect(100, 100);
  r->setFillColor(Color{1, 0, 0, 1});
  win.render();
  Viewport vp = win.viewport();
  EXPECT_GT(vp.scale, 0);
  EXPECT_LE(vp.scale, 1);
  Point centre = win.windowToContent(vp.windowWidth / 2, vp.windowHeight / 2);
  EXPECT_NEAR(centre.x, 320, 2);
  EXPECT_NEAR(centre.y, 568, 2);
  stage.rotate();
  win.fitToContent();
  win.render();
}

}  // namespace
}  // namespace vs
