// Reading again, and reading what is not a good project file: each read starts from an empty
// model, and no file, however broken or hostile, crashes the reader or leaves half a model.
#include <gtest/gtest.h>

#include <cmath>

#include "ProjectTestHelpers.h"
#include "platform/core/ValueText.h"
#include "platform/xml/XmlDocument.h"

namespace vs {
namespace {

using namespace vs::testing;
using Strings = std::vector<std::string>;

TEST(ParseAgain, SecondProjectHoldsNothingOfTheFirst) {
  Log log;
  ZoProject reused;
  ASSERT_TRUE(readFixture("complete.xml", reused, log));
  ASSERT_TRUE(readFixture("second.xml", reused, log));
  ZoProject fresh;
  ASSERT_TRUE(readFixture("second.xml", fresh, log));
  // The whole model, every field of every record, is what the second file alone gives.
  EXPECT_EQ(dumpLines(reused), dumpLines(fresh));

  // And the cases that matter most, spelled out.
  EXPECT_EQ(keys(reused.get_screenList()), (Strings{"Only"}));
  EXPECT_EQ(keys(reused.get_soundList()), (Strings{"beep.wav"}));
  EXPECT_EQ(keys(reused.get_variableList()), (Strings{"count"}));
  EXPECT_TRUE(reused.get_spriteList().empty());
  EXPECT_TRUE(reused.get_animationList().empty());
  EXPECT_TRUE(reused.get_flurryEventList().empty());
  EXPECT_TRUE(reused.get_achievementList().empty());
  EXPECT_TRUE(reused.get_inAppProductList().empty());
  EXPECT_TRUE(reused.get_adUnitList().empty());
  EXPECT_TRUE(reused.get_notificationList().empty());
  // Settings of an element the second file lacks are back at their initial values, and so
  // are the booleans whose attributes it lacks.
  EXPECT_EQ(reused.get_flurryIdIos(), "");
  EXPECT_EQ(reused.get_gameAnalyticsSecretKeyIos(), "");
  EXPECT_TRUE(reused.get_isLandscape());
  EXPECT_TRUE(reused.get_isStatusBarHidden());
  EXPECT_FALSE(reused.get_isPhysicsDebug());
  EXPECT_EQ(reused.get_gravityY(), std::nullopt);
}

TEST(ParseAgain, WhatKeepsTheOldDataStillRunsItAfterTheNextRead) {
  // A timer of the first game holds the project's data and a rule of it; the next read
  // replaces the model but must not pull the rule, its expressions or its texts away.
  Log log;
  ZoProject project;
  ASSERT_TRUE(readFixture("complete.xml", project, log));
  std::shared_ptr<const ZoProjectData> kept = project.data();
  const ZoScreenECA* add = findRule(entry(project.get_screenList(), "Level1"), "AddPoint");
  ASSERT_TRUE(add);
  ASSERT_TRUE(readFixture("second.xml", project, log));
  EXPECT_EQ(project.get_screenList().find("Level1"), nullptr);
  EXPECT_EQ(add->get_headVariableName(), "score");
  EXPECT_EQ(add->get_parentScreenName(), "Level1");
  ASSERT_TRUE(add->get_leftSide() && add->get_leftSide()->get_rightSide());
  EXPECT_EQ(add->get_leftSide()->get_rightSide()->get_mathNumberValue(), 1);
  EXPECT_EQ(add->get_leftSide()->get_operator(), "+");
}

TEST(ParseAgain, SettersKeepTheTextsTheyAreGiven) {
  Log log;
  ZoProject project;
  ASSERT_TRUE(readFixture("rules.xml", project, log));
  const ZoScreen& screen = entry(project.get_screenList(), "Catalogue");
  auto* rule = const_cast<ZoScreenECA*>(findRule(screen, "A_ChangeScreen"));
  ASSERT_TRUE(rule);
  {
    std::string name = "Elsewhere";
    rule->set_headScreenName(name);
    name.assign(100, 'x');  // the node kept its own copy, in the project's arena
  }
  EXPECT_EQ(rule->get_headScreenName(), "Elsewhere");
  // A node on its own keeps the texts in a store of its own.
  ZoScreenMath alone;
  {
    std::string text = "hello";
    alone.set_mathStringValue(text);
    alone.set_parentScreenName(text + " screen");
  }
  EXPECT_EQ(alone.get_mathStringValue(), "hello");
  EXPECT_EQ(alone.get_parentScreenName(), "hello screen");
  {
    ZoScreenMath copy = alone;  // a copy's texts stay valid when the original is gone
    alone = ZoScreenMath();
    EXPECT_EQ(copy.get_mathStringValue(), "hello");
  }
  alone.set_mathStringValue(std::nullopt);
  EXPECT_EQ(alone.get_mathStringValue(), std::nullopt);
  ZoScreenElement object;
  object.set_textText(OptText("score"));
  EXPECT_EQ(object.get_textText(), "score");
  EXPECT_EQ(object.get_textText().value_or("nil") + "!", "score!");
}

TEST(ParseAgain, ParseResetsEvenWithoutADocument) {
  Log log;
  log.setSink(nullptr);
  ZoProject project;
  ASSERT_TRUE(readFixture("complete.xml", project, log));
  log.clearCaptured();
  EXPECT_FALSE(parse(nullptr, project, log));
  EXPECT_EQ(dumpLines(project), dumpLines(ZoProject()));
  EXPECT_EQ(log.captured(), (Strings{"project file: no document to read"}));
}

struct BadFile {
  const char* file;
  bool read;              // whether there was a document to read
  const char* lineStart;  // the one console line begins so
};

TEST(ParseBadFiles, EachGivesOneLineAndAConsistentModel) {
  const BadFile cases[] = {
      {"bad/missing.xml", false, "XML error: cannot read tests/fixtures/projects/bad/missing.xml"},
      {"bad/empty.xml", false, "XML error in tests/fixtures/projects/bad/empty.xml: "},
      {"bad/not-xml.xml", false, "XML error in tests/fixtures/projects/bad/not-xml.xml: "},
      {"bad/truncated.xml", false, "XML error in tests/fixtures/projects/bad/truncated.xml: "},
      {"bad", false, "project file: tests/fixtures/projects/bad is not a file"},
      {"bad/other-root.xml", true,
       "project file: root element <FileList> holds no project settings and no project lists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Log log;
    ZoProject project;
    // A good project first: a bad file must not leave any of it behind.
    ASSERT_TRUE(readFixture("complete.xml", project, log));
    log.clearCaptured();
    EXPECT_EQ(readFixture(c.file, project, log), c.read);
    ASSERT_EQ(log.captured().size(), 1u) << ::testing::PrintToString(log.captured());
    EXPECT_EQ(log.captured()[0].rfind(c.lineStart, 0), 0u) << log.captured()[0];
    // Without a document the model is empty; a root that holds no project reads as one whose
    // settings are all absent.
    ZoProject expected;
    if (c.read) {
      Log quiet;
      quiet.setSink(nullptr);
      parse(parseXmlDocument("<Other/>", quiet), expected, quiet);
    }
    EXPECT_EQ(dumpLines(project), dumpLines(expected));
  }
}

TEST(ParseBadFiles, AbsurdNumbersReadAsNoValueOrAsTheFiniteNumberTheyAre) {
  Log log;
  ZoProject project;
  ASSERT_TRUE(readFixture("bad/absurd-numbers.xml", project, log));
  EXPECT_EQ(project.get_projectWidth(), std::nullopt);   // 1e999
  EXPECT_EQ(project.get_projectHeight(), std::nullopt);  // -1e400
  EXPECT_EQ(project.get_gravityX(), std::nullopt);       // nan
  EXPECT_EQ(project.get_gravityY(), std::nullopt);       // inf

  const ZoScreen& huge = entry(project.get_screenList(), "Huge");
  EXPECT_EQ(huge.get_screenScaleAmount(), 1e308);
  EXPECT_EQ(huge.get_screenXPos(), 0);  // too small for a double: zero
  ASSERT_TRUE(huge.get_screenYPos());
  EXPECT_TRUE(std::signbit(*huge.get_screenYPos()));
  const ZoCamera& camera = *huge.get_camera();
  EXPECT_EQ(camera.get_leftBound(), std::nullopt);
  EXPECT_EQ(camera.get_rightBound(), std::nullopt);
  EXPECT_EQ(camera.get_topBound(), std::nullopt);
  EXPECT_EQ(camera.get_bottomBound(), std::nullopt);

  const ZoScreenElement& far = element(huge, "Far");
  EXPECT_EQ(far.get_xPos(), 1.7976931348623157e308);
  EXPECT_EQ(far.get_yPos(), -1.7976931348623157e308);
  EXPECT_EQ(far.get_zPos(), 4294967296.0);
  EXPECT_EQ(far.get_xScale(), std::nullopt);
  EXPECT_EQ(far.get_coarsnessInTexel(), std::nullopt);
  EXPECT_EQ(far.get_originalWidth(), 1e-42);

  // Huge counts are kept as the numbers they are; the engines bound what they run.
  const ZoScreenECA* many = findRule(huge, "Many");
  ASSERT_TRUE(many);
  EXPECT_EQ(many->get_headTimes(), 1e300);
  const ZoScreenECA* often = findRule(huge, "Often");
  ASSERT_TRUE(often);
  EXPECT_EQ(often->get_headTimerLoopCount(), 1e20);
  EXPECT_EQ(often->get_headTimerDelay(), -1);
  const ZoScreenECA* big = findRule(huge, "Big");
  ASSERT_TRUE(big && big->get_leftSide());
  EXPECT_EQ(big->get_leftSide()->get_mathNumberValue(), std::nullopt);

  // Animation numbers are raw texts and stay as written.
  const ZoAnimation& endless = entry(project.get_animationList(), "endless");
  EXPECT_EQ(endless.get_frameWidth(), Value(std::string("1e999")));
  EXPECT_EQ(endless.get_totalNumberOfFrames(), Value(std::string("1e18")));

  ASSERT_EQ(log.captured().size(), 1u) << ::testing::PrintToString(log.captured());
  EXPECT_EQ(log.captured()[0],
            "project file: 11 number attribute(s) did not read as numbers and hold no value "
            "(first: Project width=\"1e999\")");
}

// A screen whose one top-level rule nests `levels` Event nodes, the innermost holding an
// Edit Variable whose expression nests `mathLevels` base nodes.
std::string nestedProject(int levels, int mathLevels) {
  std::string xml = R"(<Project name="Deep"><ScreenList><Screen name="S"><ScreenECAList>)";
  for (int i = 0; i < levels; ++i)
    xml += R"(<ScreenECA headName="L)" + std::to_string(i + 1) +
           R"(" headType="Event" headSubType="Game Init">)";
  xml += R"(<ScreenECA headName="Edit" headType="Action" headSubType="Edit Variable">)";
  for (int i = 0; i < mathLevels; ++i)
    xml += R"(<M mathName="m" mathType="ZoObject::ZoMathBase" operator="+">)";
  for (int i = 0; i < mathLevels; ++i) xml += "</M>";
  xml += "</ScreenECA>";
  for (int i = 0; i < levels; ++i) xml += "</ScreenECA>";
  xml += "</ScreenECAList></Screen></ScreenList></Project>";
  return xml;
}

// Levels below (and including) the rule: rules and expressions together.
int depthOf(const ZoScreenECA& top) {
  int deepest = 0;
  std::vector<std::pair<const ZoScreenECA*, int>> rules{{&top, 1}};
  std::vector<std::pair<const ZoScreenMath*, int>> maths;
  while (!rules.empty()) {
    auto [r, d] = rules.back();
    rules.pop_back();
    deepest = std::max(deepest, d);
    for (const auto& c : r->get_children()) rules.emplace_back(c.get(), d + 1);
    if (r->get_leftSide()) maths.emplace_back(r->get_leftSide().get(), d + 1);
  }
  while (!maths.empty()) {
    auto [m, d] = maths.back();
    maths.pop_back();
    deepest = std::max(deepest, d);
    if (m->get_leftSide()) maths.emplace_back(m->get_leftSide().get(), d + 1);
  }
  return deepest;
}

struct DepthCase {
  int levels;
  int mathLevels;
  int readDepth;
  bool cut;
};

TEST(ParseDeepFiles, TreesAreCutAtTheBoundWithOneLine) {
  const DepthCase cases[] = {
      {10, 10, 21, false},
      {kMaxRuleDepth - 1, 0, kMaxRuleDepth, false},
      {kMaxRuleDepth, 0, kMaxRuleDepth, true},  // the action is one level too deep
      {10, kMaxRuleDepth, kMaxRuleDepth, true},
      {kMaxRuleDepth + 136, 0, kMaxRuleDepth, true},
      {0, 100000, kMaxRuleDepth, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.levels) + " rules, " + std::to_string(c.mathLevels) + " maths");
    Log log;
    log.setSink(nullptr);
    log.setCapture(true);
    XmlDocumentPtr root = parseXmlDocument(nestedProject(c.levels, c.mathLevels), log, "deep");
    ASSERT_TRUE(root);
    ZoProject project;
    ASSERT_TRUE(parse(root, project, log));
    const ZoScreen& s = entry(project.get_screenList(), "S");
    const ZoScreenECAPtr* top = s.get_screenECAList().find(c.levels > 0 ? "L1" : "Edit");
    ASSERT_TRUE(top && *top);
    EXPECT_EQ(depthOf(**top), c.readDepth);
    if (c.cut) {
      ASSERT_EQ(log.captured().size(), 1u);
      EXPECT_EQ(log.captured()[0], "project file: rules nested deeper than " +
                                       std::to_string(kMaxRuleDepth) +
                                       " levels were cut (1 subtree(s) left out)");
    } else {
      EXPECT_TRUE(log.captured().empty());
    }
  }
}

