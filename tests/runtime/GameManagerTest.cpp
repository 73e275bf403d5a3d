// A game in the running app: launched through the game screen from a folder on disk, the
// orientation wait, the first screen with its exit button, the play reports, screen changes,
// and the exit sequence on both platforms, with the launches and leavings that go wrong.
// Rules run through a recording runner: a child named "change:NAME" changes the screen, every
// other child is written down by its headName.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "runtime/GameManager.h"
#include "runtime/ModelAccess.h"
#include "runtime/ScreenSimulatorGame.h"
#include "runtime/ZoProject.h"
#include "shell/GameSteps.h"
#include "shell/HeadlessDriver.h"
#include "support/TestApp.h"

namespace vs {
namespace {

void solidPng(const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(s);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 20, 30, 255));
  ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// Two screens: Start (a box, a text bound to "language", a frame rule, an end rule) and Next.
std::string projectXml(bool landscape, const std::string& initial = "Start") {
  return std::string("<Project name=\"Walk\" initialScreenName=\"") + initial +
         "\" isLandscape=\"" + (landscape ? "true" : "false") +
         "\" gravityX=\"0\" gravityY=\"0\">"
         "<SoundList><Sound name=\"beep.wav\"/></SoundList>"
         "<VariableList>"
         "<Variable name=\"language\" type=\"String\" initialValue=\"xx\"/>"
         "<Variable name=\"best\" type=\"Number\" initialValue=\"0\" willBeStored=\"true\"/>"
         "</VariableList><ScreenList>"
         "<Screen name=\"Start\" boundedGameObjectName=\"None\"><ScreenElementList>"
         "<ScreenElement name=\"Box\" mainType=\"ZoScreenSprite\" zPos=\"0\" xPos=\"100\" "
         "yPos=\"100\" originalWidth=\"20\" originalHeight=\"20\" physicsBodyType=\"None\" "
         "creationType=\"Located\" onScreenType=\"Camera\" baseSpriteName=\"box.png\"/>"
         "<ScreenElement name=\"Lang\" mainType=\"ZoScreenText\" zPos=\"1\" xPos=\"50\" "
         "yPos=\"20\" creationType=\"Located\" onScreenType=\"HUD\" textType=\"dynamic\" "
         "textText=\"language\" textFont=\"Roboto-Regular\" textSize=\"20\"/>"
         "</ScreenElementList><ScreenECAList>"
         "<ScreenECA headName=\"Tick\" headType=\"Event\" headSubType=\"Game Enter Frame\">"
         "<ScreenECA headName=\"tick\" headType=\"Action\" headSubType=\"Edit Variable\"/>"
         "</ScreenECA>"
         "<ScreenECA headName=\"Press\" headType=\"Event\" headSubType=\"Screen Press\">"
         "<ScreenECA headName=\"change:Next\" headType=\"Action\" headSubType=\"Change Screen\"/>"
         "</ScreenECA>"
         "<ScreenECA headName=\"End\" headType=\"Event\" headSubType=\"Game End\">"
         "<ScreenECA headName=\"endStart\" headType=\"Action\" headSubType=\"Edit Variable\"/>"
         "</ScreenECA>"
         "</ScreenECAList></Screen>"
         "<Screen name=\"Next\" boundedGameObjectName=\"None\"><ScreenElementList>"
         "</ScreenElementList><ScreenECAList/></Screen>"
         "</ScreenList></Project>";
}

// Rules of the app's own engine: an event with its children.
std::string onEvent(const std::string& subType, const std::string& children) {
  return "<ScreenECA headName=\"" + subType + "\" headType=\"Event\" headSubType=\"" + subType +
         "\">" + children + "</ScreenECA>";
}
std::string changeTo(const std::string& screen) {
  return "<ScreenECA headName=\"to" + screen +
         "\" headType=\"Action\" headSubType=\"Change Screen\" headScreenName=\"" + screen + "\"/>";
}
std::string countUp(const std::string& variable) {
  return "<ScreenECA headName=\"up\" headType=\"Action\" headSubType=\"Edit Variable\" "
         "headVariableName=\"" +
         variable +
         "\"><ScreenMath mathName=\"o\" mathType=\"ZoObject::ZoMathBase\" operator=\"+\">"
         "<ScreenMath mathName=\"v\" mathType=\"ZoObject::ZoMathVariable\" "
         "mathVariableName=\"" +
         variable +
         "\"/><ScreenMath mathName=\"n\" mathType=\"ZoObject::ZoMathNumber\" "
         "mathNumberValue=\"1\"/></ScreenMath></ScreenECA>";
}
// A game of screens with no objects: each is (name, rules); the variables count from 0.
std::string rulesProject(const std::vector<std::pair<std::string, std::string>>& screens,
                         const std::vector<std::string>& variables) {
  std::string xml = "<Project name=\"Rules\" initialScreenName=\"" + screens.front().first +
                    "\" isLandscape=\"false\" gravityX=\"0\" gravityY=\"0\"><VariableList>";
  for (const auto& v : variables)
    xml += "<Variable name=\"" + v + "\" type=\"Number\" initialValue=\"0\"/>";
  xml += "</VariableList><ScreenList>";
  for (const auto& [name, rules] : screens)
    xml += "<Screen name=\"" + name +
           "\" boundedGameObjectName=\"None\"><ScreenElementList/>"
           "<ScreenECAList>" +
           rules + "</ScreenECAList></Screen>";
  return xml + "</ScreenList></Project>";
}

// The manifest in both forms: projectFileName on the root (My Games) and on the root's second
// child (the showcase's file list).
const char* kManifest =
    "<files projectFileName=\"walk.xml\"><gameInfo gameName=\"Walk\"/>"
    "<fileList projectFileName=\"walk.xml\"><file name=\"walk.xml\"/></fileList></files>";

struct RecordingRules : GameRules {
  explicit RecordingRules(std::vector<std::string>& log) : ran(log) {}
  void execute(const ZoScreenECA& rule, const RuleContext&) override {
    const std::string name = textOf(rule.get_headName());
    App& a = app();
    if (name.rfind("change:", 0) == 0) {
      if (const auto* s = a.g.mProject.get_screenList().find(name.substr(7)))
        a.mGameManager->changeScreen(*recordOf(*s));
      else
        a.mGameManager->changeScreen(*a.mGameManager->currentScreen());
      return;
    }
    if (name != "tick") ran.push_back(name);
  }
  void clearTimerList(std::size_t) override {}
  void stop() override { ran.push_back("stop"); }
  std::vector<std::string>& ran;
};

struct GameManagerTest : ::testing::TestWithParam<const char*> {
  test::ScratchDir dir;
  std::unique_ptr<App> a;
  std::vector<std::string> ran;
  bool realRules = false;  // the app's rule engine instead of the recording runner

