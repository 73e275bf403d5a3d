#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"
#include "runtime/model/ZoProjectParser.h"
#include "runtime/play/GameObject.h"
#include "runtime/play/GameSheets.h"
#include "runtime/play/GameSounds.h"
#include "support/ScratchDir.h"

namespace vs {

// Draws a w x h PNG whose opaque pixels are those `opaque` names.
inline void drawPng(const std::string& path, int w, int h,
                    const std::function<bool(int, int)>& opaque) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(s);
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Uint8* p = px + y * s->pitch + x * 4;
      p[0] = 200, p[1] = 100, p[2] = 50, p[3] = opaque(x, y) ? 255 : 0;
    }
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// A game on the test's own services: a stage, physics, input, the fixture's project and its
// sheets, and a rule runner that records which child ran with which object.
struct GameFixture : ::testing::Test {
  VirtualClock clock;
  Log log;
  Stage stage{clock, log, 960, 640};
  Input input{stage, clock};
  Physics physics{log};
  ZoProject project;
  SpriteSheets sheets;
  SpriteSets sets;
  test::ScratchDir dir;
  std::map<std::string, std::string> files;
  GameObjectServices s;
  // "child headName @ related object's name" per run child; `check` sees each one run.
  std::vector<std::string> ran;
  std::function<void(const ZoScreenECA&, const RuleContext&)> check;
  OrderedMap<std::string, std::unique_ptr<GameObject>> objects;
  std::vector<std::string> collisions;

  void SetUp() override {
    log.setSink(nullptr);
    log.setCapture(true);
    drawPng(dir / "ground.png", 96, 4, [](int, int) { return true; });
    drawPng(dir / "ball.png", 50, 30,
            [](int x, int y) { return std::hypot((x - 24.5) / 25, (y - 14.5) / 15) < 1; });
    drawPng(dir / "coin.png", 20, 20, [](int, int) { return true; });
    // hero.png: 4 x 3 frames of 32 x 48; frame 5 (row 2, column 1) holds a 16 x 32 block.
    drawPng(dir / "hero.png", 128, 144, [](int x, int y) {
      return y >= 48 && y < 96 && x >= 8 && x < 24 && y >= 56 && y < 88;
    });
    for (const char* f : {"ground.png", "ball.png", "coin.png", "hero.png"}) files[f] = dir / f;
    ASSERT_TRUE(loadProjectFile("tests/fixtures/games/fall/project.xml", project, log));

    AnalyzedAnimations analyzed;
    analyzeAnimations(project, analyzed, log);
    SheetServices sh{&log, &sheets, &sets, resolver(),
                     [this](const std::string& p, int w, int h, int n) {
                       return stage.newImageSheet(p, w, h, n);
                     }};
    loadAnimations(analyzed, sh);

    physics.start();
    physics.setGravity(0, 9.8);
    physics.addCollisionListener([this](CollisionEvent& e) {
      collisions.push_back(e.phase + ":" + e.object1->name() + "+" + e.object2->name());
      return false;
    });
    s.stage = &stage;
    s.physics = &physics;
    s.input = &input;
    s.log = &log;
    s.spriteSheets = &sheets;
    s.spriteSets = &sets;
    s.project = &project;
    s.resolveFile = resolver();
    s.fontName = [](const std::string& f) { return f; };
    s.builtIns = [] { return BuiltInState{960, 640, 16, 100, "en", "Android"}; };
    s.currentScreen = [this] { return screen(); };
    s.execute = [this](const ZoScreenECA& node, const RuleContext& ctx) {
      ran.push_back(textOf(node.get_headName()) + "@" +
                    (ctx.related ? ctx.related->name() : std::string("none")));
      if (check) check(node, ctx);
    };
  }

  std::function<std::optional<std::string>(const std::string&)> resolver() {
    return [this](const std::string& n) {
      auto it = files.find(n);
      return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  }
  const ZoScreen* screen() {
    auto* found = project.get_screenList().find("Fall");
    return found ? recordOf(*found) : nullptr;
  }
  // The screen's load, as far as game objects take part: every element loads and its object
  // (or holder) goes on the stage.
  void load() {
    for (const auto& entry : screen()->get_screenElementList()) {
      auto obj = std::make_unique<GameObject>(*recordOf(entry.second), s);
      obj->loadGameObject();
      if (obj->get_movieClip())
        stage.root()->insert(obj->get_movieClip());
      else
        stage.root()->insert(obj->get_movieClipHolder());
      objects.set(entry.first, std::move(obj));
    }
  }
  GameObject& obj(const std::string& name) { return **objects.find(name); }
  DisplayObjectPtr clip(const std::string& name) { return obj(name).get_movieClip(); }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      clock.advance(kFrameMs);
      physics.step(kFrameMs / 1000);
      physics.dispatchCollisions();
    }
  }
};

