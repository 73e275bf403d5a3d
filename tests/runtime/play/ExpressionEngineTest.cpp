// Expressions evaluated in a running game: variables, built-in values, random numbers,
// game-object properties, event values and functions, each node kind with the value the game
// must get, and the bad inputs that must give no value without stopping anything.
#include <gtest/gtest.h>

#include <cmath>

#include "RuleGame.h"
#include "platform/core/ValueText.h"

namespace vs {
namespace {

using namespace vs::testing;
using namespace std::string_literals;

const Value kNil{};

class Expressions : public RuleGame {
 protected:
  // Each expression as the value of an Edit Variable child of a rule no event runs.
  void hold(const std::vector<std::string>& expressions) {
    std::string body;
    for (const auto& e : expressions) body += setVar("score", e);
    play(screenXml("Main", event("Held", "System Started", body)));
  }
  Value at(std::size_t i, const RuleContext& ctx = {}) {
    const ZoScreenECA* held = recordOf(*screen()->get_screenECAList().find("Held"));
    const ZoScreenECA* child = recordOf(held->get_children()[i]);
    const ZoScreenMath* e = child->get_leftSide().get();
    if (!e) return kNil;
    return e->execute(*engine, ctx);
  }
};

std::string text(const Value& v) { return valueToText(v).value_or("(no value)"); }

TEST_F(Expressions, EveryNodeKindGivesItsValue) {
  struct Case {
    std::string xml;
    Value want;
  };
  const std::vector<Case> cases = {
      {op("+", var("score"), num(1)), 1.0},
      {op("+", var("word"), num(1)), "abc1"s},
      {op("+", var("flag"), str("x")), "truex"s},
      {op("+", var("flag"), num(1)), kNil},
      {op("-", str("10"), num(5)), 5.0},
      {op("+", str("10"), num(5)), "105"s},
      {op("*", op("+", num(1), num(2)), op("-", num(10), num(4))), 18.0},
      {op("+", op("+", num(0.1), num(0.2)), str("")), "0.3"s},
      {num(2.5), 2.5},
      {boolean(true), true},
      {str("hello"), "hello"s},
      {var("flag"), true},
      {var("word"), "abc"s},
      // A built-in name wins over a project variable of that name.
      {var("gameTime"), 1000.0},
      {var("language"), "en"s},
      {var("displayWidth"), 960.0},
      {var("displayHalfWidth"), 480.0},
      {var("displayHeight"), 640.0},
      {var("displayHalfHeight"), 320.0},
      {var("deltaTime"), 16.0},
      {var("operatingSystem"), "android"s},
      {"<ScreenMath mathName=\"f\" mathType=\"ZoObject::ZoMathFunction\" functionType=\"abs\">" +
           num(-4) + "</ScreenMath>",
       4.0},
      {"<ScreenMath mathName=\"f\" mathType=\"ZoObject::ZoMathFunction\" functionType=\"sin\">" +
           str("30") + "</ScreenMath>",
       0.49999999999999994},
      {"<ScreenMath mathName=\"r\" mathType=\"ZoObject::ZoMathRandomNumber\" "
       "mathRandomNumberFromValue=\"1\" mathRandomNumberToValue=\"6\"/>",
       4.0},
      {prop("Ball", "xPos"), 100.0},
      {prop("Ball", "yPos"), 200.0},
      {prop("Ball", "xScale"), 1.0},
      {prop("Ball", "yScale"), 1.0},
      {prop("Ball", "rotation"), 0.0},
      {prop("Ball", "alpha"), 1.0},
      {prop("Ball", "xDirection"), 1.0},
      {prop("Ball", "yDirection"), 0.0},
      {prop("Ball", "xSpeed"), 0.0},
      {prop("Ball", "ySpeed"), 0.0},
      {prop("Box", "angularVelocity"), 0.0},
      {op("==", prop("Ball", "xPos"), num(100)), kNil},
  };
  std::vector<std::string> xml;
  for (const auto& c : cases) xml.push_back(c.xml);
  hold(xml);
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(at(i), cases[i].want) << i << ": " << cases[i].xml << " gave " << text(at(i));
}

TEST_F(Expressions, MissingNamesSidesAndValuesGiveNoValue) {
  const std::vector<std::string> cases = {
      var("nobody"),
      op("+", var("nobody"), num(1)),
      op("+", num(1), ""),
      "<ScreenMath mathName=\"o\" mathType=\"ZoObject::ZoMathBase\" operator=\"+\"/>",
      op("^", num(1), num(2)),
      "<ScreenMath mathName=\"null\" mathType=\"ZoObject::ZoMathNumber\" mathNumberValue=\"3\"/>",
      "<ScreenMath mathName=\"n\" mathType=\"ZoObject::ZoMathNumber\"/>",
      "<ScreenMath mathName=\"n\" mathType=\"ZoObject::ZoMathNumber\" mathNumberValue=\"abc\"/>",
      "<ScreenMath mathName=\"n\" mathType=\"ZoObject::ZoMathSomething\" mathNumberValue=\"3\"/>",
      "<ScreenMath mathName=\"f\" mathType=\"ZoObject::ZoMathFunction\" functionType=\"abs\"/>",
      "<ScreenMath mathName=\"f\" mathType=\"ZoObject::ZoMathFunction\" functionType=\"tan\">" +
          num(1) + "</ScreenMath>",
      "<ScreenMath mathName=\"f\" mathType=\"ZoObject::ZoMathFunction\" functionType=\"abs\">" +
          str("abc") + "</ScreenMath>",
      prop("Nobody", "xPos"),
      prop("Ball", "score"),
      prop("Ball", "textText"),
      prop("Label", "textText"),
      prop("Ball", "angularVelocity"),
      // A Spawned element's object comes from the context only.
      prop("Coin", "xPos", "related"),
      prop("Coin", "xPos", "collided"),
      "<ScreenMath mathName=\"e\" mathType=\"ZoObject::ZoMathEvent\" mathEventType=\"Touch "
      "xPos\"/>",
  };
  hold(cases);
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(at(i), kNil) << i << ": " << cases[i] << " gave " << text(at(i));
}

TEST_F(Expressions, BuiltInsFollowTheDevice) {
  hold({var("operatingSystem"), var("language")});
  struct Case {
    std::string platform, language, os, lang;
  };
  const Case cases[] = {{"iPhone OS", "PT-br", "ios", "pt"},
                        {"Android", "de", "android", "de"},
                        {"Linux", "x", "undeterminedOS", "x"},
                        {"iPhone", "", "undeterminedOS", ""}};
  for (const auto& c : cases) {
    builtIns.platformName = c.platform;
    builtIns.language = c.language;
    EXPECT_EQ(at(0), Value(c.os)) << c.platform;
    EXPECT_EQ(at(1), Value(c.lang)) << c.language;
  }
}

TEST_F(Expressions, RandomNumbersDrawOnEveryEvaluation) {
  hold(
      {"<ScreenMath mathName=\"r\" mathType=\"ZoObject::ZoMathRandomNumber\" "
       "mathRandomNumberFromValue=\"5\" mathRandomNumberToValue=\"2\"/>",
       op("+",
          "<ScreenMath mathName=\"r\" mathType=\"ZoObject::ZoMathRandomNumber\" "
          "mathRandomNumberFromValue=\"1\" mathRandomNumberToValue=\"6\"/>",
          "<ScreenMath mathName=\"r\" mathType=\"ZoObject::ZoMathRandomNumber\" "
          "mathRandomNumberFromValue=\"1\" mathRandomNumberToValue=\"6\"/>")});
  draws = {0.0, 0.1, 0.999999};
  EXPECT_EQ(at(0), Value(5.0));
  EXPECT_EQ(at(0), Value(4.0));
  EXPECT_EQ(at(0), Value(3.0));
  // Both sides draw, left first.
  draws = {0.0, 0.999999};
  EXPECT_EQ(at(1), Value(7.0));
  EXPECT_TRUE(draws.empty());
}

TEST_F(Expressions, PropertiesOfSpawnedObjectsComeFromTheContext) {
  hold({prop("Coin", "xPos", "related"), prop("Coin", "xPos", "collided"),
        prop("Coin", "shine", "related"), prop("Coin", "xPos", "other"),
        prop("Ball", "xPos", "collided")});
  DisplayObjectPtr coin = object("Coin").addto_movieClipList();
  ASSERT_TRUE(coin);
  EXPECT_EQ(at(0, {coin, nullptr, {}}), Value(50.0));
  EXPECT_EQ(at(1, {nullptr, coin, {}}), Value(50.0));
  // The per-object variable bound to the element starts from the project variable.
  EXPECT_EQ(at(2, {coin, nullptr, {}}), Value(3.0));
  EXPECT_EQ(at(3, {coin, coin, {}}), kNil);
  // Nothing checks that the context's object belongs to the element.
  EXPECT_EQ(at(0, {clip("Ball"), nullptr, {}}), Value(100.0));
  // A placed element's own object, whatever the context holds.
  EXPECT_EQ(at(4, {nullptr, clip("Box"), {}}), Value(100.0));
  // A removed object gives nothing.
  object("Coin").clear_movieClip(coin);
  EXPECT_EQ(at(0, {coin, nullptr, {}}), kNil);
  object("Ball").clear_movieClip();
  EXPECT_EQ(at(4), kNil);
}

TEST_F(Expressions, EventValuesComeFromTouchesAndTilts) {
  auto ev = [](const char* name) {
    return "<ScreenMath mathName=\"e\" mathType=\"ZoObject::ZoMathEvent\" mathEventType=\""s +
           name + "\"/>";
  };
  hold({ev("Touch xPos"), ev("Touch yPos"), ev("Touch start xPos"), ev("Touch start yPos"),
        ev("Acceleration xGravity"), ev("Acceleration yGravity"), ev("Acceleration zGravity"),
        ev("Touch zPos")});
  TouchEvent touch;
  touch.x = 10, touch.y = 20, touch.xStart = 1, touch.yStart = 2;
  AccelerometerEvent tilt;
  tilt.xGravity = 0.25, tilt.yGravity = -0.5, tilt.zGravity = -1;
  const RuleContext t{nullptr, nullptr, touch}, a{nullptr, nullptr, tilt};
  const Value onTouch[] = {10.0, 20.0, 1.0, 2.0, kNil, kNil, kNil, kNil};
  const Value onTilt[] = {kNil, kNil, kNil, kNil, 0.25, -0.5, -1.0, kNil};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(at(i, t), onTouch[i]) << i;
    EXPECT_EQ(at(i, a), onTilt[i]) << i;
    EXPECT_EQ(at(i), kNil) << i;
  }
  CollisionEvent hit;
  EXPECT_EQ(at(0, {nullptr, nullptr, hit}), kNil);
}

TEST_F(Expressions, DeepTreesEvaluateWithoutExhaustingTheStack) {
  // 1 + (1 + (1 + ...)) as deep as the reader keeps it, below its event and action.
  const int levels = kMaxRuleDepth - 4;
  std::string deep = num(1);
  for (int i = 0; i < levels; ++i) deep = op("+", num(1), deep);
  hold({deep});
  EXPECT_EQ(at(0), Value(levels + 1.0));
}

}  // namespace
}  // namespace vs