  void SetUp() override { start(GetParam()); }
  void start(const std::string& platform) {
    a.reset();
    a = std::make_unique<App>(test::testOptions(dir / "data", platform));
    a->boot();
    if (!realRules)
      a->mGameManager->makeRules = [this] { return std::make_unique<RecordingRules>(ran); };
  }
  GameManager& gm() { return *a->mGameManager; }
  // A game folder on disk named `name`.
  std::string game(const std::string& name, const std::string& project,
                   const std::string& manifest = kManifest) {
    const std::string folder = dir / ("src/" + name);
    dir.put("src/" + name + "/files.xml", manifest);
    dir.put("src/" + name + "/walk.xml", project);
    dir.put("src/" + name + "/beep.wav", "RIFF and some bytes");
    solidPng(folder + "/box.png");
    return folder;
  }
  bool launch(const std::string& folder, const std::string& mode = "") {
    std::istringstream in(folder + " " + mode);
    return runLaunchStep(*a, in);
  }
  nlohmann::ordered_json state() { return appState(*a)["game"]; }
  void waitForScreen() {
    for (int i = 0; i < 200 && !(gm().screens() && gm().screens()->isLoaded()); ++i)
      a->loop->step();
  }
  bool android() const { return std::string(GetParam()) == "Android"; }
  // The parameters of every game network request of that command, in order.
  std::vector<nlohmann::json> requests(const std::string& command) {
    std::vector<nlohmann::json> out;
    for (const SdkCall& c : a->mGameNetwork->calls())
      if (c.name == "request" && c.args.value("command", "") == command)
        out.push_back(c.args["params"]);
    return out;
  }
  std::vector<std::string> achievementIds() {
    std::vector<std::string> out;
    for (const auto& p : requests("unlockAchievement"))
      out.push_back(p["achievement"].value("identifier", ""));
    return out;
  }
};

TEST_P(GameManagerTest, AMyGamesLaunchWaitsATickThenPlaysAndTheExitReturnsWithEverySlotFree) {
  ASSERT_TRUE(launch(game("Walk", projectXml(false))));
  // The launch: counted, saved, the folder read from documents, My Games recorded.
  EXPECT_EQ(a->g.mCurrentScreenName, "SimulatorGame");
  EXPECT_DOUBLE_EQ(a->g.mNumberOfGamePlaysFromMyGames, 1);
  EXPECT_EQ(gm().returnTo, a->mScreenSimulator.get());
  EXPECT_TRUE(a->log.contains("Game is starting!"));
  EXPECT_EQ(a->g.mDownloadedFileList.at("box.png").filename, "Walk/box.png");
  EXPECT_EQ(a->stage->statusBar(), StatusBar::Hidden);
  EXPECT_DOUBLE_EQ(a->stage->backgroundColor().r + a->stage->backgroundColor().g, 0);
  EXPECT_TRUE(a->input->multitouch());
  // Held right already, yet the first screen waits for the first tick.
  a->loop->runFor(900);
  EXPECT_FALSE(gm().screens()->isLoaded());
  EXPECT_FALSE(a->g.mExitButton);
  auto s = state();
  EXPECT_EQ(s["screen"], nullptr);
  a->loop->runFor(150);
  ASSERT_TRUE(gm().screens()->isLoaded());
  EXPECT_FALSE(gm().startingGameTimer);
  s = state();
  EXPECT_EQ(s["screen"], "Start");
  EXPECT_EQ(s["variables"]["language"], "en");
  EXPECT_EQ(s["objects"].size(), 2u);
  EXPECT_EQ(s["objects"][0]["name"], "Box_ZoScreenSprite");
  EXPECT_EQ(s["objects"][0]["layer"], "camera");
  EXPECT_EQ(s["objects"][1]["layer"], "hud");
  EXPECT_EQ(s["objects"][1]["text"], "en");
  // The exit button: above the game, 103 units, right edge, 100 below the top.
  ASSERT_TRUE(a->g.mExitButton);
  EXPECT_EQ(a->g.mExitButton->parent(), a->g.mAlertHolder);
  EXPECT_DOUBLE_EQ(a->g.mExitButton->x(), a->stage->contentWidth() - 51.5);
  EXPECT_DOUBLE_EQ(a->g.mExitButton->y(), 151.5);
  EXPECT_DOUBLE_EQ(a->g.mExitButton->alpha(), android() ? 0 : 0.5);
  EXPECT_EQ(a->g.mExitButton->hasTouchListeners(), !android());
  EXPECT_EQ(a->g.mExitButton->field("returnTo"), Value(std::string("Simulator")));
  // Reports, and the banner by platform.
  ASSERT_EQ(requests("setHighScore").size(), 1u);
  EXPECT_EQ(requests("setHighScore")[0]["localPlayerScore"]["value"], 1);
  // No showcase play yet: no achievement.
  EXPECT_TRUE(requests("unlockAchievement").empty());
  ASSERT_TRUE(a->g.mSoundChannels[0]);

  // A screen touch changes the screen: the old one's end rules run, the new one stands.
  a->input->touch("began", 1, 300, 500);
  EXPECT_EQ(state()["screen"], "Next");
  EXPECT_EQ(ran, (std::vector<std::string>{"endStart"}));

  // Leaving: counted, slots freed, back to My Games, portrait, the ad asked for.
  gm().leaveGame();
  EXPECT_DOUBLE_EQ(a->g.mNumberOfExits, 1);
  EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
  EXPECT_FALSE(a->g.mExitButton);
  EXPECT_EQ(std::count(a->g.mSoundChannels.begin(), a->g.mSoundChannels.end(), true), 0);
  EXPECT_EQ(a->g.mForcedOrientation, "portrait");
  EXPECT_EQ(a->stage->statusBar(), android() ? StatusBar::Hidden : StatusBar::Dark);
  EXPECT_EQ(state(), nullptr);
  EXPECT_FALSE(gm().screens()->registered().frame);
  EXPECT_EQ(ran.back(), "stop");
  // The manager keeps its last screen; nothing of the game runs later.
  EXPECT_EQ(textOf(gm().currentScreen()->get_screenName()), "Next");
  ran.clear();
  a->loop->runFor(2000);
  a->input->touch("ended", 1, 300, 500);
  EXPECT_TRUE(ran.empty());
  // Leaving again is a console line, not a second exit.
  gm().leaveGame();
  EXPECT_DOUBLE_EQ(a->g.mNumberOfExits, 1);
  EXPECT_TRUE(a->log.contains("no game is playing; nothing to leave"));
}

TEST_P(GameManagerTest, TheExitButtonLeavesOnATapAndFollowsTheFingerOnceDragged) {
  ASSERT_TRUE(launch(game("Walk", projectXml(false))));
  waitForScreen();
  auto button = a->g.mExitButton;
  ASSERT_TRUE(button);
  const double x = button->x(), y = button->y();
  if (android()) {
    // Invisible and deaf: the back key leaves an Android game.
    a->input->touch("began", 7, x, y);
    a->input->touch("ended", 7, x, y);
    EXPECT_TRUE(gm().isPlaying());
    return;
  }
  // 30 units: a drag; the button follows from the next movement and the release stays.
  a->input->touch("began", 7, x, y);
  a->input->touch("moved", 7, x - 30, y);
  EXPECT_DOUBLE_EQ(button->x(), x);
  a->input->touch("moved", 7, x - 40, y + 10);
  EXPECT_DOUBLE_EQ(button->x(), x - 40);
  a->input->touch("ended", 7, x - 40, y + 10);
  EXPECT_TRUE(gm().isPlaying());
  // A touch that began elsewhere and ends on the button is no tap of it.
  const double bx = button->x(), by = button->y();
  a->input->touch("began", 9, bx, by);
  a->input->touch("cancelled", 9, bx, by);
  a->input->touch("began", 10, 100, 900);
  a->input->touch("moved", 10, bx, by);
  a->input->touch("ended", 10, bx, by);
  EXPECT_TRUE(gm().isPlaying());
  // Squared travel of exactly 500 is still a tap.
  a->input->touch("began", 8, bx, by);
  a->input->touch("moved", 8, bx + 20, by + 10);
  a->input->touch("ended", 8, bx + 20, by + 10);
  EXPECT_FALSE(gm().isPlaying());
  EXPECT_DOUBLE_EQ(a->g.mNumberOfExits, 1);
}

TEST_P(GameManagerTest, EveryTenthExitAsksForARatingWhileTheAppIsUnrated) {
  const std::string folder = game("Walk", projectXml(false));
  // More launches than the pool has slots; rated from the 31st exit on.
  for (int exit = 1; exit <= 33; ++exit) {
    if (exit == 31) a->g.mRateVisited = true;
    ASSERT_TRUE(launch(folder));
    waitForScreen();
    gm().leaveGame();
    const bool prompt = exit % 10 == 0 && exit <= 30;
    EXPECT_EQ(a->alerts->open() != nullptr, prompt) << exit;
    if (a->alerts->open()) {
      EXPECT_EQ(a->alerts->open()->title, "You're becoming a Vorstel Master");
      a->alerts->press(1);
    }
    // The pool never runs out: the one sound takes slot 1 every time.
    EXPECT_EQ(a->gameSounds.find("beep.wav")->sound().channel, std::optional<int>(1));
  }
  EXPECT_DOUBLE_EQ(a->g.mNumberOfExits, 33);
  EXPECT_DOUBLE_EQ(a->g.mNumberOfGamePlaysFromMyGames, 33);
}

TEST_P(GameManagerTest, ALandscapeGameWaitsUntilTurnedAndLeavingDuringTheWaitLoadsNothing) {
  const std::string folder = game("Walk", projectXml(true));
  // A first game plays and is left; its last screen stays with the manager.
  ASSERT_TRUE(launch(folder));
  a->stage->rotate();
  waitForScreen();
  ASSERT_TRUE(gm().screens()->isLoaded());
  gm().leaveGame();
  a->stage->rotate();  // upright again
  // The second waits tick after tick while the device is held upright.
  ASSERT_TRUE(launch(folder));
  ran.clear();
  a->loop->runFor(3500);
  EXPECT_TRUE(gm().startingGameTimer);
  EXPECT_FALSE(gm().screens()->isLoaded());
  EXPECT_TRUE(a->g.mOrientationRect);
  // Left during the wait: the wait ends, no earlier screen is torn down, back to My Games.
  gm().leaveGame();
  EXPECT_FALSE(gm().startingGameTimer);
  EXPECT_EQ(ran, (std::vector<std::string>{"stop"}));
  EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
  EXPECT_DOUBLE_EQ(a->g.mNumberOfExits, 2);
  a->stage->rotate();
  a->loop->runFor(3000);
  EXPECT_FALSE(gm().screens()->isLoaded());
  EXPECT_EQ(a->g.mExitButton, nullptr);
  EXPECT_EQ(ran, (std::vector<std::string>{"stop"}));
}

TEST_P(GameManagerTest, AShowcaseLaunchReadsTheFileListOfTheTemporaryFolder) {
  a->g.mDownloadedFileList["stale.png"] = DownloadedFile{"x/stale.png", "/nowhere"};
  ASSERT_TRUE(launch(game("Walk", projectXml(false)), "showcase"));
  EXPECT_EQ(a->g.mDownloadedFileList.count("stale.png"), 0u);
  EXPECT_EQ(a->g.mDownloadedFileList.at("walk.xml").filename, "TodaysGame/walk.xml");
  EXPECT_DOUBLE_EQ(a->g.mNumberOfGamePlaysFromShowcase, 1);
  EXPECT_EQ(gm().returnTo, a->mScreenGames.get());
  waitForScreen();
  EXPECT_EQ(a->g.mExitButton->field("returnTo"), Value(std::string("Games")));
  gm().leaveGame();
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");
}

TEST_P(GameManagerTest, ATrendingGameLaunchesFromItsFolderInTheTemporaryDirectory) {
  const std::string tmp = a->files->directory(BaseDir::Temporary);
  const std::string src = game("Walk", projectXml(false));
  a->g.mDownloadedFileList.clear();
  for (const char* f : {"files.xml", "walk.xml", "beep.wav", "box.png"}) {
    std::filesystem::create_directories(tmp + "/TrendingGames/Walk");
    std::filesystem::copy_file(src + "/" + f, tmp + "/TrendingGames/Walk/" + f);
    a->g.mDownloadedFileList[f] = DownloadedFile{std::string("TrendingGames/Walk/") + f, tmp};
  }
  a->mAppManager->changeScreen(*a->mScreenGames, *a->mScreenSimulatorGame,
                               ScreenParams{"TrendingGames/Walk/", "ScreenGamesTrendingGames"});
  waitForScreen();
  EXPECT_EQ(state()["screen"], "Start");
  EXPECT_DOUBLE_EQ(a->g.mNumberOfGamePlaysFromShowcase, 1);
  gm().leaveGame();
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");
}

TEST_P(GameManagerTest, ShowcasePlaysUnlockTheHighestAchievementReached) {
  const std::string folder = game("Walk", projectXml(false));
  struct Case {
    double plays;
    const char* achievement;
  };
  // Showcase plays once the launch has counted its own (no plays at all: the first test).
  const Case cases[] = {{1, "newplayer"},     {49, "newplayer"},       {50, "loyalplayer"},
                        {199, "loyalplayer"}, {200, "hardcoreplayer"}, {501, "hardcoreplayer"}};
  for (const Case& c : cases) {
    a->g.mNumberOfGamePlaysFromShowcase = c.plays - 1;
    a->g.mNumberOfGamePlaysFromMyGames = 3;
    const std::size_t unlocked = requests("unlockAchievement").size();
    // A showcase launch counts the play first.
    ASSERT_TRUE(launch(folder, "showcase"));
    waitForScreen();
    EXPECT_EQ(requests("setHighScore").back()["localPlayerScore"]["value"], c.plays + 3);
    const auto ids = achievementIds();
    ASSERT_EQ(ids.size(), unlocked + 1) << c.plays;
    if (!android()) {
      EXPECT_EQ(ids.back(), std::string("com.kelvaro.vorstelsimulator.") + c.achievement);
    }
    gm().leaveGame();
  }
}

TEST_P(GameManagerTest, ABadLaunchGetsAConsoleLineAndReturnsToTheBrowserItCameFrom) {
  struct Case {
    const char* what;
    std::string manifest, project;
    const char* line;
  };
  const Case cases[] = {
      {"manifest not XML", "<files", projectXml(false), "no manifest"},
      {"no project file named", "<files/>", projectXml(false), "names no project file"},
      // My Games reads the root only, not the showcase's file list.
      {"named on the file list only",
       "<files><gameInfo/><fileList projectFileName=\"walk.xml\"/></files>", projectXml(false),
       "names no project file"},
      {"a project file outside the folder", "<files projectFileName=\"../walk.xml\"/>",
       projectXml(false), "names no project file"},
      {"the project file missing", "<files projectFileName=\"gone.xml\"/>", projectXml(false),
       "no project file 'gone.xml'"},
      {"the project not XML", kManifest, "<Project", "no project file 'walk.xml'"},
      {"no such initial screen", kManifest, projectXml(false, "Nowhere"),
       "the project has no screen 'Nowhere'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a->log.clearCaptured();
    ASSERT_TRUE(launch(game("Bad", c.project, c.manifest)));
    EXPECT_TRUE(a->log.contains(c.line));
    EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
    EXPECT_FALSE(gm().isPlaying());
    EXPECT_EQ(state(), nullptr);
    a->loop->runFor(2000);
    EXPECT_FALSE(a->g.mExitButton);
    EXPECT_DOUBLE_EQ(a->g.mNumberOfExits, 0);
  }
  // The showcase reads the second child only, not the root.
  a->log.clearCaptured();
  ASSERT_TRUE(
      launch(game("Root", projectXml(false), "<files projectFileName=\"walk.xml\"/>"), "showcase"));
  EXPECT_TRUE(a->log.contains("names no project file"));
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");
  // A missing manifest, and a launch from nowhere known.
  std::istringstream missing(dir / "src/none");
  EXPECT_FALSE(runLaunchStep(*a, missing));
  a->mAppManager->changeScreen(*a->mScreenSimulator, *a->mScreenSimulatorGame,
                               ScreenParams{"Bad/", "Elsewhere"});
  EXPECT_TRUE(a->log.contains("no launch from 'Elsewhere'"));
  EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
  a->mAppManager->changeScreen(*a->mScreenSimulator, *a->mScreenSimulatorGame,
                               ScreenParams{"../Bad/", "ScreenSimulator"});
  EXPECT_TRUE(a->log.contains("'../Bad/' is no game folder"));
  // A good launch afterwards starts clean.
  ASSERT_TRUE(launch(game("Walk", projectXml(false))));
  waitForScreen();
  EXPECT_EQ(state()["screen"], "Start");
}

TEST_P(GameManagerTest, AScreenChangeAfterTheGameWasLeftIsDropped) {
  ASSERT_TRUE(launch(game("Walk", projectXml(false))));
  waitForScreen();
  const ZoScreen* next = recordOf(*a->g.mProject.get_screenList().find("Next"));
  gm().leaveGame();
  gm().changeScreen(*next);
  EXPECT_TRUE(a->log.contains("no game is playing; the screen change is dropped"));
  EXPECT_FALSE(gm().screens()->isLoaded());
}

TEST_P(GameManagerTest, TheRuleEnginesTimersGoWithTheLeftGame) {
  // The catch sample: a rule timer drops a star every 700 ms, each collision a 0 ms timer.
  realRules = true;
  start(GetParam());
  a->loop->runFor(3000);
  const std::size_t before = a->loop->timers().size();
  ASSERT_TRUE(launch(test::sourceDir() + "/examples/games/catch"));
  waitForScreen();
  a->loop->runFor(2500);
  EXPECT_GT(a->loop->timers().size(), before);
  const auto dropped = state()["variables"]["dropped"];
  EXPECT_NE(dropped, "0");
  gm().leaveGame();
  EXPECT_LE(a->loop->timers().size(), before);
  a->loop->runFor(3000);
  EXPECT_LE(a->loop->timers().size(), before);
  // No star fell after the game was left.
  EXPECT_EQ((*a->g.mProject.get_variableList().find("dropped"))->text(), dropped);
}

TEST_P(GameManagerTest, ScreenChangesFromGameEndAreNotCarriedOutAndASecondLaunchStartsClean) {
  // One changes to Two on a press and to Three from its "Game End"; Two also changes to Three
  // from its "Game End", which the exit's tear-down sets off.
  realRules = true;
  start(GetParam());
  const std::string folder =
      game("Chain", rulesProject({{"One", onEvent("Screen Press", changeTo("Two")) +
                                              onEvent("Game End", changeTo("Three"))},
                                  {"Two", onEvent("Game Init", countUp("twoInits")) +
                                              onEvent("Game Enter Frame", countUp("twoFrames")) +
                                              onEvent("Game End", changeTo("Three"))},
                                  {"Three", onEvent("Game Init", countUp("threeInits"))}},
                                 {"twoInits", "twoFrames", "threeInits"}));
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    a->log.clearCaptured();
    ASSERT_TRUE(launch(folder));
    waitForScreen();
    if (a->alerts->open()) a->alerts->press(1);  // the network test's, over the game
    a->input->touch("began", 1, 100, 500);
    a->input->touch("ended", 1, 100, 500);
    for (int i = 0; i < 30; ++i) a->loop->step();
    auto s = state();
    EXPECT_EQ(s["screen"], "Two");
    EXPECT_EQ(a->g.mGameHolder->numChildren(), 1u);
    EXPECT_EQ(s["variables"]["twoInits"], "1");
    EXPECT_EQ(s["variables"]["twoFrames"], "30");
    EXPECT_EQ(s["variables"]["threeInits"], "0");
    EXPECT_TRUE(
        a->log.contains("rule 'toThree' of screen 'One' asks for screen 'Three' while "
                        "screen 'One' is being removed; the change is not carried out"));
    if (android()) {
      a->input->key("back", "down");
      a->input->key("back", "up");
    } else {
      const double x = a->g.mExitButton->x(), y = a->g.mExitButton->y();
      a->input->touch("began", 2, x, y);
      a->input->touch("ended", 2, x, y);
    }
    EXPECT_FALSE(gm().isPlaying());
    EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
    EXPECT_TRUE(a->log.contains("rule 'toThree' of screen 'Two' asks for screen 'Three'"));
    EXPECT_EQ((*a->g.mProject.get_variableList().find("threeInits"))->text(), "0");
    EXPECT_FALSE(gm().screens()->isLoaded());
    EXPECT_FALSE(gm().screens()->registered().frame);
    a->loop->runFor(500);
  }
}

INSTANTIATE_TEST_SUITE_P(Platforms, GameManagerTest, ::testing::Values("Android", "iPhone OS"));

}  // namespace
}  // namespace vs