namespace {

TEST_F(GameFixture, ObjectsAreBuiltWithTheirPropertiesBodiesAndFields) {
  load();
  auto ball = clip("Ball");
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->name(), "Ball_ZoScreenSprite");
  EXPECT_EQ(ball->kind(), DisplayKind::Image);
  EXPECT_DOUBLE_EQ(ball->x(), 480);
  EXPECT_DOUBLE_EQ(ball->y(), 100);
  EXPECT_DOUBLE_EQ(ball->xScale(), 2);
  EXPECT_DOUBLE_EQ(ball->yScale(), 0.5);
  EXPECT_DOUBLE_EQ(ball->alpha(), 0.8);
  EXPECT_DOUBLE_EQ(ball->width(), 100);
  // A circle of 100 x 60 has the radius 30 whatever its scale.
  auto def = physics.bodyDef(*ball);
  ASSERT_TRUE(def);
  EXPECT_EQ(def->shape.kind, BodyShape::Kind::Circle);
  EXPECT_DOUBLE_EQ(def->shape.radius, 30);
  EXPECT_TRUE(def->sleepingAllowed && def->fixedRotation && def->bullet && !def->sensor);
  EXPECT_EQ(def->type, BodyType::Dynamic);
  EXPECT_DOUBLE_EQ(def->friction, 0.5);
  EXPECT_EQ(ball->field("hasBody"), Value(true));
  for (const char* f : {"xSpeed", "ySpeed", "yDirection"}) EXPECT_EQ(ball->field(f), Value(0.0));
  EXPECT_EQ(ball->field("xDirection"), Value(1.0));
  for (const char* f : {"xSpeedUpdated", "ySpeedUpdated", "rotationUpdated", "directionUpdated"})
    EXPECT_EQ(ball->field(f), Value(false));
  EXPECT_TRUE(isNil(ball->field("pressed")));

  // The box over the object's bounds, offset by its top-left anchor.
  auto boxDef = physics.bodyDef(*clip("Box"));
  ASSERT_TRUE(boxDef);
  EXPECT_EQ(boxDef->shape.kind, BodyShape::Kind::Box);
  EXPECT_DOUBLE_EQ(boxDef->shape.centre.x, 20);
  EXPECT_DOUBLE_EQ(boxDef->shape.centre.y, 20);
  EXPECT_DOUBLE_EQ(boxDef->density, 2);

  // The animation: a sprite of hero32x48 on its idle sequence, playing, with a body traced
  // from its starting frame (5).
  auto hero = std::dynamic_pointer_cast<Sprite>(clip("Hero"));
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->sequence(), "walk");
  EXPECT_TRUE(hero->isPlaying());
  EXPECT_EQ(hero->currentSheetFrame(), 5);
  EXPECT_DOUBLE_EQ(hero->rotation(), 30);
  EXPECT_TRUE(log.contains("*** coarsness : Hero 2"));
  auto heroDef = physics.bodyDef(*hero);
  ASSERT_TRUE(heroDef);
  EXPECT_EQ(heroDef->shape.kind, BodyShape::Kind::Polygons);
  EXPECT_TRUE(heroDef->sensor);
  EXPECT_EQ(heroDef->type, BodyType::Kinematic);
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const auto& piece : heroDef->shape.polygons)
    for (Point p : piece)
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
      maxY = std::max(maxY, p.y);
  // The 16 x 32 block at (8, 8) of the 32 x 48 frame, the anchor at the frame's centre.
  EXPECT_NEAR(minX, -8, 1e-9);
  EXPECT_NEAR(maxX, 8, 1e-9);
  EXPECT_NEAR(minY, -16, 1e-9);
  EXPECT_NEAR(maxY, 16, 1e-9);

  auto label = std::dynamic_pointer_cast<Text>(clip("Label"));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "Fall!");
  EXPECT_EQ(label->color(), (Color{1, 0, 0, 1}));
  EXPECT_DOUBLE_EQ(label->fontSize(), 32);
  EXPECT_EQ(label->field("hasBody"), Value(false));
  auto score = std::dynamic_pointer_cast<Text>(clip("Score"));
  ASSERT_TRUE(score);
  EXPECT_EQ(score->text(), "12");
  EXPECT_TRUE(log.contains("score"));
  EXPECT_EQ(score->color(), (Color{0.00390625, 1, 0, 1}));

  // A spawned element has no object after load.
  EXPECT_FALSE(clip("Coin"));
  EXPECT_TRUE(obj("Coin").get_movieClipList().empty());
}

