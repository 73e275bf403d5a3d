// rules.xml: every rule and expression node type, read with exactly the fields its type
// reads, and every top-level rule filed in the event list of its subtype.
#include <gtest/gtest.h>

#include "ProjectTestHelpers.h"

namespace vs {
namespace {

using namespace vs::testing;
using Strings = std::vector<std::string>;

class RuleCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(readFixture("rules.xml", project, log));
    const auto* found = project.get_screenList().find("Catalogue");
    ASSERT_TRUE(found && *found);
    screen = found->get();
  }
  const ZoScreenECA& rule(const std::string& headName) {
    const ZoScreenECA* r = findRule(*screen, headName);
    if (!r) {
      ADD_FAILURE() << "no rule " << headName;
      static const ZoScreenECA empty;
      return empty;
    }
    return *r;
  }
  ZoProject project;
  Log log;
  const ZoScreen* screen = nullptr;
};

TEST_F(RuleCatalogue, EveryEventSubtypeIsFiledInItsList) {
  struct Case {
    ZoEventList list;
    Strings rules;
  };
  const Case cases[] = {
      {ZoEventList::gameUpdateEventList, {"Frame", "Tick", "Tick"}},
      {ZoEventList::gameInitEventList, {"Init", "OddAction"}},
      {ZoEventList::gameEndEventList, {"End"}},
      {ZoEventList::gameScreenFingerPressedEventList, {"Press"}},
      {ZoEventList::gameScreenFingerDraggedEventList, {"Move"}},
      {ZoEventList::gameScreenFingerReleasedEventList, {"Release"}},
      {ZoEventList::gameScreenFingerSlidedEventList, {"Slide"}},
      {ZoEventList::gameScreenTiltEventList, {"Tilt"}},
      {ZoEventList::gameObjectPressedEventList, {"BallPressed"}},
      {ZoEventList::gameObjectReleasedEventList, {"BallReleased"}},
      {ZoEventList::gameObjectDraggedEventList, {"BallMoved"}},
      {ZoEventList::gameObjectSpawnedEventList, {"StarSpawned"}},
      {ZoEventList::gameObjectRemovedEventList, {"StarRemoved"}},
      {ZoEventList::gameObjectHitEventList, {"Hit"}},
      {ZoEventList::systemStartedEventList, {"Started"}},
      {ZoEventList::systemSuspendedEventList, {"Suspended"}},
      {ZoEventList::systemResumedEventList, {"Resumed"}},
      {ZoEventList::systemExitedEventList, {"Exited"}},
      {ZoEventList::inAppProductPurchasedEventList, {"Purchased"}},
      {ZoEventList::adsWatchedEventList, {"Watched"}},
      {ZoEventList::notificationClickedEventList, {"Clicked"}},
  };
  ASSERT_EQ(std::size(cases), kEventListCount);
  for (const auto& c : cases)
    EXPECT_EQ(headNames(screen->eventList(c.list)), c.rules) << eventListName(c.list);
}

TEST_F(RuleCatalogue, SameNameTwiceStandsTwiceInTheListButOnceInTheMap) {
  const auto& frame = screen->eventList(ZoEventList::gameUpdateEventList);
  ASSERT_EQ(frame.size(), 3u);
  EXPECT_EQ(headNames(frame[1]->get_children()), (Strings{"Tick1", "Tick2"}));
  EXPECT_EQ(headNames(frame[2]->get_children()), (Strings{"Tick3"}));
  EXPECT_EQ(*screen->get_screenECAList().find("Tick"), frame[2]);
}

TEST_F(RuleCatalogue, RuleMapHoldsEveryNamedTopLevelRuleOnce) {
  // Rules that select no event list are in the map only; nested rules are in neither; the
  // rule without a headName is in neither.
  EXPECT_EQ(keys(screen->get_screenECAList()),
            (Strings{"Frame",     "Init",        "End",         "Press",       "Move",
                     "Release",   "Slide",       "Tilt",        "BallPressed", "BallReleased",
                     "BallMoved", "StarSpawned", "StarRemoved", "Hit",         "Started",
                     "Suspended", "Resumed",     "Exited",      "Purchased",   "Watched",
                     "Clicked",   "Paused",      "Tick",        "OddAction",   "OddCondition",
                     "TopTimer",  "NoType"}));
  EXPECT_EQ(topRule(*screen, "OddCondition").get_headSubType(), "");
  EXPECT_EQ(topRule(*screen, "NoType").get_headSubType(), "");
  EXPECT_EQ(topRule(*screen, "NoType").get_headGameObjectName(), "");
}

