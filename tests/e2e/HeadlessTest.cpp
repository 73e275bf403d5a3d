// The program itself, driven by scripts as a user of the headless driver would.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/CloudStandIn.h"
#include "support/LoopbackHttp.h"
#include "support/Program.h"
#include "support/TestApp.h"

namespace vs {
namespace {

using test::ScratchDir;

// Both unnamed namespaces in vs are one and the same within this translation unit, so dumpProject
// further down uses this constant as well.
const std::string kProgram = std::string(VS_BINARY_DIR) + "/vorstel-simulator";

// The status starts at -1, so a result that was never filled in cannot pass for a clean exit with
// 0.
struct ProgramRun {
  int status = -1;
  std::vector<nlohmann::json> states;  // one per line of standard output
  std::string err;
};

// Runs the program headless with a script and a data folder of dir, with any further
// arguments.
ProgramRun runHeadless(const ScratchDir& dir, const std::string& script,
                       const std::vector<std::string>& extraArgs = {}) {
  // The script and data paths depend on dir alone. A second call with the same ScratchDir
  // overwrites the script but starts on the data the first run left, which is how a test restarts
  // the program.
  const std::string scriptFile = dir / "script.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the program is started on it.
  std::ofstream(scriptFile) << script;
  std::vector<std::string> argv{kProgram,   "--headless", "--script",
                                scriptFile, "--data-dir", dir / "data"};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  const loopback::ProgramOutput out = loopback::runProgramCapturing(argv);
  ProgramRun r;
  r.status = out.status;
  r.err = out.err;
  std::istringstream lines(out.out);
  // Each non-empty line has to be a complete JSON value. parse throws on anything else, so a stray
  // message on standard output fails the test instead of being skipped.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) r.states.push_back(nlohmann::json::parse(line));
  return r;
}

// Two runs share one data folder. The first finds it empty and shows HowTo; the second opens on
// Games, so the visit must have been saved when the first one ended.
TEST(Headless, FirstRunOnboardingThenShowcaseWithScreenshot) {
  ScratchDir dir;
  ProgramRun first = runHeadless(dir, "state\nscreenshot " + (dir / "shot.png") + "\nquit\n");
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(first.states.size(), 1u);
  const auto& s = first.states[0];
  EXPECT_EQ(s["screen"], "HowTo");
  EXPECT_EQ(s["scaleMode"], "letterbox");
  // s is const, so operator[] cannot add a missing key. The state line has to carry "alert" as an
  // explicit null when nothing is shown.
  EXPECT_EQ(s["alert"], nullptr);
  EXPECT_EQ(s["loading"], false);
  // The whole object is compared, so a field added to or dropped from "info" fails here too.
  // howToVisited is already true while the HowTo screen is still up.
  const nlohmann::json info = {{"bannerHeight", 50},
                               {"wifiOnly", false},
                               {"howToVisited", true},
                               {"rateVisited", false},
                               {"numberOfExits", 0},
                               {"numberOfGamePlaysFromShowcase", 0},
                               {"numberOfGamePlaysFromMyGames", 0}};
  EXPECT_EQ(s["info"], info);

  // IMG_Load gives null when the file is missing or unreadable, hence the ASSERT before the size
  // is read. The picture must measure exactly one pixel per content unit.
  SDL_Surface* shot = IMG_Load((dir / "shot.png").c_str());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->w, s["content"]["width"].get<double>());
  EXPECT_EQ(shot->h, s["content"]["height"].get<double>());
  SDL_FreeSurface(shot);

  // This script has no quit step: running out of steps must also end the program with status 0.
  ProgramRun second = runHeadless(dir, "state\n");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.states.at(0)["screen"], "Games");
}

