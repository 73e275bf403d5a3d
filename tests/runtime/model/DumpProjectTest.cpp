// `--dump-project`: what the player reads, printed; secrets never.
#include <gtest/gtest.h>

#include <sstream>

#include "ProjectTestHelpers.h"
#include "platform/xml/XmlDocument.h"
#include "runtime/model/DumpProject.h"

namespace vs {
namespace {

using namespace vs::testing;

// Runs the project dump over fixture files and a small hand-written document, then searches the
// resulting text for what must and must not appear. dumpProjectMain writes the dump to the stream
// it is given and its messages to the Log, so the tests read the two channels separately. One test
// goes through ZoProject::printAll and a log sink instead, to see the exact bytes a terminal would
// get.
TEST(DumpProject, PrintsEveryPartOfTheModelAndNoSecret) {
  Log log;
  log.setSink(nullptr);
  log.setCapture(true);
  std::ostringstream out;
  ASSERT_EQ(dumpProjectMain(fixturePath("complete.xml"), out, log), 0);
  const std::string dump = out.str();
  // The line ends are part of the expected texts, so a longer value does not match by accident.
  // Path indexes count from 1: Record has a single child, and its path is children[1]. Catch >
  // children[1] > leftSide > rightSide is the 1 in "score + 1".
  for (const char* expected : {
           "ZoProject\n",
           "  projectName: \"Orchard Run\"\n",
           "  gravityY: 9.8\n",
           "  twitterConsumerSecret: (hidden)\n",
           "  screenList: 2\n",
           "ZoAnimation\n  animationName: \"jump\"\n",
           "  customAnimationFrames: [\"9\", \"11\", \"10\"]\n",
           "ZoVariable\n  variable: \"0\"\n",
           "ZoLeaderboard\n",
           "ZoAchievement\n",
           "ZoInAppProduct\n",
           "ZoAdUnit\n",
           "ZoNotification\n",
           "ZoFlurryEvent\n",
           "ZoSound\n",
           "ZoSprite\n",
           "ZoScreen Level1\n",
           "  gameObjectHitEventList: [\"Catch\"]\n",
           "ZoCamera\n  boundedGameObjectName: \"Hero_ZoScreenAnimation\"\n",
           "ZoScreenElement Hero\n",
           "  textSize: \"32.0\"\n",
           "\nZoScreenECA Level1 > Record > children[1]\n",
           "  operator: \">\"\n",
           "\nZoScreenMath Level1 > Catch > children[1] > leftSide > rightSide\n",
           "  mathNumberValue: 1\n",
       })
    EXPECT_NE(dump.find(expected), std::string::npos) << expected;
  for (const char* secret :
       {"tw-secret-never-shown", "ga-secret-ios-never-shown", "ga-secret-android-never-shown"})
    EXPECT_EQ(dump.find(secret), std::string::npos) << secret;
  // A successful dump goes to the stream alone, so the log must have captured nothing.
  EXPECT_TRUE(log.captured().empty());
  // Every dump sits between rulers.
  EXPECT_EQ(dump.rfind(std::string(kDumpRuler) + "\n", 0), 0u);
  // The extra 1 is the newline after the ruler. If the dump were shorter than that, the unsigned
  // subtraction would wrap and substr would throw.
  EXPECT_EQ(dump.substr(dump.size() - kDumpRuler.size() - 1), std::string(kDumpRuler) + "\n");
}

TEST(DumpProject, ShowsRulesThatOnlyAnEventListHolds) {
  Log log;
  log.setSink(nullptr);
  std::ostringstream out;
  ASSERT_EQ(dumpProjectMain(fixturePath("rules.xml"), out, log), 0);
  EXPECT_NE(out.str().find("\nZoScreenECA Catalogue > Tick (only in its event list)\n"),
            std::string::npos);
  // An event list keeps both rules named Tick, although the screen's rules are looked up by name.
  EXPECT_NE(out.str().find("  gameUpdateEventList: [\"Frame\", \"Tick\", \"Tick\"]\n"),
            std::string::npos);
}

TEST(DumpProject, ControlBytesOfTheFileNeverReachTheTerminalRaw) {
  // An escape sequence that would recolour the terminal, one that would retitle it, a bell,
  // DEL and a lone control byte, as character references and as raw bytes.
  const std::string xml =
      "<Project name=\"A&#27;[31mB\" width=\"&#7;1\"><SoundList>"
      "<Sound name=\"x\x01line\x7f\x1b]0;title\x07\"/></SoundList></Project>";
  Log log;
  log.setCapture(true);
  std::string printed;
  // The sink adds a newline to each line it gets, which is why the byte check below lets '\n'
  // through.
  log.setSink([&printed](const std::string& line) { printed += line + "\n"; });
  ZoProject project;
  ASSERT_TRUE(parse(parseXmlDocument(xml, log, "hostile"), project, log));
  project.printAll(log);
  // The model keeps the texts as written; only what is printed is escaped.
  EXPECT_EQ(project.get_projectName(), "A\x1b[31mB");
  for (char c : printed) {
    // Plain char may be signed. Without the cast, bytes from 0x80 up would be negative and fail
    // the comparison with 0x20.
    const auto b = static_cast<unsigned char>(c);
    EXPECT_TRUE((b >= 0x20 && b != 0x7F) || b == '\n') << "raw byte " << int(b);
  }
  EXPECT_NE(printed.find("  projectName: \"A\\x1B[31mB\"\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("  soundName: \"x\\x01line\\x7F\\x1B]0;title\\x07\"\n"), std::string::npos)
      << printed;
  // The console line about the number that did not read names it escaped.
  EXPECT_TRUE(log.contains("(first: Project width=\"\\x071\")")) << printed;
  // A newline stays as it is, while other control bytes become \x and two upper-case hex digits,
  // as 0x1B becomes \x1B above.
  EXPECT_EQ(escapeControlBytes("a\nb\x01"), "a\nb\\x01");
}

TEST(DumpProject, FailsWithTheReasonWhenTheFileCannotBeRead) {
  for (const char* file : {"bad/missing.xml", "bad/not-xml.xml", "bad/empty.xml"}) {
    Log log;
    log.setSink(nullptr);
    log.setCapture(true);
    std::ostringstream out;
    EXPECT_NE(dumpProjectMain(fixturePath(file), out, log), 0) << file;
    EXPECT_EQ(out.str(), "") << file;
    // Exactly one line is wanted for each failure. The check is an ASSERT because the next line
    // indexes element 0.
    ASSERT_EQ(log.captured().size(), 1u) << file;
    EXPECT_NE(log.captured()[0].find(fixturePath(file)), std::string::npos);
  }
}

}  // namespace
}  // namespace vs