// One Edit Variable whose expression adds the numbers 1 to `terms`: a chain of "+" nodes
// leaning left, as the authoring tool writes a long sum.
std::string sumProject(int terms) {
  std::string xml = R"(<Project name="Sum"><ScreenList><Screen name="S"><ScreenECAList>)"
                    R"(<ScreenECA headName="Start" headType="Event" headSubType="Game Init">)"
                    R"(<ScreenECA headName="Add" headType="Action" headSubType="Edit Variable">)";
  auto number = [](int n) {
    return R"(<M mathName="n" mathType="ZoObject::ZoMathNumber" mathNumberValue=")" +
           std::to_string(n) + R"("/>)";
  };
  for (int i = 1; i < terms; ++i)
    xml += R"(<M mathName="sum" mathType="ZoObject::ZoMathBase" operator="+">)";
  xml += number(1);
  for (int i = 2; i <= terms; ++i) xml += number(i) + "</M>";
  xml += "</ScreenECA></ScreenECA></ScreenECAList></Screen></ScreenList></Project>";
  return xml;
}

TEST(ParseDeepFiles, LongSumsReadWhole) {
  for (int terms : {100, 1000}) {
    SCOPED_TRACE(std::to_string(terms) + " terms");
    Log log;
    log.setSink(nullptr);
    log.setCapture(true);
    ZoProject project;
    ASSERT_TRUE(parse(parseXmlDocument(sumProject(terms), log, "sum"), project, log));
    const ZoScreenECA* add = findRule(entry(project.get_screenList(), "S"), "Add");
    ASSERT_TRUE(add && add->get_leftSide());
    int numbers = 0, operators = 0;
    double total = 0;
    std::vector<const ZoScreenMath*> pending{add->get_leftSide().get()};
    while (!pending.empty()) {
      const ZoScreenMath* m = pending.back();
      pending.pop_back();
      if (m->get_mathType() == "ZoObject::ZoMathNumber") {
        ++numbers;
        total += m->get_mathNumberValue().value_or(0);
      } else {
        ++operators;
        EXPECT_EQ(m->get_operator(), "+");
      }
      if (m->get_leftSide()) pending.push_back(m->get_leftSide().get());
      if (m->get_rightSide()) pending.push_back(m->get_rightSide().get());
    }
    EXPECT_EQ(numbers, terms);
    EXPECT_EQ(operators, terms - 1);
    EXPECT_EQ(total, terms * (terms + 1) / 2.0);
    EXPECT_EQ(log.captured(), Strings{});
  }
}