TEST_F(GameFixture, DynamicBodiesLandOnTheGroundWithOneBeganPerPair) {
  load();
  run(300);
  // Ground top at 580: the circle's centre rests 30 above it, the box's top-left 40 above.
  EXPECT_NEAR(clip("Ball")->y(), 550, 1.0);
  EXPECT_NEAR(clip("Ball")->x(), 480, 1e-3);
  EXPECT_NEAR(clip("Box")->y(), 540, 1.0);
  EXPECT_NEAR(clip("Box")->x(), 200, 1e-3);
  EXPECT_DOUBLE_EQ(clip("Ground")->y(), 600);
  std::sort(collisions.begin(), collisions.end());
  EXPECT_EQ(collisions,
            (std::vector<std::string>{"began:Ground_ZoScreenSprite+Ball_ZoScreenSprite",
                                      "began:Ground_ZoScreenSprite+Box_ZoScreenSprite"}));
}

TEST_F(GameFixture, SpawnedAndRemovedRulesRunInOrderAndRemovedObjectsStayInert) {
  load();
  GameObject& coin = obj("Coin");
  // The spawned rule sees the instance complete.
  check = [&](const ZoScreenECA& node, const RuleContext& ctx) {
    const std::string n = textOf(node.get_headName());
    if (n == "Shine") {
      EXPECT_TRUE(physics.hasBody(*ctx.related));
      EXPECT_EQ(ctx.related->field("hasBody"), Value(true));
      EXPECT_EQ(ctx.related->parent(), coin.get_movieClipHolder());
      auto* vars = boundedVariableList(*ctx.related);
      ASSERT_TRUE(vars);
      ASSERT_TRUE(vars->find("shine"));
      EXPECT_EQ(*vars->find("shine"), Value(3.0));
    } else if (n == "Count") {
      // Still in place while the removal rules run.
      EXPECT_FALSE(ctx.related->isRemoved());
    }
  };
  std::vector<DisplayObjectPtr> made;
  for (int i = 0; i < 3; ++i) made.push_back(coin.addto_movieClipList());
  ASSERT_EQ(coin.get_movieClipList().size(), 3u);
  EXPECT_EQ(coin.get_movieClipHolder()->numChildren(), 3u);
  EXPECT_EQ(coin.get_movieClipHolder()->child(2), made[2]);  // the third on top
  for (auto& m : made) {
    EXPECT_DOUBLE_EQ(m->x(), 300);
    EXPECT_DOUBLE_EQ(m->y(), 200);
  }
  EXPECT_EQ(ran, (std::vector<std::string>(3, "Shine@Coin_ZoScreenSprite")));
  // Each instance has its own variables.
  boundedVariableList(*made[0])->set("shine", Value(9.0));
  EXPECT_EQ(*boundedVariableList(*made[1])->find("shine"), Value(3.0));

  // Destroyed in a repeat, newest first: one removal rule each (the one of another kind never).
  ran.clear();
  for (std::size_t i = coin.get_movieClipList().size(); i > 0; --i)
    coin.clear_movieClip(coin.get_movieClipList()[i - 1]);
  EXPECT_EQ(ran, (std::vector<std::string>(3, "Count@Coin_ZoScreenSprite")));
  EXPECT_TRUE(coin.get_movieClipList().empty());
  EXPECT_EQ(physics.bodyCount(), 4u);  // ground, ball, box, hero

  // A removed instance that a timer still holds: no rules, no change, no failure.
  ran.clear();
  coin.clear_movieClip(made[1]);
  made[1]->setX(5);
  EXPECT_DOUBLE_EQ(made[1]->x(), 300);
  EXPECT_FALSE(physics.setLinearVelocity(*made[1], 1, 1));
  run(2);
  EXPECT_TRUE(ran.empty());

  // Destroying the placed ball: its rules (none here) once, then it is gone; a second
  // destroy finds nothing. Destroying the first of two instances keeps the other in place.
  auto ball = clip("Ball");
  obj("Ball").clear_movieClip(ball);
  EXPECT_FALSE(clip("Ball"));
  EXPECT_TRUE(ball->isRemoved());
  obj("Ball").clear_movieClip(ball);
  auto a = coin.addto_movieClipList(), b = coin.addto_movieClipList();
  coin.clear_movieClip(a);
  ASSERT_EQ(coin.get_movieClipList().size(), 1u);
  EXPECT_EQ(coin.get_movieClipList()[0], b);

  // A placed element is never spawned (no second body); the tear-down runs no rules.
  EXPECT_FALSE(obj("Box").addto_movieClipList());
  ran.clear();
  for (auto& [name, o] : objects) {
    o->clear_movieClip();
    o->clear_movieClipList();
  }
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(b->isRemoved());
  EXPECT_EQ(coin.get_movieClipHolder()->numChildren(), 0u);
  run(1);
  EXPECT_EQ(physics.bodyCount(), 0u);
}

