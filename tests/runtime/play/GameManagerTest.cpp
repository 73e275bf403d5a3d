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

#include "app/Assembly.h"
#include "app/GameSteps.h"
#include "app/HeadlessDriver.h"
#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "runtime/model/ModelAccess.h"
#include "runtime/model/ZoProject.h"
#include "runtime/play/GameManager.h"
#include "runtime/play/ScreenSimulatorGame.h"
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
std::string repeat(const std::string& name, int times, const std::string& body) {
  return "<ScreenECA headName=\"" + name +
         "\" headType=\"Repeat\" headSubType=\"Repeat X Times\" headTimes=\"" +
         std::to_string(times) + "\">" + body + "</ScreenECA>";
}
// v = v + v.
std::string doubled(const std::string& variable) {
  const std::string v =
      "<ScreenMath mathName=\"v\" mathType=\"ZoObject::ZoMathVariable\" "
      "mathVariableName=\"" +
      variable + "\"/>";
  return "<ScreenECA headName=\"twice\" headType=\"Action\" headSubType=\"Edit Variable\" "
         "headVariableName=\"" +
         variable +
         "\"><ScreenMath mathName=\"o\" mathType=\"ZoObject::ZoMathBase\" operator=\"+\">" + v + v +
         "</ScreenMath></ScreenECA>";
}
// The object actions and events of a spawned element.
std::string spawn(const std::string& element) {
  return "<ScreenECA headName=\"spawn\" headType=\"Action\" headSubType=\"Spawn Game Object\" "
         "headGameObjectName=\"" +
         element + "\"/>";
}
std::string destroyRelated(const std::string& element) {
  return "<ScreenECA headName=\"destroy\" headType=\"Action\" "
         "headSubType=\"Destroy Game Object\" headGameObjectName=\"" +
         element + "\" headGameObjectType=\"related\"/>";
}
std::string forEach(const std::string& element, const std::string& body) {
  return "<ScreenECA headName=\"each\" headType=\"Repeat\" headSubType=\"Repeat For Game Obj\" "
         "headGameObjectName=\"" +
         element + "\">" + body + "</ScreenECA>";
}
std::string onObject(const std::string& subType, const std::string& element,
                     const std::string& children) {
  return "<ScreenECA headName=\"" + subType + "\" headType=\"Event\" headSubType=\"" + subType +
         "\" headGameObjectName=\"" + element + "\" headGameObjectScreenType=\"Sprite\">" +
         children + "</ScreenECA>";
}
// A spawned box of box.png at one spot, with a dynamic body or none.
std::string spawnedBox(const std::string& name, bool body) {
  return "<ScreenElement name=\"" + name +
         "\" mainType=\"ZoScreenSprite\" zPos=\"0\" xPos=\"320\" yPos=\"500\" "
         "originalWidth=\"20\" originalHeight=\"20\" physicsBodyType=\"" +
         (body ? "dynamic\" physicsBodyShape=\"Rectangle" : "None") +
         "\" creationType=\"Spawned\" onScreenType=\"Camera\" baseSpriteName=\"box.png\"/>";
}
std::string mathVariable(const std::string& name) {
  return "<ScreenMath mathName=\"v\" mathType=\"ZoObject::ZoMathVariable\" mathVariableName=\"" +
         name + "\"/>";
}
// log = log + (" " + the value of `name`).
std::string appendTo(const std::string& log, const std::string& name) {
  return "<ScreenECA headName=\"append\" headType=\"Action\" headSubType=\"Edit Variable\" "
         "headVariableName=\"" +
         log + "\"><ScreenMath mathName=\"o\" mathType=\"ZoObject::ZoMathBase\" operator=\"+\">" +
         mathVariable(log) +
         "<ScreenMath mathName=\"o\" mathType=\"ZoObject::ZoMathBase\" operator=\"+\">"
         "<ScreenMath mathName=\"s\" mathType=\"ZoObject::ZoMathString\" mathStringValue=\" \"/>" +
         mathVariable(name) + "</ScreenMath></ScreenMath></ScreenECA>";
}
std::string everySecond(const std::string& body) {
  return "<ScreenECA headName=\"second\" headType=\"Timer\" headTimerDelay=\"1000\" "
         "headTimerLoopCount=\"0\">" +
         body + "</ScreenECA>";
}
// The numbers of a log of appended values.
std::vector<double> logged(const nlohmann::ordered_json& text) {
  std::istringstream in(text.get<std::string>());
  std::vector<double> out;
  for (double d; in >> d;) out.push_back(d);
  return out;
}
// A game of screens; the variables count from 0, but `text` starts as "ab" and `log` empty.
struct ScreenSpec {
  std::string name, rules, elements = "";
};
std::string rulesProject(const std::vector<ScreenSpec>& screens,
                         const std::vector<std::string>& variables) {
  std::string xml = "<Project name=\"Rules\" initialScreenName=\"" + screens.front().name +
                    "\" isLandscape=\"false\" gravityX=\"0\" gravityY=\"9.8\"><VariableList>";
  for (const auto& v : variables)
    xml += v == "text"  ? "<Variable name=\"text\" type=\"String\" initialValue=\"ab\"/>"
           : v == "log" ? "<Variable name=\"log\" type=\"String\" initialValue=\"\"/>"
                        : "<Variable name=\"" + v + "\" type=\"Number\" initialValue=\"0\"/>";
  xml += "</VariableList><ScreenList>";
  for (const ScreenSpec& sc : screens)
    xml += "<Screen name=\"" + sc.name + "\" boundedGameObjectName=\"None\"><ScreenElementList>" +
           sc.elements + "</ScreenElementList><ScreenECAList>" + sc.rules +
           "</ScreenECAList></Screen>";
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
    GameRuntime& game = gameRuntime();
    if (name.rfind("change:", 0) == 0) {
      if (const auto* s = game.mProject.get_screenList().find(name.substr(7)))
        game.mGameManager->changeScreen(*recordOf(*s));
      else
        game.mGameManager->changeScreen(*game.mGameManager->currentScreen());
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
    assemble(*a);
    a->boot();
    if (!realRules)
      gameRuntime().mGameManager->makeRules = [this] {
        return std::make_unique<RecordingRules>(ran);
      };
  }
  GameManager& gm() { return *gameRuntime().mGameManager; }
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
  EXPECT_EQ(gm().returnTo, a->mAppManager->findScreen<ScreenSimulator>());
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

TEST_P(GameManagerTest, OnceDraggedTheExitButtonFollowsEveryMoveThatReachesIt) {
  if (android()) return;  // no listener there
  ASSERT_TRUE(launch(game("Walk", projectXml(false))));
  waitForScreen();
  if (a->alerts->open()) a->alerts->press(1);  // the network test's, over the game
  auto button = a->g.mExitButton;
  ASSERT_TRUE(button);
  const double x = button->x(), y = button->y();
  a->input->setMultitouch(true);
  a->input->touch("began", 7, x, y);
  a->input->touch("moved", 7, x - 30, y);  // no tap any more
  // A second finger that began elsewhere moves across the button: it follows that finger.
  a->input->touch("began", 8, 100, 900);
  a->input->touch("moved", 8, x - 10, y + 5);
  EXPECT_DOUBLE_EQ(button->x(), x - 10);
  EXPECT_DOUBLE_EQ(button->y(), y + 5);
  a->input->touch("ended", 8, x - 10, y + 5);
  a->input->touch("ended", 7, x - 30, y);
  EXPECT_TRUE(gm().isPlaying());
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
    EXPECT_EQ(gameRuntime().gameSounds.find("beep.wav")->sound().channel, std::optional<int>(1));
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
  EXPECT_EQ(gm().returnTo, a->mAppManager->findScreen<ScreenGames>());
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
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenGames>(),
                               a->mAppManager->screen<ScreenSimulatorGame>(),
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
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenSimulator>(),
                               a->mAppManager->screen<ScreenSimulatorGame>(),
                               ScreenParams{"Bad/", "Elsewhere"});
  EXPECT_TRUE(a->log.contains("no launch from 'Elsewhere'"));
  EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenSimulator>(),
                               a->mAppManager->screen<ScreenSimulatorGame>(),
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
  const ZoScreen* next = recordOf(*gameRuntime().mProject.get_screenList().find("Next"));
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
  EXPECT_EQ((*gameRuntime().mProject.get_variableList().find("dropped"))->text(), dropped);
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
    EXPECT_EQ((*gameRuntime().mProject.get_variableList().find("threeInits"))->text(), "0");
    EXPECT_FALSE(gm().screens()->isLoaded());
    EXPECT_FALSE(gm().screens()->registered().frame);
    a->loop->runFor(500);
  }
}

