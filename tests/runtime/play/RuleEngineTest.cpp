// Rules run in a game: conditions with both branches, every action and property, timers on
// the virtual clock, both repeats, screen changes inside a rule, and the bad inputs and rule
// chains that must leave the game going.
#include <gtest/gtest.h>

#include <cmath>

#include "RuleGame.h"
#include "platform/core/ValueText.h"
#include "platform/display/Sprite.h"
#include "platform/display/Text.h"
#include "runtime/model/GameData.h"

namespace vs {
namespace {

using namespace vs::testing;
using namespace std::string_literals;

// What a variable or expression without a value reads as; it differs from zero and from empty
// text.
const Value kNil{};

// An empty count leaves the loop attribute out altogether, which is not the same as "0": without
// it a timer ticks once, with "0" it ticks until it is cancelled.
std::string timer(double delay, const std::string& count, const std::string& body) {
  return "<ScreenECA headName=\"t\" headType=\"Timer\" headTimerDelay=\"" + numberToText(delay) +
         "\"" + (count.empty() ? "" : " headTimerLoopCount=\"" + count + "\"") + ">" + body +
         "</ScreenECA>";
}
// The count is passed as text so that cases can hand over "abc", "nan" or "2.5" exactly as a
// project file might hold them.
std::string repeatTimes(const std::string& times, const std::string& body) {
  return "<ScreenECA headName=\"r\" headType=\"Repeat\" headSubType=\"Repeat X Times\" "
         "headTimes=\"" +
         times + "\">" + body + "</ScreenECA>";
}
std::string repeatObjects(const std::string& object, const std::string& body) {
  return "<ScreenECA headName=\"r\" headType=\"Repeat\" headSubType=\"Repeat For Game Obj\" "
         "headGameObjectName=\"" +
         object + "\">" + body + "</ScreenECA>";
}
std::string spawn(const std::string& object) {
  return action("Spawn Game Object", "headGameObjectName=\"" + object + "\"");
}
// With the default type a placed element such as Ball is found by its name, while a spawned Coin
// must come from the rule's context.
std::string destroy(const std::string& object, const std::string& type = "related") {
  return action("Destroy Game Object",
                "headGameObjectName=\"" + object + "\" headGameObjectType=\"" + type + "\"");
}
std::string goToScreen(const std::string& to) {
  return action("Change Screen", "headScreenName=\"" + to + "\"");
}
std::string press(const std::string& body) { return event("Press", "Screen Press", body); }

// Adds one shortcut to the game fixture: a press on the screen, by default with an empty context,
// so that rules asking for a related or collided object find none unless a test passes one.
class Rules : public RuleGame {
 protected:
  // Runs the children of the screen's "Screen Press" rules.
  void pressScreen(const RuleContext& ctx = {}) {
    fire(ZoEventList::gameScreenFingerPressedEventList, ctx);
  }
};

TEST_F(Rules, AProjectReadAnewIsLoadedOnItsFirstRun) {
  // Playing a first project leaves the engine with state from it, which the second project must
  // not inherit.
  play(screenXml("Main", press(setVar("score", num(1)))));
  pressScreen();
  EXPECT_EQ(valueOf("score"), Value(1.0));
  // Another game in the same project model, with the same engine.
  const std::string path = dir / "second.xml";
  test::writeBytes(path, projectXml(screenXml("Second", press(setVar("score", num(7)) +
                                                              timer(100, "0", addOne("count")))),
                                    "Second"));
  // Reads into the same project object that the running game uses, so the engine meets new records
  // behind a model it already knows.
  ASSERT_TRUE(loadProjectFile(path, project, log));
  // The rule is taken straight from the new model because the second screen is never entered
  // through play.
  const ZoScreenECA* rule =
      recordOf(*recordOf(project.get_screenList().at(0).second)->get_screenECAList().find("Press"));
  ASSERT_TRUE(rule);
  // Running the children by hand makes this their first run, with no screen load to prepare them
  // beforehand.
  for (const auto& child : rule->get_children()) child->execute(*engine, {});
  EXPECT_EQ(valueOf("score"), Value(7.0));
  // Its timer is in the list of its own screen, the first of the new project.
  advance(150);
  // The endless timer is due every 100 ms, so 150 ms holds one tick.
  EXPECT_EQ(valueOf("count"), Value(1.0));
  // Screen lists are numbered from 0 in project order. If the timer had been filed under another
  // screen, the next 500 ms would raise count further.
  engine->timers().cancelScreen(0);
  advance(500);
  EXPECT_EQ(valueOf("count"), Value(1.0));
}

TEST_F(Rules, ConditionsRunThenElseOrNeither) {
  // Each case sets score to 1 in its then branch and 2 in its else branch.
  struct Case {
    std::string left;
    const char* op;
    std::string right;
    double want;  // 0: neither branch
  };
  // Equality looks at the kind of value, so the number 1 and the text "1" differ, yet the variable
  // flag matches the text "true". Texts are ordered by character, which puts "10" before "9",
  // unlike the numbers. A missing value, an unknown operator such as "=" or an ordering of mixed
  // kinds or Booleans runs neither branch. 0/0 is not a number and so is unequal to itself, which
  // picks the else branch.
  const Case cases[] = {
      {var("flag"), "==", str("true"), 1},
      {num(1), "==", str("1"), 2},
      {num(1), "!=", str("1"), 1},
      {str("10"), "<", str("9"), 1},
      {num(10), "<", num(9), 2},
      {num(2), ">=", num(2), 1},
      {num(2), "<=", num(1), 2},
      {str("b"), ">", str("a"), 1},
      {var("word"), "==", str("abc"), 1},
      {var("nobody"), "==", num(0), 0},
      {num(0), "!=", var("nobody"), 0},
      {num(1), "=", num(1), 0},
      {num(1), "<", str("2"), 0},
      {boolean(true), ">", num(0), 0},
      {op("/", num(0), num(0)), "==", op("/", num(0), num(0)), 2},
      {"", "==", num(1), 0},
  };
  std::string rules;
  // A rule of its own for every case keeps the index in the event list equal to the index in
  // cases.
  for (const auto& c : cases)
    rules +=
        event("Case", "Screen Press",
              condition(c.op, c.left, c.right, setVar("score", num(1)), setVar("score", num(2))));
  play(screenXml("Main", rules));
  const auto& list = screen()->eventList(ZoEventList::gameScreenFingerPressedEventList);
  ASSERT_EQ(list.size(), std::size(cases));
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Back to 0 before each case, so that "neither branch" shows as 0 and not as the score of the
    // case before.
    project.get_variableList().find("score")->get()->set_variable(0.0);
    // Runs the condition node alone; firing the press event would run all the cases one after
    // another.
    engine->execute(*recordOf(recordOf(list[i])->get_children()[0]), {});
    EXPECT_EQ(valueOf("score"), Value(cases[i].want))
        << i << ": " << cases[i].left << " " << cases[i].op << " " << cases[i].right;
  }
}

TEST_F(Rules, EditVariableStoresTheTextFormAndSavesStoredVariablesAtOnce) {
  // One press covers the kinds of outcome: a fraction, a number into a text variable, a text into
  // a Boolean, a missing value and a variable that is stored.
  play(screenXml(
      "Main", press(setVar("score", op("/", num(1), num(3))) + setVar("word", num(5)) +
                    setVar("flag", str("x")) + setVar("count", var("nobody")) + addOne("best"))));
  pressScreen();
  // One third is kept as text with 14 digits after the point, so that is the precision later rules
  // can read.
  EXPECT_EQ(variable("score").text(), "0.33333333333333");
  EXPECT_TRUE(variable("score").get_edited());
  // The variable's own type decides how the text is read back: the number 5 put into a text
  // variable returns as the text "5".
  EXPECT_EQ(valueOf("word"), Value("5"s));
  // The text does not fit a Boolean: it reads as no value.
  EXPECT_EQ(variable("flag").text(), "x");
  EXPECT_EQ(valueOf("flag"), kNil);
  // No value: nothing changes.
  EXPECT_EQ(valueOf("count"), Value(0.0));
  EXPECT_FALSE(variable("count").get_edited());
  // The box is opened right after the press, with no save step or game end in between, so the edit
  // itself must have written it.
  EXPECT_EQ(store->open(BoxKind::Game, *gameBoxName("RuleGame"s)).retrieve("best"), Value(1.0));
  pressScreen();
  // The second press adds to the value already held, 1 + 1, and the box follows again.
  EXPECT_EQ(store->open(BoxKind::Game, *gameBoxName("RuleGame"s)).retrieve("best"), Value(2.0));
}

TEST_F(Rules, EditGameObjectSetsEachPropertyAndLeavesItOnValuesItCannotTake) {
  // A case names the property to edit, the expression to assign and a reader that fetches the
  // result from the live object.
  struct Case {
    std::string property;
    std::string value;
    std::string object;
    std::function<Value(DisplayObject&)> read;
    Value want;
  };
  auto x = [](DisplayObject& o) { return Value(o.x()); };
  // Reads a custom field by name. The inner lambda copies the pointer, which stays valid because
  // the names passed are string literals.
  auto field = [](const char* name) { return [name](DisplayObject& o) { return o.field(name); }; };
  // Where xPos is expected to be 100, the edit was refused: that is Ball's starting place. "7" is
  // taken as a number, but "abc", true, a missing value, 1/0 and 0/0 are not. 1e308 * 10 overflows
  // to infinity, so ySpeedUpdated stays false. The fields ending in Updated tell that a speed,
  // direction or rotation was set by a rule.
  const std::vector<Case> cases = {
      {"xPos", num(50), "Ball", x, 50.0},
      {"xPos", str("7"), "Ball", x, 7.0},
      {"xPos", str("abc"), "Ball", x, 100.0},
      {"xPos", boolean(true), "Ball", x, 100.0},
      {"xPos", op("/", num(1), num(0)), "Ball", x, 100.0},
      {"xPos", op("/", num(0), num(0)), "Ball", x, 100.0},
      {"xPos", var("nobody"), "Ball", x, 100.0},
      {"yPos", num(-3), "Ball", [](DisplayObject& o) { return Value(o.y()); }, -3.0},
      {"xScale", num(2), "Ball", [](DisplayObject& o) { return Value(o.xScale()); }, 2.0},
      {"yScale", num(0.5), "Ball", [](DisplayObject& o) { return Value(o.yScale()); }, 0.5},
      {"alpha", num(0.25), "Ball", [](DisplayObject& o) { return Value(o.alpha()); }, 0.25},
      {"rotation", num(90), "Ball", [](DisplayObject& o) { return Value(o.rotation()); }, 90.0},
      {"rotation", num(90), "Ball", field("rotationUpdated"), true},
      {"xDirection", num(0), "Ball", field("xDirection"), 0.0},
      {"yDirection", num(1), "Ball", field("directionUpdated"), true},
      {"xSpeed", num(5), "Ball", field("xSpeed"), 5.0},
      {"xSpeed", num(5), "Ball", field("xSpeedUpdated"), true},
      {"ySpeed", str("-2"), "Ball", field("ySpeed"), -2.0},
      {"ySpeed", op("*", num(1e308), num(10)), "Ball", field("ySpeedUpdated"), false},
      {"angularVelocity", num(45), "Ball", field("angularVelocity"), 45.0},
      {"score", str("many"), "Ball",
       [](DisplayObject& o) { return *boundedVariableList(o)->find("score"); }, "many"s},
      {"textText", num(5), "Label",
       [](DisplayObject& o) { return Value(static_cast<Text&>(o).text()); }, "5"s},
      {"textText", boolean(false), "Label",
       [](DisplayObject& o) { return Value(static_cast<Text&>(o).text()); }, "false"s},
      {"textText", op("/", num(1), num(3)), "Label",
       [](DisplayObject& o) { return Value(static_cast<Text&>(o).text()); }, "0.33333333333333"s},
  };
  std::string rules;
  for (const auto& c : cases)
    rules += event("Case", "Screen Press", editObject(c.object, c.property, c.value));
  play(screenXml("Main", rules));
  const auto& list = screen()->eventList(ZoEventList::gameScreenFingerPressedEventList);
  ASSERT_EQ(list.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // A fresh screen for each case.
    changeScreen(*screen());
    engine->execute(*recordOf(recordOf(list[i])->get_children()[0]), {});
    // The clip is looked up again for every case, because entering the screen anew replaces its
    // objects.
    EXPECT_EQ(cases[i].read(*clip(cases[i].object)), cases[i].want)
        << i << ": " << cases[i].property << " = " << cases[i].value;
  }
}

TEST_F(Rules, AngularVelocityOfABodyGoesToTheBodyAndReadsBack) {
  // The edit comes first in the same rule, so the second action has to read the new velocity and
  // not an old one.
  play(screenXml("Main", press(editObject("Box", "angularVelocity", num(90)) +
                               setVar("score", prop("Box", "angularVelocity")))));
  pressScreen();
  ASSERT_TRUE(physics.angularVelocity(*clip("Box")));
  // The value is read once from the physics world and once through a rule; both must give degrees
  // per second, within a small rounding margin.
  EXPECT_NEAR(*physics.angularVelocity(*clip("Box")), 90, 1e-3);
  EXPECT_NEAR(std::get<double>(valueOf("score")), 90, 1e-3);
}

TEST_F(Rules, PerObjectVariablesAreMadeAndReadBack) {
  // The second edit reads what the first one made: 3, then 3 + 1 = 4. Had the variable not existed
  // by then, the sum would have had no value and count would not have reached 4.
  play(screenXml("Main", press(editObject("Ball", "score", num(3)) +
                               editObject("Ball", "score", op("+", prop("Ball", "score"), num(1))) +
                               setVar("count", prop("Ball", "score")))));
  pressScreen();
  EXPECT_EQ(valueOf("count"), Value(4.0));
}

TEST_F(Rules, WithoutATargetTheValueIsNotEvaluated) {
  // Evaluating this expression takes one number from draws, which makes it visible whether a value
  // was worked out at all.
  const std::string dice =
      "<ScreenMath mathName=\"r\" mathType=\"ZoObject::ZoMathRandomNumber\" "
      "mathRandomNumberFromValue=\"1\" mathRandomNumberToValue=\"6\"/>";
  // None of the three finds a target on a plain press: no related object in the context, no object
  // of that name, and no collided object.
  play(screenXml("Main", press(editObject("Coin", "xPos", dice, "related") +
                               editObject("Nobody", "xPos", dice) +
                               editObject("Coin", "xPos", dice, "collided"))));
  draws = {0.1, 0.2};
  pressScreen();
  // Both numbers are still queued, so the value expressions were never evaluated.
  EXPECT_EQ(draws.size(), 2u);
  // With the spawned object in the context it is.
  DisplayObjectPtr coin = object("Coin").addto_movieClipList();
  pressScreen({coin, nullptr, {}});
  // The related edit now has its coin and takes one number; the unknown name and the collided edit
  // still take none.
  EXPECT_EQ(draws.size(), 1u);
  // A draw of 0.1 in the range from 1 to 6 gives 1.
  EXPECT_EQ(coin->x(), 1);
}

TEST_F(Rules, SpawnRunsTheSpawnedRulesBeforeTheActionEnds) {
  // The spawned rule raises count before it copies it into id, so the first coin gets 1 and the
  // second gets 2.
  play(screenXml("Main",
                 press(spawn("Coin") + setVar("word", prop("Coin", "shine", "related"))) +
                     event("Spawned", "Game Obj Spawned",
                           addOne("count") + editObject("Coin", "id", var("count"), "related"),
                           "headGameObjectName=\"Coin\"")));
  pressScreen();
  pressScreen();
  ASSERT_EQ(object("Coin").get_movieClipList().size(), 2u);
  EXPECT_EQ(valueOf("count"), Value(2.0));
  // New instances go to the end of the list, so index 1 is the coin of the second press.
  EXPECT_EQ(*boundedVariableList(*object("Coin").get_movieClipList()[1])->find("id"), Value(2.0));
  // A placed element spawns nothing.
  EXPECT_EQ(valueOf("word"), Value("abc"s));
}

TEST_F(Rules, DestroyRemovesTheTargetAfterItsRemovedRules) {
  // The removal rule reads Ball's place into score, which works only while Ball can still be
  // found.
  play(screenXml("Main", press(destroy("Ball")) + event("Gone", "Game Obj Removed",
                                                        setVar("score", prop("Ball", "xPos")),
                                                        "headGameObjectName=\"Ball\" "
                                                        "headGameObjectScreenType=\"Sprite\"")));
  // Held here because the screen gives up the object; without this pointer its removed state could
  // not be asked for.
  DisplayObjectPtr ball = clip("Ball");
  pressScreen();
  EXPECT_TRUE(ball->isRemoved());
  EXPECT_FALSE(clip("Ball"));
  // The removal rules ran while the object was still in place.
  EXPECT_EQ(valueOf("score"), Value(100.0));
  pressScreen();  // nothing left to destroy
}

TEST_F(Rules, ChangeAnimationDoesNotRestartTheSequenceShown) {
  auto change = [](const std::string& name) {
    return action("Change Animation",
                  "headGameObjectName=\"Hero\" headGameObjectType=\"related\" "
                  "headAnimationName=\"" +
                      name + "\"");
  };
  // walk is requested on every frame, which is how a game would keep an animation going, while run
  // is requested once by the press.
  play(screenXml("Main", event("Frame", "Game Enter Frame", change("walk")) + press(change("run")) +
                             event("Other", "Screen Release", change("nothing"))));
  auto hero = std::dynamic_pointer_cast<Sprite>(clip("Hero"));
  ASSERT_TRUE(hero);
  // Thirty frames are half a second. If the repeated request restarted walk, the sprite would
  // still be on frame 1 afterwards.
  for (int i = 0; i < 30; ++i) {
    advance(1000.0 / 60);
    frame();
  }
  EXPECT_EQ(hero->sequence(), "walk");
  EXPECT_GT(hero->frame(), 1);
  pressScreen();
  // A different sequence does start at once, from its first frame and playing.
  EXPECT_EQ(hero->sequence(), "run");
  EXPECT_EQ(hero->frame(), 1);
  EXPECT_TRUE(hero->isPlaying());
  fire(ZoEventList::gameScreenFingerReleasedEventList);
  // The unknown name is ignored, so the sprite keeps the sequence it had.
  EXPECT_EQ(hero->sequence(), "run");
}

TEST_F(Rules, ChangeScreenLoadsTheNextScreenAndTheRuleGoesOn) {
  // The press rule changes the screen as its first action and then goes on, so its later actions
  // run with Other already loaded. The second press rule sits at index 1 of Main's list.
  const std::string main = screenXml(
      "Main",
      event("Init", "Game Init", addOne("count")) +
          event("End", "Game End", setVar("word", str("ended"))) +
          press(goToScreen("Other") + addOne("score") + editObject("Ball", "xPos", num(1))) +
          event("Again", "Screen Press", setVar("flag", boolean(false))));
  // Other has a single press rule, at index 0, which the running dispatch has already passed; had
  // it run as well, score would be 50. There is no index 1 here, so nothing follows.
  const std::string other = screenXml(
      "Other", event("Init", "Game Init", setVar("word", op("+", var("word"), str("+other")))) +
                   event("Press", "Screen Press", setVar("score", num(50))));
  play(main + other);
  EXPECT_EQ(valueOf("count"), Value(1.0));
  // Taken before the change to tell Main's Ball from the one that Other creates.
  DisplayObjectPtr oldBall = clip("Ball");
  pressScreen();
  EXPECT_EQ(screensLoaded, (std::vector<std::string>{"Main", "Other"}));
  // The text shows the order: Main's end rule writes "ended" first, then Other's start rule
  // appends to it.
  EXPECT_EQ(valueOf("word"), Value("ended+other"s));
  // The variable is still edited; the left screen's object is gone and stays as it was.
  EXPECT_EQ(valueOf("score"), Value(1.0));
  EXPECT_EQ(oldBall->x(), 100);
  // The edit after the change does not move the new screen's Ball either, although it has the same
  // name.
  EXPECT_EQ(clip("Ball")->x(), 100);
  // The dispatch went on in the new screen's list, up to the old list's length only.
  EXPECT_EQ(valueOf("flag"), Value(true));
}

TEST_F(Rules, ChangeScreenToTheScreenBeingPlayedRestartsIt) {
  play(screenXml("Main", event("Init", "Game Init", addOne("count")) +
                             event("End", "Game End", addOne("score")) + press(goToScreen("Main")) +
                             event("Release", "Screen Release", goToScreen("Nowhere"))));
  pressScreen();
  // One start rule for the first load and one for the restart; between them the end rule ran once,
  // which is the score below.
  EXPECT_EQ(valueOf("count"), Value(2.0));
  EXPECT_EQ(valueOf("score"), Value(1.0));
  EXPECT_EQ(screensLoaded.size(), 2u);
  // A screen the project does not hold: nothing.
  fire(ZoEventList::gameScreenFingerReleasedEventList);
  EXPECT_EQ(screensLoaded.size(), 2u);
}

TEST_F(Rules, SoundsPlayOnceOrLoopAndStop) {
  auto playSound = [](const std::string& name, const std::string& type) {
    return action("Play Sound", "headSoundName=\"" + name + "\" headPlayType=\"" + type + "\"");
  };
  // "twice" is no play type and nothing.wav is no sound of the game; both are passed over, and
  // beep keeps the single pass it was given before.
  play(screenXml("Main", press(playSound("music.wav", "forever") + playSound("beep.wav", "once") +
                               playSound("beep.wav", "twice") + playSound("nothing.wav", "once")) +
                             event("Stop", "Screen Release",
                                   action("Stop Sound", "headSoundName=\"music.wav\""))));
  pressScreen();
  // Looks at the channel the sound was given when it was loaded. find is dereferenced without a
  // check, so ask just for sounds the fixture has loaded.
  auto state = [this](const std::string& name) {
    return audio->channel(sounds.find(name)->sound().channel.value_or(0));
  };
  EXPECT_TRUE(state("music.wav").playing && state("music.wav").looping);
  EXPECT_TRUE(state("beep.wav").playing && !state("beep.wav").looping);
  // A looping sound becomes the music; the effect played after it leaves that name alone.
  EXPECT_EQ(music, "music.wav");
  fire(ZoEventList::gameScreenFingerReleasedEventList);
  EXPECT_FALSE(state("music.wav").playing);
  // The name must be cleared on a stop, since a sound still recorded as the music would not be
  // started again.
  EXPECT_EQ(music, "");
}

TEST_F(Rules, GameNetworkScreensUrlsAndStorePages) {
  // Besides the two web addresses, the press tries other schemes, a number and an action with no
  // value at all. They must be skipped one by one without ending the rule, since the store page
  // action comes after them.
  play(screenXml("Main", press(action("Go To Leaderboards", "") +
                               action("Go To URL", "", str("https://example.org/a?b=1")) +
                               action("Go To URL", "", str("http://example.org/")) +
                               action("Go To URL", "", str("javascript:alert(1)")) +
                               action("Go To URL", "", str("file:///etc/passwd")) +
                               action("Go To URL", "", str("mailto:someone@example.org")) +
                               action("Go To URL", "", num(5)) + action("Go To URL", "", "") +
                               action("Go To App Page", "", str("com.example.game"))) +
                             event("Release", "Screen Release", action("Go To Achievements", ""))));
  pressScreen();
  EXPECT_EQ(gameNetwork.shownScreen(), "leaderboards");
  // Exactly two addresses, in the order of their actions, so none of the others reached the popup
  // layer.
  EXPECT_EQ(popups.openedUrls(),
            (std::vector<std::string>{"https://example.org/a?b=1", "http://example.org/"}));
  EXPECT_TRUE(log.contains("Go To URL: only http and https addresses are opened"));
  ASSERT_EQ(popups.calls().size(), 1u);
  EXPECT_EQ(popups.calls()[0].name, "appStore");
  // The one id from the rule is handed over for both platforms, with the Android store named
  // beside it.
  EXPECT_EQ(popups.calls()[0].options,
            (std::map<std::string, std::string>{{"iOSAppId", "com.example.game"},
                                                {"androidAppPackageName", "com.example.game"},
                                                {"supportedAndroidStores", "google"}}));
  fire(ZoEventList::gameScreenFingerReleasedEventList);
  EXPECT_EQ(gameNetwork.shownScreen(), "achievements");
}

TEST_F(Rules, UrlSchemesInAnyCaseOpenAndTheAppPageGetsItsStoresAsAList) {
  // The scheme is compared without regard to case, which has to hold both ways: upper case opens,
  // and a mixed-case file address is still refused.
  play(screenXml("Main", press(action("Go To URL", "", str("HTTPS://EXAMPLE.ORG/")) +
                               action("Go To URL", "", str("FiLe:///etc/passwd")) +
                               action("Go To App Page", "", str("com.example.game")))));
  pressScreen();
  // The address is passed on as written and is not turned into lower case.
  EXPECT_EQ(popups.openedUrls(), (std::vector<std::string>{"HTTPS://EXAMPLE.ORG/"}));
  ASSERT_EQ(popups.calls().size(), 1u);
  // The stores travel as a real list as well as in the text options.
  EXPECT_EQ(
      popups.calls()[0].lists,
      (std::map<std::string, std::vector<std::string>>{{"supportedAndroidStores", {"google"}}}));
}

TEST_F(Rules, ServiceActionsChangeNothingAndEvaluateNothing) {
  const std::string dice =
      "<ScreenMath mathName=\"r\" mathType=\"ZoObject::ZoMathRandomNumber\" "
      "mathRandomNumberFromValue=\"1\" mathRandomNumberToValue=\"6\"/>";
  std::string body;
  for (const char* a : {"Log Event", "Set Highscore", "Unlock Achievement", "Buy Product",
                        "Restore Purchases", "Show Ad", "Hide Ad", "Schedule Notification",
                        "Cancel All Notifications", "Go To Share Pop Up", "Fly Away"})
    body += action(a, "leaderboardName=\"top\" flurryEventName=\"e\"", dice + dice);
  // A math node standing where an action belongs is also passed over.
  body +=
      "<ScreenECA headName=\"m\" headType=\"Math\" headSubType=\"Number\" "
      "mathNumberValue=\"3\"/>";
  play(screenXml("Main", press(body)));
  draws = {0.1};
  pressScreen();
  // The single number is still there, so not one of the values was worked out.
  EXPECT_EQ(draws.size(), 1u);
  EXPECT_TRUE(gameNetwork.calls().empty());
  EXPECT_TRUE(popups.calls().empty());
  EXPECT_TRUE(popups.openedUrls().empty());
}

TEST_F(Rules, TimerRunsItsCountApartOnTheVirtualClock) {
  play(screenXml("Main", press(timer(500, "3", addOne("count")))));
  const double start = loop->nowMs();
  pressScreen();
  // Times at which count was seen to change, measured from the press on the virtual clock.
  std::vector<double> ticks;
  double last = 0;
  // Three ticks need 1500 ms; running for 3000 ms leaves room for further ticks to show up if the
  // count were not kept.
  while (loop->nowMs() - start < 3000) {
    advance(1000.0 / 60);
    const double c = std::get<double>(valueOf("count"));
    // Records a change once per step, so two ticks within one step would appear as a single entry
    // and fail the size check.
    if (c != last) ticks.push_back(loop->nowMs() - start), last = c;
  }
  ASSERT_EQ(ticks.size(), 3u);
  // A tick is noticed at the end of the step it falls in, hence the margin of one frame around
  // 500, 1000 and 1500 ms.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(ticks[i], 500.0 * (i + 1), 1000.0 / 60);
  EXPECT_EQ(engine->timers().running(), 0u);
}

TEST_F(Rules, TimerCountsAndDelaysFromTheFileAreBounded) {
  // The delay and count are raw attribute texts; the other two members tell how many ticks two
  // seconds bring and whether the timer is still waiting afterwards.
  struct Case {
    std::string delay;
    std::string count;  // "" for none
    int wantIn2s;
    bool stillRunning;
  };
  // No count means one tick and "0" means no end, so 500 ms gives 2000 / 500 = 4. Otherwise the
  // whole part counts: "2.7" gives 2, while "0.5" and "-1" give none. A delay that is zero,
  // negative or no number still ticks. With "1e12" the timer has run 4 times and goes on, and a
  // delay of 1e300 stays pending without a tick.
  const Case cases[] = {
      {"500", "", 1, false},    {"500", "0", 4, true},    {"0", "3", 3, false},
      {"-5", "2", 2, false},    {"abc", "1", 1, false},   {"500", "-1", 0, false},
      {"500", "0.5", 0, false}, {"500", "2.7", 2, false}, {"500", "1e12", 4, true},
      {"1e300", "1", 0, true},  {"nan", "1", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("delay " + c.delay + " count " + c.count);
    // A fresh model for every case; otherwise count would start from the value the case before
    // left.
    project.reset();
    play(screenXml(
        "Main", press("<ScreenECA headName=\"t\" headType=\"Timer\" headTimerDelay=\"" + c.delay +
                      "\"" + (c.count.empty() ? "" : " headTimerLoopCount=\"" + c.count + "\"") +
                      ">" + addOne("count") + "</ScreenECA>")));
    pressScreen();
    advance(2000);
    EXPECT_EQ(valueOf("count"), Value(static_cast<double>(c.wantIn2s)));
    EXPECT_EQ(engine->timers().running() > 0, c.stillRunning);
    // Ends the timers still running, such as the endless ones, so they cannot tick into the next
    // case.
    stopGame();
    objects.clear();
  }
}

TEST_F(Rules, LeavingTheScreenOrTheGameCancelsItsTimers) {
  // Main starts one timer on the press. The release rule changes the screen first and starts a
  // second timer after that, from a rule that still belongs to Main.
  play(screenXml("Main", press(timer(500, "0", addOne("count"))) +
                             event("Release", "Screen Release",
                                   goToScreen("Other") + timer(100, "0", addOne("score")))) +
       screenXml("Other", ""));
  pressScreen();
  advance(1100);
  // Ticks at 500 and 1000 ms fall within the 1100 ms.
  EXPECT_EQ(valueOf("count"), Value(2.0));
  fire(ZoEventList::gameScreenFingerReleasedEventList);
  advance(2000);
  // Main's timer went with Main; the one started after the change belongs to Main's list,
  // whose tear-down is over, and keeps running until the game stops.
  EXPECT_EQ(valueOf("count"), Value(2.0));
  const double score = std::get<double>(valueOf("score"));
  // About 20 ticks of 100 ms fit into two seconds; 10 is a loose lower bound that still proves the
  // timer kept running.
  EXPECT_GT(score, 10);
  stopGame();
  EXPECT_EQ(engine->timers().running(), 0u);
  advance(2000);
  // Compared with the score taken before the stop, so that a single late tick would be noticed.
  EXPECT_EQ(valueOf("score"), Value(score));
}

TEST_F(Rules, ATickThatChangesTheScreenCancelsItsOwnTimerAndFinishes) {
  // The tick's first action leaves Main and so cancels the timer that is ticking; its second
  // action must still run.
  play(screenXml("Main", press(timer(200, "0", goToScreen("Other") + addOne("count")))) +
       screenXml("Other", ""));
  pressScreen();
  advance(1000);
  EXPECT_EQ(screensLoaded, (std::vector<std::string>{"Main", "Other"}));
  // The endless timer could have ticked five times in this second. One shows both that the tick
  // finished and that no other followed.
  EXPECT_EQ(valueOf("count"), Value(1.0));
  EXPECT_EQ(engine->timers().running(), 0u);
}

TEST_F(Rules, TheGamesOtherTimersGoWhenItStops) {
  // The collision timers of the game screen belong to no screen's list, but to the game.
  play(screenXml("Main", ""));
  int fired = 0;
  // Started with no delay and one tick under kNoScreen, so no screen's tear-down owns them.
  engine->timers().start(RuleTimers::kNoScreen, 0, 1, [&fired](const TimerEvent&) { ++fired; });
  engine->timers().start(RuleTimers::kNoScreen, 0, 1, [&fired](const TimerEvent&) { ++fired; });
  // Cancelling the current screen's list must leave these two alone, and both fire afterwards.
  engine->timers().cancelScreen(current);
  advance(20);
  EXPECT_EQ(fired, 2);
  engine->timers().start(RuleTimers::kNoScreen, 0, 1, [&fired](const TimerEvent&) { ++fired; });
  // The third timer is still pending here; stopping the game is what drops it, so fired stays at
  // 2.
  stopGame();
  advance(20);
  EXPECT_EQ(fired, 2);
}

TEST_F(Rules, TimerTicksRunWithTheContextOfTheirStart) {
  // A tick reads the touch, moves the related coin and destroys it, in that order, so the three
  // parts of the context use can be told apart.
  play(screenXml(
      "Main", press(timer(100, "2",
                          setVar("score",
                                 "<ScreenMath mathName=\"e\" "
                                 "mathType=\"ZoObject::ZoMathEvent\" "
                                 "mathEventType=\"Touch xPos\"/>") +
                              editObject("Coin", "xPos", num(7), "related") + destroy("Coin")))));
  DisplayObjectPtr coin = object("Coin").addto_movieClipList();
  TouchEvent touch;
  touch.x = 33;
  // The context is a temporary that is gone once this call returns, so the timer needs its own
  // copy for the ticks that come later.
  pressScreen({coin, nullptr, touch});
  advance(150);
  EXPECT_EQ(valueOf("score"), Value(33.0));
  EXPECT_TRUE(coin->isRemoved());
  // The second tick acts on the removed object: nothing changes, nothing fails.
  advance(150);
  // The 7 comes from the first tick, which moved the coin before destroying it. The test's own
  // pointer keeps the removed object readable.
  EXPECT_EQ(coin->x(), 7);
}

TEST_F(Rules, RepeatXTimesRunsTheWholePartOfItsCount) {
  struct Case {
    std::string times;
    double want;
  };
  // Fractions are cut off, so "2.5" runs twice; texts that are no usable number and negative
  // counts run nothing. A huge count is held to 100000 passes so that a project file cannot stall
  // the game.
  const Case cases[] = {{"2.5", 2}, {"0", 0},   {"-1", 0},    {"1", 1},
                        {"abc", 0}, {"nan", 0}, {"1e12", 1e5}};
  std::string rules;
  for (const auto& c : cases)
    rules += event("Case", "Screen Press", repeatTimes(c.times, addOne("count")));
  play(screenXml("Main", rules));
  const auto& list = screen()->eventList(ZoEventList::gameScreenFingerPressedEventList);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Each case counts from 0, since all of them raise the same variable.
    project.get_variableList().find("count")->get()->set_variable(0.0);
    engine->execute(*recordOf(recordOf(list[i])->get_children()[0]), {});
    EXPECT_EQ(valueOf("count"), Value(cases[i].want)) << cases[i].times;
  }
  // The warning gives the count asked for, with all its digits, beside the count that is run.
  EXPECT_TRUE(log.contains("WARNING: rule r repeats 1000000000000 times; it runs 100000"));
}

TEST_F(Rules, RepeatForGameObjVisitsTheNewestFirst) {
  play(screenXml(
      "Main", event("Spawned", "Game Obj Spawned",
                    addOne("count") + editObject("Coin", "id", var("count"), "related"),
                    "headGameObjectName=\"Coin\"") +
                  press(repeatObjects("Coin", setVar("word", op("+", var("word"),
                                                                prop("Coin", "id", "related"))))) +
                  event("Release", "Screen Release", repeatObjects("Ball", addOne("score")))));
  // Adding an instance sets off the spawned rules, so the three coins carry the ids 1, 2 and 3.
  for (int i = 0; i < 3; ++i) object("Coin").addto_movieClipList();
  pressScreen();
  // word starts as "abc" and each pass appends an id, so the text spells out the order of the
  // visits: 3, 2, 1.
  EXPECT_EQ(valueOf("word"), Value("abc321"s));
  // A placed element has no instances.
  fire(ZoEventList::gameScreenFingerReleasedEventList);
  EXPECT_EQ(valueOf("score"), Value(0.0));
}

TEST_F(Rules, DestroyingInsideARepeatRemovesEveryInstance) {
  // Going from the newest to the oldest lets a pass remove its own coin without moving the ones
  // still to be visited.
  play(screenXml(
      "Main",
      event("Spawned", "Game Obj Spawned",
            addOne("count") + editObject("Coin", "id", var("count"), "related"),
            "headGameObjectName=\"Coin\"") +
          press(repeatObjects("Coin", destroy("Coin"))) +
          event("Release", "Screen Release",
                repeatObjects(
                    "Coin", destroy("Coin") + setVar("word", op("+", var("word"),
                                                                prop("Coin", "id", "related")))))));
  for (int i = 0; i < 3; ++i) object("Coin").addto_movieClipList();
  // A copy of the list, because the instance list itself is empty after the press.
  std::vector<DisplayObjectPtr> coins = object("Coin").get_movieClipList();
  pressScreen();
  EXPECT_TRUE(object("Coin").get_movieClipList().empty());
  for (const auto& c : coins) EXPECT_TRUE(c->isRemoved());

  // After a destroy the pass's later children get the instance that moved into its place:
  // none here, since the newest goes first.
  for (int i = 0; i < 3; ++i) object("Coin").addto_movieClipList();
  fire(ZoEventList::gameScreenFingerReleasedEventList);
  EXPECT_TRUE(object("Coin").get_movieClipList().empty());
  // With no instance in place the id has no value, so the sum has none either, and an edit without
  // a value leaves word alone.
  EXPECT_EQ(valueOf("word"), Value("abc"s));
}

TEST_F(Rules, RulesThatSetThemselvesOffStopAtABoundWithOneLine) {
  // wantCount is how often the rule ran before the bound stopped it, and wantLines is how often
  // the log says so.
  struct Case {
    std::string name;
    std::string rules;
    double wantCount;
    std::size_t wantLines;
  };
  // The first chain begins with the screen load and reaches the full bound. The second begins
  // inside the press rule, which takes up one level itself, so its spawned rules run once less.
  // The third needs no bound and writes no line.
  const Case cases[] = {
      // Each load runs Init once more; the chain is cut at the bound of nested runs.
      {"a screen that changes to itself at its start",
       event("Init", "Game Init", addOne("count") + goToScreen("Main")), kMaxRuleChain, 1},
      {"spawn rules that spawn",
       event("Spawned", "Game Obj Spawned", addOne("count") + spawn("Coin"),
             "headGameObjectName=\"Coin\"") +
           event("Press", "Screen Press", spawn("Coin")),
       kMaxRuleChain - 1, 1},
      // The object being removed is not removed again: its rules run once.
      {"removal rules that destroy their own object",
       event("Gone", "Game Obj Removed", addOne("count") + destroy("Ball"),
             "headGameObjectName=\"Ball\" headGameObjectScreenType=\"Sprite\""),
       1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    project.reset();
    // The warning is counted per case, so lines from the case before must go.
    log.clearCaptured();
    // The added press sets off the removal case, and the added release is the proof that rules
    // still run afterwards.
    play(screenXml("Main", c.rules + event("Press", "Screen Press", destroy("Ball")) +
                               event("Release", "Screen Release", addOne("score"))));
    pressScreen();
    EXPECT_EQ(valueOf("count"), Value(c.wantCount));
    std::size_t lines = 0;
    for (const auto& l : log.captured())
      if (l == "WARNING: rules set each other off too deeply; the rest of this chain is left out")
        ++lines;
    EXPECT_EQ(lines, c.wantLines);
    // The game goes on.
    fire(ZoEventList::gameScreenFingerReleasedEventList);
    EXPECT_EQ(valueOf("score"), Value(1.0));
    stopGame();
    objects.clear();
  }
}

TEST_F(Rules, ARunOfRulesHasOneBudgetOverItsWholeDispatch) {
  // A pass costs the repeat's child and its three expression nodes: four steps.
  runBudget = 1000;
  // Each of the three frame rules asks for 400 passes, about 1600 steps, so one alone is more than
  // the budget of 1000.
  const std::string rule = repeatTimes("400", addOne("count"));
  play(screenXml("Main", event("F1", "Game Enter Frame", rule) +
                             event("F2", "Game Enter Frame", rule) +
                             event("F3", "Game Enter Frame", rule)));
  // Counts the log lines that hold this message; it names the rule and screen, so a wrong culprit
  // would count as none.
  auto lines = [this] {
    std::size_t n = 0;
    for (const auto& l : log.captured())
      n += l.find(
               "rule 'r' of screen 'Main' ran past the budget of one run of rules (1000 steps); "
               "the rest of this run of rules is left out") != std::string::npos;
    return n;
  };
  // Everything between beginRun and endRun shares one budget, as a whole dispatch does in a game.
  auto bracketedFrame = [this] {
    engine->beginRun();
    frame();
    engine->endRun();
  };
  bracketedFrame();
  const double first = *asNumber(valueOf("count"));
  // 1000 steps at four a pass allow at most 250 passes, and a few steps go to the nodes around
  // them. A budget per rule would have given about three times as many.
  EXPECT_GT(first, 200);
  EXPECT_LT(first, 250);
  // One line, although the two rules after the first were left out as well.
  EXPECT_EQ(lines(), 1u);
  // The next run has a budget of its own.
  bracketedFrame();
  EXPECT_EQ(*asNumber(valueOf("count")), 2 * first);
  EXPECT_EQ(lines(), 2u);
  // Outside a bracket every node handed in is a run of its own.
  frame();
  // Without the bracket the three rules have a budget each and add first three times over, on top
  // of the two from before: 2 + 3 = 5.
  EXPECT_EQ(*asNumber(valueOf("count")), 5 * first);
}

TEST_F(Rules, ARuleThatFailsEndsItsRunAndTheGameGoesOn) {
  const std::string dice =
      "<ScreenMath mathName=\"r\" mathType=\"ZoObject::ZoMathRandomNumber\" "
      "mathRandomNumberFromValue=\"1\" mathRandomNumberToValue=\"6\"/>";
  // The dice sits between two additions, so count tells where the rule broke off.
  play(screenXml("Main", press(addOne("count") + setVar("score", dice) + addOne("count")) +
                             event("Release", "Screen Release", addOne("count"))));
  // Makes the random draw throw, which stands for a failure in the middle of an action.
  failDraws = true;
  engine->beginRun();
  pressScreen();
  engine->endRun();
  // The first addition is kept, not rolled back, and the one after the failure never runs.
  EXPECT_EQ(valueOf("count"), Value(1.0));
  EXPECT_TRUE(log.contains("failed (std::bad_alloc); the rest of this run of rules is left out"));
  // The next runs are whole.
  fire(ZoEventList::gameScreenFingerReleasedEventList);
  EXPECT_EQ(valueOf("count"), Value(2.0));
  failDraws = false;
  pressScreen();
  // The press now runs to its end and adds both times: 2 + 2 = 4.
  EXPECT_EQ(valueOf("count"), Value(4.0));
  EXPECT_EQ(valueOf("score"), Value(4.0));
}

TEST_F(Rules, ATimerTickReadsTheBuiltInValuesOfItsMoment) {
  // The hook sets gameTime from the virtual clock at the moment it is called, so a value left from
  // an earlier call can be told by its age.
  refreshBuiltIns = [this] { builtIns.gameTime = loop->nowMs(); };
  play(screenXml("Main",
                 press(timer(500, "3", setVar("score", var("gameTime")) + addOne("count")))));
  pressScreen();
  const double start = loop->nowMs();
  advance(520);
  // The tick is due 500 ms after the press. A time taken when the timer was started would equal
  // start and miss this by far more than a frame.
  EXPECT_NEAR(*asNumber(valueOf("score")), start + 500, kFrameMs);
  advance(1000);
  // The third tick falls at 1500 ms, within the 1520 ms that have passed, and score keeps the time
  // of that last one.
  EXPECT_NEAR(*asNumber(valueOf("score")), start + 1500, kFrameMs);
  EXPECT_EQ(valueOf("count"), Value(3.0));
}

}  // namespace
}  // namespace vs
