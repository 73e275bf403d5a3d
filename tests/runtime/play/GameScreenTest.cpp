// The screens of a running game on the test's own services: depth order into the camera and
// HUD layers, the world measure, the listeners a screen's rules ask for, the dispatch rule
// across a screen change, the tear-down, and the frame loop (clock, bound texts, camera,
// motion). Rules run through a recording runner: a child named "change:NAME" changes the
// screen, every other child is written down as "headName@related".
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/display/Text.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"
#include "runtime/model/ZoProjectParser.h"
#include "runtime/play/GameScreen.h"
#include "support/ScratchDir.h"

namespace vs {
namespace {

// Writes a one-colour, fully opaque PNG. It returns void because gtest's ASSERT macros need that,
// and a failing ASSERT leaves this helper only: the calling test goes on.
void solidPng(const std::string& path, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(s);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// <ScreenElement> of a box image; `more` adds or overrides attributes.
std::string box(const std::string& name, const std::string& z, double x, double y,
                const std::string& more = "") {
  // The defaults for physicsBodyType, creationType and onScreenType are written only if `more`
  // doesn't contain that attribute's name, found by plain substring search. A box without extras
  // is therefore a bodiless, placed camera sprite of 10 by 10.
  return "<ScreenElement name=\"" + name + "\" mainType=\"ZoScreenSprite\" zPos=\"" + z +
         "\" xPos=\"" + std::to_string(x) + "\" yPos=\"" + std::to_string(y) +
         "\" originalWidth=\"10\" originalHeight=\"10\" baseSpriteName=\"box.png\" " +
         (more.find("physicsBodyType") == std::string::npos ? "physicsBodyType=\"None\" " : "") +
         (more.find("creationType") == std::string::npos ? "creationType=\"Located\" " : "") +
         (more.find("onScreenType") == std::string::npos ? "onScreenType=\"Camera\" " : "") + more +
         "/>";
}

// A top-level rule of an event with children named by `children`.
std::string rule(const std::string& name, const std::string& subType,
                 std::initializer_list<std::string> children, const std::string& more = "") {
  // The children are run in the order given. Their headSubType is the same for all, because the
  // fixture's runner looks at nothing but the headName.
  std::string s = "<ScreenECA headName=\"" + name + "\" headType=\"Event\" headSubType=\"" +
                  subType + "\" " + more + ">";
  for (const auto& c : children)
    s += "<ScreenECA headName=\"" + c + "\" headType=\"Action\" headSubType=\"Edit Variable\"/>";
  return s + "</ScreenECA>";
}

// A non-empty `camera` takes the place of the default boundedGameObjectName attribute, so it has
// to bring its own.
std::string screen(const std::string& name, const std::string& elements, const std::string& rules,
                   const std::string& camera = "") {
  return "<Screen name=\"" + name + "\" " +
         (camera.empty() ? "boundedGameObjectName=\"None\"" : camera) + "><ScreenElementList>" +
         elements + "</ScreenElementList><ScreenECAList>" + rules + "</ScreenECAList></Screen>";
}

// The initial screen is named "One" to match the default of the fixture's load(), so each project
// here needs a screen of that name.
std::string project(const std::string& screens, const std::string& variables = "") {
  return "<Project name=\"T\" initialScreenName=\"One\" isLandscape=\"true\">"
         "<VariableList>" +
         variables + "</VariableList><ScreenList>" + screens + "</ScreenList></Project>";
}

// Shared set-up for all tests: a virtual loop, real stage, input and physics, and a GameScreens
// whose callbacks write into the recording members. A test calls build() with a project, then
// load(), then drives frames with loop->step() or calls GameScreens directly.
struct GameScreensTest : ::testing::Test {
  // Declared first because the stage and the input take its clock while they are constructed; as
  // members die in reverse order, it also outlives them.
  std::unique_ptr<Loop> loop = Loop::makeVirtual();
  Log log;
  Stage stage{loop->clock(), log, 960, 640};
  Input input{stage, loop->clock()};
  Physics physics{log};
  ZoProject proj;
  test::ScratchDir dir;
  GroupPtr gameHolder = stage.newGroup();
  // Each child run, in order. Children that change the screen are not written down here, though
  // the rules they set off are.
  std::vector<std::string> ran;
  std::vector<DisplayObjectPtr> related;  // each run child's related object
  // The index passed at each request to clear a timer list; it matches the position of the screen
  // in the project, 0 for the first.
  std::vector<std::size_t> clearedTimerLists;
  // Holds pointers to the stage, physics, input, log and project above, so it is declared after
  // them and destroyed before them.
  std::unique_ptr<GameScreens> gs;
  std::optional<double> millis;  // the platform timer, when a test sets it
  int exitButtons = 0;
  // The variables a screen writes through the pointers in ScreenGlobals; tests read them back, or
  // set them beforehand to see them reset.
  double startX = 0, startY = 0, deltaTime = 0, gameTime = 0, currentTime = 0;

  void SetUp() override {
    log.setSink(nullptr);
    // Capturing is what lets tests look for messages with log.contains().
    log.setCapture(true);
    solidPng(dir / "box.png", 10, 10);
    physics.start();
    // Physics runs as two loop hooks, the step first and its collisions afterwards in their own
    // stage. The step takes seconds, hence the division of the frame's milliseconds by 1000.
    loop->addHook(Loop::Stage::Physics, [this] { physics.step(kFrameMs / 1000.0); });
    loop->addHook(Loop::Stage::Collisions, [this] { physics.dispatchCollisions(); });
  }

  // Parses the XML into `proj` and makes a new GameScreens for it, without choosing or loading a
  // screen. A test that builds again resets `gs` first, since the old one still points at the
  // `proj` being refilled. If parsing fails, the ASSERT returns before a new `gs` is made.
  void build(const std::string& xml) {
    test::writeBytes(dir / "project.xml", xml);
    ASSERT_TRUE(loadProjectFile(dir / "project.xml", proj, log));
    ScreenServices s;
    s.objects.stage = &stage;
    s.objects.physics = &physics;
    s.objects.input = &input;
    s.objects.log = &log;
    // Copied into the lambda below, which is called long after this local has gone. Any file name
    // other than box.png resolves to nothing.
    const std::string png = dir / "box.png";
    s.objects.resolveFile = [png](const std::string& n) {
      return n == "box.png" ? std::optional<std::string>(png) : std::nullopt;
    };
    s.objects.fontName = [](const std::string& f) { return f; };
    s.project = &proj;
    s.frames = &loop->frameEvents();
    s.timers = &loop->timers();
    s.gameHolder = gameHolder;
    s.globals = ScreenGlobals{&startX, &startY, &deltaTime, &gameTime, &currentTime};
    // Asked anew at each call, so a test can jump the clock by assigning `millis` between frames;
    // while it is unset, the loop's virtual time counts.
    s.millis = [this] { return millis ? *millis : loop->nowMs(); };
    // Reaches `gs` through `this` at call time, so it doesn't matter that `gs` is assigned only at
    // the end of build().
    s.execute = [this](const ZoScreenECA& node, const RuleContext& ctx) {
      const std::string name = textOf(node.get_headName());
      // rfind with position 0 is a starts-with check, and substr(7) drops the seven characters of
      // "change:". The change happens right here, inside the running rule, which is how tests
      // produce nested changes. An unknown screen name does nothing.
      if (name.rfind("change:", 0) == 0) {
        if (const auto* target = proj.get_screenList().find(name.substr(7)))
          gs->changeScreen(*recordOf(*target));
        return;
      }
      // A rule without a related object is recorded with "none", as in "init@none".
      ran.push_back(name + "@" + (ctx.related ? ctx.related->name() : std::string("none")));
      related.push_back(ctx.related);
    };
    s.clearTimerList = [this](std::size_t i) { clearedTimerLists.push_back(i); };
    s.exitButton = [this](const LoadOptions&) { ++exitButtons; };
    gs = std::make_unique<GameScreens>(std::move(s));
  }
  // The name has to exist in the project: the result of find() is dereferenced unchecked.
  const ZoScreen& screenNamed(const std::string& name) {
    return *recordOf(*proj.get_screenList().find(name));
  }
  // "Game Init" rules run inside loadScreen(), so their children are already in `ran` on return;
  // tests interested in later events clear it first.
  void load(const std::string& name = "One") {
    gs->setCurrent(&screenNamed(name));
    gs->loadScreen();
  }
  // "name:layer" of every display object of the current screen in layer order.
  std::vector<std::string> layers() {
    std::vector<std::string> out;
    // Object names look like "A_ZoScreenSprite"; cutting at the first underscore leaves the
    // element's name "A". A name without an underscore would be kept whole.
    for (const auto& lo : gs->displayObjects())
      out.push_back(lo.object->name().substr(0, lo.object->name().find('_')) + ":" + lo.layer);
    return out;
  }
  // Needs a current screen, as currentIndex() is dereferenced. The tests that use it give element
  // i the zPos i, so one number serves for both.
  DisplayObjectPtr clip(std::size_t element) {
    return gs->gameObject(*gs->currentIndex(), element)->get_movieClip();
  }
};

using V = std::vector<std::string>;

TEST_F(GameScreensTest, ElementsAreLayeredByZPosWithTiesGapsAndTheHudAboveTheCamera) {
  struct Case {
    const char* what;
    std::string elements;
    V layered;
  };
  // Layering counts up from zPos 0 and stops at the first number nobody holds: with 0, 1 and 3,
  // nothing is found for 2, so C is never shown. In the last case C is a spawned element and has
  // no object at load, and A is listed last although its zPos is the lowest, because HUD objects
  // come after the camera layer.
  const Case cases[] = {
      {"in order",
       box("A", "0", 1, 1) + box("B", "1", 1, 1) + box("C", "2", 1, 1),
       {"A:camera", "B:camera", "C:camera"}},
      {"out of document order",
       box("A", "0", 1, 1) + box("B", "2", 1, 1) + box("C", "1", 1, 1),
       {"A:camera", "C:camera", "B:camera"}},
      {"a gap ends the layering",
       box("A", "0", 1, 1) + box("B", "1", 1, 1) + box("C", "3", 1, 1),
       {"A:camera", "B:camera"}},
      {"of a shared zPos the last found takes it",
       box("A", "0", 1, 1) + box("B", "0", 1, 1) + box("C", "1", 1, 1),
       {"B:camera", "C:camera"}},
      // A later record of a name replaces the earlier at the earlier's position: A stands
      // before B, so B, found after it, takes zPos 0.
      {"a replaced record keeps its first position",
       box("A", "1", 1, 1) + box("B", "0", 1, 1) + box("A", "0", 1, 1),
       {"B:camera"}},
      {"a zPos that is no number is left out",
       box("A", "0", 1, 1) + box("B", "x", 1, 1) + box("C", "1", 1, 1),
       {"A:camera", "C:camera"}},
      {"HUD above the whole camera layer",
       box("A", "0", 1, 1, "onScreenType=\"HUD\"") + box("B", "1", 1, 1) +
           box("C", "2", 1, 1, "creationType=\"Spawned\""),
       {"B:camera", "A:hud"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ran.clear();
    build(project(screen("One", c.elements, "")));
    load();
    // Compares the whole list, so an element that should be left out fails the case just as a
    // wrong order does.
    EXPECT_EQ(layers(), c.layered);
    // The screen's root group: its invisible rectangle, the camera layer, the HUD objects.
    GroupPtr holder = gs->screenHolder();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->parent(), gameHolder);
    // Children are drawn in index order: the rectangle, as wide as the 960 stage and with alpha 0,
    // lies at the bottom, and the camera layer follows at index 1.
    EXPECT_DOUBLE_EQ(holder->child(0)->alpha(), 0);
    EXPECT_DOUBLE_EQ(holder->child(0)->width(), 960);
    EXPECT_EQ(holder->child(1), gs->cameraHolder());
    // Taken down before the next case, since all cases share one gameHolder and one loop.
    gs->removeScreen();
    gs.reset();
  }
}

TEST_F(GameScreensTest, TheWorldIsMeasuredAfterInitOverPlacedCameraClipsFirstFoundKeepingTies) {
  build(project(screen("One",
                       box("Left", "0", 5, 100) + box("Twin", "1", 5, 300) +
                           box("Right", "2", 1200, 50) + box("Low", "3", 600, 900) +
                           box("Hud", "4", -500, -500, "onScreenType=\"HUD\"") +
                           box("Later", "5", -900, 10, "creationType=\"Spawned\""),
                       rule("Init", "Game Init", {"init"}))));
  // Positions are centres of 10 by 10 boxes, so each edge lies 5 away: Left at x 5 gives the left
  // edge 0, Right at x 1200 gives 1205, and its y of 50 gives the top edge 45. Low at y 900 gives
  // the bottom 905.
  load();
  const ZoCamera& cam = *screenNamed("One").get_camera();
  EXPECT_EQ(cam.get_leftBoundObjectName(), "Left");  // Twin's equal edge comes later
  EXPECT_EQ(cam.get_rightBoundObjectName(), "Right");
  EXPECT_EQ(cam.get_topBoundObjectName(), "Right");
  EXPECT_EQ(cam.get_bottomBoundObjectName(), "Low");
  // Hud at -500 and Later at -900 would both lie further left than 0; that the edge stays 0 shows
  // that HUD and spawned elements are not measured.
  EXPECT_DOUBLE_EQ(cam.get_initialHolderLeft(), 0);
  EXPECT_DOUBLE_EQ(cam.get_initialHolderRight(), 1205);
  EXPECT_DOUBLE_EQ(cam.get_initialHolderTop(), 45);
  EXPECT_DOUBLE_EQ(cam.get_initialHolderBottom(), 905);
  EXPECT_DOUBLE_EQ(cam.get_initialHolderWidth(), 1205);
  // 905 - 45 for the height; the width above is 1205 - 0.
  EXPECT_DOUBLE_EQ(cam.get_initialHolderHeight(), 860);
  EXPECT_EQ(ran, V{"init@none"});
  // Loading the screen asked for the exit button exactly once.
  EXPECT_EQ(exitButtons, 1);

  // No placed camera clip: the camera keeps what it had.
  gs.reset();
  build(project(screen("One", box("Hud", "0", 1, 1, "onScreenType=\"HUD\""), "")));
  load();
  // The record comes fresh from the second build, so an empty name and a width of 0 mean the load
  // wrote nothing to it.
  EXPECT_EQ(screenNamed("One").get_camera()->get_leftBoundObjectName(), "");
  EXPECT_DOUBLE_EQ(screenNamed("One").get_camera()->get_initialHolderWidth(), 0);
}

TEST_F(GameScreensTest, OnlyTheEventListsPresentGetTheirListenersAndTearDownRemovesThem) {
  struct Case {
    const char* what;
    std::string rules;
    bool touch, collision, accelerometer;
  };
  // The frame listener is expected in every case, even without rules. A press on an object doesn't
  // ask for the screen-wide touch listener, whereas a slide does, because it is judged from
  // touches anywhere on the screen.
  const Case cases[] = {
      {"no rules", "", false, false, false},
      {"object touches only", rule("P", "Game Obj Pressed", {"p"}, "headGameObjectName=\"A\""),
       false, false, false},
      {"a screen slide", rule("S", "Screen Slide", {"s"}), true, false, false},
      {"a collision", rule("C", "Game Obj Collided", {"c"}), false, true, false},
      {"a tilt", rule("T", "Accelerometer", {"t"}), false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build(project(screen("One", box("A", "0", 1, 1), c.rules)));
    load();
    auto r = gs->registered();
    EXPECT_TRUE(r.frame);
    EXPECT_EQ(r.touch, c.touch);
    EXPECT_EQ(r.collision, c.collision);
    EXPECT_EQ(r.accelerometer, c.accelerometer);
    if (c.accelerometer) {
      // Loading a screen with a tilt rule also sets the input's accelerometer interval.
      EXPECT_DOUBLE_EQ(input.accelerometerInterval(), 30);
    }
    gs->removeScreen();
    r = gs->registered();
    // `r` is a snapshot, so it is read again after the tear-down.
    EXPECT_FALSE(r.frame || r.touch || r.collision || r.accelerometer);
    gs.reset();
  }
}

TEST_F(GameScreensTest, AChangeInTheSecondOfFiveFrameRulesGoesOnAgainstTheNewScreen) {
  build(project(
      screen("One", box("A", "0", 1, 1),
             rule("F1", "Game Enter Frame", {"one1"}) +
                 rule("F2", "Game Enter Frame", {"change:Two", "after"}) +
                 rule("F3", "Game Enter Frame", {"one3"}) +
                 rule("F4", "Game Enter Frame", {"one4"}) +
                 rule("F5", "Game Enter Frame", {"one5"}) + rule("E", "Game End", {"endOne"})) +
      screen("Two", box("B", "0", 1, 1),
             rule("G1", "Game Enter Frame", {"two1"}) + rule("G2", "Game Enter Frame", {"two2"}) +
                 rule("G3", "Game Enter Frame", {"two3"}) +
                 rule("G4", "Game Enter Frame", {"two4"}) +
                 rule("G5", "Game Enter Frame", {"two5"}) +
                 rule("G6", "Game Enter Frame", {"two6"}) + rule("I", "Game Init", {"initTwo"}))));
  load();
  loop->step();
  // F2 is the second rule, at index 1. Its change ends One and loads Two at once, and then its own
  // remaining child "after" still runs. The dispatch goes on at index 2, now in Two's list, hence
  // two3 and not two1. It keeps the count of five it started with, so two6 doesn't run in this
  // frame.
  EXPECT_EQ(ran, (V{"one1@none", "endOne@none", "initTwo@none", "after@none", "two3@none",
                    "two4@none", "two5@none"}));
  EXPECT_EQ(textOf(gs->currentScreen()->get_screenName()), "Two");
  // The left screen's timers were cleared at its tear-down and the new one's at its load.
  EXPECT_EQ(clearedTimerLists, (std::vector<std::size_t>{0, 0, 1}));
  // One frame listener: the next frame runs Two's rules once each.
  ran.clear();
  loop->step();
  // Six is the number of Two's frame rules; a listener left over from One or registered twice
  // would give more.
  EXPECT_EQ(ran.size(), 6u);
  EXPECT_EQ(layers(), V{"B:camera"});
}

TEST_F(GameScreensTest, ScreenChangesThatSetEachOtherOffStopAndTheLeftLoadRegistersNothing) {
  build(project(
      screen("One", box("A", "0", 1, 1),
             rule("I", "Game Init", {"change:Two"}) + rule("P", "Screen Press", {"pressOne"})) +
      screen("Two", box("B", "0", 1, 1), rule("I2", "Game Init", {"change:One"}))));
  // One's init asks for Two and Two's init asks for One, so this single call nests changes until
  // GameScreens breaks off at its depth limit.
  load();
  EXPECT_TRUE(log.contains("screen changes set each other off too deep"));
  // Whichever screen stood last is loaded, alone with its listeners.
  EXPECT_TRUE(gs->isLoaded());
  // A single child means that each abandoned load took its root group away again.
  EXPECT_EQ(gameHolder->numChildren(), 1u);
  ran.clear();
  input.touch("began", 1, 500, 500);
  // Which screen is left standing depends on the depth limit, so either is accepted. Only One has
  // a press rule: one touch must run it once there and not at all on Two. A count above one would
  // betray listeners kept by loads that were left midway.
  const bool onOne = textOf(gs->currentScreen()->get_screenName()) == "One";
  EXPECT_EQ(ran.size(), onOne ? 1u : 0u);

  // A screen of another project is refused; the one shown stays.
  ZoScreen stranger;
  gs->changeScreen(stranger);
  EXPECT_TRUE(log.contains("is no screen of this game"));
  EXPECT_TRUE(gs->isLoaded());

  // A change to itself tears it down and loads it again.
  gs->removeScreen();
  gs.reset();
  ran.clear();
  build(project(screen("One", box("A", "0", 1, 1),
                       rule("F", "Game Enter Frame", {"change:One", "after"}) +
                           rule("E", "Game End", {"end"}) + rule("I", "Game Init", {"init"}))));
  load();
  loop->step();
  // The first "init" is from load(). The frame then runs the change, which gives "end" and "init",
  // and after it the rest of the rule that asked for it.
  EXPECT_EQ(ran, (V{"init@none", "end@none", "init@none", "after@none"}));
  EXPECT_EQ(gameHolder->numChildren(), 1u);
}

TEST_F(GameScreensTest, ALoadedScreenIsNotLoadedAgainAndGameEndAsksForNoChange) {
  build(project(screen("One", box("A", "0", 1, 1),
                       rule("F", "Game Enter Frame", {"frame"}) + rule("I", "Game Init", {"init"}) +
                           rule("E", "Game End", {"change:Two", "end"})) +
                screen("Two", box("B", "0", 1, 1), rule("I2", "Game Init", {"initTwo"}))));
  load();
  // The second load must leave things as they are: below, one frame runs the rule once and there
  // is still one root group.
  gs->loadScreen();
  EXPECT_TRUE(log.contains("screen 'One' is loaded already; it is not loaded again"));
  ran.clear();
  loop->step();
  EXPECT_EQ(ran, V{"frame@none"});
  EXPECT_EQ(gameHolder->numChildren(), 1u);
  // Its "Game End" rules run on, but the change they ask for is not carried out.
  ran.clear();
  gs->removeScreen();
  // The change comes before "end" in the rule, so this also shows that a refused change doesn't
  // cut off the children after it.
  EXPECT_EQ(ran, V{"end@none"});
  EXPECT_TRUE(log.contains("asks for screen 'Two' while screen 'One' is being removed"));
  EXPECT_FALSE(gs->isLoaded());
  EXPECT_FALSE(gs->registered().frame);
  EXPECT_EQ(gameHolder->numChildren(), 0u);
}

TEST_F(GameScreensTest, NothingOfALeftScreenRunsAfterItsTearDownOrAfterTheGameStops) {
  build(project(screen(
      "One",
      box("A", "0", 100, 100, "physicsBodyType=\"dynamic\" physicsBodyShape=\"Rectangle\"") +
          box("B", "1", 100, 130, "physicsBodyType=\"static\" physicsBodyShape=\"Rectangle\""),
      rule("F", "Game Enter Frame", {"frame"}) + rule("P", "Screen Press", {"press"}) +
          rule("C", "Game Obj Collided", {"hit"},
               "headGameObjectName=\"A\" headGameObjectScreenType=\"Sprite\" "
               "headCollidedGameObjectName=\"B\" "
               "headCollidedGameObjectScreenType=\"Sprite\"") +
          rule("T", "Accelerometer", {"tilt"}))));
  // Set before the load. Positive y points down the screen, so A, whose lower edge is at 105,
  // falls onto B, whose upper edge is at 125.
  physics.setGravity(0, 9.8);
  load();
  // A collision in the frame's physics step leaves its rule to a 0 ms timer.
  for (int i = 0; i < 120 && gs->pendingCollisionTimers() == 0; ++i) loop->step();
  ASSERT_EQ(gs->pendingCollisionTimers(), 1u);
  ran.clear();
  // The game is left before the timer fires: nothing of it runs afterwards.
  gs->removeScreen();
  gs->stop();
  EXPECT_EQ(gs->pendingCollisionTimers(), 0u);
  // Several frames, so that a 0 ms timer still in the loop would have come due.
  for (int i = 0; i < 5; ++i) loop->step();
  input.touch("began", 1, 10, 10);
  // This is the input's gravity reading for the tilt event, not the gravity of the physics world
  // set above.
  input.setGravity(0.1, 0.2, 0.3);
  input.accelerometer(AccelerometerEvent{});
  // gtest evaluates the streamed part only when the check fails, that is when `ran` has an entry,
  // so front() is not called on an empty vector.
  EXPECT_TRUE(ran.empty()) << ran.front();
  gs->setCurrent(&screenNamed("One"));
  gs->loadScreen();
  EXPECT_FALSE(gs->isLoaded());
}

TEST_F(GameScreensTest, ACollisionRunsFromATimerWithTheRulesObjectFirstWhicheverWayItCame) {
  build(project(screen(
      "One",
      box("A", "0", 100, 100, "physicsBodyType=\"dynamic\" physicsBodyShape=\"Rectangle\"") +
          box("B", "1", 100, 130, "physicsBodyType=\"static\" physicsBodyShape=\"Rectangle\""),
      rule("C", "Game Obj Collided", {"hit"},
           "headGameObjectName=\"A\" headGameObjectScreenType=\"Sprite\" "
           "headCollidedGameObjectName=\"B\" "
           "headCollidedGameObjectScreenType=\"Sprite\""))));
  load();
  // The objects are passed the wrong way round on purpose: B first, while the rule is headed by A.
  // The rule must match all the same and get A as its related object.
  CollisionEvent e{"collision", "began", clip(1), clip(0)};
  gs->onCollision(e);
  EXPECT_TRUE(ran.empty());  // not inside the dispatch
  // The "ended" phase of the same contact must not add a second run.
  e.phase = "ended";
  gs->onCollision(e);
  loop->step();
  EXPECT_EQ(ran, V{"hit@A_ZoScreenSprite"});
  EXPECT_EQ(gs->pendingCollisionTimers(), 0u);
}

TEST_F(GameScreensTest, ACollisionOfTwoInstancesOfOneElementRunsOnceWithTheFirstAsRelated) {
  build(project(screen("One", box("S", "0", 100, 100, "creationType=\"Spawned\""),
                       rule("C", "Game Obj Collided", {"hit"},
                            "headGameObjectName=\"S\" headGameObjectScreenType=\"Sprite\" "
                            "headCollidedGameObjectName=\"S\" "
                            "headCollidedGameObjectScreenType=\"Sprite\""))));
  // A spawned element has no object on the screen at load; the two instances are made by hand
  // below.
  load();
  GameObject& s = *gs->gameObject(0, 0);
  auto first = s.addto_movieClipList();
  auto second = s.addto_movieClipList();
  ASSERT_TRUE(first && second);
  // Drops whatever the load and the spawning recorded, so that the counts below belong to the
  // collision alone.
  ran.clear();
  related.clear();
  // With both sides of the rule naming S, the pair fits it in either order, yet it may run only
  // once.
  gs->onCollision(CollisionEvent{"collision", "began", first, second});
  loop->step();
  EXPECT_EQ(ran, V{"hit@S_ZoScreenSprite"});
  ASSERT_EQ(related.size(), 1u);
  // Both instances bear the same name, so the text in `ran` can't tell them apart; the pointer
  // can.
  EXPECT_EQ(related[0], first);
}

TEST_F(GameScreensTest, AReleaseFiresItsRulesThenTheSlideOfItsDirection) {
  build(project(screen("One", box("A", "0", 1, 1),
                       rule("R", "Screen Release", {"release"}) +
                           rule("L", "Screen Slide", {"left"}, "headSlideDirection=\"Left\"") +
                           rule("Ri", "Screen Slide", {"right"}, "headSlideDirection=\"Right\"") +
                           rule("U", "Screen Slide", {"up"}, "headSlideDirection=\"Up\"") +
                           rule("D", "Screen Slide", {"down"}, "headSlideDirection=\"Down\""))));
  load();
  struct Case {
    double dx, dy;
    V fired;
  };
  // A slide needs more than 20 along its axis, so -20 gives none and 21 gives one. The larger
  // distance picks the axis, as in {3, -40} for up, and two equal distances, {30, -30}, give no
  // slide. The release rule fires each time, before the slide.
  const Case cases[] = {
      {-25, 10, {"release@none", "left@none"}},
      {-20, 0, {"release@none"}},
      {30, -30, {"release@none"}},
      {21, 5, {"release@none", "right@none"}},
      {3, -40, {"release@none", "up@none"}},
      {0, 21, {"release@none", "down@none"}},
  };
  for (const Case& c : cases) {
    ran.clear();
    input.touch("began", 1, 400, 300);
    // The direction comes from the start and end points alone; no "moved" event is sent.
    input.touch("ended", 1, 400 + c.dx, 300 + c.dy);
    EXPECT_EQ(ran, c.fired) << c.dx << ", " << c.dy;
  }
  // Two fingers: the second start moves the shared start point.
  ran.clear();
  input.setMultitouch(true);
  input.touch("began", 1, 400, 300);
  input.touch("began", 2, 500, 300);
  // Finger 1 began at 400 and ends at 470, which by itself would be 70 to the right. Measured from
  // the shared start, now 500, it is 30 to the left.
  input.touch("ended", 1, 470, 300);
  EXPECT_EQ(ran, (V{"release@none", "left@none"}));
}

TEST_F(GameScreensTest, TheFrameClockReplacesJumpsAndGameTimeStartsAtEachLoad) {
  build(project(screen("One", box("A", "0", 1, 1), "")));
  gameTime = 99;  // left by an earlier screen
  // Set before load(), so that the load already sees the test's timer and not the loop's.
  millis = 5000;
  load();
  EXPECT_DOUBLE_EQ(gameTime, 0);
  struct Step {
    double at, delta;
  };
  // The first frame comes more than a second after the clock's last reading; then 40 ms
  // apart; then back in time; then two seconds later; then 16 ms.
  const Step steps[] = {{5000, kDefaultDeltaMs},
                        {5040, 40},
                        {5000, kDefaultDeltaMs},
                        {7000, kDefaultDeltaMs},
                        {7016, 16}};
  double total = 0;
  for (const Step& s : steps) {
    millis = s.at;
    loop->step();
    total += s.delta;
    EXPECT_DOUBLE_EQ(deltaTime, s.delta) << s.at;
    EXPECT_DOUBLE_EQ(currentTime, s.at);
  }
  // Game time adds up the replaced deltas, not the clock's jumps: here 40 + 16 plus three times
  // the default.
  EXPECT_DOUBLE_EQ(gameTime, total);
  // The motion step takes this frame's delta.
  auto a = clip(0);
  // Says explicitly that the object has no physics body, so that the motion step moves it by its
  // speed fields.
  a->setField("hasBody", false);
  a->setField("xSpeed", 1000.0);
  // 40 ms after the last reading of 7016. At 1000 units a second that makes a move of 40.
  millis = 7056;
  const double x0 = a->x();
  loop->step();
  EXPECT_NEAR(a->x() - x0, 40, 1e-9);
}

TEST_F(GameScreensTest, EditedVariablesRewriteTheTextsBoundToThemOnTheCurrentScreenOnly) {
  // The textText "score" is both the words shown at first and the name of the variable declared
  // below; nothing else in the project links the two.
  const std::string text =
      "<ScreenElement name=\"Label\" mainType=\"ZoScreenText\" zPos=\"1\" xPos=\"10\" yPos=\"10\" "
      "creationType=\"Located\" onScreenType=\"HUD\" textType=\"static\" textText=\"score\" "
      "textFont=\"Roboto-Regular\" textSize=\"20\"/>";
  build(project(screen("One", box("A", "0", 1, 1) + text, ""),
                "<Variable name=\"score\" type=\"Number\" initialValue=\"3\"/>"));
  load();
  auto label = std::dynamic_pointer_cast<Text>(clip(1));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "score");  // a static text shows its own words until edited
  ZoVariable& score = **proj.get_variableList().find("score");
  // Setting the value isn't what the frame looks for: the edited flag marks the variable for its
  // bound texts, and the frame clears it again once they are rewritten.
  score.set_variable(Value(12.0));
  score.set_edited(true);
  loop->step();
  EXPECT_EQ(label->text(), "12");
  EXPECT_FALSE(score.get_edited());
  EXPECT_EQ(layers(), (V{"A:camera", "Label:hud"}));
}

TEST_F(GameScreensTest, TheCameraPutsItsTargetOnTheBoundWhileTheWorldReachesBeyond) {
  // Bounds are fractions of the 960 by 640 stage: 0.3 and 0.7 are x 288 and 672, 0.2 and 0.8 are y
  // 128 and 512.
  const std::string cam =
      "boundedGameObjectName=\"Hero_ZoScreenSprite\" leftBound=\"0.3\" rightBound=\"0.7\" "
      "topBound=\"0.2\" bottomBound=\"0.8\"";
  struct Case {
    const char* what;
    std::string elements, camera;
    double x, y;
  };
  // The expected values are bound minus target. Hero at 700 is past 672, so the camera layer moves
  // by -28; at 100 it is short of 288 and the layer moves by +188. With Near at 900 the world ends
  // at 905, inside the 960 stage, and nothing moves. A missing or NaN bound switches off its whole
  // axis, even where the other bound is valid. With inverted bounds Hero lands on the right one,
  // at 96.
  const Case cases[] = {
      {"more world to the right", box("Hero", "0", 700, 300) + box("Far", "1", 2000, 300), cam,
       672 - 700, 0},
      {"the world's right edge on screen", box("Hero", "0", 700, 300) + box("Near", "1", 900, 300),
       cam, 0, 0},
      {"more world to the left", box("Hero", "0", 100, 300) + box("West", "1", -800, 300), cam,
       288 - 100, 0},
      {"below the bottom bound with world below",
       box("Hero", "0", 500, 600) + box("Deep", "1", 500, 1500), cam, 0, 512 - 600},
      {"the default name follows nothing", box("Hero", "0", 700, 300) + box("Far", "1", 2000, 300),
       "boundedGameObjectName=\"None\" leftBound=\"0.3\" rightBound=\"0.7\"", 0, 0},
      {"an absent bound stops that axis", box("Hero", "0", 700, 300) + box("Far", "1", 2000, 300),
       "boundedGameObjectName=\"Hero_ZoScreenSprite\" leftBound=\"0.3\"", 0, 0},
      {"inverted bounds", box("Hero", "0", 700, 300) + box("Far", "1", 2000, 300),
       "boundedGameObjectName=\"Hero_ZoScreenSprite\" leftBound=\"0.9\" rightBound=\"0.1\"",
       96 - 700, 0},
      {"a NaN bound", box("Hero", "0", 700, 300) + box("Far", "1", 2000, 300),
       "boundedGameObjectName=\"Hero_ZoScreenSprite\" leftBound=\"nan\" rightBound=\"0.7\"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build(project(screen("One", c.elements, "", c.camera)));
    load();
    // The camera moves as part of a frame, so one step is needed before its position is read.
    loop->step();
    EXPECT_DOUBLE_EQ(gs->cameraHolder()->x(), c.x);
    EXPECT_DOUBLE_EQ(gs->cameraHolder()->y(), c.y);
    gs->removeScreen();
    gs.reset();
  }
}

TEST_F(GameScreensTest, MotionMovesBySpeedAndDirectionAndRotationFollowEachOtherByTheirFlags) {
  build(project(screen("One", box("A", "0", 100, 100), "")));
  load();
  DisplayObject& a = *clip(0);
  a.setField("hasBody", false);
  a.setField("xSpeed", 120.0);
  a.setField("ySpeed", -60.0);
  // 16 ms at 120 a second is 1.92 and at -60 is -0.96, added to the start at 100, 100.
  gs->updateObjectMotion(a, 16);
  EXPECT_NEAR(a.x(), 101.92, 1e-9);
  EXPECT_NEAR(a.y(), 99.04, 1e-9);

  struct Case {
    double xd, yd;
    bool directionEdited, rotationEdited;
    double rotationBefore, rotation, xAfter, yAfter;
  };
  // An edited direction sets the rotation, in degrees from 0 up to 360: {0, -3} gives 270 and not
  // -90. An edited rotation sets the direction: 180 gives {-1, 0}. With neither flag the rotation
  // stays as it was. The direction is brought to length 1 in each case, {3, 4} becoming {0.6,
  // 0.8}, and a zero direction at rotation 0 comes out as {1, 0}.
  const Case cases[] = {
      {0, 0, false, false, 0, 0, 1, 0},     {0, 2, true, false, 0, 90, 0, 1},
      {-1, 0, true, false, 0, 180, -1, 0},  {0, -3, true, false, 0, 270, 0, -1},
      {1, 0, false, true, 180, 180, -1, 0}, {3, 4, false, false, 10, 10, 0.6, 0.8},
  };
  for (const Case& c : cases) {
    // The cases share one object, so each sets every input again. With the speeds at 0 the object
    // also stays in place.
    a.setField("xSpeed", 0.0);
    a.setField("ySpeed", 0.0);
    a.setRotation(c.rotationBefore);
    a.setField("xDirection", c.xd);
    a.setField("yDirection", c.yd);
    a.setField("directionUpdated", c.directionEdited);
    a.setField("rotationUpdated", c.rotationEdited);
    gs->updateObjectMotion(a, 16);
    EXPECT_NEAR(a.rotation(), c.rotation, 1e-9) << c.xd << "," << c.yd;
    EXPECT_NEAR(std::get<double>(a.field("xDirection")), c.xAfter, 1e-12);
    EXPECT_NEAR(std::get<double>(a.field("yDirection")), c.yAfter, 1e-12);
    // Both flags are used up by the step, whichever of them was set, so an edit acts only once.
    EXPECT_EQ(a.field("directionUpdated"), Value(false));
    EXPECT_EQ(a.field("rotationUpdated"), Value(false));
  }
  // Unset hasBody: not moved.
  a.eraseField("hasBody");
  a.setField("xSpeed", 500.0);
  const double x = a.x();
  gs->updateObjectMotion(a, 16);
  EXPECT_DOUBLE_EQ(a.x(), x);
}

TEST_F(GameScreensTest, APendingSpeedReachesTheBodyKeepingTheOtherComponent) {
  build(project(screen(
      "One", box("A", "0", 100, 100, "physicsBodyType=\"dynamic\" physicsBodyShape=\"Rectangle\""),
      "")));
  physics.setGravity(0, 9.8);
  load();
  // Lets the body fall long enough to gain a clear downward speed; without one, the check that y
  // is kept would prove nothing.
  for (int i = 0; i < 30; ++i) loop->step();
  DisplayObject& a = *clip(0);
  const double vy = physics.linearVelocity(a)->y;
  ASSERT_GT(vy, 100);
  a.setField("xSpeed", 50.0);
  // The flag marks xSpeed as a pending write to the body. ySpeed has no flag, so its component
  // must be taken from the body's own velocity.
  a.setField("xSpeedUpdated", true);
  gs->updateObjectMotion(a, kFrameMs);
  EXPECT_NEAR(physics.linearVelocity(a)->x, 50, 1e-4);
  EXPECT_NEAR(physics.linearVelocity(a)->y, vy, 1e-4);
  EXPECT_NEAR(std::get<double>(a.field("xSpeed")), 50, 1e-4);
  // After the write, both fields mirror the body, including the component that nobody set.
  EXPECT_NEAR(std::get<double>(a.field("ySpeed")), vy, 1e-4);
  EXPECT_EQ(a.field("xSpeedUpdated"), Value(false));
}

// A body at rest asleep is read no more, with the same speeds as a read would give; a speed
// written by name without its flag is still replaced by the body's, and a pending one wakes it.
TEST_F(GameScreensTest, ASleepingBodyIsSkippedWithTheSpeedsAReadWouldGive) {
  build(project(screen("One",
                       box("Ground", "0", 480, 600,
                           "originalWidth=\"900\" physicsBodyType=\"static\" "
                           "physicsBodyShape=\"Rectangle\"") +
                           box("A", "1", 480, 560,
                               "physicsBodyType=\"dynamic\" physicsBodyShape=\"Rectangle\" "
                               "isSleepingAllowed=\"true\""),
                       "")));
  physics.setGravity(0, 9.8);
  load();
  DisplayObject& a = *clip(1);
  // The loop also ends after 600 frames with the body still awake; the ASSERT below tells the two
  // endings apart.
  for (int i = 0; i < 600 && physics.isAwake(a); ++i) loop->step();
  ASSERT_FALSE(physics.isAwake(a));
  // One more frame with the body already asleep, so that the fields checked next are what the
  // motion step leaves for a skipped body.
  loop->step();
  EXPECT_EQ(a.field("xSpeed"), Value(0.0));
  EXPECT_EQ(a.field("ySpeed"), Value(0.0));
  EXPECT_EQ(clip(0)->field("ySpeed"), Value(0.0));  // the static ground likewise

  a.setField("xSpeed", 5.0);  // no flag: the body's speed stands
  gs->updateObjectMotion(a, kFrameMs);
  EXPECT_EQ(a.field("xSpeed"), Value(0.0));
  // The stray write must not wake the body either.
  EXPECT_FALSE(physics.isAwake(a));

  a.setField("ySpeed", -120.0);
  // Unlike the xSpeed write above, this one carries its flag, so it goes to the body and wakes it.
  a.setField("ySpeedUpdated", true);
  gs->updateObjectMotion(a, kFrameMs);
  EXPECT_TRUE(physics.isAwake(a));
  EXPECT_NEAR(std::get<double>(a.field("ySpeed")), -120, 1e-4);
  EXPECT_EQ(a.field("ySpeedUpdated"), Value(false));
  const double y = a.y();
  loop->step();
  EXPECT_LT(a.y(), y);  // moving up
}

// The camera finds its target once, and again only when its name is set anew.
TEST_F(GameScreensTest, TheCameraFindsItsTargetOnceAndAgainWhenItsNameChanges) {
  const std::string cam =
      "boundedGameObjectName=\"Hero_ZoScreenSprite\" leftBound=\"0.3\" rightBound=\"0.7\" "
      "topBound=\"0\" bottomBound=\"1\"";
  build(project(screen(
      "One", box("Hero", "0", 700, 300) + box("Scout", "1", 800, 300) + box("Far", "2", 3000, 300),
      "", cam)));
  // The world reaches to 3005 because of Far, beyond the 960 stage, so the right bound at 672 acts
  // on whichever object is followed.
  load();
  loop->step();
  EXPECT_DOUBLE_EQ(gs->cameraHolder()->x(), 672 - 700);
  ZoCamera& camera = *screenNamed("One").get_camera();
  // The old target is still on the screen. Only the new name can make the camera let go of it, and
  // Scout at 800 then gives 672 - 800.
  camera.set_boundedGameObjectName(std::string("Scout_ZoScreenSprite"));
  loop->step();
  EXPECT_DOUBLE_EQ(gs->cameraHolder()->x(), 672 - 800);
  clip(1)->setX(900);  // the target moves: followed every frame
  loop->step();
  EXPECT_DOUBLE_EQ(gs->cameraHolder()->x(), 672 - 900);
  camera.set_boundedGameObjectName(std::string("None"));
  // Moves the first target too: a camera that fell back to Hero would jump to 672 - 2000. With
  // "None" it keeps its last position and doesn't return to 0.
  clip(0)->setX(2000);
  loop->step();
  EXPECT_DOUBLE_EQ(gs->cameraHolder()->x(), 672 - 900);  // follows nothing now
}

}  // namespace
}  // namespace vs