TEST_P(GameManagerTest, ARunawayRunEndsWithItsLineAndTheNextFramesRun) {
  // A budget that ends each case within a moment under the sanitizers too; the app's own is
  // twenty times larger.
  realRules = true;
  start(GetParam());
  gm().ruleRunBudget = 1000000;
  struct Case {
    const char* what;
    std::string rules, elements, line;
  };
  const Case cases[] = {
      {"10^10 passes",
       onEvent("Game Init", repeat("Outer", 100000, repeat("Inner", 100000, countUp("count")))), "",
       "rule 'Outer' of screen 'One' ran past the budget of one run of rules (1000000 steps)"},
      {"a spawn and destroy fan-out",
       onEvent("Game Init", spawn("Coin")) +
           onObject("Game Obj Spawned", "Coin",
                    forEach("Coin", destroyRelated("Coin") + spawn("Coin"))) +
           onObject("Game Obj Removed", "Coin", spawn("Coin")),
       spawnedBox("Coin", false), "rule 'spawn' of screen 'One' ran past the budget"},
      {"a doubling text", onEvent("Game Init", repeat("Double", 64, doubled("text"))), "",
       "rule 'Double' of screen 'One' joins a text of more than 4194304 bytes; it is cut there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder =
        game(std::string("Runaway") + std::to_string(&c - cases),
             rulesProject(
                 {{"One", c.rules + onEvent("Game Enter Frame", countUp("frames")), c.elements}},
                 {"count", "frames", "text"}));
    a->log.clearCaptured();
    ASSERT_TRUE(launch(folder));
    waitForScreen();
    EXPECT_TRUE(a->log.contains(c.line));
    const auto before = std::stoi(state()["variables"]["frames"].get<std::string>());
    for (int i = 0; i < 10; ++i) a->loop->step();
    EXPECT_EQ(std::stoi(state()["variables"]["frames"].get<std::string>()), before + 10);
    EXPECT_LE(state()["variables"]["text"].get<std::string>().size(), kMaxTextBytes);
    gm().leaveGame();
  }
  EXPECT_EQ((*gameRuntime().mProject.get_variableList().find("text"))->text().size(),
            kMaxTextBytes);
}

TEST_P(GameManagerTest, TwentyThousandBodiesInOneSpotStopAtTheBoundAndTheFramesGoOn) {
  if (!android()) return;  // nothing of it differs by platform, and it is the slowest case
  realRules = true;
  start(GetParam());
  const std::string folder =
      game("Pile", rulesProject({{"One",
                                  onEvent("Game Init", repeat("Pile", 20000, spawn("Box"))) +
                                      onEvent("Game Enter Frame", countUp("frames")),
                                  spawnedBox("Box", true)}},
                                {"frames"}));
  ASSERT_TRUE(launch(folder));
  waitForScreen();
  EXPECT_EQ(a->physics->bodyCount(), kMaxLiveGameObjects);
  EXPECT_EQ(a->settings().maxLiveGameObjects, kMaxLiveGameObjects);
  EXPECT_TRUE(
      a->log.contains("the game holds 5000 game objects, as many as it may; Box makes "
                      "no more"));
  // The load's own frame counted one.
  for (int i = 0; i < 3; ++i) a->loop->step();
  EXPECT_TRUE(a->log.contains("20000 contacts, as many as the world keeps"));
  EXPECT_EQ(state()["variables"]["frames"], "4");
  EXPECT_EQ(state()["objects"].size(), kMaxLiveGameObjects);
  gm().leaveGame();
  EXPECT_EQ(a->physics->bodyCount(), 0u);
}

TEST_P(GameManagerTest, TheSettingBoundsTheObjectsOfEveryScreenOfTheGame) {
  realRules = true;
  start(GetParam());
  std::string error;
  ASSERT_TRUE(a->options.settings.loadText(R"({"maxLiveGameObjects": 40})", "settings", error));
  // Thirty placed on the way in, then spawns up to the bound; the next screen counts afresh.
  std::string placed;
  for (int i = 0; i < 30; ++i)
    placed += "<ScreenElement name=\"P" + std::to_string(i) +
              "\" mainType=\"ZoScreenSprite\" zPos=\"" + std::to_string(i + 1) +
              "\" xPos=\"10\" yPos=\"10\" originalWidth=\"5\" originalHeight=\"5\" "
              "physicsBodyType=\"None\" creationType=\"Located\" onScreenType=\"Camera\" "
              "baseSpriteName=\"box.png\"/>";
  ASSERT_TRUE(launch(
      game("Bound", rulesProject({{"One",
                                   onEvent("Game Init", repeat("Many", 50, spawn("Box"))) +
                                       onEvent("Screen Press", changeTo("Two")),
                                   spawnedBox("Box", false) + placed},
                                  {"Two", onEvent("Game Init", repeat("Many", 50, spawn("Box"))),
                                   spawnedBox("Box", false)}},
                                 {}))));
  waitForScreen();
  EXPECT_EQ(gm().screens()->gameObject(0, 0)->get_movieClipList().size(), 10u);
  EXPECT_TRUE(
      a->log.contains("the game holds 40 game objects, as many as it may; Box makes no "
                      "more"));
  if (a->alerts->open()) a->alerts->press(1);  // the network test's, over the game
  a->input->touch("began", 1, 300, 500);
  EXPECT_EQ(state()["screen"], "Two");
  EXPECT_EQ(gm().screens()->gameObject(1, 0)->get_movieClipList().size(), 40u);
}

TEST_P(GameManagerTest, TimersReadTheClockOfTheirTickAndTheFirstFrameCountsOneFrame) {
  realRules = true;
  start(GetParam());
  // No frame rule: a tick alone brings the values up to date.
  ASSERT_TRUE(launch(
      game("Clock",
           rulesProject({{"One", onEvent("Game Init", everySecond(appendTo("log", "gameTime")))}},
                        {"log"}))));
  waitForScreen();
  a->loop->runFor(3100);
  const std::vector<double> ticks = logged(state()["variables"]["log"]);
  ASSERT_EQ(ticks.size(), 3u);
  for (std::size_t i = 0; i < ticks.size(); ++i)
    EXPECT_NEAR(ticks[i], 1000.0 * static_cast<double>(i + 1), kDefaultDeltaMs) << i;
  gm().leaveGame();
  // The first frame of a game, launched as a script's first step: one frame, not the second
  // of the orientation wait.
  start(GetParam());
  ASSERT_TRUE(launch(game(
      "Frames", rulesProject({{"One", onEvent("Game Enter Frame", appendTo("log", "deltaTime"))}},
                             {"log"}))));
  waitForScreen();
  a->loop->step();
  const std::vector<double> deltas = logged(state()["variables"]["log"]);
  ASSERT_EQ(deltas.size(), 2u);  // written with 14 digits
  EXPECT_NEAR(deltas[0], kDefaultDeltaMs, 1e-9);
  EXPECT_NEAR(deltas[1], kFrameMs, 1e-9);
}

TEST_P(GameManagerTest, ASpawnAfterAChangeOfScreenInTheSameRuleMakesNothing) {
  realRules = true;
  start(GetParam());
  ASSERT_TRUE(launch(
      game("Spawn", rulesProject({{"One", onEvent("Screen Press", changeTo("Two") + spawn("Coin")),
                                   spawnedBox("Coin", true)},
                                  {"Two", onEvent("Screen Press", changeTo("One"))}},
                                 {}))));
  waitForScreen();
  if (a->alerts->open()) a->alerts->press(1);  // the network test's, over the game
  auto press = [this] {
    a->input->touch("began", 1, 100, 500);
    a->input->touch("ended", 1, 100, 500);
    a->loop->step();
  };
  press();
  EXPECT_EQ(state()["screen"], "Two");
  EXPECT_EQ(a->physics->bodyCount(), 0u);
  EXPECT_TRUE(gm().screens()->gameObject(0, 0)->get_movieClipList().empty());
  press();
  EXPECT_EQ(state()["screen"], "One");
  EXPECT_TRUE(state()["objects"].empty());
  EXPECT_EQ(a->physics->bodyCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Platforms, GameManagerTest, ::testing::Values("Android", "iPhone OS"));

}  // namespace
}  // namespace vs
