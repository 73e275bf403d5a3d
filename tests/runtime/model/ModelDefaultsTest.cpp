// What a new object of each model class holds: the values that a field keeps when the file
// does not change it (booleans, the type fields of other kinds, a camera's measured fields).
#include <gtest/gtest.h>

#include "ProjectTestHelpers.h"

namespace vs {
namespace {

using namespace vs::testing;
using Strings = std::vector<std::string>;

// Creates model objects without a project file and checks the values they start with, then how
// rule nodes, secrets and ordered lists behave when set, copied and replaced. This helper prints a
// new object into a capturing log and drops the opening ruler, the title and the closing ruler, so
// the tests compare field lines in their printed order. Adding, renaming or reordering a printed
// field therefore changes the expected lists here. Rule nodes are tested through their accessors
// instead, with nodes that live on the test's own stack.
template <typename T>
Strings dumpOfNew() {
  Log log;
  log.setSink(nullptr);
  log.setCapture(true);
  T().print(log);
  // The range returned below skips two lines at the front and one at the end, so print must log at
  // least three lines for it to be valid.
  Strings lines = log.captured();
  // Only the fields: no rulers, no title.
  return Strings(lines.begin() + 2, lines.end() - 1);
}

TEST(ModelDefaults, RecordsAndCamera) {
  // Quotes in the dump tell texts from numbers. The frame fields start as the number 0, while a
  // project file fills them with text such as "32", which would print in quotes.
  EXPECT_EQ(dumpOfNew<ZoAnimation>(),
            (Strings{"  animationName: \"\"", "  baseSpriteName: \"\"", "  frameWidth: 0",
                     "  frameHeight: 0", "  animationTime: 0", "  animationLoop: 0",
                     "  isCustom: false", "  numberOfFrames: 0", "  totalNumberOfFrames: 0",
                     "  startingFrame: 1", "  customAnimationFrames: []"}));
  EXPECT_EQ(dumpOfNew<ZoAdUnit>(), (Strings{"  name: \"\"", "  type: \"\"", "  network: \"\"",
                                            "  iosId: \"\"", "  androidId: \"\""}));
  // The word "None" stands for no bound object, whereas the four side object names start empty.
  // Code that looks for an unset name has to know which of the two it is reading.
  EXPECT_EQ(dumpOfNew<ZoCamera>(),
            (Strings{"  boundedGameObjectName: \"None\"", "  leftBound: 0", "  rightBound: 1",
                     "  topBound: 0", "  bottomBound: 1", "  leftBoundObjectName: \"\"",
                     "  rightBoundObjectName: \"\"", "  topBoundObjectName: \"\"",
                     "  bottomBoundObjectName: \"\"", "  initialHolderLeft: 0",
                     "  initialHolderRight: 0", "  initialHolderTop: 0", "  initialHolderBottom: 0",
                     "  initialHolderWidth: 0", "  initialHolderHeight: 0"}));
  // The current value starts empty although the initial value is "0". Constructing a variable does
  // not copy the one into the other.
  EXPECT_EQ(dumpOfNew<ZoVariable>(),
            (Strings{"  variable: \"\"", "  edited: false", "  variableName: \"test\"",
                     "  variableType: \"Number\"", "  initialValue: \"0\"", "  willBeStored: false",
                     "  boundedGameObjectName: \"None\"", "  boundedGameObjectType: \"None\"",
                     "  isPredefined: false"}));
}

TEST(ModelDefaults, GameObject) {
  // The text size starts as the number 50 and prints without quotes. Body type and shape start as
  // "None", not as empty texts.
  EXPECT_EQ(dumpOfNew<ZoScreenElement>(), (Strings{"  screenElementName: \"\"",
                                                   "  mainType: \"ZoScreenSprite\"",
                                                   "  parentScreen: \"Screen1\"",
                                                   "  xAnchor: 0.5",
                                                   "  yAnchor: 0.5",
                                                   "  xPos: 480",
                                                   "  yPos: 320",
                                                   "  zPos: 0",
                                                   "  originalWidth: 0",
                                                   "  originalHeight: 0",
                                                   "  xScale: 1",
                                                   "  yScale: 1",
                                                   "  rotation: 0",
                                                   "  alpha: 1",
                                                   "  physicsBodyType: \"None\"",
                                                   "  physicsBodyShape: \"None\"",
                                                   "  coarsenessInTexel: 2",
                                                   "  density: 1",
                                                   "  friction: 0",
                                                   "  bounce: 0",
                                                   "  isSleepingAllowed: false",
                                                   "  isFixedRotation: false",
                                                   "  isBullet: false",
                                                   "  isSensor: false",
                                                   "  creationType: \"Located\"",
                                                   "  onScreenType: \"Camera\"",
                                                   "  baseSpriteName: \"\"",
                                                   "  animationBaseSpriteName: \"\"",
                                                   "  idleAnimationName: \"\"",
                                                   "  textType: \"\"",
                                                   "  textText: \"\"",
                                                   "  textFont: \"\"",
                                                   "  textSize: 50",
                                                   "  textColor: \"0x000000\""}));
}

TEST(ModelDefaults, RuleAndExpressionNodes) {
  ZoScreenECA rule;
  // The two node classes differ here: a new rule has the operator "+", a new expression has an
  // empty one.
  EXPECT_EQ(rule.get_operator(), "+");
  // Unset fields do not share one default: this name has no value at all, while the sub type below
  // reads as an empty text.
  EXPECT_EQ(rule.get_headNotificationName(), std::nullopt);
  EXPECT_EQ(rule.get_headSubType(), "");
  EXPECT_FALSE(rule.get_leftSide());
  EXPECT_EQ(rule.get_headTimerLoopCount(), 0);
  EXPECT_EQ(rule.get_mathNumberValue(), 0);
  EXPECT_FALSE(rule.get_mathBooleanValue());
  ZoScreenMath math;
  EXPECT_EQ(math.get_operator(), "");
  EXPECT_EQ(math.get_mathType(), "");
  EXPECT_EQ(math.get_mathNumberValue(), 0);
  EXPECT_FALSE(math.get_rightSide());
  ZoScreen screen;
  EXPECT_EQ(screen.get_screenName(), "");
  EXPECT_EQ(screen.get_screenScaleAmount(), 1);
  EXPECT_EQ(screen.get_screenXPos(), 0);
  // A screen owns a camera from the start, even when nothing was read into it. The ASSERT guards
  // the dereference on the next line.
  ASSERT_TRUE(screen.get_camera());
  EXPECT_EQ(screen.get_camera()->get_boundedGameObjectName(), "None");
}

// A node keeps the few fields its kind reads in place and any further ones apart: every field
// set reads back, set again or to no value, in a copy as in the original, and a copy is its
// own.
TEST(ModelDefaults, RuleNodesHoldAnyNumberOfFieldsAndCopiesAreTheirOwn) {
  ZoScreenECA rule;
  rule.set_headGameObjectName(std::string("hero"));
  rule.set_headSoundName("jump");
  rule.set_headTimerDelay(250.0);
  rule.set_headNotificationName(std::string("daily"));
  rule.set_mathStringValue(std::string("five"));
  // Setting a field to no value differs from leaving it alone. This one must read back as nullopt,
  // while headScreenName, which is not set here, reads as its default "".
  rule.set_headTimes(std::nullopt);
  rule.set_headAdUnitName(std::nullopt);
  // A second set must replace the first value in place and not add another entry: "land" has to
  // win over "jump", and 500 over 250.
  rule.set_headSoundName("land");
  rule.set_headTimerDelay(500.0);

  // From here on the copy changes one text, clears the delay and gains a field that the original
  // does not have. Storage shared between the two nodes would show in the original.
  ZoScreenECA copy = rule;
  copy.set_mathStringValue(std::string("six"));
  copy.set_headTimerDelay(std::nullopt);
  copy.set_functionType(std::string("floor"));
  // These fields were not touched after the copy, so both nodes must agree on them, including the
  // ones set to no value and the ones left unset.
  for (const ZoScreenECA* r : {&rule, &copy}) {
    EXPECT_EQ(r->get_headGameObjectName(), "hero");
    EXPECT_EQ(r->get_headSoundName(), "land");
    EXPECT_EQ(r->get_headNotificationName(), "daily");
    EXPECT_EQ(r->get_headTimes(), std::nullopt);
    EXPECT_EQ(r->get_headAdUnitName(), std::nullopt);
    EXPECT_EQ(r->get_headScreenName(), "");
    EXPECT_EQ(r->get_headTimerLoopCount(), 0);
  }
  EXPECT_EQ(rule.get_mathStringValue(), "five");
  EXPECT_EQ(rule.get_headTimerDelay(), 500);
  EXPECT_EQ(rule.get_functionType(), "");
  EXPECT_EQ(copy.get_mathStringValue(), "six");
  EXPECT_EQ(copy.get_headTimerDelay(), std::nullopt);
  EXPECT_EQ(copy.get_functionType(), "floor");

  ZoScreenMath math;
  math.set_operator("-");
  math.set_mathRandomNumberFromValue(1.0);
  math.set_mathRandomNumberToValue(6.0);
  math.set_mathGameObjectPropertyGameObjectName(std::string("box"));
  math.set_mathEventType(std::string("x"));
  // Sends the node through a copy and an assignment back onto itself. All the fields set above
  // must survive, and the unset number must still read 0.
  math = ZoScreenMath(math);
  EXPECT_EQ(math.get_operator(), "-");
  EXPECT_EQ(math.get_mathRandomNumberToValue(), 6);
  EXPECT_EQ(math.get_mathEventType(), "x");
  EXPECT_EQ(math.get_mathNumberValue(), 0);
}

// Children are appended at the end of their list, each right after the one before it (the
// layout of the project's rule store); sides are set and read back as they are.
TEST(ModelDefaults, RuleNodesTakeChildrenAtTheEndAndSidesAsGiven) {
  ZoScreenECA rule;
  // An array puts the nodes side by side in memory, which the append rule needs. The pointers do
  // not own them: these are stack objects.
  ZoScreenECA nodes[4];
  EXPECT_TRUE(rule.addto_children(ZoScreenECAPtr(&nodes[0])));
  EXPECT_TRUE(rule.addto_children(ZoScreenECAPtr(&nodes[1])));
  // The list ends after nodes[1], so only nodes[2] could follow. The refusal must leave the list
  // as it was, which the comparison below confirms with two entries.
  EXPECT_FALSE(rule.addto_children(ZoScreenECAPtr(&nodes[3])));  // not where the list ends
  EXPECT_FALSE(rule.addto_children(nullptr));
  // The else list is separate and may start at any node. Beginning at nodes[2], it can take
  // nodes[3], which the other list refused.
  EXPECT_TRUE(rule.addto_childrenElse(ZoScreenECAPtr(&nodes[2])));
  EXPECT_TRUE(rule.addto_childrenElse(ZoScreenECAPtr(&nodes[3])));
  const std::vector<ZoScreenECAPtr> children = rule.get_children();
  EXPECT_EQ(children,
            (std::vector<ZoScreenECAPtr>{ZoScreenECAPtr(&nodes[0]), ZoScreenECAPtr(&nodes[1])}));
  const std::vector<ZoScreenECAPtr> otherwise = rule.get_childrenElse();
  EXPECT_EQ(otherwise,
            (std::vector<ZoScreenECAPtr>{ZoScreenECAPtr(&nodes[2]), ZoScreenECAPtr(&nodes[3])}));
  ZoScreenMath left, right;
  // Unlike children, sides need not be neighbours in memory, so two separate local objects will
  // do.
  rule.set_leftSide(ZoScreenMathPtr(&left));
  rule.set_rightSide(ZoScreenMathPtr(&right));
  EXPECT_EQ(rule.get_leftSide().get(), &left);
  EXPECT_EQ(rule.get_rightSide().get(), &right);
  // The same expression is now the right side of the rule and the left side of another expression.
  // Setting a side stores the pointer and makes no claim on the node.
  left.set_leftSide(ZoScreenMathPtr(&right));
  EXPECT_EQ(left.get_leftSide().get(), &right);
  EXPECT_FALSE(left.get_rightSide());
  // Null is a valid side and clears it, whereas addto_children refuses null.
  rule.set_leftSide(nullptr);
  EXPECT_FALSE(rule.get_leftSide());
}

TEST(ModelDefaults, ProjectSettingsAndTheirSecrets) {
  ZoProject project;
  // These two settings start as true, so a project that says nothing about them is landscape with
  // the status bar hidden.
  EXPECT_TRUE(project.get_isLandscape());
  EXPECT_TRUE(project.get_isStatusBarHidden());
  EXPECT_FALSE(project.get_isPhysicsDebug());
  EXPECT_EQ(project.get_projectName(), "");
  EXPECT_EQ(project.get_gravityY(), 0);
  // A secret is never shown, only whether it holds a value.
  project.set_twitterConsumerSecret(std::string("s3cret"));
  // A secret without a value prints as nil, and one with a value prints as (hidden). The dump thus
  // tells whether it was set without showing the text.
  project.set_gameAnalyticsSecretKeyIos(std::nullopt);
  Log log;
  log.setSink(nullptr);
  log.setCapture(true);
  project.print(log);
  EXPECT_FALSE(log.contains("s3cret"));
  EXPECT_TRUE(log.contains("  twitterConsumerSecret: (hidden)"));
  EXPECT_TRUE(log.contains("  gameAnalyticsSecretKeyIos: nil"));
}

TEST(ModelDefaults, NamedListsKeepTheFirstPlaceOfAReplacedName) {
  ZoNamedList<ZoSprite> list;
  int n = 0;
  for (const char* name : {"b", "a", "c", "a"}) {
    auto s = std::make_shared<ZoSprite>();
    // The counter makes each record distinct: b0, a1, c2, a3. The second "a" can then be told from
    // the first by its sprite name.
    s->set_spriteName(std::string(name) + std::to_string(n++));
    list.set(name, s);
  }
  EXPECT_EQ(keys(list), (Strings{"b", "a", "c"}));
  EXPECT_EQ(list.size(), 3u);
  ASSERT_TRUE(list.find("a"));
  EXPECT_EQ((*list.find("a"))->get_spriteName(), "a3");
  // Access by position and lookup by name must lead to the same object: position 1 still belongs
  // to "a", but now holds a3.
  EXPECT_EQ(list.at(1).second, *list.find("a"));
  EXPECT_FALSE(list.find("d"));
}

TEST(ModelDefaults, NamedListsHoldManyNamesThroughGrowthAndClearing) {
  // Enough names to grow the index many times, every seventh entered again, then all gone.
  OrderedMap<std::string, int> list;
  constexpr int kNames = 5000;
  // The second round fills the list again after clear(). An index entry left over from the first
  // round would make set report a known name and fail the check.
  for (int round = 0; round < 2; ++round) {
    // The result of set tells a new name (true) from a replaced one (false).
    for (int i = 0; i < kNames; ++i) EXPECT_TRUE(list.set("n" + std::to_string(i), i));
    for (int i = 0; i < kNames; i += 7) EXPECT_FALSE(list.set("n" + std::to_string(i), -i));
    ASSERT_EQ(list.size(), static_cast<std::size_t>(kNames));
    for (int i = 0; i < kNames; ++i) {
      const std::string name = "n" + std::to_string(i);
      ASSERT_EQ(list.at(static_cast<std::size_t>(i)).first, name);
      ASSERT_TRUE(list.contains(name));
      // Multiples of 7 were entered again with the sign turned, so n14 holds -14 and n15 holds 15.
      // Their positions, checked above, have not moved.
      EXPECT_EQ(*list.find(name), i % 7 == 0 ? -i : i);
    }
    EXPECT_FALSE(list.contains("n" + std::to_string(kNames)));
    EXPECT_FALSE(list.find(""));
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(list.contains("n1"));
  }
}

}  // namespace
}  // namespace vs
