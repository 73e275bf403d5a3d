// complete.xml read into the model exactly: settings, every list, both screens with their
// cameras, objects, rule trees and event lists.
#include <gtest/gtest.h>

#include "ProjectTestHelpers.h"

namespace vs {
namespace {

using namespace vs::testing;
using Strings = std::vector<std::string>;

// Reads complete.xml into a fresh ZoProject before each test and compares the model with values
// written out by hand. The tests go from the settings and plain lists to screens, objects and rule
// trees, and finish with links across the model: the screen name in every node and the filing of
// top-level rules by event. Where it can be told apart, the expected value differs from the class
// default, so a field that was never read does not pass unnoticed. All references taken by the
// tests point into the fixture's project and are valid only while it lives. Changing the fixture
// file means changing the expectations here too.
class CompleteProject : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on a project
  // that was read in full.
  void SetUp() override { ASSERT_TRUE(readFixture("complete.xml", project, log)); }
  const ZoScreen& screen(const std::string& name) { return entry(project.get_screenList(), name); }
  ZoProject project;
  Log log;
};

// Comparing with an empty list, and not just asking whether it is empty, makes a failure print the
// unexpected lines.
TEST_F(CompleteProject, ReadsWithoutAConsoleLine) { EXPECT_EQ(log.captured(), Strings{}); }

TEST_F(CompleteProject, Settings) {
  const ZoProject& p = project;
  EXPECT_EQ(p.get_projectName(), "Orchard Run");
  EXPECT_EQ(p.get_projectPath(), "/Users/maker/Projects/OrchardRun");
  EXPECT_EQ(p.get_initialScreenName(), "Menu");
  // The project size is converted to numbers on reading, unlike the frame sizes of an animation,
  // which stay text.
  EXPECT_EQ(p.get_projectWidth(), 960);
  EXPECT_EQ(p.get_projectHeight(), 640);
  // Landscape and the hidden status bar start as true and physics debug as false, so all three
  // checks show that the file's value replaced the default.
  EXPECT_FALSE(p.get_isLandscape());
  EXPECT_FALSE(p.get_isStatusBarHidden());
  EXPECT_TRUE(p.get_isPhysicsDebug());
  EXPECT_EQ(p.get_gravityX(), 0);
  EXPECT_EQ(p.get_gravityY(), 9.8);
  EXPECT_EQ(p.get_facebookAppID(), "fb-1234");
  EXPECT_EQ(p.get_facebookNameText(), "Orchard Run");
  EXPECT_EQ(p.get_facebookCaptionText(), "Catch apples");
  EXPECT_EQ(p.get_facebookLinkText(), "https://example.org/orchard");
  EXPECT_EQ(p.get_facebookPicturePathText(), "icon.png");
  EXPECT_EQ(p.get_facebookMessageText(), "I caught them all");
  EXPECT_EQ(p.get_twitterConsumerKey(), "tw-key-1");
  // The model keeps the secrets in full, for the code that needs them. Hiding them is the work of
  // the printing code alone.
  EXPECT_EQ(p.get_twitterConsumerSecret(), "tw-secret-never-shown");
  EXPECT_EQ(p.get_twitterMessageText(), "Playing Orchard Run");
  EXPECT_EQ(p.get_flurryIdIos(), "FLURRY-IOS");
  EXPECT_EQ(p.get_flurryIdAndroid(), "FLURRY-ANDROID");
  EXPECT_EQ(p.get_gameAnalyticsGameKeyIos(), "ga-game-ios");
  EXPECT_EQ(p.get_gameAnalyticsSecretKeyIos(), "ga-secret-ios-never-shown");
  EXPECT_EQ(p.get_gameAnalyticsGameKeyAndroid(), "ga-game-android");
  EXPECT_EQ(p.get_gameAnalyticsSecretKeyAndroid(), "ga-secret-android-never-shown");
  EXPECT_EQ(p.get_googlePlayGameServicesAppId(), "");
}

TEST_F(CompleteProject, ListsHoldTheirRecordsInDocumentOrder) {
  // The keys are compared as a sequence, so this checks the order of the entries as well as their
  // names.
  EXPECT_EQ(keys(project.get_screenList()), (Strings{"Menu", "Level1"}));
  EXPECT_EQ(keys(project.get_spriteList()),
            (Strings{"background.png", "ground.png", "apple.png", "button.png"}));
  EXPECT_EQ(keys(project.get_animationList()), (Strings{"walk", "jump"}));
  EXPECT_EQ(keys(project.get_soundList()), (Strings{"music.mp3", "pop.wav"}));
  EXPECT_EQ(keys(project.get_variableList()),
            (Strings{"score", "best", "playerName", "soundOn", "ripeness"}));
  EXPECT_EQ(keys(project.get_flurryEventList()), (Strings{"levelStarted", "appleCaught"}));
  EXPECT_EQ(keys(project.get_leaderboardList()), (Strings{"highscores"}));
  EXPECT_EQ(keys(project.get_achievementList()), (Strings{"firstApple", "hundredApples"}));
  EXPECT_EQ(keys(project.get_inAppProductList()), (Strings{"removeAds"}));
  EXPECT_EQ(keys(project.get_adUnitList()), (Strings{"bottomBanner"}));
  EXPECT_EQ(keys(project.get_notificationList()), (Strings{"comeBack"}));

  // The key under which a record is filed and the name inside the record are set separately, so
  // both are checked.
  EXPECT_EQ(entry(project.get_spriteList(), "apple.png").get_spriteName(), "apple.png");
  EXPECT_EQ(entry(project.get_soundList(), "pop.wav").get_soundName(), "pop.wav");
  EXPECT_EQ(entry(project.get_flurryEventList(), "appleCaught").get_name(), "appleCaught");
  const auto& board = entry(project.get_leaderboardList(), "highscores");
  EXPECT_EQ(board.get_iosId(), "orchard.highscores");
  EXPECT_EQ(board.get_androidId(), "CgkI-high");
  const auto& medal = entry(project.get_achievementList(), "hundredApples");
  EXPECT_EQ(medal.get_iosId(), "orchard.hundred");
  EXPECT_EQ(medal.get_androidId(), "CgkI-hundred");
  const auto& product = entry(project.get_inAppProductList(), "removeAds");
  EXPECT_EQ(product.get_iosId(), "orchard.noads");
  EXPECT_EQ(product.get_androidId(), "noads");
  const auto& ad = entry(project.get_adUnitList(), "bottomBanner");
  EXPECT_EQ(ad.get_type(), "banner");
  EXPECT_EQ(ad.get_network(), "admob");
  EXPECT_EQ(ad.get_iosId(), "ca-ios-1");
  EXPECT_EQ(ad.get_androidId(), "ca-and-1");
  EXPECT_EQ(entry(project.get_notificationList(), "comeBack").get_name(), "comeBack");
}

TEST_F(CompleteProject, AnimationsHoldTheWrittenTexts) {
  const ZoAnimation& walk = entry(project.get_animationList(), "walk");
  EXPECT_EQ(walk.get_baseSpriteName(), "hero.png");
  // The frame numbers are kept as the text of the file. A comparison with the number 32 would
  // fail, since a Value holds its type along with its content.
  EXPECT_EQ(walk.get_frameWidth(), Value(std::string("32")));
  EXPECT_EQ(walk.get_frameHeight(), Value(std::string("48")));
  EXPECT_EQ(walk.get_animationTime(), Value(std::string("800")));
  EXPECT_EQ(walk.get_animationLoop(), Value(std::string("0")));
  EXPECT_FALSE(walk.get_isCustom());
  EXPECT_EQ(walk.get_numberOfFrames(), Value(std::string("4")));
  EXPECT_EQ(walk.get_totalNumberOfFrames(), Value(std::string("12")));
  EXPECT_EQ(walk.get_startingFrame(), Value(std::string("1")));
  // An animation that is not custom has no frame list of its own, only the starting frame and the
  // counts.
  EXPECT_TRUE(walk.get_customAnimationFrames().empty());

  const ZoAnimation& jump = entry(project.get_animationList(), "jump");
  EXPECT_TRUE(jump.get_isCustom());
  // The frames keep the order in which they play. Sorting them would turn 9, 11, 10 into another
  // animation.
  EXPECT_EQ(jump.get_customAnimationFrames(), (Strings{"9", "11", "10"}));
  EXPECT_EQ(jump.get_startingFrame(), Value(std::string("9")));
}

TEST_F(CompleteProject, VariablesStartFromTheirInitialValues) {
  struct Case {
    const char* name;
    const char* type;
    const char* text;
    Value typed;
    bool stored;
    const char* boundName;
    const char* boundType;
  };
  // Each row gives the value twice: as written and as the variable's type reads it, such as "0"
  // and 0.0 or "true" and true. The last row is the only one bound to a game object.
  const Case cases[] = {
      {"score", "Number", "0", 0.0, false, "None", "None"},
      {"best", "Number", "0", 0.0, true, "None", "None"},
      {"playerName", "String", "Ann", std::string("Ann"), true, "None", "None"},
      {"soundOn", "Boolean", "true", true, true, "None", "None"},
      {"ripeness", "Number", "1", 1.0, false, "Apple", "ZoScreenSprite"},
  };
  for (const auto& c : cases) {
    const ZoVariable& v = entry(project.get_variableList(), c.name);
    EXPECT_EQ(v.get_variableName(), c.name);
    EXPECT_EQ(v.get_variableType(), c.type) << c.name;
    EXPECT_EQ(v.get_initialValue(), c.text) << c.name;
    // text() and get_variable() are two views of the same current value. The first returns it as
    // text, the second converts it by the variable's type.
    EXPECT_EQ(v.text(), c.text) << c.name;
    EXPECT_EQ(v.get_variable(), c.typed) << c.name;
    EXPECT_EQ(v.get_willBeStored(), c.stored) << c.name;
    EXPECT_EQ(v.get_boundedGameObjectName(), c.boundName) << c.name;
    EXPECT_EQ(v.get_boundedGameObjectType(), c.boundType) << c.name;
    EXPECT_FALSE(v.get_isPredefined());
    EXPECT_FALSE(v.get_edited());
  }
}

TEST_F(CompleteProject, ScreensAndCameras) {
  const ZoScreen& menu = screen("Menu");
  EXPECT_EQ(menu.get_screenName(), "Menu");
  EXPECT_EQ(menu.get_screenScaleAmount(), 1);
  EXPECT_EQ(menu.get_screenXPos(), 0);
  EXPECT_EQ(menu.get_screenYPos(), 0);
  // Each camera is checked for null before it is dereferenced, so a missing one ends this test
  // with a message and not with a crash.
  ASSERT_TRUE(menu.get_camera());
  const ZoCamera& byNumbers = *menu.get_camera();
  EXPECT_EQ(byNumbers.get_boundedGameObjectName(), "None");
  // The four bounds differ from the starting values 0 and 1, so each must have been read from the
  // file and put into its own field.
  EXPECT_EQ(byNumbers.get_leftBound(), 0.25);
  EXPECT_EQ(byNumbers.get_rightBound(), 0.75);
  EXPECT_EQ(byNumbers.get_topBound(), 0.2);
  EXPECT_EQ(byNumbers.get_bottomBound(), 0.8);
  // Measured when the screen loads, not read from the file.
  EXPECT_EQ(byNumbers.get_leftBoundObjectName(), "");
  // The measured fields still hold the defaults of a new camera, since reading the file must not
  // touch them.
  EXPECT_EQ(byNumbers.get_initialHolderWidth(), 0);

  const ZoScreen& level = screen("Level1");
  ASSERT_TRUE(level.get_camera());
  // Compares the pointers: two screens must not share a camera, or reading the second would
  // overwrite the bounds of the first.
  EXPECT_NE(level.get_camera(), menu.get_camera());
  const ZoCamera& follows = *level.get_camera();
  // The bound name is the object's name and its main type joined by an underscore: Hero and
  // ZoScreenAnimation. Code that looks up the object has to take both into account.
  EXPECT_EQ(follows.get_boundedGameObjectName(), "Hero_ZoScreenAnimation");
  EXPECT_EQ(follows.get_leftBound(), 0.3);
  EXPECT_EQ(follows.get_rightBound(), 0.7);
  EXPECT_EQ(follows.get_topBound(), 0.3);
  EXPECT_EQ(follows.get_bottomBound(), 0.7);

  // The order of the objects is part of the model, so the keys are compared as a sequence.
  EXPECT_EQ(keys(menu.get_screenElementList()), (Strings{"Title", "PlayButton"}));
  EXPECT_EQ(keys(level.get_screenElementList()),
            (Strings{"Background", "Ground", "Hero", "Apple", "Lift", "ScoreLabel"}));
}

TEST_F(CompleteProject, AnimationObjectWithEveryCommonField) {
  const ZoScreenElement& hero = element(screen("Level1"), "Hero");
  EXPECT_EQ(hero.get_screenElementName(), "Hero");
  EXPECT_EQ(hero.get_mainType(), "ZoScreenAnimation");
  EXPECT_EQ(hero.get_parentScreen(), "Level1");
  EXPECT_EQ(hero.get_xAnchor(), 0.5);
  EXPECT_EQ(hero.get_yAnchor(), 0.5);
  // The position differs from the default of 480 and 320, as do the scale of 2 and the depth of 2
  // below. The anchors and the alpha equal their defaults, so those checks cannot tell a read
  // value from an untouched one.
  EXPECT_EQ(hero.get_xPos(), 200);
  EXPECT_EQ(hero.get_yPos(), 500);
  EXPECT_EQ(hero.get_zPos(), 2);
  EXPECT_EQ(hero.get_originalWidth(), 32);
  EXPECT_EQ(hero.get_originalHeight(), 48);
  EXPECT_EQ(hero.get_xScale(), 2);
  EXPECT_EQ(hero.get_yScale(), 2);
  EXPECT_EQ(hero.get_rotation(), 0);
  EXPECT_EQ(hero.get_alpha(), 1);
  EXPECT_EQ(hero.get_physicsBodyType(), "dynamic");
  EXPECT_EQ(hero.get_physicsBodyShape(), "Circle");
  EXPECT_EQ(hero.get_coarsnessInTexel(), 2);
  EXPECT_EQ(hero.get_density(), 1.5);
  EXPECT_EQ(hero.get_friction(), 0.3);
  EXPECT_EQ(hero.get_bounce(), 0.1);
  // All four flags start as false. Three must be turned on by the file, and the sensor flag must
  // stay off.
  EXPECT_TRUE(hero.get_isSleepingAllowed());
  EXPECT_TRUE(hero.get_isFixedRotation());
  EXPECT_TRUE(hero.get_isBullet());
  EXPECT_FALSE(hero.get_isSensor());
  EXPECT_EQ(hero.get_creationType(), "Located");
  EXPECT_EQ(hero.get_onScreenType(), "Camera");
  // This name joins the sprite and the frame size with spaces. It matches the animation "walk",
  // whose sheet is hero.png with frames of 32 by 48.
  EXPECT_EQ(hero.get_animationBaseSpriteName(), "hero.png 32 48");
  EXPECT_EQ(hero.get_idleAnimationName(), "walk");
  // The type fields of other kinds keep their defaults.
  EXPECT_EQ(hero.get_baseSpriteName(), "");
  EXPECT_EQ(hero.get_textText(), "");
  // The default size is the number 50, while a size read from the file is text, as the label and
  // the title in the next test show.
  EXPECT_EQ(hero.get_textSize(), Value(50.0));
  EXPECT_EQ(hero.get_textColor(), "0x000000");
}

TEST_F(CompleteProject, EveryKindOfObjectAndBody) {
  struct Case {
    const char* name;
    const char* mainType;
    const char* body;
    const char* shape;
    const char* creation;
    const char* layer;
  };
  // Between them the rows cover the three main types, all four body types used here, three shapes,
  // both ways of creation and both layers.
  const Case cases[] = {
      {"Background", "ZoScreenSprite", "None", "Rectangle", "Located", "Camera"},
      {"Ground", "ZoScreenSprite", "static", "Rectangle", "Located", "Camera"},
      {"Hero", "ZoScreenAnimation", "dynamic", "Circle", "Located", "Camera"},
      {"Apple", "ZoScreenSprite", "dynamic", "Pixel Perfect", "Spawned", "Camera"},
      {"Lift", "ZoScreenSprite", "kinematic", "Rectangle", "Located", "Camera"},
      {"ScoreLabel", "ZoScreenText", "None", "Rectangle", "Located", "HUD"},
  };
  for (const auto& c : cases) {
    const ZoScreenElement& e = element(screen("Level1"), c.name);
    EXPECT_EQ(e.get_mainType(), c.mainType) << c.name;
    EXPECT_EQ(e.get_physicsBodyType(), c.body) << c.name;
    EXPECT_EQ(e.get_physicsBodyShape(), c.shape) << c.name;
    EXPECT_EQ(e.get_creationType(), c.creation) << c.name;
    EXPECT_EQ(e.get_onScreenType(), c.layer) << c.name;
  }
  const ZoScreenElement& apple = element(screen("Level1"), "Apple");
  // This object has the pixel-perfect shape, and its coarseness of 3 differs from the default 2
  // that Hero has.
  EXPECT_EQ(apple.get_coarsnessInTexel(), 3);
  EXPECT_TRUE(apple.get_isSensor());
  EXPECT_EQ(apple.get_baseSpriteName(), "apple.png");
  // Negative positions are kept as they are; this object starts at -40.
  EXPECT_EQ(apple.get_yPos(), -40);

  const ZoScreenElement& label = element(screen("Level1"), "ScoreLabel");
  EXPECT_EQ(label.get_textType(), "dynamic");
  // The dynamic label holds "score", which is also a key of the project's variable list. The
  // static title below holds the words themselves.
  EXPECT_EQ(label.get_textText(), "score");
  EXPECT_EQ(label.get_textFont(), "SFUIText-Semibold");
  EXPECT_EQ(label.get_textSize(), Value(std::string("32.0")));  // raw text, not 32
  EXPECT_EQ(label.get_textColor(), "0xFF8800");
  // Text objects leave the sprite name at its default, just as Hero leaves the text fields.
  EXPECT_EQ(label.get_baseSpriteName(), "");

  const ZoScreenElement& title = element(screen("Menu"), "Title");
  EXPECT_EQ(title.get_textType(), "static");
  EXPECT_EQ(title.get_textText(), "Orchard Run");
  EXPECT_EQ(title.get_textSize(), Value(std::string("64")));
}

TEST_F(CompleteProject, RuleTreesWithTheirExpressions) {
  const ZoScreen& level = screen("Level1");
  EXPECT_EQ(keys(level.get_screenECAList()), (Strings{"Begin", "Catch", "Jump", "Record"}));

  const ZoScreenECA& begin = topRule(level, "Begin");
  EXPECT_EQ(begin.get_headType(), "Event");
  EXPECT_EQ(begin.get_headSubType(), "Game Init");
  EXPECT_EQ(headNames(begin.get_children()), (Strings{"ResetScore", "Drop"}));
  // Indexes count from 0 here, so this is the second child, Drop. The paths in a project dump
  // count the same children from 1.
  const ZoScreenECA& drop = *begin.get_children()[1];
  EXPECT_EQ(drop.get_headType(), "Timer");
  // The delay is read as a number, unlike the animation times, which stay text.
  EXPECT_EQ(drop.get_headTimerDelay(), 1500);
  EXPECT_EQ(drop.get_headTimerLoopCount(), 0);
  EXPECT_EQ(drop.get_headSubType(), "");  // a timer does not read it
  // A timer carries its own children, so the tree goes on below it: Begin holds Drop, and Drop
  // holds NewApple.
  EXPECT_EQ(headNames(drop.get_children()), (Strings{"NewApple"}));
  EXPECT_EQ(drop.get_children()[0]->get_headGameObjectName(), "Apple");

  const ZoScreenECA& catchRule = topRule(level, "Catch");
  // An event between two objects fills two pairs of fields: the object that the rule is for and
  // the one it collides with, each with its screen type.
  EXPECT_EQ(catchRule.get_headGameObjectName(), "Hero");
  EXPECT_EQ(catchRule.get_headGameObjectScreenType(), "Animation");
  EXPECT_EQ(catchRule.get_headCollidedGameObjectName(), "Apple");
  EXPECT_EQ(catchRule.get_headCollidedGameObjectScreenType(), "Sprite");
  EXPECT_EQ(headNames(catchRule.get_children()), (Strings{"AddPoint", "Eat", "Crunch"}));
  const ZoScreenECA& add = *catchRule.get_children()[0];
  EXPECT_EQ(add.get_headVariableName(), "score");
  // The value to assign hangs on the left side only. Code that walks such a rule must expect the
  // right side to be null.
  ASSERT_TRUE(add.get_leftSide());
  EXPECT_FALSE(add.get_rightSide());
  const ZoScreenMath& plus = *add.get_leftSide();
  EXPECT_EQ(plus.get_mathName(), "plusOne");
  EXPECT_EQ(plus.get_mathType(), "ZoObject::ZoMathBase");
  EXPECT_EQ(plus.get_operator(), "+");
  // This expression is "score + 1": the operator sits on the node itself, with the variable on the
  // left and the number on the right. Both sides must exist before the lines below follow them.
  ASSERT_TRUE(plus.get_leftSide() && plus.get_rightSide());
  EXPECT_EQ(plus.get_leftSide()->get_mathVariableName(), "score");
  EXPECT_EQ(plus.get_rightSide()->get_mathNumberValue(), 1);
  const ZoScreenECA& eat = *catchRule.get_children()[1];
  EXPECT_EQ(eat.get_headSubType(), "Destroy Game Object");
  // The action names its target by role, as "collided", so one rule serves whichever object was
  // hit.
  EXPECT_EQ(eat.get_headGameObjectType(), "collided");
  const ZoScreenECA& crunch = *catchRule.get_children()[2];
  EXPECT_EQ(crunch.get_headSoundName(), "pop.wav");
  EXPECT_EQ(crunch.get_headPlayType(), "once");

  const ZoScreenECA& record = topRule(level, "Record");
  // Ends the test here if the child is missing, since the next line takes element 0 without a
  // check.
  ASSERT_EQ(record.get_children().size(), 1u);
  const ZoScreenECA& isBest = *record.get_children()[0];
  EXPECT_EQ(isBest.get_headType(), "Condition");
  // A condition uses the rule's own operator and sides: score > best. It differs from the "+" of a
  // new rule, so it must come from the file.
  EXPECT_EQ(isBest.get_operator(), ">");
  ASSERT_TRUE(isBest.get_leftSide() && isBest.get_rightSide());
  EXPECT_EQ(isBest.get_leftSide()->get_mathVariableName(), "score");
  EXPECT_EQ(isBest.get_rightSide()->get_mathVariableName(), "best");
  EXPECT_EQ(headNames(isBest.get_children()), (Strings{"SetBest"}));
  // A condition without an else branch has an empty list there, so callers can loop over it
  // without a special case.
  EXPECT_TRUE(isBest.get_childrenElse().empty());
}

TEST_F(CompleteProject, EveryNodeKnowsItsScreen) {
  for (const auto& [key, screen] : project.get_screenList()) {
    const std::string screenName = key;  // lambdas cannot capture a structured binding
    // The counts guard against an empty walk. If walkTree visited nothing, the checks inside the
    // lambdas would never run and the test would pass for no reason.
    std::size_t rules = 0, maths = 0;
    // The walk starts from the top-level rules and covers the nodes below them. The parser must
    // therefore pass the screen name down to the children and expressions, not just set it on the
    // top rule.
    for (const auto& [name, top] : screen->get_screenECAList())
      walkTree(
          *top,
          [&](const ZoScreenECA& r) {
            ++rules;
            // Names are optional, so value_or supplies a text for the failure message when a node
            // has none.
            EXPECT_EQ(r.get_parentScreenName(), screenName) << r.get_headName().value_or("nil");
          },
          [&](const ZoScreenMath& m) {
            ++maths;
            EXPECT_EQ(m.get_parentScreenName(), screenName) << m.get_mathName().value_or("nil");
          });
    EXPECT_GT(rules, 0u) << screenName;
    if (screenName == "Level1") {
      // Three of these come from "score + 1" in Catch (the sum and its two sides) and two from
      // "score > best" in Record. The other three belong to the remaining rules of the screen.
      EXPECT_EQ(maths, 8u);
    }
  }
}

TEST_F(CompleteProject, TopLevelRulesAreFiledByEvent) {
  const ZoScreen& menu = screen("Menu");
  // Each screen files its own rules: Start appears only under Menu, and Level1 has Begin in its
  // list of the same event.
  EXPECT_EQ(headNames(menu.eventList(ZoEventList::gameInitEventList)), (Strings{"Start"}));
  EXPECT_EQ(headNames(menu.eventList(ZoEventList::gameObjectReleasedEventList)), (Strings{"Play"}));
  const ZoScreen& level = screen("Level1");
  EXPECT_EQ(headNames(level.eventList(ZoEventList::gameInitEventList)), (Strings{"Begin"}));
  EXPECT_EQ(headNames(level.eventList(ZoEventList::gameObjectHitEventList)), (Strings{"Catch"}));
  EXPECT_EQ(headNames(level.eventList(ZoEventList::gameScreenFingerPressedEventList)),
            (Strings{"Jump"}));
  EXPECT_EQ(headNames(level.eventList(ZoEventList::gameEndEventList)), (Strings{"Record"}));
  // The list entry is the rule object of the map, not a copy.
  EXPECT_EQ(level.eventList(ZoEventList::gameInitEventList)[0],
            *level.get_screenECAList().find("Begin"));
  std::size_t filed = 0;
  // The cast needs the enum's values to run from 0 up to kEventListCount without gaps.
  for (std::size_t i = 0; i < kEventListCount; ++i)
    filed += level.eventList(static_cast<ZoEventList>(i)).size();
  // Level1 has four top-level rules and the four lists above account for them. The total shows
  // that no rule was filed twice and that nested ones such as Drop are not filed at all.
  EXPECT_EQ(filed, 4u);
}

}  // namespace
}  // namespace vs
