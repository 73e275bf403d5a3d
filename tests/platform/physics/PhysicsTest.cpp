/*
 * Steps a physics world by hand and checks where display objects come to rest, which collision
 * events arrive and which bodies are refused; a second group feeds made-up alpha masks to the
 * outline tracer. The fixture records collision events as text, so a test adds bodies, runs some
 * frames and compares positions with that list. Moves made on an object reach its body, and events
 * reach the list, only once a frame has run. The last test joins the two halves by giving traced
 * pieces to a body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/display/Shapes.h"
#include "platform/physics/Outline.h"
#include "platform/physics/Physics.h"

namespace vs {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kStep = 1.0 / 60.0;

struct PhysicsTest : ::testing::Test {
  Log log;
  // Must stay declared after the log it is constructed from: members are built in declaration
  // order and destroyed in reverse, so the log also outlives the world.
  Physics physics{log};
  GroupPtr layer = Group::create();
  std::vector<std::string> events;

  void SetUp() override {
    log.setSink(nullptr);
    log.setCapture(true);
    physics.start();
    // The y axis points down, so positive gravity makes objects fall towards larger y, and an
    // upward throw needs a negative velocity.
    physics.setGravity(0, 9.8);
    // Each event becomes "phase:first+second", for example "began:ground+box". A listener that a
    // test adds later still gets the event after this one has returned false; the removal test
    // relies on that.
    physics.addCollisionListener([this](CollisionEvent& e) {
      events.push_back(e.phase + ":" + e.object1->name() + "+" + e.object2->name());
      return false;
    });
  }
  // The position is the rectangle's centre: a ground at y 400 with height 20 has its top at 390.
  // The layer holds the object too, so it lives on when the test drops its handle.
  RectPtr rect(const std::string& name, double x, double y, double w, double h) {
    auto r = Rect::create(w, h);
    r->setName(name);
    r->setPosition(x, y);
    layer->insert(r);
    return r;
  }
  // One frame is a step followed by the dispatch of its collisions, so listeners run after the
  // step and may remove objects. With kStep at 1/60, 60 frames are one simulated second.
  void run(int frames) {
    for (int i = 0; i < frames; ++i) {
      physics.step(kStep);
      physics.dispatchCollisions();
    }
  }
  BodyDef def(BodyType t, BodyShape s) {
    BodyDef d;
    d.type = t;
    d.shape = std::move(s);
    return d;
  }
};

TEST_F(PhysicsTest, ADynamicBoxLandsOnTheGroundWithOneBeganPerPair) {
  auto ground = rect("ground", 320, 400, 640, 20);
  auto box = rect("box", 320, 100, 40, 40);
  ASSERT_TRUE(physics.addBody(ground, def(BodyType::Static, BodyShape::box(640, 20)), "ground"));
  ASSERT_TRUE(physics.addBody(box, def(BodyType::Dynamic, BodyShape::box(40, 40)), "box"));
  run(240);
  // Resting on the ground's top (390) at half its height, within Box2D's skin of 2 x 0.005 m.
  EXPECT_NEAR(box->y(), 370, 0.6);
  EXPECT_NEAR(box->x(), 320, 1e-3);
  EXPECT_NEAR(ground->y(), 400, 0);  // a static body never moves its object
  // Comparing the whole list also proves that the long rest on the ground gave neither a second
  // "began" nor an "ended".
  EXPECT_EQ(events, (std::vector<std::string>{"began:ground+box"}));
  auto v = physics.linearVelocity(*box);
  ASSERT_TRUE(v);
  EXPECT_NEAR(v->y, 0, 1e-3);
}

TEST_F(PhysicsTest, AMultiPieceBodyGivesOneBeganAndOneEnded) {
  auto ground = rect("ground", 320, 400, 640, 20);
  auto l = rect("l", 320, 300, 60, 60);
  physics.addBody(ground, def(BodyType::Static, BodyShape::box(640, 20)), "ground");
  // Two pieces side by side, both touching the ground when they land.
  BodyShape two = BodyShape::polygonList(
      {{{-30, 0}, {0, 0}, {0, 30}, {-30, 30}}, {{0, 0}, {30, 0}, {30, 30}, {0, 30}}});
  // The pieces fill only the lower half of the object, from its centre to 30 below, so both bottom
  // edges meet the ground together. Events go by pair of bodies, not by pair of pieces.
  ASSERT_TRUE(physics.addBody(l, def(BodyType::Dynamic, two), "l"));
  run(120);
  EXPECT_EQ(events, (std::vector<std::string>{"began:ground+l"}));
  // Lifted away: one "ended".
  l->setY(100);
  // A single frame has to be enough both to carry the new position into the body and to report
  // that the contact is over.
  run(1);
  EXPECT_EQ(events.back(), "ended:ground+l");
  EXPECT_EQ(events.size(), 2u);
}

// Many pairs come into contact and leave it again, frame after frame (two-piece bodies,
// so pairs touch by more than one fixture): every pair's events still alternate, "began"
// first, and a pair that stopped touching may begin again.
TEST_F(PhysicsTest, ManyPairsBeginAndEndInTurn) {
  auto ground = rect("ground", 400, 600, 800, 20);
  physics.addBody(ground, def(BodyType::Static, BodyShape::box(800, 20)), "ground");
  const BodyShape two = BodyShape::polygonList(
      {{{-10, -10}, {0, -10}, {0, 10}, {-10, 10}}, {{0, -10}, {10, -10}, {10, 10}, {0, 10}}});
  std::vector<RectPtr> boxes;
  // Six rows of 20 boxes, 30 apart in both directions, so the 20-wide boxes start without
  // touching. Odd rows are shifted by 12 and land across two boxes below: i = 25 starts at x 100 +
  // 150 + 12 = 262, y 470.
  for (int i = 0; i < 120; ++i) {
    auto b = rect("b" + std::to_string(i), 100 + (i % 20) * 30 + (i / 20 % 2) * 12,
                  500 - (i / 20) * 30, 20, 20);
    ASSERT_TRUE(physics.addBody(b, def(BodyType::Dynamic, two), b->name()));
    boxes.push_back(b);
  }
  run(120);
  // Shaken: every other box is thrown up and falls back onto the others.
  for (int round = 0; round < 3; ++round) {
    // Rounds 0 and 2 throw the even boxes, round 1 the odd ones. The sideways speed is -40, 0 or
    // 40 depending on i % 3, which spreads the boxes so that new pairs meet.
    for (std::size_t i = round % 2; i < boxes.size(); i += 2)
      physics.setLinearVelocity(*boxes[i], (i % 3) * 40.0 - 40, -300);
    run(90);
  }
  // Groups the phases by pair, in order of arrival. The names are sorted first, so "ground+b3" and
  // "b3+ground" share the key "b3+ground" whichever object an event lists first. This parsing
  // needs names without ':' or '+'.
  std::map<std::string, std::vector<std::string>> byPair;
  for (const std::string& e : events) {
    const auto colon = e.find(':');
    std::string a = e.substr(colon + 1, e.find('+') - colon - 1), b = e.substr(e.find('+') + 1);
    if (b < a) std::swap(a, b);
    byPair[a + "+" + b].push_back(e.substr(0, colon));
  }
  std::size_t again = 0;
  for (const auto& [pair, phases] : byPair) {
    for (std::size_t i = 0; i < phases.size(); ++i)
      ASSERT_EQ(phases[i], i % 2 == 0 ? "began" : "ended") << pair << " at " << i;
    // Three phases mean began, ended, began: the pair touched again after parting.
    again += phases.size() >= 3;
  }
  // These floors keep the alternation check from passing merely because hardly any pairs met or
  // none met twice.
  EXPECT_GT(byPair.size(), 200u);
  EXPECT_GT(again, 20u);
}

TEST_F(PhysicsTest, ASensorReportsOverlapsWithoutStoppingAnything) {
  auto ground = rect("ground", 320, 400, 640, 20);
  auto zone = rect("zone", 320, 200, 200, 40);
  auto ball = rect("ball", 320, 100, 20, 20);
  physics.addBody(ground, def(BodyType::Static, BodyShape::box(640, 20)), "ground");
  BodyDef sensor = def(BodyType::Static, BodyShape::box(200, 40));
  sensor.sensor = true;
  physics.addBody(zone, sensor, "zone");
  physics.addBody(ball, def(BodyType::Dynamic, BodyShape::circle(10)), "ball");
  run(180);
  EXPECT_NEAR(ball->y(), 380, 0.6);  // fell through the zone onto the ground
  // The zone spans y 180 to 220 and the ball has radius 10, so it overlaps from about y 170 to 230
  // and has left the zone well before it rests at 380.
  EXPECT_EQ(events,
            (std::vector<std::string>{"began:zone+ball", "ended:zone+ball", "began:ground+ball"}));
}

TEST_F(PhysicsTest, TheBodyFollowsItsObjectAndGoesWithIt) {
  auto box = rect("box", 100, 100, 20, 20);
  // Kinematic, so gravity leaves it alone and the positions below depend only on what the test
  // sets.
  ASSERT_TRUE(physics.addBody(box, def(BodyType::Kinematic, BodyShape::box(20, 20)), "box"));
  box->setPosition(200, 50);
  box->setRotation(90);
  run(1);
  EXPECT_NEAR(box->x(), 200, 1e-3);
  EXPECT_NEAR(box->y(), 50, 1e-3);
  EXPECT_NEAR(box->rotation(), 90, 1e-3);
  ASSERT_TRUE(physics.setLinearVelocity(*box, 60, 0));
  ASSERT_TRUE(physics.setAngularVelocity(*box, 45));
  run(60);
  // 60 frames are one second: 200 + 60 = 260 across, and 90 + 45 = 135 degrees.
  EXPECT_NEAR(box->x(), 260, 0.01);
  EXPECT_NEAR(box->rotation(), 135, 0.01);
  EXPECT_NEAR(*physics.angularVelocity(*box), 45, 1e-3);

  box->removeSelf();
  // Checked before another frame runs: removing the object drops its body at once, unlike the lost
  // handle further down.
  EXPECT_FALSE(physics.hasBody(*box));
  EXPECT_EQ(physics.bodyCount(), 0u);
  // Acting on it afterwards changes nothing and does not fail.
  EXPECT_FALSE(physics.setLinearVelocity(*box, 1, 1));
  EXPECT_FALSE(physics.linearVelocity(*box));
  run(1);

  // An object whose last handle goes takes its body with it at the next step.
  {
    // Not made with rect(), whose layer would keep the object alive after the block ends.
    auto lone = Rect::create(10, 10);
    physics.addBody(lone, def(BodyType::Dynamic, BodyShape::circle(5)), "lone");
    EXPECT_EQ(physics.bodyCount(), 1u);
  }
  run(1);
  EXPECT_EQ(physics.bodyCount(), 0u);
}

TEST_F(PhysicsTest, RemovingAnObjectFromACollisionListenerIsSafe) {
  auto ground = rect("ground", 320, 400, 640, 20);
  auto a = rect("a", 300, 370, 20, 20);
  auto b = rect("b", 340, 370, 20, 20);
  physics.addBody(ground, def(BodyType::Static, BodyShape::box(640, 20)), "ground");
  physics.addBody(a, def(BodyType::Dynamic, BodyShape::box(20, 20)), "a");
  physics.addBody(b, def(BodyType::Dynamic, BodyShape::box(20, 20)), "b");
  // Runs after the fixture's listener, which has already recorded the names. The ground is object1
  // in these events, so object2 is the box that landed.
  physics.addCollisionListener([](CollisionEvent& e) {
    e.object2->removeSelf();  // each landing body goes at once
    return false;
  });
  run(60);
  EXPECT_TRUE(a->isRemoved());
  EXPECT_TRUE(b->isRemoved());
  EXPECT_EQ(physics.bodyCount(), 1u);
  // Just the two "began" events: taking a body away while it touches the ground adds no "ended".
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(PhysicsTest, TheDebugDrawingOutlinesBodiesInContentCoordinates) {
  layer->setPosition(100, 0);  // a camera layer moved by 100
  auto box = rect("box", 50, 50, 20, 20);
  physics.addBody(box, def(BodyType::Static, BodyShape::box(20, 20)), "box");
  physics.setDrawMode(DrawMode::Hybrid);
  physics.updateDebugDrawing(640, 480);
  const auto& d = physics.debugLayer();
  ASSERT_EQ(d->numChildren(), 4u);  // four edges
  Bounds all = d->contentBounds();
  // The box's centre is at 50 in a layer moved by 100, so at 150 in content coordinates, with 10
  // on either side.
  EXPECT_NEAR(all.xMin, 140, 1.0);
  EXPECT_NEAR(all.xMax, 160, 1.0);
  physics.setDrawMode(DrawMode::Debug);
  physics.updateDebugDrawing(640, 480);
  // Five and not nine: an update replaces the edges drawn before instead of adding to them.
  EXPECT_EQ(d->numChildren(), 5u);  // and the backdrop that hides the normal drawing
  physics.setDrawMode(DrawMode::Normal);
  // Going back to normal empties the layer at once, with no further update.
  EXPECT_EQ(d->numChildren(), 0u);
}

// Every value that Box2D cannot take is refused with a line naming the object.
TEST_F(PhysicsTest, BadBodiesAreRefusedWithALineAndNeverReachBox2D) {
  struct Case {
    const char* what;
    double x, y;
    BodyShape shape;
    double density = 1, friction = 0;
  };
  const double huge = 1e12;
  std::vector<Case> cases = {
      {"zero box", 0, 0, BodyShape::box(0, 0)},
      {"zero width", 0, 0, BodyShape::box(0, 40)},
      {"negative box", 0, 0, BodyShape::box(-10, 10)},
      {"huge box", 0, 0, BodyShape::box(huge, 10)},
      {"nan box", 0, 0, BodyShape::box(kNaN, 10)},
      {"zero circle", 0, 0, BodyShape::circle(0)},
      {"nan circle", 0, 0, BodyShape::circle(kNaN)},
      // (A display object never takes a NaN or infinite position in the first place.)
      {"huge position", huge, 0, BodyShape::box(10, 10)},
      {"far anchor", 0, 0, BodyShape::box(1, 1, Point{5000, 0})},
      {"collinear outline", 0, 0, BodyShape::polygonList({{{0, 0}, {10, 0}, {20, 0}}})},
      {"single point outline", 0, 0, BodyShape::polygonList({{{3, 3}, {3, 3}, {3, 3}}})},
      {"two points", 0, 0, BodyShape::polygonList({{{0, 0}, {10, 10}}})},
      {"nine points", 0, 0,
       BodyShape::polygonList(
           {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {5, 2}, {5, 3}, {0, 3}}})},
      {"concave", 0, 0, BodyShape::polygonList({{{0, 0}, {20, 0}, {10, 5}, {20, 20}, {0, 20}}})},
      {"no polygons", 0, 0, BodyShape::polygonList({})},
      {"nan density", 0, 0, BodyShape::box(10, 10), kNaN, 0},
      {"negative friction", 0, 0, BodyShape::box(10, 10), 1, -1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a line logged for an earlier case could satisfy the check below.
    log.clearCaptured();
    auto obj = rect(c.what, c.x, c.y, 10, 10);
    BodyDef d = def(BodyType::Dynamic, c.shape);
    d.density = c.density;
    d.friction = c.friction;
    EXPECT_FALSE(physics.addBody(obj, d, c.what));
    EXPECT_FALSE(physics.hasBody(*obj));
    EXPECT_TRUE(log.contains(std::string("no body for ") + c.what));
  }
  EXPECT_EQ(physics.bodyCount(), 0u);

  // Values given later: refused, the body unchanged.
  auto ok = rect("ok", 10, 10, 10, 10);
  ASSERT_TRUE(physics.addBody(ok, def(BodyType::Dynamic, BodyShape::box(10, 10)), "ok"));
  EXPECT_FALSE(physics.setLinearVelocity(*ok, kNaN, 0));
  EXPECT_FALSE(physics.setAngularVelocity(*ok, std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(physics.setGravity(kNaN, 1));
  // The object already has a body, so a second one is refused even though the definition is valid.
  EXPECT_FALSE(physics.addBody(ok, def(BodyType::Dynamic, BodyShape::box(10, 10)), "ok"));
  ok->setX(kNaN);  // ignored by the object itself
  // The object accepts this finite value, unlike the NaN above, so the refusal comes from the
  // physics side, when the next frame carries the position over to the body.
  ok->setX(huge);
  run(2);
  EXPECT_TRUE(log.contains("position of ok refused"));
  auto v = physics.linearVelocity(*ok);
  ASSERT_TRUE(v);
  EXPECT_TRUE(std::isfinite(v->x) && std::isfinite(v->y));
}

// Builds a mask row by row, 255 where the predicate holds and 0 elsewhere. Pixel (3, 2) of a
// 40-wide mask is at index 2 * 40 + 3 = 83.
AlphaMask maskOf(int w, int h, const std::function<bool(int, int)>& opaque) {
  AlphaMask m;
  m.width = w;
  m.height = h;
  m.alpha.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m.alpha[y * w + x] = opaque(x, y) ? 255 : 0;
  return m;
}

// Shoelace sum over all pieces. The sign is dropped only at the end, so the pieces must share one
// winding direction or their areas would cancel, and overlapping pieces count twice. A 10 by 10
// square sums to (0 + 100 + 100 + 0) / 2 = 100; no pieces give 0.
double areaOf(const std::vector<std::vector<Point>>& pieces) {
  double a = 0;
  for (const auto& p : pieces)
    for (std::size_t i = 0; i < p.size(); ++i) {
      const Point u = p[i], v = p[(i + 1) % p.size()];
      a += (u.x * v.y - v.x * u.y) / 2;
    }
  return std::abs(a);
}

TEST(OutlineTest, ShapesAreTracedIntoConvexPiecesThatCoverThem) {
  struct Case {
    const char* what;
    AlphaMask mask;
    double coarseness;
    double expectedArea;  // in shown units (shown at the mask's size)
  };
  std::vector<Case> cases = {
      {"disc", maskOf(64, 64, [](int x, int y) { return std::hypot(x - 31.5, y - 31.5) < 30; }), 2,
       std::numbers::pi * 30 * 30},
      {"L", maskOf(40, 40, [](int x, int y) { return x < 10 || y >= 30; }), 2, 40 * 10 + 30 * 10},
      {"ring (outer edge only)",
       maskOf(40, 40,
              [](int x, int y) {
                double r = std::hypot(x - 19.5, y - 19.5);
                return r < 19 && r > 10;
              }),
       1, std::numbers::pi * 19 * 19},
      {"square, coarse", maskOf(50, 50, [](int, int) { return true; }), 8, 50 * 50},
      {"nan coarseness", maskOf(20, 20, [](int, int) { return true; }), kNaN, 20 * 20},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Shown at the mask's own size, one pixel is one unit, so expected areas can be counted in
    // pixels: the L is 10 * 40 plus 30 * 10, or 700, and may be off by 84. The ring's hole is
    // filled, hence its full-disc area.
    auto pieces = traceOutline(c.mask, c.coarseness, c.mask.width, c.mask.height, 0.5, 0.5);
    ASSERT_FALSE(pieces.empty());
    for (const auto& p : pieces) {
      // Box2D takes at most eight vertices per polygon by default, so longer outlines have to be
      // split.
      EXPECT_LE(p.size(), 8u);
      EXPECT_TRUE(polygonFitsBox2D(p));
    }
    EXPECT_NEAR(areaOf(pieces), c.expectedArea, c.expectedArea * 0.12);
  }
}

TEST(OutlineTest, NothingToTraceGivesNoPieces) {
  std::vector<std::pair<const char*, AlphaMask>> cases = {
      {"transparent", maskOf(32, 32, [](int, int) { return false; })},
      {"single pixel", maskOf(32, 32, [](int x, int y) { return x == 5 && y == 5; })},
      {"empty", AlphaMask{}},
  };
  for (auto& [what, mask] : cases) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(traceOutline(mask, 1, 0.2, 0.2, 0.5, 0.5).empty());
  }
  // A one-texel line shown at its size has no area a body can take.
  auto line = maskOf(32, 32, [](int, int y) { return y == 7; });
  // No pieces at all is fine here too; the loop only demands that whatever is returned fits Box2D.
  for (const auto& p : traceOutline(line, 1, 3.2, 3.2, 0.5, 0.5)) EXPECT_TRUE(polygonFitsBox2D(p));
  // A sheet that is not an image at all.
  EXPECT_FALSE(loadAlphaMask("/nonexistent/file.png"));
}

TEST_F(PhysicsTest, APixelPerfectBodyFallsAndLands) {
  auto mask = maskOf(40, 40, [](int x, int y) { return x < 10 || y >= 30; });
  // The two halves put the shape's origin at the mask's middle, matching the object's centre. The
  // bottom edge is then 20 below it, which gives the resting height 390 - 20 = 370.
  auto pieces = traceOutline(mask, 2, 40, 40, 0.5, 0.5);
  auto ground = rect("ground", 320, 400, 640, 20);
  auto l = rect("l", 320, 200, 40, 40);
  physics.addBody(ground, def(BodyType::Static, BodyShape::box(640, 20)), "ground");
  ASSERT_TRUE(physics.addBody(l, def(BodyType::Dynamic, BodyShape::polygonList(pieces)), "l"));
  run(240);
  EXPECT_NEAR(l->y(), 370, 1.0);  // its bottom edge rests on the ground's top
  EXPECT_EQ(events, (std::vector<std::string>{"began:ground+l"}));
}

}  // namespace
}  // namespace vs
