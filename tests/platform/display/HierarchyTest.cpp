/*
 * Exercises the display tree that a Stage owns: its factories create objects under the root or a
 * given group, and insertion, reordering and removal then move those objects about. Handles are
 * shared pointers, so an object can outlive its place in the tree; many checks here pin down what
 * such a removed object still answers. The rest covers the data hung on objects and on the stage:
 * named fields with their typed motion slots, the dump as a tree of values, resize events and the
 * console line for a missing image. Each test gets a fresh stage, so child counts start from an
 * empty root.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/display/Dump.h"
#include "platform/display/Stage.h"

namespace vs {
namespace {

// Members are built in the order they are declared, so the clock and the log exist before the
// stage that is made from them, and they are destroyed after it. Declaring the stage first would
// hand it objects that are not yet built.
struct StageFixture : ::testing::Test {
  VirtualClock clock;
  Log log;
  Stage stage{clock, log, 320, 480};
  // With no sink the log passes nothing on, while capture keeps the lines so that a test can look
  // for them with contains().
  StageFixture() { log.setSink(nullptr), log.setCapture(true); }
};

using Hierarchy = StageFixture;

// Without a group argument a factory appends to the root, so index 0 is the oldest child and the
// last index is the topmost. The rectangle b goes into g and so does not count among the root's
// two children. Asking for an index past the end gives null rather than failing.
TEST_F(Hierarchy, FactoriesInsertOnTopOfTheRootOrTheGivenGroup) {
  auto a = stage.newRect(10, 10);
  auto g = stage.newGroup();
  auto b = stage.newRect(5, 5, g);
  ASSERT_EQ(stage.root()->numChildren(), 2u);
  EXPECT_EQ(stage.root()->child(0), a);
  EXPECT_EQ(stage.root()->child(1), g);
  EXPECT_EQ(b->parent(), g);
  EXPECT_EQ(stage.root()->child(2), nullptr);
}

TEST_F(Hierarchy, InsertMovesAnObjectFromItsOldParent) {
  auto g1 = stage.newGroup();
  auto g2 = stage.newGroup();
  auto r = stage.newRect(1, 1, g1);
  // An object has one parent at a time: inserting it elsewhere takes it out of the old group
  // without marking it removed.
  g2->insert(r);
  EXPECT_EQ(g1->numChildren(), 0u);
  EXPECT_EQ(g2->numChildren(), 1u);
  EXPECT_EQ(r->parent(), g2);
  EXPECT_FALSE(r->isRemoved());

  // Inserting again into the same group moves it on top.
  auto s = stage.newRect(1, 1, g2);
  // The group holds r, s here. Inserting r again does not duplicate it but gives s, r; index 0
  // then gives r, s; and index 99, beyond the end, is taken as the top and gives s, r again.
  g2->insert(r);
  EXPECT_EQ(g2->child(0), s);
  EXPECT_EQ(g2->child(1), r);
  g2->insert(0, r);
  EXPECT_EQ(g2->child(0), r);
  g2->insert(99, r);
  EXPECT_EQ(g2->child(1), r);
}

TEST_F(Hierarchy, AGroupCannotBeInsertedIntoItsOwnSubtree) {
  auto outer = stage.newGroup();
  auto inner = stage.newGroup(outer);
  // Either insertion would make a group its own ancestor, and walking such a tree would never end.
  // Both are refused without any change, so outer stays under the root.
  inner->insert(outer);
  outer->insert(outer);
  EXPECT_EQ(outer->parent(), stage.root());
  EXPECT_EQ(inner->numChildren(), 0u);
}

TEST_F(Hierarchy, ToFrontAndToBack) {
  auto a = stage.newRect(1, 1), b = stage.newRect(1, 1), c = stage.newRect(1, 1);
  // Starting from a, b, c, moving a to the front gives b, c, a, and moving c to the back gives c,
  // b, a.
  a->toFront();
  EXPECT_EQ(stage.root()->child(2), a);
  c->toBack();
  EXPECT_EQ(stage.root()->child(0), c);
  EXPECT_EQ(stage.root()->child(1), b);
}

TEST_F(Hierarchy, RemovingAGroupRemovesTheWholeSubtree) {
  auto g = stage.newGroup();
  auto inner = stage.newGroup(g);
  auto leaf = stage.newRect(1, 1, inner);
  auto other = stage.newRect(1, 1);
  int removedCalls = 0;
  // The listener sits on the leaf, two levels below the group being removed, so it shows that
  // removal reaches each level. The object already reports itself removed when the listener runs.
  leaf->addRemovedListener([&](DisplayObject& o) {
    ++removedCalls;
    EXPECT_TRUE(o.isRemoved());
  });
  g->removeSelf();
  EXPECT_TRUE(g->isRemoved());
  EXPECT_TRUE(inner->isRemoved());
  EXPECT_TRUE(leaf->isRemoved());
  EXPECT_FALSE(other->isRemoved());
  EXPECT_EQ(removedCalls, 1);
  EXPECT_EQ(stage.root()->numChildren(), 1u);
  EXPECT_EQ(g->parent(), nullptr);

  // Removal is final and a second removal does nothing.
  g->removeSelf();
  // The leaf went with its group, so removing it directly must not call its listener a second
  // time.
  leaf->removeSelf();
  EXPECT_EQ(removedCalls, 1);
}

TEST_F(Hierarchy, RemoveAndResetLetsGoOfAHandleOnceAndToleratesEmptyOrRemovedOnes) {
  auto keep = stage.newRect(1, 1);
  GroupPtr group = stage.newGroup();
  auto leaf = stage.newRect(1, 1, group);
  int removedCalls = 0;
  group->addRemovedListener([&](DisplayObject&) { ++removedCalls; });
  // The helper removes the object and also empties the caller's handle. The leaf can still be
  // asked afterwards because the test holds its own pointer to it.
  removeAndReset(group);
  EXPECT_EQ(group, nullptr);
  EXPECT_TRUE(leaf->isRemoved());
  EXPECT_EQ(stage.root()->numChildren(), 1u);
  removeAndReset(group);  // empty handle
  EXPECT_EQ(removedCalls, 1);

  // The leaf was already removed together with its group. This handle is a copy, so emptying it
  // leaves the variable leaf as it was.
  DisplayObjectPtr removedElsewhere = leaf;
  removeAndReset(removedElsewhere);
  EXPECT_EQ(removedElsewhere, nullptr);
  EXPECT_FALSE(keep->isRemoved());
}

TEST_F(Hierarchy, RemoveByIndexAndByObject) {
  auto g = stage.newGroup();
  auto a = stage.newRect(1, 1, g), b = stage.newRect(1, 1, g), c = stage.newRect(1, 1, g);
  // Indexes count from zero: of a, b, c this removes b and leaves a, c.
  g->remove(1);
  EXPECT_TRUE(b->isRemoved());
  g->remove(a);
  EXPECT_TRUE(a->isRemoved());
  ASSERT_EQ(g->numChildren(), 1u);
  EXPECT_EQ(g->child(0), c);
  g->remove(7);  // out of range: nothing
  g->remove(a);  // not a child any more: nothing
  g->remove(nullptr);
  EXPECT_EQ(g->numChildren(), 1u);
  g->removeAll();
  EXPECT_TRUE(c->isRemoved());
}

TEST_F(Hierarchy, ActingOnARemovedObjectChangesNothingAndNeverFails) {
  auto r = stage.newRect(10, 20);
  // These values are set while the object is still in the tree; they are what the getters must go
  // on returning after the refused changes below.
  r->setPosition(5, 6);
  auto g = stage.newGroup();
  r->removeSelf();

  r->setPosition(100, 100);
  r->setRotation(45);
  r->setAlpha(0.1);
  r->setScale(3, 3);
  r->setVisible(false);
  r->setSize(1, 1);
  r->setFillColor(Color{1, 0, 0, 1});
  r->toFront();
  r->toBack();
  g->insert(r);
  EXPECT_EQ(r->x(), 5);
  EXPECT_EQ(r->y(), 6);
  EXPECT_EQ(r->rotation(), 0);
  EXPECT_EQ(r->alpha(), 1);
  EXPECT_EQ(r->xScale(), 1);
  EXPECT_TRUE(r->isVisible());
  EXPECT_EQ(r->width(), 10);
  EXPECT_EQ(g->numChildren(), 0u);
  // A listener id of 0 means that nothing was registered, so dispatching a touch afterwards finds
  // no handler and returns false.
  EXPECT_EQ(r->addTouchListener([](TouchEvent&) { return true; }), 0u);
  TouchEvent ev;
  EXPECT_FALSE(r->dispatchTouch(ev));
  // Reading still works.
  EXPECT_EQ(r->contentBounds().width(), 10);

  // A removed group takes no children.
  auto h = stage.newGroup();
  h->removeSelf();
  auto s = stage.newRect(1, 1);
  // The refused insertion must also leave s where it was; taking it from the root first and then
  // failing would lose it.
  h->insert(s);
  EXPECT_EQ(s->parent(), stage.root());
}

TEST_F(Hierarchy, SettersRefuseNonFiniteNumbersAndAlphaIsClamped) {
  auto r = stage.newRect(10, 10);
  // A number that is not finite is ignored and the old value stays, whereas a finite alpha out of
  // range is moved to the nearest bound: 2 becomes 1 and -1 becomes 0.
  r->setX(std::numeric_limits<double>::quiet_NaN());
  r->setRotation(std::numeric_limits<double>::infinity());
  EXPECT_EQ(r->x(), 0);
  EXPECT_EQ(r->rotation(), 0);
  r->setAlpha(2);
  EXPECT_EQ(r->alpha(), 1);
  r->setAlpha(-1);
  EXPECT_EQ(r->alpha(), 0);
}

TEST_F(Hierarchy, ObjectsOutliveTheStageSafely) {
  SpritePtr sprite;
  TextPtr text;
  {
    // The stage, the log and the clock all end with this block, while the sprite and the text live
    // on through the handles declared outside it.
    VirtualClock c;
    Log l;
    l.setSink(nullptr);
    Stage s(c, l);
    auto sheet = std::make_shared<ImageSheet>(ImageSheet{"x.png", 10, 10, 4});
    // The last number is the loop count, and 0 means without end. That is why the sprite still
    // plays after an update to 1000 ms, well past its 400 ms sequence.
    sprite = s.newSprite(sheet, {SequenceData{"a", nullptr, "", 1, 4, {}, 400, 0}});
    text = s.newText("hi", "DejaVu Sans", 12);
  }
  sprite->play();
  sprite->update(1000);
  text->setText("still fine");
  EXPECT_TRUE(sprite->isPlaying());
  EXPECT_EQ(sprite->parent(), nullptr);  // the root group went with the stage
}

// The motion fields are kept typed, yet by name every field reads back what was set, of any
// kind, and erasing or setting another kind over a slot leaves nothing of the old value.
TEST_F(Hierarchy, FieldsByNameKeepEveryKindOverTheTypedSlots) {
  auto r = stage.newRect(10, 10);
  const Value values[] = {Value(2.5), Value(true), Value(std::string("fast")), Value{}};
  for (const char* key : {"xSpeed", "directionUpdated", "hasBody", "returnTo", "isFocus"})
    for (const Value& v : values) {
      r->setField(key, v);
      EXPECT_EQ(r->field(key), v) << key;
      bool seen = false;
      r->forEachField([&](std::string_view k, const Value& held) {
        if (k != key) return;
        seen = true;
        EXPECT_EQ(held, v) << key;
      });
      EXPECT_TRUE(seen) << key;  // set to no value, it is still listed
      r->eraseField(key);
      // A stored empty value reads as nil too, so this check alone cannot tell an erased field
      // from an empty one. The count after the loops does, since an empty value would still be
      // listed.
      EXPECT_TRUE(isNil(r->field(key))) << key;
    }
  int listed = 0;
  r->forEachField([&](std::string_view, const Value&) { ++listed; });
  EXPECT_EQ(listed, 0);

  // The typed view: a number or boolean as such; another kind holds neither.
  r->setField("xSpeed", std::string("fast"));
  // A string does not fit the typed view, so the slot reports another kind and motionNumber()
  // returns the fallback, here -1. Setting a number through the typed call replaces the string,
  // and reading by name sees it.
  EXPECT_EQ(r->motion().kind(MotionField::xSpeed), MotionFields::Kind::Other);
  EXPECT_EQ(r->motionNumber(MotionField::xSpeed, -1), -1);
  r->setMotionNumber(MotionField::xSpeed, 4);
  EXPECT_EQ(r->field("xSpeed"), Value(4.0));
  r->setField("ySpeedUpdated", true);
  EXPECT_TRUE(r->motionFlag(MotionField::ySpeedUpdated));
  r->setField("rotationUpdated", 1.0);
  EXPECT_FALSE(r->motionFlag(MotionField::rotationUpdated));  // a number is no flag

  // Listed in the order of the names, slots and other fields together.
  r->setField("zeta", 1.0);
  r->setField("alpha", std::string("a"));
  r->setField("yDirection", std::string("up"));
  std::vector<std::string> names;
  r->forEachField([&](std::string_view k, const Value&) { names.emplace_back(k); });
  // The names compare byte by byte, so yDirection comes before ySpeedUpdated because D sorts
  // before S. The fields xSpeed, ySpeedUpdated and rotationUpdated are still set from the steps
  // above, which makes six.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "rotationUpdated", "xSpeed", "yDirection",
                                             "ySpeedUpdated", "zeta"}));
}

TEST_F(Hierarchy, FieldsAndDump) {
  auto g = stage.newGroup();
  g->setName("layer");
  auto r = stage.newRect(10, 10, g);
  r->setName("Ball_ZoScreenSprite");
  r->setField("xSpeed", 2.0);
  r->setField("hasBody", false);
  // asNumber() gives something to dereference when the value is a number; the next check shows
  // that an unknown field reads as nil.
  EXPECT_EQ(*asNumber(r->field("xSpeed")), 2.0);
  EXPECT_TRUE(isNil(r->field("none")));
  auto j = dumpTree(*stage.root());
  ASSERT_EQ(j["children"].size(), 1u);
  EXPECT_EQ(j["children"][0]["name"], "layer");
  EXPECT_EQ(j["children"][0]["children"][0]["kind"], "rect");
  EXPECT_EQ(j["children"][0]["children"][0]["fields"]["xSpeed"], 2.0);
  EXPECT_EQ(j["children"][0]["children"][0]["fields"]["hasBody"], false);
}

TEST_F(Hierarchy, ResizeListenersOnRotateAndSetContentSize) {
  std::vector<std::pair<double, double>> seen;
  auto id = stage.addResizeListener([&](const ResizeEvent& e) {
    seen.push_back({e.width, e.height});
  });
  // Rotating swaps the two sides, 320 by 480 becoming 480 by 320, and sends one event with the new
  // size.
  stage.rotate();
  EXPECT_EQ(stage.contentWidth(), 480);
  EXPECT_EQ(stage.contentHeight(), 320);
  stage.setContentSize(480, 320);  // unchanged: no event
  stage.setContentSize(640, 1136);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(480.0, 320.0));
  EXPECT_EQ(seen[1], std::make_pair(640.0, 1136.0));
  EXPECT_TRUE(stage.removeResizeListener(id));
  stage.rotate();
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Hierarchy, StatusBarAndBackgroundAreData) {
  stage.setStatusBar(StatusBar::Hidden);
  EXPECT_EQ(stage.statusBarHeight(), 0);
  stage.setStatusBar(StatusBar::Dark);
  EXPECT_GT(stage.statusBarHeight(), 0);
  stage.setBackgroundColor(Color{1, 1, 1, 1});
  EXPECT_EQ(stage.backgroundColor(), (Color{1, 1, 1, 1}));
}

TEST_F(Hierarchy, MissingImageGivesNullAndAConsoleLine) {
  // A factory that cannot load its image inserts nothing, so callers must test the result before
  // using it. The failure is reported through the log, which the fixture captures.
  EXPECT_EQ(stage.newImage("/nonexistent/none.png"), nullptr);
  EXPECT_EQ(stage.newImageRect("/nonexistent/none.png", 10, 10), nullptr);
  EXPECT_EQ(stage.newImageSheet("/nonexistent/none.png", 10, 10, 2), nullptr);
  EXPECT_TRUE(log.contains("none.png"));
  EXPECT_EQ(stage.root()->numChildren(), 0u);
}

}  // namespace
}  // namespace vs