TEST_F(GameFixture, RemovalRulesThatDestroyTheSameObjectDoNotNest) {
  load();
  GameObject& coin = obj("Coin");
  check = [&](const ZoScreenECA& node, const RuleContext& ctx) {
    if (textOf(node.get_headName()) == "Count") coin.clear_movieClip(ctx.related);
    if (textOf(node.get_headName()) == "Shine" && coin.get_movieClipList().size() < 100)
      coin.addto_movieClipList();  // a spawn rule spawning its own element
  };
  coin.addto_movieClipList();
  EXPECT_TRUE(log.contains("Coin: spawn rules nested too deep"));
  const std::size_t n = coin.get_movieClipList().size();
  EXPECT_EQ(n, static_cast<std::size_t>(s.maxRuleNesting));
  ran.clear();
  coin.clear_movieClip(coin.get_movieClipList().back());
  EXPECT_EQ(ran, (std::vector<std::string>{"Count@Coin_ZoScreenSprite"}));
  EXPECT_EQ(coin.get_movieClipList().size(), n - 1);
}

TEST_F(GameFixture, TouchesFollowTheFocusRules) {
  input.setMultitouch(true);
  load();
  auto ball = clip("Ball");
  EXPECT_TRUE(ball->hasTouchListeners());
  // Named by a touch rule of another kind: the box still takes touches, its rule never runs.
  EXPECT_TRUE(clip("Box")->hasTouchListeners());
  EXPECT_FALSE(clip("Label")->hasTouchListeners());

  EXPECT_TRUE(input.touch("began", 1, 480, 100));
  EXPECT_EQ(ball->field("pressed"), Value(true));
  EXPECT_EQ(input.focus(1), ball);
  // Moving away keeps the touch on the ball; a second finger on it and off it again runs no
  // release while the first still holds it.
  input.touch("moved", 1, 10, 600);
  input.touch("began", 2, 470, 100);
  input.touch("ended", 2, 470, 100);
  EXPECT_EQ(ran, (std::vector<std::string>{"Pressed@Ball_ZoScreenSprite",
                                           "Pressed@Ball_ZoScreenSprite"}));
  input.touch("ended", 1, 10, 600);
  EXPECT_EQ(ran.back(), "Released@Ball_ZoScreenSprite");
  EXPECT_TRUE(isNil(ball->field("pressed")));
  EXPECT_FALSE(input.focus(1));

  ran.clear();
  input.touch("began", 3, 210, 110);
  input.touch("moved", 3, 215, 110);
  input.touch("ended", 3, 215, 110);
  EXPECT_TRUE(ran.empty());
}

TEST_F(GameFixture, TextsAndPerObjectVariablesTakeTheValuesOfTheirMoment) {
  auto* score = project.get_variableList().find("score");
  auto* shine = project.get_variableList().find("shine");
  ASSERT_TRUE(score && shine);
  (*score)->set_variable(Value(std::string("lots")));  // a Number variable that is no number
  (*shine)->set_variable(Value(7.0));
  load();
  EXPECT_EQ(std::dynamic_pointer_cast<Text>(clip("Score"))->text(), "nil");
  auto coin = obj("Coin").addto_movieClipList();
  ASSERT_TRUE(coin);
  EXPECT_EQ(*boundedVariableList(*coin)->find("shine"), Value(7.0));
  // Not bound to the coin: not in its list.
  EXPECT_FALSE(boundedVariableList(*coin)->find("score"));
}

