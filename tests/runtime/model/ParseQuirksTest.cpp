// quirks.xml: absent attributes against defaults, odd booleans and numbers, unknown
// elements, repeated list elements, duplicate and missing names.
#include <gtest/gtest.h>

#include "ProjectTestHelpers.h"

namespace vs {
namespace {

using namespace vs::testing;
using Strings = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so every test reads quirks.xml into its
// own project and log, and nothing one test does reaches another.
class Quirks : public ::testing::Test {
 protected:
  // A fatal failure here keeps GoogleTest from running the test body, so no check looks at a model
  // that was not read.
  void SetUp() override { ASSERT_TRUE(readFixture("quirks.xml", project, log)); }
  const ZoScreen& screen(const std::string& name) { return entry(project.get_screenList(), name); }
  ZoProject project;
  // Receives the console lines of the one read in SetUp, so a test that looks at it sees what the
  // whole fixture file produced.
  Log log;
};

// The texts are chosen so that a laxer reader would fail: ignoring case would turn landscape off,
// and taking "1" as true would turn physics debugging on.
TEST_F(Quirks, RootBooleansChangeOnlyForExactWords) {
  EXPECT_TRUE(project.get_isLandscape());        // "FALSE" is not false
  EXPECT_TRUE(project.get_isStatusBarHidden());  // absent keeps its default
  EXPECT_FALSE(project.get_isPhysicsDebug());    // "1" is not true
}

TEST_F(Quirks, AbsentTextsAndNumbersHoldNoValue) {
  EXPECT_EQ(project.get_projectPath(), std::nullopt);
  EXPECT_EQ(project.get_facebookAppID(), std::nullopt);
  EXPECT_EQ(project.get_twitterConsumerSecret(), std::nullopt);
  EXPECT_EQ(project.get_gravityY(), std::nullopt);  // not 0
  EXPECT_EQ(project.get_gravityX(), std::nullopt);  // "0x10" is no number
  EXPECT_EQ(project.get_projectWidth(), 480);       // blanks around it are fine
  EXPECT_EQ(project.get_projectHeight(), 320);      // and so is a plus sign
  // The Analytics element is there but lacks most attributes.
  EXPECT_EQ(project.get_flurryIdIos(), "FLURRY-ONLY");
  EXPECT_EQ(project.get_flurryIdAndroid(), std::nullopt);
  EXPECT_EQ(project.get_gameAnalyticsSecretKeyAndroid(), std::nullopt);
  // Empty text and no value are different results: this check would fail on std::nullopt, just as
  // the two above would fail on "".
  EXPECT_EQ(project.get_googlePlayGameServicesAppId(), "");
}

TEST_F(Quirks, UnknownElementsAreSkippedWithAllTheyHold) {
  // Comparing the whole key vector checks order and count too, so a screen taken from an unknown
  // element would show up as an extra key.
  EXPECT_EQ(keys(project.get_screenList()), (Strings{"Dup", "Later"}));
  const ZoScreen& dup = screen("Dup");
  EXPECT_FALSE(dup.get_screenElementList().contains("InNotes"));
}

TEST_F(Quirks, LaterDuplicatesWinAndKeepTheFirstPlace) {
  // A repeated name takes the later record's content but the earlier record's position. So "lives"
  // is still listed first, while its text "5" comes from the later record.
  EXPECT_EQ(keys(project.get_spriteList()), (Strings{"a.png", "b.png", "c.png"}));
  EXPECT_EQ(keys(project.get_variableList()), (Strings{"lives", "unbound", "noInitial", "odd"}));
  const ZoVariable& lives = entry(project.get_variableList(), "lives");
  EXPECT_EQ(lives.text(), "5");
  EXPECT_FALSE(lives.get_willBeStored());

  // The later screen named Dup replaced the first: none of the first one's fields remain.
  const ZoScreen& dup = screen("Dup");
  // No value here shows that the record is replaced whole. Merging field by field would have let
  // the first Dup's scale through.
  EXPECT_EQ(dup.get_screenScaleAmount(), std::nullopt);
  EXPECT_FALSE(dup.get_screenElementList().contains("Old"));
  EXPECT_EQ(keys(dup.get_screenElementList()),
            (Strings{"Bare", "Typeless", "Twice", "SecondList"}));
  const ZoScreenElement& twice = element(dup, "Twice");
  EXPECT_EQ(twice.get_xPos(), 2);
  EXPECT_EQ(twice.get_baseSpriteName(), "second.png");
}

TEST_F(Quirks, RecordsWithoutANameAreLeftOut) {
  // These are the three named sprites of the duplicates test; a nameless one that was kept would
  // make four.
  EXPECT_EQ(project.get_spriteList().size(), 3u);
  EXPECT_EQ(keys(project.get_flurryEventList()), (Strings{"e1"}));
  for (const auto& [name, screen] : project.get_screenList())
    EXPECT_FALSE(screen->get_screenElementList().contains("InNamelessScreen"));
  // The check goes by sprite name because a nameless element has no key to look up, whatever key
  // it might have been stored under.
  for (const auto& [name, element] : screen("Dup").get_screenElementList())
    EXPECT_NE(element->get_baseSpriteName(), "nameless.png");
}

// The bound object's name has three outcomes: empty text gives "None", an absent attribute gives
// no value, and any other text, such as "Box", is kept as it is.
TEST_F(Quirks, VariablesOwnRulesForBoundObjects) {
  const ZoVariable& lives = entry(project.get_variableList(), "lives");
  EXPECT_EQ(lives.get_boundedGameObjectName(), "None");  // empty text keeps the default
  EXPECT_EQ(lives.get_boundedGameObjectType(), "None");
  const ZoVariable& unbound = entry(project.get_variableList(), "unbound");
  EXPECT_EQ(unbound.get_boundedGameObjectName(), std::nullopt);  // absent: no value
  EXPECT_EQ(unbound.get_boundedGameObjectType(), std::nullopt);
  EXPECT_FALSE(unbound.get_willBeStored());
  const ZoVariable& odd = entry(project.get_variableList(), "odd");
  EXPECT_EQ(odd.get_boundedGameObjectName(), "Box");
  EXPECT_TRUE(odd.get_willBeStored());
  EXPECT_EQ(odd.text(), "12");
  // An unrecognised type leaves the typed value empty, yet the raw text "12" above is still there.
  EXPECT_EQ(odd.get_variable(), Value());  // "Integer" is no type
  const ZoVariable& noInitial = entry(project.get_variableList(), "noInitial");
  EXPECT_EQ(noInitial.get_initialValue(), std::nullopt);
  EXPECT_EQ(noInitial.text(), "");
  // A missing initial value gives a Value holding an empty string, which is not the empty Value()
  // that "odd" gets.
  EXPECT_EQ(noInitial.get_variable(), Value(std::string("")));
}

TEST_F(Quirks, AnimationFramesOnlyForExactlyTrue) {
  const ZoAnimation& idle = entry(project.get_animationList(), "idle");
  EXPECT_FALSE(idle.get_isCustom());
  EXPECT_TRUE(idle.get_customAnimationFrames().empty());
  // Animation numbers are held as the text of the file, so "32.0" keeps its ".0".
  EXPECT_EQ(idle.get_frameWidth(), Value(std::string("32.0")));
  EXPECT_EQ(idle.get_animationTime(), Value());  // absent: no value, not 0
  const ZoAnimation& spin = entry(project.get_animationList(), "spin");
  EXPECT_TRUE(spin.get_isCustom());
  // The custom flag does not promise frames: "spin" is custom with an empty list, so code that
  // steps through frames must allow for none.
  EXPECT_TRUE(spin.get_customAnimationFrames().empty());
  const ZoAnimation& blink = entry(project.get_animationList(), "blink");
  EXPECT_EQ(blink.get_customAnimationFrames(), (Strings{"1", "3", "5"}));
  EXPECT_EQ(blink.get_startingFrame(), Value(std::string("2")));
}

TEST_F(Quirks, GameNetworkTakesItsFirstTwoChildrenByPosition) {
  EXPECT_EQ(keys(project.get_leaderboardList()), (Strings{"board"}));
  EXPECT_EQ(keys(project.get_achievementList()), (Strings{"medal"}));
  const ZoLeaderboard& board = entry(project.get_leaderboardList(), "board");
  EXPECT_EQ(board.get_iosId(), "i1");
  EXPECT_EQ(board.get_androidId(), std::nullopt);
}

// Three elements show one rule: an attribute the reader looks for and does not find clears the
// field to no value, while a field it does not look for, given the element's type, keeps its
// initial value. Text size is thus 50 on Bare and Typeless, but empty on SecondList.
TEST_F(Quirks, GameObjectAbsentAttributesAgainstDefaults) {
  const ZoScreenElement& bare = element(screen("Dup"), "Bare");
  EXPECT_EQ(bare.get_mainType(), "ZoScreenSprite");
  EXPECT_EQ(bare.get_parentScreen(), std::nullopt);  // not "Screen1"
  EXPECT_EQ(bare.get_xScale(), std::nullopt);        // not 1
  EXPECT_EQ(bare.get_alpha(), std::nullopt);
  EXPECT_EQ(bare.get_xPos(), std::nullopt);
  EXPECT_EQ(bare.get_physicsBodyType(), std::nullopt);
  EXPECT_EQ(bare.get_creationType(), std::nullopt);
  EXPECT_EQ(bare.get_coarsnessInTexel(), 2);           // absent coarseness gives 2
  EXPECT_EQ(bare.get_baseSpriteName(), std::nullopt);  // read by its type, absent
  EXPECT_FALSE(bare.get_isBullet());
  // A sprite keeps the text fields' defaults.
  EXPECT_EQ(bare.get_textText(), "");
  EXPECT_EQ(bare.get_textSize(), Value(50.0));
  EXPECT_EQ(bare.get_textColor(), "0x000000");

  const ZoScreenElement& typeless = element(screen("Dup"), "Typeless");
  EXPECT_EQ(typeless.get_mainType(), std::nullopt);
  EXPECT_EQ(typeless.get_baseSpriteName(), "");  // present, but not read without a type
  EXPECT_EQ(typeless.get_textText(), "");
  EXPECT_EQ(typeless.get_textSize(), Value(50.0));
  // For this field absent and unreadable differ: Bare, without the attribute, gets 2, while an
  // unreadable text gives no value.
  EXPECT_EQ(typeless.get_coarsnessInTexel(), std::nullopt);  // "fine" is no number
  EXPECT_EQ(typeless.get_xPos(), 12);
  EXPECT_EQ(typeless.get_yPos(), 3);
  EXPECT_EQ(typeless.get_zPos(), std::nullopt);
  EXPECT_FALSE(typeless.get_isSensor());
  EXPECT_TRUE(typeless.get_isBullet());

  const ZoScreenElement& text = element(screen("Dup"), "SecondList");
  EXPECT_EQ(text.get_textType(), "static");
  EXPECT_EQ(text.get_textText(), std::nullopt);
  EXPECT_EQ(text.get_textSize(), Value());  // absent raw text: no value, not 50
  EXPECT_EQ(text.get_textColor(), std::nullopt);
}

TEST_F(Quirks, CameraWithoutAttributes) {
  const ZoCamera& camera = *screen("Dup").get_camera();
  EXPECT_EQ(camera.get_boundedGameObjectName(), std::nullopt);
  EXPECT_EQ(camera.get_leftBound(), std::nullopt);
  EXPECT_EQ(camera.get_bottomBound(), std::nullopt);
  const ZoCamera& later = *screen("Later").get_camera();
  // Exact comparison works because the attribute's text and the literal round to the same double.
  EXPECT_EQ(later.get_leftBound(), 0.1);
  EXPECT_EQ(later.get_rightBound(), std::nullopt);
}

// Absent attributes are not counted: the tests above find more than four absent numbers, yet the
// line reports 4. Unreadable ones such as gravityX "0x10" and the coarseness "fine" are.
TEST_F(Quirks, UnreadNumbersAreToldOnceOnTheConsole) {
  const ZoScreenECA* soon = findRule(screen("Dup"), "Soon");
  ASSERT_TRUE(soon);
  EXPECT_EQ(soon->get_headTimerDelay(), std::nullopt);
  EXPECT_EQ(soon->get_headTimerLoopCount(), 2);
  // One line sums up the whole file however many numbers fail, and it quotes only the first.
  // Asserting the size also guards the index below.
  ASSERT_EQ(log.captured().size(), 1u);
  EXPECT_EQ(log.captured()[0],
            "project file: 4 number attribute(s) did not read as numbers and hold no value "
            "(first: Project gravityX=\"0x10\")");
}

}  // namespace
}  // namespace vs
