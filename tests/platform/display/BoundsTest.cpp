/*
 * Checks how position, anchor, scale, rotation and parent groups combine into the box an object
 * covers in content coordinates. The tests make objects through a Stage, set their transforms and
 * compare contentBounds, localBounds or hitTest with corners worked out by hand. Y grows
 * downwards, so a positive rotation turns clockwise on screen. Nothing is drawn and the clock is
 * not advanced.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"

namespace vs {
namespace {

void expectBounds(const Bounds& b, double x0, double y0, double x1, double y1) {
  EXPECT_NEAR(b.xMin, x0, 1e-9);
  EXPECT_NEAR(b.yMin, y0, 1e-9);
  EXPECT_NEAR(b.xMax, x1, 1e-9);
  EXPECT_NEAR(b.yMax, y1, 1e-9);
}

struct BoundsTest : ::testing::Test {
  VirtualClock clock;
  Log log;
  Stage stage{clock, log};
};

TEST_F(BoundsTest, Table) {
  struct Case {
    const char* what;
    double ax, ay, sx, sy, rot;
    double x0, y0, x1, y1;
  };
  // A 40 x 20 rect at (100, 50).
  const Case cases[] = {
      {"centre anchor", 0.5, 0.5, 1, 1, 0, 80, 40, 120, 60},
      {"top-left anchor", 0, 0, 1, 1, 0, 100, 50, 140, 70},
      {"bottom-right anchor", 1, 1, 1, 1, 0, 60, 30, 100, 50},
      {"scaled 2 x 0.5", 0.5, 0.5, 2, 0.5, 0, 60, 45, 140, 55},
      {"negative scale flips", 0, 0, -1, 1, 0, 60, 50, 100, 70},
      {"rotated 90", 0.5, 0.5, 1, 1, 90, 90, 30, 110, 70},
      {"rotated -90 about top-left", 0, 0, 1, 1, -90, 100, 10, 120, 50},
      {"rotated 180", 0, 0, 1, 1, 180, 60, 30, 100, 50},
  };
  // The anchor is the point of the rect that sits on its position and that it scales and turns
  // about. With anchor (0, 0) and -90 degrees a local point (x, y) goes to (100 + y, 50 - x), so
  // 0..40 by 0..20 becomes 100..120 by 10..50.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = stage.newRect(40, 20);
    r->setPosition(100, 50);
    r->setAnchor(c.ax, c.ay);
    r->setScale(c.sx, c.sy);
    r->setRotation(c.rot);
    expectBounds(r->contentBounds(), c.x0, c.y0, c.x1, c.y1);
  }
}

TEST_F(BoundsTest, RotatedBoxIsTheAxisAlignedBoxOfTheCorners) {
  auto r = stage.newRect(10, 10);
  r->setPosition(0, 0);
  r->setRotation(45);
  // A corner lies (5, 5) from the centre, so its distance is sqrt(25 + 25), and at 45 degrees the
  // corners point straight along the axes.
  const double h = std::sqrt(50.0);
  expectBounds(r->contentBounds(), -h, -h, h, h);
}

TEST_F(BoundsTest, ThroughParentTransforms) {
  auto g = stage.newGroup();
  g->setPosition(100, 100);
  g->setScale(2, 2);
  auto r = stage.newRect(10, 10, g);
  r->setPosition(10, 0);
  // In the group the rect spans 5..15 by -5..5; doubled and moved by 100 that is 110..130 by
  // 90..110.
  expectBounds(r->contentBounds(), 110, 90, 130, 110);
  // Groups ignore their anchor; their bounds are the union of the children.
  g->setAnchor(0, 0);
  auto s = stage.newRect(10, 10, g);
  s->setPosition(-10, 0);
  expectBounds(g->contentBounds(), 70, 90, 130, 110);
  // Width is in the group's own units, before its scale: the children span -15..15, which is 30,
  // while the content bounds are 60 wide.
  EXPECT_NEAR(g->width(), 30, 1e-9);
  g->setRotation(90);
  // (x, y) -> (100 - 2y, 100 + 2x)
  expectBounds(r->contentBounds(), 90, 110, 110, 130);
}

TEST_F(BoundsTest, LocalAndContentPointsRoundTrip) {
  auto g = stage.newGroup();
  g->setPosition(30, 40);
  g->setRotation(30);
  g->setScale(1.5, 0.5);
  auto r = stage.newRect(10, 10, g);
  r->setPosition(5, 7);
  r->setRotation(-12);
  Point c = r->localToContent(3, -2);
  Point l = r->contentToLocal(c.x, c.y);
  EXPECT_NEAR(l.x, 3, 1e-9);
  EXPECT_NEAR(l.y, -2, 1e-9);
}

TEST_F(BoundsTest, EmptyGroupIsItsOrigin) {
  auto g = stage.newGroup();
  g->setPosition(12, 34);
  expectBounds(g->contentBounds(), 12, 34, 12, 34);
  EXPECT_EQ(g->width(), 0);
}

TEST_F(BoundsTest, GroupIsTheUnionOfItsChildrenAndSkipsEmptyGroups) {
  auto g = stage.newGroup();
  g->setPosition(100, 100);
  auto a = stage.newRect(20, 10, g);  // local -10..10, -5..5
  a->setPosition(-30, 0);
  auto b = stage.newRect(4, 40, g);  // local -2..2, -20..20
  b->setPosition(50, 10);
  auto empty = stage.newGroup(g);
  empty->setPosition(500, 500);  // an empty group widens nothing
  // The first rect covers -40..-20 by -5..5 and the second 48..52 by -10..30, so the union takes
  // its left edge from one and the other three from the other.
  expectBounds(g->localBounds(), -40, -10, 52, 30);
  expectBounds(g->contentBounds(), 60, 90, 152, 130);
  EXPECT_NEAR(g->width(), 92, 1e-9);
  EXPECT_NEAR(g->height(), 40, 1e-9);

  expectBounds(Bounds{0, 0, 1, 1}.united(Bounds{-2, 3, -1, 4}), -2, 0, 1, 4);
  expectBounds(Bounds::at({5, 6}).united(Point{-1, 8}), -1, 6, 5, 8);
}

TEST_F(BoundsTest, HitTestUsesTheRotatedScaledBox) {
  auto r = stage.newRect(100, 10);
  r->setPosition(100, 100);
  EXPECT_TRUE(r->hitTest(145, 100));
  EXPECT_FALSE(r->hitTest(100, 110));
  r->setRotation(90);  // now 10 wide, 100 high
  EXPECT_FALSE(r->hitTest(145, 100));
  EXPECT_TRUE(r->hitTest(100, 145));
  r->setRotation(45);
  // The corner of the axis-aligned bounds is outside the rotated box.
  Bounds b = r->contentBounds();
  // This point lies about 53.6 from the centre along the long axis, past the half length of 50.
  EXPECT_FALSE(r->hitTest(b.xMin + 1, b.yMin + 1));
  EXPECT_TRUE(r->hitTest(100, 100));
  // A zero scale cannot be inverted to bring the point into local coordinates, so even the centre
  // is no hit.
  r->setScale(0, 1);
  EXPECT_FALSE(r->hitTest(100, 100));

  auto c = stage.newCircle(10);
  c->setPosition(0, 0);
  // (7, 7) is about 9.9 from the centre, just within the radius of 10; (9, 9) is about 12.7 away.
  EXPECT_TRUE(c->hitTest(7, 7));
  EXPECT_FALSE(c->hitTest(9, 9));  // inside the box, outside the circle

  auto g = stage.newGroup();
  auto in = stage.newRect(10, 10, g);
  in->setPosition(300, 300);
  EXPECT_TRUE(g->hitTest(300, 300));
  EXPECT_FALSE(g->hitTest(200, 200));
}

}  // namespace
}  // namespace vs