// Bad input: a console line naming the object or file, the object made without what failed
// (or not at all), and the game goes on; never an abort, never a non-finite number in Box2D.
TEST_F(GameFixture, BadInputGetsAClearAnswerAndLosesNothing) {
  drawPng(dir / "clear.png", 16, 16, [](int, int) { return false; });
  drawPng(dir / "dot.png", 16, 16, [](int x, int y) { return x == 3 && y == 3; });
  drawPng(dir / "line.png", 64, 64, [](int, int y) { return y == 10; });
  test::writeBytes(dir / "text.png", "no image here");
  for (const char* f : {"clear.png", "dot.png", "line.png", "text.png"}) files[f] = dir / f;
  files["gone.png"] = dir / "gone.png";  // listed, but not on disk

  enum class Made { Nothing, Bodiless, WithBody };
  struct Case {
    const char* name;
    std::function<void(ZoScreenElement&)> edit;
    const char* line;  // what the console says (with the element's name)
    Made made;
  };
  const double nan = std::nan("");
  const std::vector<Case> cases = {
      {"ZeroSize", [](ZoScreenElement& e) { e.set_originalWidth(0.0), e.set_originalHeight(0.0); },
       "no body for ZeroSize", Made::Bodiless},
      {"NegativeSize", [](ZoScreenElement& e) { e.set_originalWidth(-40.0); },
       "no body for NegativeSize", Made::Bodiless},
      {"HugeSize", [](ZoScreenElement& e) { e.set_originalWidth(1e30); }, "no body for HugeSize",
       Made::Bodiless},
      {"HugeCircle",
       [](ZoScreenElement& e) {
         e.set_physicsBodyShape(std::string("Circle"));
         e.set_originalWidth(1e30), e.set_originalHeight(1e30);
       },
       "no body for HugeCircle", Made::Bodiless},
      {"NanPosition", [nan](ZoScreenElement& e) { e.set_xPos(nan); }, "no body for NanPosition",
       Made::Bodiless},
      {"HugePosition", [](ZoScreenElement& e) { e.set_yPos(1e300); }, "no body for HugePosition",
       Made::Bodiless},
      {"ZeroScale", [](ZoScreenElement& e) { e.set_xScale(0.0), e.set_yScale(0.0); }, nullptr,
       Made::WithBody},
      {"FarAnchor", [](ZoScreenElement& e) { e.set_xAnchor(1e9); }, "no body for FarAnchor",
       Made::Bodiless},
      {"Transparent",
       [](ZoScreenElement& e) {
         e.set_physicsBodyShape(std::string("Pixel Perfect"));
         e.set_baseSpriteName(std::string("clear.png"));
       },
       "no body for Transparent", Made::Bodiless},
      {"SinglePixel",
       [](ZoScreenElement& e) {
         e.set_physicsBodyShape(std::string("Pixel Perfect"));
         e.set_baseSpriteName(std::string("dot.png"));
         e.set_originalWidth(16.0), e.set_originalHeight(16.0);
       },
       "no body for SinglePixel", Made::Bodiless},
      {"Collinear",
       [](ZoScreenElement& e) {
         e.set_physicsBodyShape(std::string("Pixel Perfect"));
         e.set_baseSpriteName(std::string("line.png"));
         e.set_coarsnessInTexel(1.0);
         e.set_originalWidth(6.0), e.set_originalHeight(6.0);
       },
       "no body for Collinear", Made::Bodiless},
      {"Unlisted", [](ZoScreenElement& e) { e.set_baseSpriteName(std::string("nowhere.png")); },
       "Unlisted: image 'nowhere.png' is not a file of the game", Made::Nothing},
      {"Missing", [](ZoScreenElement& e) { e.set_baseSpriteName(std::string("gone.png")); },
       "Missing: image", Made::Nothing},
      {"NotAnImage", [](ZoScreenElement& e) { e.set_baseSpriteName(std::string("text.png")); },
       "NotAnImage: image", Made::Nothing},
      {"NoSheet",
       [](ZoScreenElement& e) {
         e.set_mainType(std::string("ZoScreenAnimation"));
         e.set_animationBaseSpriteName(std::string("my hero.png 32 48"));
       },
       "NoSheet: no sheet", Made::Nothing},
      {"NoIdle",
       [](ZoScreenElement& e) {
         e.set_mainType(std::string("ZoScreenAnimation"));
         e.set_animationBaseSpriteName(std::string("hero.png 32 48"));
         e.set_idleAnimationName(std::string("missing"));
       },
       "NoIdle: sheet 'hero32x48' has no sequence 'missing'; it shows 'walk'", Made::WithBody},
      {"NoKind", [](ZoScreenElement& e) { e.set_mainType(std::string("ZoScreenVideo")); },
       "NoKind: no game object of kind", Made::Nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clearCaptured();
    ZoScreenElement e;
    e.set_screenElementName(std::string(c.name));
    e.set_baseSpriteName(std::string("coin.png"));
    e.set_originalWidth(20.0);
    e.set_originalHeight(20.0);
    e.set_physicsBodyType(std::string("dynamic"));
    e.set_physicsBodyShape(std::string("Rectangle"));
    c.edit(e);
    GameObject g(e, s);
    g.loadGameObject();
    const auto& m = g.get_movieClip();
    if (c.line) {
      EXPECT_TRUE(log.contains(c.line));
    }
    switch (c.made) {
      case Made::Nothing:
        EXPECT_FALSE(m);
        break;
      case Made::Bodiless:
        ASSERT_TRUE(m);
        EXPECT_FALSE(physics.hasBody(*m));
        EXPECT_EQ(m->field("hasBody"), Value(false));
        break;
      case Made::WithBody:
        ASSERT_TRUE(m);
        EXPECT_TRUE(physics.hasBody(*m));
        break;
    }
    stage.root()->insert(m);
    run(2);  // the world steps on with whatever was made
    if (m) g.clear_movieClip();
  }

  // Sounds missing or undecodable, and more than 32 at once.
  auto audio = makeSilentAudio(log);
  std::vector<bool> slots(32, false);
  std::string music;
  test::writeBytes(dir / "noise.wav", "not a sound");
  files["noise.wav"] = dir / "noise.wav";
  SoundServices ss{audio.get(), &log, &slots, &music, resolver()};
  log.clearCaptured();
  GameSound missing("missing.wav"), noise("noise.wav");
  missing.load_sound(ss);
  noise.load_sound(ss);
  EXPECT_TRUE(log.contains("noise.wav"));
  std::vector<GameSound> many;
  for (int i = 0; i < 32; ++i) many.emplace_back("noise.wav");
  for (auto& g : many) g.load_sound(ss);
  EXPECT_TRUE(log.contains("ERROR! No sound channel available!!!!"));
  EXPECT_EQ(many.back().sound().channel, 0);
  for (GameSound* g : {&missing, &noise, &many.back()}) {
    g->play_sound(ss, -1);
    g->stop_sound(ss);
    g->dispose_sound(ss);
  }
}

TEST(GameObjectValues, TextColoursAndBuiltIns) {
  struct Case {
    const char* text;
    Color rgb;
  };
  const Case cases[] = {
      {"0xFF0000", {1, 0, 0, 1}},
      {"0x00FF00", {0.00390625, 1, 0, 1}},
      {"0x0000FF", {0.0000152587890625, 0.00390625, 1, 1}},
      {"0xFFFFFF", {1.0039215087890625, 1.00390625, 1, 1}},
      {"0x000000", {0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = textColorOf(c.text);
    ASSERT_TRUE(got);
    EXPECT_DOUBLE_EQ(got->r, c.rgb.r);
    EXPECT_DOUBLE_EQ(got->g, c.rgb.g);
    EXPECT_DOUBLE_EQ(got->b, c.rgb.b);
  }
  EXPECT_FALSE(textColorOf("red"));
  EXPECT_FALSE(textColorOf("0xZZ"));
  BuiltInState st{960, 640, 16.5, 1000, "DE-de", "iPhone OS"};
  EXPECT_EQ(builtInValue("displayHalfWidth", st), Value(480.0));
  EXPECT_EQ(builtInValue("language", st), Value(std::string("de")));
  EXPECT_EQ(builtInValue("operatingSystem", st), Value(std::string("ios")));
  st.platformName = "Linux";
  EXPECT_EQ(builtInValue("operatingSystem", st), Value(std::string("undeterminedOS")));
  EXPECT_FALSE(builtInValue("score", st));
}

}  // namespace
}  // namespace vs