TEST_F(RuleCatalogue, EventsReadTheAttributesOfTheirSubtype) {
  const ZoScreenECA& slide = topRule(*screen, "Slide");
  EXPECT_EQ(slide.get_headSlideDirection(), "Left");
  EXPECT_EQ(slide.get_headGameObjectName(), "");  // not read for a slide
  for (const char* name : {"BallPressed", "BallReleased", "BallMoved"}) {
    EXPECT_EQ(topRule(*screen, name).get_headGameObjectName(), "Ball") << name;
    EXPECT_EQ(topRule(*screen, name).get_headGameObjectScreenType(), "Sprite") << name;
  }
  for (const char* name : {"StarSpawned", "StarRemoved"})
    EXPECT_EQ(topRule(*screen, name).get_headGameObjectName(), "Star") << name;
  const ZoScreenECA& hit = topRule(*screen, "Hit");
  EXPECT_EQ(hit.get_headGameObjectName(), "Ball");
  EXPECT_EQ(hit.get_headCollidedGameObjectName(), "Star");
  EXPECT_EQ(hit.get_headCollidedGameObjectScreenType(), "Animation");
  EXPECT_EQ(topRule(*screen, "Purchased").get_headInAppProductName(), "removeAds");
  EXPECT_EQ(topRule(*screen, "Watched").get_headAdUnitName(), "banner");
  EXPECT_EQ(topRule(*screen, "Clicked").get_headNotificationName(), "comeBack");
  EXPECT_EQ(topRule(*screen, "Tilt").get_headNotificationName(), std::nullopt);
}

TEST_F(RuleCatalogue, EveryActionReadsItsAttributesAndSides) {
  struct Case {
    const char* name;
    const char* subType;
    int sides;  // expression children read
  };
  const Case cases[] = {
      {"A_EditVariable", "Edit Variable", 1},
      {"A_EditGameObject", "Edit Game Object", 1},
      {"A_Spawn", "Spawn Game Object", 0},
      {"A_Destroy", "Destroy Game Object", 0},
      {"A_ChangeAnimation", "Change Animation", 0},
      {"A_ChangeScreen", "Change Screen", 0},
      {"A_Leaderboards", "Go To Leaderboards", 0},
      {"A_Achievements", "Go To Achievements", 0},
      {"A_URL", "Go To URL", 1},
      {"A_AppPage", "Go To App Page", 1},
      {"A_Share", "Go To Share Pop Up", 1},
      {"A_PlaySound", "Play Sound", 0},
      {"A_StopSound", "Stop Sound", 0},
      {"A_LogEvent", "Log Event", 1},
      {"A_Highscore", "Set Highscore", 1},
      {"A_Unlock", "Unlock Achievement", 0},
      {"A_Buy", "Buy Product", 0},
      {"A_ShowAd", "Show Ad", 0},
      {"A_HideAd", "Hide Ad", 0},
      {"A_Schedule", "Schedule Notification", 2},
      {"A_CancelAll", "Cancel All Notifications", 0},
      {"A_Other", "Restore Purchases", 0},
  };
  const ZoScreenECA& init = topRule(*screen, "Init");
  ASSERT_EQ(init.get_children().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const ZoScreenECA& a = *init.get_children()[i];
    EXPECT_EQ(a.get_headName(), c.name);
    EXPECT_EQ(a.get_headType(), "Action");
    EXPECT_EQ(a.get_headSubType(), c.subType);
    EXPECT_EQ(bool(a.get_leftSide()), c.sides >= 1) << c.name;
    EXPECT_EQ(bool(a.get_rightSide()), c.sides >= 2) << c.name;
    EXPECT_TRUE(a.get_children().empty()) << c.name;
  }
  EXPECT_EQ(rule("A_EditVariable").get_headVariableName(), "score");
  const ZoScreenECA& edit = rule("A_EditGameObject");
  EXPECT_EQ(edit.get_headGameObjectName(), "Ball");
  EXPECT_EQ(edit.get_headGameObjectScreenType(), "Sprite");
  EXPECT_EQ(edit.get_headGameObjectType(), "related");
  EXPECT_EQ(edit.get_headGameObjectPropertyType(), "rotation");
  EXPECT_EQ(rule("A_Spawn").get_headGameObjectName(), "Star");
  EXPECT_EQ(rule("A_Spawn").get_headGameObjectType(), "");
  EXPECT_EQ(rule("A_Destroy").get_headGameObjectType(), "collided");
  EXPECT_EQ(rule("A_ChangeAnimation").get_headAnimationName(), "spin");
  EXPECT_EQ(rule("A_ChangeScreen").get_headScreenName(), "Catalogue");
  EXPECT_EQ(rule("A_URL").get_leftSide()->get_mathStringValue(), "https://example.org/");
  EXPECT_EQ(rule("A_PlaySound").get_headSoundName(), "music.mp3");
  EXPECT_EQ(rule("A_PlaySound").get_headPlayType(), "forever");
  EXPECT_EQ(rule("A_StopSound").get_headPlayType(), "");
  EXPECT_EQ(rule("A_LogEvent").get_headFlurryEventName(), "levelStarted");
  EXPECT_EQ(rule("A_Highscore").get_headLeaderboardName(), "highscores");
  EXPECT_EQ(rule("A_Unlock").get_headAchievementName(), "firstApple");
  EXPECT_EQ(rule("A_Buy").get_headInAppProductName(), "removeAds");
  EXPECT_EQ(rule("A_ShowAd").get_headAdUnitName(), "banner");
  EXPECT_EQ(rule("A_HideAd").get_headAdUnitName(), "banner");
  const ZoScreenECA& schedule = rule("A_Schedule");
  EXPECT_EQ(schedule.get_headNotificationName(), "comeBack");
  EXPECT_EQ(schedule.get_leftSide()->get_mathStringValue(), "Come back");
  EXPECT_EQ(schedule.get_rightSide()->get_mathNumberValue(), 3600);
  EXPECT_EQ(rule("A_CancelAll").get_headNotificationName(), std::nullopt);
  EXPECT_EQ(rule("A_Other").get_headVariableName(), "");
}

