#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/input/sdl/DesktopInput.h"
#include "platform/render/Viewport.h"

namespace vs {
namespace {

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

SDL_Event windowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

TEST_F(DesktopInputTest, WindowStateRaisesSuspendAndResumeOnce) {
  std::vector<std::string> seen;
  input.addSystemListener([&](const SystemEvent& e) { seen.push_back(e.type); });
  struct Step {
    Uint8 event;
    std::vector<std::string> raised;  // all system events so far
  };
  // The window opens with the focus: the app is running already, nothing to resume.
  const Step steps[] = {
      {SDL_WINDOWEVENT_FOCUS_GAINED, {}},
      // Minimizing takes the focus too: one suspend for both events.
      {SDL_WINDOWEVENT_FOCUS_LOST, {"applicationSuspend"}},
      {SDL_WINDOWEVENT_MINIMIZED, {"applicationSuspend"}},
      {SDL_WINDOWEVENT_RESTORED, {"applicationSuspend", "applicationResume"}},
      {SDL_WINDOWEVENT_FOCUS_GAINED, {"applicationSuspend", "applicationResume"}},
      // Another window takes the focus, then gives it back.
      {SDL_WINDOWEVENT_FOCUS_LOST,
       {"applicationSuspend", "applicationResume", "applicationSuspend"}},
      {SDL_WINDOWEVENT_FOCUS_GAINED,
       {"applicationSuspend", "applicationResume", "applicationSuspend", "applicationResume"}},
  };
  for (const Step& st : steps) {
    desk.handle(windowEvent(st.event));
    EXPECT_EQ(seen, st.raised) << "after window event " << int(st.event);
  }
  EXPECT_FALSE(desk.suspended());
}

TEST_F(DesktopInputTest, LosingTheFocusCancelsAHeldMouseTouch) {
  std::vector<std::string> order;
  input.addTouchListener([&](TouchEvent& e) {
    order.push_back("touch " + e.phase);
    return true;
  });
  input.addSystemListener([&](const SystemEvent& e) { order.push_back(e.type); });
  desk.handle(mouse(SDL_MOUSEBUTTONDOWN, 500, 100));
  desk.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  desk.handle(mouse(SDL_MOUSEBUTTONUP, 500, 100));  // the touch is over already
  EXPECT_EQ(order,
            (std::vector<std::string>{"touch began", "touch cancelled", "applicationSuspend"}));
  EXPECT_EQ(input.activeTouches(), 0u);
}

TEST_F(DesktopInputTest, ResizingTheWindowIsNoDeviceEvent) {
  int resized = 0;
  std::vector<std::string> system;
  stage.addResizeListener([&](const ResizeEvent&) { ++resized; });
  input.addSystemListener([&](const SystemEvent& e) { system.push_back(e.type); });
  desk.handle(windowEvent(SDL_WINDOWEVENT_RESIZED, 300, 900));
  desk.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 900));
  desk.handle(windowEvent(SDL_WINDOWEVENT_MAXIMIZED));
  desk.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));  // from maximized: no resume
  EXPECT_EQ(resized, 0);
  EXPECT_TRUE(system.empty());
  EXPECT_EQ(stage.contentWidth(), 640);
  EXPECT_EQ(stage.contentHeight(), 1136);
}

}  // namespace
}  // namespace vs