TEST(Headless, RotateShowsOverlayAndBackRemovesIt) {
  ScratchDir dir;
  // The two rotate steps cancel out. The first turns the 750x1334 portrait screen to landscape,
  // where the content is 1136 wide and the overlay is up; the second brings back the width of 640
  // and removes the overlay.
  ProgramRun r =
      runHeadless(dir, "rotate\nstate\nwait 1000\nrotate\nstate\n",
                  {"--platform", "iPhone OS", "--model", "iPhone8,1", "--pixels", "750x1334"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.states.size(), 2u);
  EXPECT_EQ(r.states[0]["scaleMode"], "none");
  EXPECT_EQ(r.states[0]["content"]["width"], 1136);
  EXPECT_EQ(r.states[0]["orientationOverlay"], true);
  EXPECT_EQ(r.states[0]["orientationText"], "Please put your device to portrait mode");
  EXPECT_EQ(r.states[1]["orientationOverlay"], false);
  EXPECT_EQ(r.states[1]["content"]["width"], 640);
}

TEST(Headless, FractionalContentHeight) {
  ScratchDir dir;
  ProgramRun r = runHeadless(dir, "state\n", {"--pixels", "1080x1920"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The content is 640 wide, so its height is 640 * 1920 / 1080 = 1137.78. Writing 640.0 keeps the
  // division in floating point; integers would give 1137, and the test exists to show that the
  // fraction survives into the state line.
  EXPECT_DOUBLE_EQ(r.states.at(0)["content"]["height"].get<double>(), 640.0 * 1920 / 1080);
}

TEST(Headless, BadSettingsStopTheStartWithTheFileAndKey) {
  struct Case {
    const char* what;
    std::string content;  // empty: no file at all
    std::string named;
  };
  // A file that is absent or cannot be parsed has no key to blame, so the first two cases expect
  // just the file name. The last two parse well and must name the offending key besides the file.
  const Case cases[] = {
      {"missing file", "", "settings.json"},
      {"malformed", "{\"reachabilityPort\": ", "settings.json"},
      {"wrong type", "{\"reachabilityPort\": \"eighty\"}", "reachabilityPort"},
      {"unknown key", "{\"reachabilityPrt\": 80}", "reachabilityPrt"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the settings and data of one from reaching the next.
    ScratchDir dir;
    if (!c.content.empty()) std::ofstream(dir / "settings.json") << c.content;
    ProgramRun r = runHeadless(dir, "state\n", {"--settings", dir / "settings.json"});
    EXPECT_NE(r.status, 0) << c.what;
    EXPECT_TRUE(r.states.empty()) << c.what;  // the app did not start
    EXPECT_NE(r.err.find("settings.json"), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << c.what << ": " << r.err;
  }
}

TEST(Headless, PushStepShowsTheGiftAndTheAlertStepAnswersIt) {
  ScratchDir dir;
  std::ofstream(dir / "push.json")
      << R"({"message": "hi", "additionalData": {"coins": 5, "coinsMessage": "Gift"}})";
  ProgramRun r = runHeadless(dir, "push " + (dir / "push.json") + "\nstate\nalert 1\nstate\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.states.size(), 2u);
  // The alert is built from additionalData: coinsMessage becomes the title and coins the 5 in the
  // text. The push's own message, "hi", appears nowhere in it.
  const nlohmann::json alert = {
      {"title", "Gift"}, {"message", "Here are your gift 5 coins"}, {"buttons", {"Get!"}}};
  EXPECT_EQ(r.states[0]["alert"], alert);
  EXPECT_EQ(r.states[1]["alert"], nullptr);
  // The ad mediation's fields ride along, at their defaults without a parameter file.
  EXPECT_EQ(r.states[1]["ads"]["vungleRange"], (std::vector<double>{0, 0}));
  EXPECT_EQ(r.states[1]["ads"]["showRatio"], 100);
}

TEST(Headless, ScriptErrorsNameTheLine) {
  ScratchDir dir;
  ProgramRun r = runHeadless(dir, "state\nfly 3\n");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("script line 2"), std::string::npos) << r.err;
}

TEST(Headless, AScreenshotThatCannotBeWrittenFailsTheScript) {
  ScratchDir dir;
  // The parent folder does not exist, so the file cannot be created. Two messages are expected
  // below: the screenshot's own reason with the path, and the script's with the line number.
  const std::string shot = dir / "no-such-folder/shot.png";
  ProgramRun r = runHeadless(dir, "screenshot " + shot + "\nstate\n");
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(r.states.empty());  // the script stops at the failed step
  EXPECT_NE(r.err.find("screenshot '" + shot + "': cannot write"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("script line 1 cannot run: screenshot"), std::string::npos) << r.err;
}

// On Android a web pop-up has no close bar: the back key is the way out of each of them,
// against a host that accepts and never answers.
TEST(Headless, OnAndroidTheBackKeyLeavesTheSignInAndThePrivacyPage) {
  loopback::CloudStandIn cloud;
  loopback::LoopbackHttp silent("http_faults.py");  // never answers under /stall
  ASSERT_TRUE(cloud.ok());
  ASSERT_TRUE(silent.ok());
  ScratchDir dir;
  const nlohmann::json settings = {{"cloudApiUrl", cloud.url("")},
                                   {"cloudContentUrl", cloud.url("")},
                                   {"cloudWebUrl", silent.url("/stall")},
                                   {"cloudCallbackUrl", cloud.url("/done/")},
                                   {"consumerKey", loopback::CloudStandIn::kConsumerKey},
                                   {"consumerSecret", loopback::CloudStandIn::kConsumerSecret},
                                   {"privacyPolicyUrl", silent.url("/stall/privacy")},
                                   {"gameStoreUrl", cloud.url("/store")},
                                   {"reachabilityHost", "127.0.0.1"},
                                   {"reachabilityPort", cloud.port()}};
  std::ofstream(dir / "settings.json") << settings.dump();
  // Tapped twice in the script: the second sign-in shows that cancelling the first leaves the
  // button working.
  const std::string connect = "tap 320 325\n";  // My Games' connect button
  // The eight state steps give, by index: 0 My Games, 1 sign-in open, 2 after back, 3 sign-in open
  // again, 4 privacy page, 5 after back, 6 after a second back, 7 Game Store. Adding or removing a
  // state step shifts the indices used below.
  ProgramRun r = runHeadless(dir,
                             "tap 320 953\n"  // the onboarding's Skip: the showcase
                             "wait 3000\n"
                             "tap 192 49\n"  // the My Games tab
                             "wait 500\n"
                             "state\n" +
                                 connect +
                                 "wait 3000\n"
                                 "state\n"
                                 "key back\n"
                                 "state\n" +
                                 connect +
                                 "wait 3000\n"
                                 "state\n"
                                 "key back\n"
                                 "tap 576 49\n"  // the User tab
                                 "wait 200\n"
                                 "tap-text Privacy Policy\n"
                                 "wait 1000\n"
                                 "state\n"
                                 "key back\n"
                                 "state\n"
                                 "key back\n"
                                 "wait 200\n"
                                 "state\n"
                                 "tap 64 49\n"  // the Game Store tab
                                 "wait 200\n"
                                 "state\n",
                             {"--settings", dir / "settings.json"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.states.size(), 8u) << r.err;
  const std::string silentHost = silent.url("");  // "http://127.0.0.1:<port>"
  const auto& s = r.states;
  EXPECT_EQ(s[0]["screen"], "Simulator");
  EXPECT_EQ(s[0]["myGames"]["signedIn"], false);
  for (int i : {1, 3}) {
    SCOPED_TRACE(i);
    // Asserted first because indexing into a null value throws, which would hide this message.
    ASSERT_FALSE(s[i]["webPopup"].is_null()) << "connect opens the sign-in page";
    EXPECT_EQ(s[i]["webPopup"]["host"], silentHost);
    EXPECT_EQ(s[i]["webPopup"]["state"], "loading");
  }
  EXPECT_EQ(s[2]["webPopup"], nullptr);
  EXPECT_EQ(s[2]["screen"], "Simulator");
  EXPECT_EQ(s[2]["myGames"]["signedIn"], false);
  // The privacy page over the open menu; back closes the page, then the menu.
  ASSERT_FALSE(s[4]["webPopup"].is_null());
  EXPECT_EQ(s[4]["webPopup"]["host"], silentHost);
  EXPECT_EQ(s[4]["webPopup"]["state"], "loading");
  EXPECT_FALSE(s[4]["userMenu"].is_null());
  EXPECT_EQ(s[5]["webPopup"], nullptr);
  EXPECT_FALSE(s[5]["userMenu"].is_null());
  EXPECT_EQ(s[6]["userMenu"], nullptr);
  EXPECT_EQ(s[6]["screen"], "Simulator");
  EXPECT_EQ(s[7]["screen"], "Games");  // the tabs answer
  EXPECT_EQ(s[7]["myGames"]["signedIn"], false);
  EXPECT_NE(r.err.find("Cloud login cancelled"), std::string::npos) << r.err;
  // Neither cancelled sign-in may go on to ask the cloud for an access token.
  EXPECT_TRUE(cloud.requestsTo("/1/oauth/access_token").empty());
}

// A screenshot onto a FIFO streams the PNG to its reader; onto a character device it writes
// into the device, or fails with the device's own reason; either stays what it was.
TEST(Headless, AScreenshotOntoAFifoOrADeviceLeavesItAsItWas) {
  ScratchDir dir;
  const std::string fifo = dir / "shot.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // A non-blocking open for reading succeeds at once even without a writer. Holding this end open
  // means the program's open for writing finds a reader, however late the thread starts.
  const int held = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // a reader from the start
  ASSERT_GE(held, 0);
  std::string streamed;
  // The FIFO has to be drained while the program runs: its buffer is limited, and a larger PNG
  // would block the program's write while runHeadless waits for it to exit.
  std::thread reader([&] {
    const int fd = ::open(fifo.c_str(), O_RDONLY);  // waits for the program to open it
    char buf[65536];
    // read returns 0 once the last writer has closed its end, which ends the loop; a failed open
    // skips it.
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buf, sizeof buf)) > 0;)
      streamed.append(buf, static_cast<std::size_t>(n));
    if (fd >= 0) ::close(fd);
  });
  ProgramRun r = runHeadless(dir, "screenshot " + fifo + "\nstate\n");
  // Should the program never have opened it, this lets the reader go.
  if (int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); w >= 0) ::close(w);
  // No ASSERT stands between starting the thread and this join, since leaving the test with a
  // joinable thread would terminate the process. After the join, streamed can be read without a
  // race.
  reader.join();
  ::close(held);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.states.size(), 1u);
  // substr(0, 8) is valid on an empty string too, so a run that streamed nothing fails the
  // comparison rather than throwing.
  EXPECT_EQ(streamed.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  struct stat st;
  // lstat does not follow links, so it shows what is at the path itself. A program that wrote a
  // temporary file and renamed it over the FIFO would leave a regular file here.
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  const std::string null = test::testCharDevice(dir, "null");
  const std::string full = test::testCharDevice(dir, "full");
  if (null.empty() || full.empty()) GTEST_SKIP() << "no character device to write to";
  struct stat nullBefore, fullBefore;
  ASSERT_EQ(::lstat(null.c_str(), &nullBefore), 0);
  ASSERT_EQ(::lstat(full.c_str(), &fullBefore), 0);
  // The first state line proves that the null device accepted the picture. The full device then
  // fails the third step, so the last state is never printed and the count stays at 1.
  r = runHeadless(dir, "screenshot " + null + "\nstate\nscreenshot " + full + "\nstate\n");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.states.size(), 1u);  // the full device stops the script
  EXPECT_NE(r.err.find("screenshot '" + full + "': cannot write the file: No space left"),
            std::string::npos)
      << r.err;
  for (const auto& [node, before] : {std::pair{null, nullBefore}, std::pair{full, fullBefore}}) {
    ASSERT_EQ(::lstat(node.c_str(), &st), 0) << node;
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << node;
    EXPECT_EQ(st.st_rdev, before.st_rdev) << node;
    // Type and device number would also match a node that was deleted and made anew; the inode
    // number ties it to the one recorded before the run.
    EXPECT_EQ(st.st_ino, before.st_ino) << node;
  }
}

}  // namespace
}  // namespace vs

namespace vs {
namespace {

// The exit status, and standard output followed by standard error.
std::pair<int, std::string> dumpProject(const std::string& file) {
  const loopback::ProgramOutput r =
      loopback::runProgramCapturing({kProgram, "--dump-project", file});
  // With both streams joined, one search covers the printed model as well as the error text,
  // whichever stream carries it.
  return {r.status, r.out + r.err};
}

TEST(DumpProject, PrintsTheModelOrSaysWhyNot) {
  // The path is built from the source folder, so the test does not depend on the directory it is
  // started in.
  auto [ok, out] = dumpProject(test::sourceDir() + "/tests/fixtures/projects/complete.xml");
  EXPECT_EQ(ok, 0) << out;
  EXPECT_NE(out.find("ZoProject"), std::string::npos);
  EXPECT_NE(out.find("-----"), std::string::npos);

  auto [missing, why] = dumpProject("/nonexistent/project.xml");
  EXPECT_NE(missing, 0);
  EXPECT_NE(why.find("/nonexistent/project.xml"), std::string::npos) << why;
}

}  // namespace
}  // namespace vs
