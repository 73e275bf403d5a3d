#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/render/DesktopInput.h"
#include "platform/render/Viewport.h"
#include "platform/render/WindowRenderer.h"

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

TEST(ViewportTest, WindowFitsTheDesktop) {
  int w, h;
  fitWindowSize(640, 1136, 1920, 1080, &w, &h);
  EXPECT_EQ(h, 972);  // 90% of the height
  EXPECT_EQ(w, 548);
  fitWindowSize(320, 480, 1920, 1080, &w, &h);
  EXPECT_EQ(w, 320);  // never enlarged
  EXPECT_EQ(h, 480);
}

struct DesktopInputTest : ::testing::Test {
  VirtualClock clock;
  Log log;
  Stage stage{clock, log, 640, 1136};
  Input input{stage, clock};
  // A window twice as wide as the content's letterbox needs: bars left and right.
  Viewport vp = computeViewport(1000, 568, 640, 1136, ScaleMode::Letterbox);
  DesktopInput desk{input, stage, [this] { return vp; }};
};

SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = 0;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
  }
  return e;
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode k) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  return e;
}

TEST_F(DesktopInputTest, MouseIsTouchOneInContentCoordinates) {
  std::vector<TouchEvent> seen;
  input.addTouchListener([&](TouchEvent& e) {
    seen.push_back(e);
    return true;
  });
  // Content x = (wx - 340) * 2, y = wy * 2.
  desk.handle(mouse(SDL_MOUSEBUTTONDOWN, 340, 100));
  desk.handle(mouse(SDL_MOUSEMOTION, 400, 150));
  desk.handle(mouse(SDL_MOUSEBUTTONUP, 500, 200));
  desk.handle(mouse(SDL_MOUSEMOTION, 600, 200));  // not pressed: nothing
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].phase, "began");
  EXPECT_EQ(seen[0].id, DesktopInput::kMouseTouch);
  EXPECT_NEAR(seen[0].x, 0, 1e-9);
  EXPECT_NEAR(seen[0].y, 200, 1e-9);
  EXPECT_EQ(seen[1].phase, "moved");
  EXPECT_NEAR(seen[1].x, 120, 1e-9);
  EXPECT_EQ(seen[2].phase, "ended");
  EXPECT_NEAR(seen[2].x, 320, 1e-9);
  EXPECT_NEAR(seen[2].yStart, 200, 1e-9);
}

TEST_F(DesktopInputTest, FingersAreMultitouch) {
  input.setMultitouch(true);
  std::vector<std::pair<std::string, TouchId>> seen;
  input.addTouchListener([&](TouchEvent& e) {
    seen.push_back({e.phase, e.id});
    return true;
  });
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 11;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.5f;
  desk.handle(f);
  f.tfinger.fingerId = 12;
  desk.handle(f);
  f.type = SDL_FINGERUP;
  desk.handle(f);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[0].second, seen[1].second);
  EXPECT_EQ(seen[2], std::make_pair(std::string("ended"), seen[1].second));
}

TEST_F(DesktopInputTest, KeysTurnTiltAndQuit) {
  std::vector<std::string> keys;
  input.addKeyListener([&](KeyEvent& e) {
    keys.push_back(e.keyName + ":" + e.phase);
    return true;
  });
  desk.handle(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
  desk.handle(keyEvent(SDL_KEYUP, SDLK_ESCAPE));
  EXPECT_EQ(keys, (std::vector<std::string>{"back:down", "back:up"}));

  int resized = 0, rotated = 0;
  stage.addResizeListener([&](const ResizeEvent&) { ++resized; });
  desk.setRotateCallback([&] { ++rotated; });
  desk.handle(keyEvent(SDL_KEYDOWN, SDLK_F5));
  desk.handle(keyEvent(SDL_KEYUP, SDLK_F5));
  EXPECT_EQ(stage.contentWidth(), 1136);
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(rotated, 1);

  std::vector<AccelerometerEvent> tilt;
  input.addAccelerometerListener([&](const AccelerometerEvent& e) { tilt.push_back(e); });
  desk.handle(keyEvent(SDL_KEYDOWN, SDLK_RIGHT));
  desk.handle(keyEvent(SDL_KEYDOWN, SDLK_RIGHT));
  ASSERT_EQ(tilt.size(), 2u);
  EXPECT_NEAR(tilt[1].xGravity, 0.2, 1e-9);
  EXPECT_NEAR(tilt[1].xInstant, 0.1, 1e-9);
  EXPECT_NEAR(input.xGravity(), 0.2, 1e-9);

  bool quit = false;
  desk.setQuitCallback([&] { quit = true; });
  SDL_Event q{};
  q.type = SDL_QUIT;
  desk.handle(q);
  EXPECT_TRUE(quit);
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