TEST_F(RuleCatalogue, ConditionOperatorsAreDecoded) {
  struct Case {
    const char* name;
    OptText op;
  };
  const Case cases[] = {
      {"C_Gt", ">"},       {"C_GtTwice", ">"},
      {"C_GtThrice", ">"}, {"C_GeTwice", ">="},
      {"C_Lt", "<"},       {"C_LtThrice", "<"},
      {"C_LeTwice", "<="}, {"C_Eq", "=="},
      {"C_Ne", "!="},      {"C_NoOperator", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(rule(c.name).get_operator(), c.op) << c.name;
  const ZoScreenECA& gt = rule("C_Gt");
  ASSERT_TRUE(gt.get_leftSide() && gt.get_rightSide());
  EXPECT_EQ(gt.get_leftSide()->get_mathNumberValue(), 2);
  EXPECT_EQ(gt.get_rightSide()->get_mathNumberValue(), 1);
  EXPECT_FALSE(rule("C_Eq").get_leftSide());
}

TEST_F(RuleCatalogue, ConditionFilesLaterChildrenByName) {
  const ZoScreenECA& c = rule("C_Five");
  EXPECT_EQ(c.get_leftSide()->get_mathName(), "left");
  EXPECT_EQ(c.get_rightSide()->get_mathName(), "right");
  EXPECT_EQ(headNames(c.get_children()), (Strings{"Then1", "Then2"}));
  EXPECT_EQ(headNames(c.get_childrenElse()), (Strings{"Else1"}));
  EXPECT_EQ(findRule(*screen, "NotABranch"), nullptr);
  EXPECT_EQ(c.get_headSubType(), "");
}

TEST_F(RuleCatalogue, TimersAndRepeats) {
  const ZoScreenECA& three = rule("T_Three");
  EXPECT_EQ(three.get_headTimerDelay(), 500);
  EXPECT_EQ(three.get_headTimerLoopCount(), 3);
  EXPECT_EQ(three.get_headSubType(), "");
  EXPECT_EQ(headNames(three.get_children()), (Strings{"T_Tick"}));
  const ZoScreenECA& once = rule("T_Once");
  EXPECT_EQ(once.get_headTimerDelay(), 250);
  EXPECT_EQ(once.get_headTimerLoopCount(), std::nullopt);

  const ZoScreenECA& forObject = rule("R_ForObject");
  EXPECT_EQ(forObject.get_headSubType(), "Repeat For Game Obj");
  EXPECT_EQ(forObject.get_headGameObjectName(), "Star");
  EXPECT_EQ(forObject.get_headGameObjectScreenType(), "Animation");
  EXPECT_EQ(forObject.get_headTimes(), 0);  // not read for this kind: the default
  EXPECT_EQ(headNames(forObject.get_children()), (Strings{"R_Destroy"}));
  const ZoScreenECA& times = rule("R_Times");
  EXPECT_EQ(times.get_headTimes(), 2.5);
  EXPECT_EQ(times.get_headGameObjectName(), "");
  EXPECT_EQ(headNames(times.get_children()), (Strings{"R_Spawn"}));
  const ZoScreenECA& other = rule("R_Other");
  EXPECT_EQ(other.get_headSubType(), "Repeat Forever");
  EXPECT_EQ(other.get_headTimes(), 0);
}

TEST_F(RuleCatalogue, MathRuleNodesHoldTheirContents) {
  const ZoScreenECA& base = rule("M_Base");
  EXPECT_EQ(base.get_operator(), "+");  // not read for a math node
  ASSERT_TRUE(base.get_leftSide() && base.get_rightSide());
  EXPECT_EQ(base.get_leftSide()->get_mathNumberValue(), 8);
  EXPECT_EQ(base.get_rightSide()->get_mathNumberValue(), 3);
  EXPECT_EQ(rule("M_Variable").get_mathVariableName(), "score");
  EXPECT_EQ(rule("M_Number").get_mathNumberValue(), 42);
  EXPECT_EQ(rule("M_Random").get_mathRandomNumberFromValue(), 10);
  EXPECT_EQ(rule("M_Random").get_mathRandomNumberToValue(), 20);
  EXPECT_TRUE(rule("M_Boolean").get_mathBooleanValue());
  EXPECT_EQ(rule("M_String").get_mathStringValue(), "text");
  const ZoScreenECA& property = rule("M_Property");
  EXPECT_EQ(property.get_mathGameObjectPropertyPropertyType(), "alpha");
  EXPECT_EQ(property.get_mathGameObjectPropertyGameObjectType(), "collided");
  EXPECT_EQ(property.get_mathGameObjectPropertyGameObjectName(), "Ball");
  EXPECT_EQ(property.get_mathGameObjectPropertyGameObjectScreenType(), "Sprite");
  EXPECT_EQ(rule("M_Event").get_mathEventType(), "Acceleration xGravity");
  const ZoScreenECA& function = rule("M_Function");
  EXPECT_EQ(function.get_functionType(), "floor");
  ASSERT_TRUE(function.get_leftSide());
  EXPECT_EQ(function.get_leftSide()->get_mathNumberValue(), 2.7);
  EXPECT_FALSE(function.get_rightSide());
}

TEST_F(RuleCatalogue, EveryExpressionTypeReadsItsFields) {
  auto value = [&](const char* action) -> const ZoScreenMath& {
    const ZoScreenECA& a = rule(action);
    if (!a.get_leftSide()) {
      ADD_FAILURE() << action << " has no expression";
      static const ZoScreenMath empty;
      return empty;
    }
    return *a.get_leftSide();
  };
  const ZoScreenMath& base = value("X_Base");
  EXPECT_EQ(base.get_mathType(), "ZoObject::ZoMathBase");
  EXPECT_EQ(base.get_operator(), "*");
  EXPECT_EQ(base.get_leftSide()->get_mathNumberValue(), 2);
  EXPECT_EQ(base.get_rightSide()->get_mathVariableName(), "score");
  EXPECT_EQ(value("X_Variable").get_mathVariableName(), "displayWidth");
  EXPECT_EQ(value("X_Number").get_mathNumberValue(), 2.5);
  EXPECT_EQ(value("X_Random").get_mathRandomNumberFromValue(), 1);
  EXPECT_EQ(value("X_Random").get_mathRandomNumberToValue(), 6);
  EXPECT_TRUE(value("X_Boolean").get_mathBooleanValue());
  EXPECT_EQ(value("X_String").get_mathStringValue(), "hello");
  const ZoScreenMath& property = value("X_Property");
  EXPECT_EQ(property.get_mathGameObjectPropertyPropertyType(), "xPos");
  EXPECT_EQ(property.get_mathGameObjectPropertyGameObjectType(), "related");
  EXPECT_EQ(property.get_mathGameObjectPropertyGameObjectName(), "Ball");
  EXPECT_EQ(property.get_mathGameObjectPropertyGameObjectScreenType(), "Sprite");
  EXPECT_EQ(value("X_Event").get_mathEventType(), "Touch xPos");
  const ZoScreenMath& function = value("X_Function");
  EXPECT_EQ(function.get_functionType(), "sqrt");
  EXPECT_EQ(function.get_leftSide()->get_mathNumberValue(), 16);

  const ZoScreenMath& empty = value("X_Null");
  EXPECT_EQ(empty.get_mathName(), "null");
  EXPECT_EQ(empty.get_mathType(), "");
  EXPECT_EQ(empty.get_mathNumberValue(), 0);
  const ZoScreenMath& nameless = value("X_NoName");
  EXPECT_EQ(nameless.get_mathName(), std::nullopt);
  EXPECT_EQ(nameless.get_mathNumberValue(), 7);
  const ZoScreenMath& unknown = value("X_Unknown");
  EXPECT_EQ(unknown.get_mathType(), "ZoObject::ZoMathMatrix");
  EXPECT_EQ(unknown.get_mathNumberValue(), 0);
  const ZoScreenMath& half = value("X_HalfBase");
  EXPECT_EQ(half.get_operator(), "-");
  ASSERT_TRUE(half.get_leftSide());
  EXPECT_EQ(half.get_leftSide()->get_mathNumberValue(), 1);
  EXPECT_FALSE(half.get_rightSide());
  // Fields a type does not read keep their defaults.
  EXPECT_EQ(value("X_Number").get_operator(), "");
  EXPECT_EQ(value("X_String").get_mathVariableName(), "");
}

}  // namespace
}  // namespace vs