TEST(ParseDeepFiles, DeepUnknownElementsAreNotWalked) {
  // Nesting that the reader never descends into costs nothing and says nothing.
  std::string xml = "<Project name=\"P\">";
  for (int i = 0; i < 200000; ++i) xml += "<X>";
  for (int i = 0; i < 200000; ++i) xml += "</X>";
  xml += "</Project>";
  Log log;
  log.setSink(nullptr);
  log.setCapture(true);
  XmlDocumentPtr root = parseXmlDocument(xml, log, "deep");
  ASSERT_TRUE(root);
  ZoProject project;
  EXPECT_TRUE(parse(root, project, log));
  EXPECT_EQ(project.get_projectName(), "P");
  EXPECT_TRUE(log.captured().empty());
}

// Every number attribute reads to exactly the value of the number rule (textToNumber),
// whichever way the reader takes to it: short decimals, long ones, signs, blanks, exponents,
// zeros and texts that are no number.
TEST(ParseNumbers, EveryFormReadsAsTheNumberRuleSays) {
  const std::vector<std::string> texts = {
      "0",
      "-0",
      "0.0",
      "-0.0",
      "7",
      "480",
      "0.5",
      "0.1",
      "0.3",
      "-0.2",
      "9.8",
      "123.456",
      "1.000",
      "00012.50",
      "0.000000000000001",
      "99999999999999.9",
      "123456789012345",
      "1234567890123456",
      "12345678901234.56",
      "9007199254740993",
      "3.14159265358979323846",
      "1e3",
      "2.5E-3",
      "+4",
      " 5 ",
      "1.",
      ".5",
      "-",
      "1.2.3",
      "0x10",
      "nan",
      "",
      "1e999",
      "1e-999",
      "12a",
      "--1",
  };
  std::string xml = R"(<Project name="N"><ScreenList><Screen name="S"><ScreenElementList>)";
  for (std::size_t i = 0; i < texts.size(); ++i)
    xml += "<ScreenElement name=\"e" + std::to_string(i) + "\" xPos=\"" + texts[i] + "\"/>";
  xml += "</ScreenElementList></Screen></ScreenList></Project>";
  Log log;
  log.setSink(nullptr);
  ZoProject project;
  ASSERT_TRUE(parse(parseXmlDocument(xml, log, "numbers"), project, log));
  const ZoScreen& screen = entry(project.get_screenList(), "S");
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE("\"" + texts[i] + "\"");
    const OptNumber got = element(screen, "e" + std::to_string(i)).get_xPos();
    const OptNumber want = textToNumber(texts[i]);
    ASSERT_EQ(got.has_value(), want.has_value());
    if (want) {
      EXPECT_EQ(*got, *want);
      EXPECT_EQ(std::signbit(*got), std::signbit(*want));
    }
  }
}

}  // namespace
}  // namespace vs
