// The showcase end to end on the virtual clock, against Python's http.server (and the fault
// server of tests/servers) on loopback: the list from the store's manifests, the game sync
// and launch, cancels, hostile manifests and replies, and the per-game menus and shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "app/Assembly.h"
#include "app/HeadlessDriver.h"
#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "platform/render/HeadlessRenderer.h"
#include "runtime/play/ScreenSimulatorGame.h"
#include "screens/ScreenHowTo.h"
#include "screens/ScreenUser.h"
#include "shell/App.h"
#include "shell/Overlays.h"
#include "shell/helperFunctions.h"
#include "support/LoopbackHttp.h"
#include "support/TestApp.h"

namespace vs {
namespace {

namespace fs = std::filesystem;
using loopback::LoopbackHttp;

// Path prefix that the app adds to its gameStoreUrl setting. makeApp points that setting at the
// root of the loopback server, so whatever is put under this prefix is what the showcase fetches.
const char* kStore = "VorstelSimulatorGameStore/";

// One file of a test game. The length of bytes becomes the size attribute of its manifest entry,
// so changing the content's length here also changes what the manifest says about the file.
struct GameFile {
  std::string name;
  std::string bytes;
};

// A real PNG from the source tree, used for icons and for game images alike. The tests that
// compare sizes rely only on its length being the same at each call.
std::string iconBytes() {
  return test::readBytes(test::sourceDir() + "/resources/ui/gameIcon.png");
}

// Escapes spaces and leaves every other character as it stands, so "Space Run" becomes
// "Space%20Run". It is applied to the game's folder in an entry's address; the file names used
// with it hold no spaces.
std::string escapeSpaces(std::string s) {
  std::string out;
  for (char c : s) out += c == ' ' ? std::string("%20") : std::string(1, c);
  return out;
}

// The usual order in a test is: put the store's files on the server, makeApp, enter, then press
// rows and step the loop until a condition holds. The store has to be in place before the entry,
// because that is when the manifests are fetched. GoogleTest builds a new fixture for each test,
// so server, data folder and app start fresh.
class ShowcaseTest : public ::testing::Test {
 protected:
  LoopbackHttp server;
  test::ScratchDir data;
  // Declared after the server and the data folder, so it is destroyed before them. Tests that
  // start the app several times reset it themselves between rounds, while the data folder stays.
  std::unique_ptr<App> a;

  // ASSERT_TRUE in SetUp keeps the test body from running at all when the loopback server did not
  // start.
  void SetUp() override { ASSERT_TRUE(server.ok()); }

  // A game's files on the server and its manifest (entries of the given files, with exact
  // sizes) under the store path.
  std::string manifest(const std::string& info, const std::string& game,
                       const std::vector<GameFile>& files) {
    // The files are put under the plain game name while the entry's address carries the escaped
    // one. The size is taken from the bytes themselves, so a game made here has sizes that agree
    // with what is served, unlike the single-entry games of the faults fixture.
    std::string entries;
    for (const auto& f : files) {
      server.put("files/" + game + "/" + f.name, f.bytes);
      entries += "<FileEntry path=\"" + server.url("/files/" + escapeSpaces(game) + "/" + f.name) +
                 "\" size=\"" + std::to_string(f.bytes.size()) + "\"/>";
    }
    return "<ProjectManifest>" + info + "<FileList projectFileName=\"project.xml\">" + entries +
           "</FileList></ProjectManifest>";
  }
  // The same link fills both store attributes, so one expected value serves for the Android and
  // the iOS checks. An empty email or link still writes its attribute, with nothing in it.
  static std::string info(const std::string& name, const std::string& by = "Ada",
                          const std::string& email = "", const std::string& link = "") {
    return "<GameInfo gameName=\"" + name + "\" createdBy=\"" + by + "\" email=\"" + email +
           "\" googlePlayLink=\"" + link + "\" appStoreLink=\"" + link + "\"/>";
  }
  // Puts a game's own folder only. The game shows up as a row when putTrendingList names it as
  // well, so the two calls belong together. Calling this again for the same name replaces the
  // manifest and the files, which is how a test changes a game on the server.
  void putTrending(const std::string& name, const std::vector<GameFile>& files,
                   const std::string& email = "", const std::string& link = "") {
    server.put(std::string(kStore) + "TrendingGames/" + name + "/files.xml",
               manifest(info(name, "Ada", email, link), name, files));
    server.put(std::string(kStore) + "TrendingGames/" + name + "/icon96x96.png", iconBytes());
  }
  // The comment inside the XML is there on purpose: the reader of the list has to step over a node
  // that is not a game. The mail address and the link given here are the ones the row menus are
  // later checked for.
  void putTrendingList(const std::vector<std::string>& names) {
    std::string list = "<TrendingList><!-- the week's games -->";
    for (const auto& n : names) list += info(n, "Ada", "ada@example.org", "com.example.game");
    server.put(std::string(kStore) + "TrendingGames/files.xml", list + "</TrendingList>");
  }
  // The game's files go under "today" on the server, while the app caches them under TodaysGame.
  // The two names need not agree, because each entry carries its full address.
  void putToday(const std::string& name, const std::vector<GameFile>& files) {
    server.put(
        std::string(kStore) + "TodaysGame/files.xml",
        manifest(info(name, "Grace", "grace@example.org", "com.example.today"), "today", files));
    server.put(std::string(kStore) + "TodaysGame/icon.png", iconBytes());
  }
  // One game of the day and three trending games. With the card as row 1 this gives Space Run row
  // 2, Rock row 3, Tide row 4 and the spacer row 5, the numbers used throughout the tests.
  void standardStore() {
    putToday("Sky Hop", {{"project.xml", "<project/>"}, {"a.png", iconBytes()}});
    putTrending("Space Run", {{"project.xml", "<project a=\"1\"/>"},
                              {"ship.png", iconBytes()},
                              {"boom.wav", std::string(3000, 'w')}});
    putTrending("Rock", {{"project.xml", "<project/>"}});
    putTrending("Tide", {{"project.xml", "<project/>"}});
    putTrendingList({"Space Run", "Rock", "Tide"});
  }

  // extra: settings that replace the test's own ones.
  void makeApp(const std::string& platform = "Android", nlohmann::json extra = {}) {
    // Each app of a test gets the same data folder, so a second makeApp starts from the settings
    // and cached files that the first one left.
    AppOptions o = test::testOptions(data.path(), platform);
    nlohmann::json settings = {
        {"gameStoreUrl", server.url("")},
        {"reachabilityHost", "127.0.0.1"},
        {"reachabilityPort", server.port()},
        {"contactAddress", "contact@example.org"},
        {"gameNetworkIdsAndroid",
         {{"sharewithfriends", "ach_share"}, {"navigatetotheappstore", "ach_store"}}}};
    // The default argument is a JSON null, on which update would throw, hence the check. update
    // replaces whole top-level keys: an extra of {"reachabilityPort": 1} leaves the other settings
    // as they are.
    if (extra.is_object()) settings.update(extra);
    std::string err;
    // An ASSERT in a void helper ends the helper only. If the settings do not load, no app is made
    // here and the calling test still goes on to its next line.
    ASSERT_TRUE(o.settings.loadText(settings.dump(), "test settings", err)) << err;
    a = std::make_unique<App>(std::move(o));
    assemble(*a);
    a->boot();
  }
  // Waits for both conditions, since the overlay can outlast the last request or the other way
  // round. The result is false when maxSteps loop steps were not enough, so callers wrap it in
  // ASSERT_TRUE.
  bool settle(int maxSteps = 4000) {
    return loopback::stepUntil(
        *a->loop, [&] { return a->net->activeCount() == 0 && !isLoadingShown(); }, maxSteps);
  }
  // The showcase as the user finds it: the start-up shows it once the onboarding was seen.
  void showShowcase() {
    // After a returning start the app is already on the showcase, and a second changeScreen would
    // leave it from the wrong screen. On a first start the change is made from the how-to screen.
    if (a->g.mCurrentScreenName != "Games")
      a->mAppManager->changeScreen(a->mAppManager->screen<ScreenHowTo>(),
                                   a->mAppManager->screen<ScreenGames>());
  }
  // Shows the showcase and waits for the manifests and icons. Tests that look at the overlay, or
  // act while the store is still being fetched, call showShowcase alone.
  void enter() {
    showShowcase();
    ASSERT_TRUE(settle());
  }
  ScreenGames& games() { return a->mAppManager->screen<ScreenGames>(); }
  std::vector<std::string> trendingNames() {
    std::vector<std::string> names;
    // Rows count from 1 and row 1 is the card of the game of the day, so the trending games begin
    // at 2. rowAt gives null past the last row, which ends the loop; the spacer row is still
    // included in the names.
    for (std::size_t i = 2; games().rowAt(i); ++i)
      names.push_back(games().rowAt(i)->text("gameName"));
    return names;
  }
  // Scrolls the list until obj (when it lies in the list) is well inside the list's box, clear
  // of the banner ad along the bottom.
  void reveal(const DisplayObjectPtr& obj) {
    auto list = games().tableView;
    // The showcase has no list once it was left, and then there is nothing to scroll.
    if (!list) return;
    bool inList = false;
    // Climbs from the object to the root and notes whether the list is among its ancestors. Tab
    // buttons and menu items lie outside the list, so pressing them does not scroll it.
    for (auto p = obj->parent(); p; p = p->parent()) inList = inList || p == list;
    if (!inList) return;
    Bounds b = obj->contentBounds();
    // The object's vertical middle, turned from screen coordinates into the list's own, so that it
    // can be compared with the list's height wherever the list lies on the platform.
    const double y = list->contentToLocal(0, (b.yMin + b.yMax) / 2).y;
    if (y < 72 || y > list->viewHeight() - 150)
      list->scrollToY(list->contentPosition() - (y - list->viewHeight() / 2));
  }
  // Touches the middle of the object's bounds, with one loop step after each phase. The touch goes
  // to a point on the screen, not to the object, so something lying over that point may receive
  // it.
  void press(const DisplayObjectPtr& obj, const std::string& endPhase = "ended") {
    ASSERT_TRUE(obj);
    reveal(obj);
    // Read after reveal, because scrolling moves the object and bounds taken earlier would give
    // its old place.
    Bounds b = obj->contentBounds();
    const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    a->input->touch("began", 1, x, y);
    a->loop->step();
    a->input->touch(endPhase, 1, x, y);
    a->loop->step();
  }
  // A touch where obj lies, whatever is on top of it.
  void pressAt(const DisplayObjectPtr& obj) {
    Bounds b = obj->contentBounds();
    const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    a->input->touch("began", 1, x, y);
    a->loop->step();
    a->input->touch("ended", 1, x, y);
    a->loop->step();
  }
  std::string tmp(const std::string& rel) { return data.path() + "/tmp/" + rel; }
  // Paths are relative to the data folder, such as "tmp/TrendingGames/files.xml". Folders are left
  // out, so an empty folder made by the app does not show up in a comparison.
  std::set<std::string> allFiles() {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(data.path()))
      if (e.is_regular_file()) out.insert(fs::relative(e.path(), data.path()).string());
    return out;
  }
  // Counts lines, not occurrences: a line holding the needle twice counts once. The captured log
  // runs from the start of the app or the last clearCaptured, so a test clears it before counting
  // a single step.
  int count(const std::string& needle) {
    const auto& lines = a->log.captured();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(needle) != std::string::npos;
    }));
  }
  // Whether the showcase handed a game to the game screen (which may come back at once when
  // the test's game is not a playable project).
  bool launched() { return !a->mAppManager->screen<ScreenSimulatorGame>().lastParams.from.empty(); }
  void backToShowcase() {
    a->mAppManager->screen<ScreenSimulatorGame>().lastParams = {};
    if (a->g.mCurrentScreenName != "Games") backToShowcase();
  }
};

TEST_F(ShowcaseTest, EntryCachesTheManifestsAndIconsAndListsTheGamesInOrder) {
  standardStore();
  makeApp();
  enter();
  for (const char* f :
       {"TodaysGame/files.xml", "TodaysGame/icon.png", "TrendingGames/files.xml",
        "TrendingGames/Space Run/files.xml", "TrendingGames/Space Run/icon96x96.png",
        "TrendingGames/Rock/files.xml", "TrendingGames/Tide/icon96x96.png"})
    EXPECT_TRUE(loopback::fileExists(tmp(f))) << f;
  EXPECT_EQ(trendingNames(),
            (std::vector<std::string>{"Space Run", "Rock", "Tide", "extraRowForBanner"}));
  // The pointer belongs to the list's row data, so it is asserted before the fields of the game of
  // the day are read through it.
  const TableRow* card = games().rowAt(1);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->text("gameName"), "Sky Hop");
  EXPECT_EQ(card->text("createdBy"), "Grace");
  EXPECT_EQ(card->text("storeLink"), "com.example.today");
  EXPECT_TRUE(a->log.contains("*** Sky Hop"));
  // rowIndex repeats the row's position in the list, counted from 1 with the card included; the
  // first trending game therefore has 2.
  EXPECT_EQ(games().rowAt(2)->number("rowIndex"), 2);
  EXPECT_EQ(games().rowAt(4)->number("rowIndex"), 4);
  // Every drawn row has its buttons; the spacer draws nothing.
  for (std::size_t i = 1; i <= 4; ++i) EXPECT_TRUE(games().rowButtons(i)) << i;
  // Row 5 exists in the data as "extraRowForBanner" but has no buttons, which is why code going
  // through the rows has to allow for a null from rowButtons.
  EXPECT_FALSE(games().rowButtons(5));
  EXPECT_FALSE(isLoadingShown());
  // The tab bar lies along the top on Android, above the list.
  EXPECT_EQ(games().gameStoreButton->y(), 49);
  EXPECT_EQ(games().tableView->top(), 98);
  auto& kids = a->g.mGameHolder->children();
  // Gives an iterator into the holder's one child list, so that two objects can be compared by
  // their order there: list first, then the tabs' background, then the tab button.
  auto at = [&](const DisplayObjectPtr& o) { return std::find(kids.begin(), kids.end(), o); };
  EXPECT_LT(at(games().tableView), at(games().tabButtonsBackground));
  EXPECT_LT(at(games().tabButtonsBackground), at(games().userButton));
}

// A returning start opens on the showcase, whose texts are made without waiting for the list
// of installed fonts; the list is read when a text is first measured, with the same names.
TEST_F(ShowcaseTest, AReturningStartMakesTheShowcaseWithoutTheFontList) {
  standardStore();
  makeApp();
  // Saved to disk and read back by the second app, which shares the data folder. This flag is what
  // makes the second boot open on "Games" instead of the how-to screen.
  a->g.mHowToVisited = true;
  saveInfoToDisk();
  a.reset();
  makeApp();
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");
  // Checked before settle, as long as no text was measured. The loop steps and the walk that
  // follow lead to the measuring, and the check at the end expects the list to have been read by
  // then.
  EXPECT_FALSE(a->stage->fonts().listed());
  ASSERT_TRUE(settle());
  std::vector<TextPtr> texts;
  // A std::function, because the lambda calls itself for the children of each group. It collects
  // each text from the stage's root down, so tab bar and list rows are both covered.
  std::function<void(const DisplayObjectPtr&)> walk = [&](const DisplayObjectPtr& o) {
    if (auto t = std::dynamic_pointer_cast<Text>(o)) texts.push_back(t);
    if (auto g = std::dynamic_pointer_cast<Group>(o))
      for (const auto& c : g->children()) walk(c);
  };
  walk(a->stage->root());
  ASSERT_FALSE(texts.empty());
  // getFontName is asked again here, once the installed fonts may be listed. A text made earlier
  // has to carry the same name, or it would change its font between a first and a returning start.
  for (const auto& t : texts) EXPECT_EQ(t->font(), getFontName("SFUIText-Light")) << t->text();
  EXPECT_TRUE(a->stage->fonts().listed());
}

TEST_F(ShowcaseTest, ATrendingTapSyncsEachFileOnceAndLaunchesAndASecondTapFetchesNothing) {
  standardStore();
  makeApp();
  enter();
  press(games().rowButtons(2)->tapArea);
  // The lock and the button changes are expected straight after the tap, before any file arrived.
  // The more button turns into the cancel button, and the share button goes blank.
  EXPECT_TRUE(games().tableViewIsLocked);
  EXPECT_EQ(games().rowButtons(2)->moreButton->sequence(), "cancel");
  EXPECT_EQ(games().rowButtons(2)->shareButton->sequence(), "blank");
  // The three entries of Space Run's manifest: project.xml, ship.png and boom.wav.
  EXPECT_EQ(games().numOfTotalFiles, 3);
  // The bar's fill follows the files present (two may arrive within one frame).
  int seen = 0;
  ASSERT_TRUE(loopback::stepUntil(*a->loop, [&] {
    if (games().numOfTotalFilesDownloaded != seen) {
      seen = games().numOfTotalFilesDownloaded;
      // The scale is the share of files present, for instance 2 / 3 after the second of three. It
      // is checked only when the count changed, so a jump from 1 to 3 within a step passes too.
      EXPECT_DOUBLE_EQ(games().loadingBar->xScale(), seen / 3.0);
    }
    return launched();
  }));
  // Guards the loop above: it shows that the count was seen to reach its end before the launch and
  // that the bar checks really ran.
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(games().loadingBar->xScale(), 1);
  EXPECT_EQ(a->mAppManager->screen<ScreenSimulatorGame>().lastParams.gamePath,
            "TrendingGames/Space Run/");
  EXPECT_EQ(a->mAppManager->screen<ScreenSimulatorGame>().lastParams.from,
            "ScreenGamesTrendingGames");
  // The log was not cleared since the start, yet the count is just 3. The manifests and icons of
  // the entry are therefore not logged with these two phrases.
  EXPECT_EQ(count(" is not exist, downloading"), 3);
  EXPECT_EQ(count(" is downloaded"), 3);
  // The ending tells the two ways to a launch apart: 1 after files were fetched, and 2, as in the
  // second tap below, when each file was already there.
  EXPECT_TRUE(a->log.contains("all files are downloaded 1"));
  EXPECT_EQ(test::readBytes(tmp("TrendingGames/Space Run/boom.wav")), std::string(3000, 'w'));
  // The map's key is the plain file name and its value holds the path below the tmp folder. Since
  // the key has no folder, two files of one name could not both be kept in it.
  EXPECT_EQ(a->g.mDownloadedFileList.at("ship.png").filename, "TrendingGames/Space Run/ship.png");
  bool logged = false;
  for (const auto& c : a->mFlurry->calls())
    if (c.args.dump().find("trendingSimulated-Space Run") != std::string::npos) logged = true;
  EXPECT_TRUE(logged);

  // Back on the showcase, the same game is all there: nothing is fetched.
  a->log.clearCaptured();
  backToShowcase();
  ASSERT_TRUE(settle());
  press(games().rowButtons(2)->tapArea);
  // No waiting here: with nothing to fetch, the launch comes within the two loop steps of the
  // press itself.
  EXPECT_TRUE(launched());
  EXPECT_EQ(count(" is exist and unchanged"), 3);
  EXPECT_EQ(count(" is downloaded"), 0);
  EXPECT_TRUE(a->log.contains("all files are downloaded 2"));

  // One file changes size on the server: only that one is fetched.
  putTrending("Space Run", {{"project.xml", "<project a=\"1\"/>"},
                            {"ship.png", iconBytes()},
                            {"boom.wav", std::string(2000, 'x')}});
  a->log.clearCaptured();
  backToShowcase();
  ASSERT_TRUE(settle());
  press(games().rowButtons(2)->tapArea);
  ASSERT_TRUE(loopback::stepUntil(*a->loop, [&] { return launched(); }));
  EXPECT_EQ(count(" is exist and unchanged"), 2);
  EXPECT_EQ(count(" is exist but changed, downloading"), 1);
  EXPECT_EQ(count(" is downloaded"), 1);
  EXPECT_EQ(test::readBytes(tmp("TrendingGames/Space Run/boom.wav")), std::string(2000, 'x'));
}

TEST_F(ShowcaseTest, PlayGameOnTheCardLaunchesTheGameOfTheDay) {
  standardStore();
  makeApp("iPhone OS");
  enter();
  // On iOS the tab bar lies along the bottom, 49 above the screen's lower edge, where Android has
  // it 49 below the top.
  EXPECT_EQ(games().gameStoreButton->y(), getCurrentScreenHeight() - 49);
  auto play = games().rowButtons(1)->playButton;
  press(play);
  // The card has a loading bar of its own, separate from the loadingBar used by the trending rows,
  // and the press makes it visible at once.
  EXPECT_EQ(games().todaysGameLoadingBar->alpha(), 1);
  ASSERT_TRUE(loopback::stepUntil(*a->loop, [&] { return launched(); }));
  EXPECT_EQ(a->mAppManager->screen<ScreenSimulatorGame>().lastParams.gamePath, "TodaysGame/");
  EXPECT_EQ(a->mAppManager->screen<ScreenSimulatorGame>().lastParams.from, "ScreenGamesTodaysGame");
  bool logged = false;
  for (const auto& c : a->mFlurry->calls())
    if (c.args.dump().find("todaysSimulated-Sky Hop") != std::string::npos) logged = true;
  EXPECT_TRUE(logged);
}

// Adds a second server that answers in broken ways. The store's manifests and icons still come
// from the first one, so the list loads normally and only the game files meet the faults.
class ShowcaseFaultsTest : public ShowcaseTest {
 protected:
  LoopbackHttp faults{"http_faults.py"};
  void SetUp() override {
    // This override replaces the base's SetUp, so the base has to be called by hand for its own
    // server check to run.
    ShowcaseTest::SetUp();
    ASSERT_TRUE(faults.ok());
  }
  // A trending game whose single entry is at url with the given size attribute ("" for none).
  void putOneEntryGame(const std::string& name, const std::string& url, const std::string& size) {
    std::string entry = "<FileEntry path=\"" + url + "\"" +
                        (size.empty() ? std::string() : " size=\"" + size + "\"") + "/>";
    server.put(
        std::string(kStore) + "TrendingGames/" + name + "/files.xml",
        "<m>" + info(name) + "<FileList projectFileName=\"p.xml\">" + entry + "</FileList></m>");
    server.put(std::string(kStore) + "TrendingGames/" + name + "/icon96x96.png", iconBytes());
  }
};

TEST_F(ShowcaseFaultsTest, AStalledSyncCancelledFromItsButtonOrTheUserTabLeavesNothing) {
  // Each round starts a new app on the same data folder. The three ways out share the cancelling
  // of the sync but end on different screens, hence the branches below.
  for (const std::string how : {"button", "user tab", "my games tab"}) {
    SCOPED_TRACE(how);
    faults.put("big.bin", std::string(100000, 'b'));
    putOneEntryGame("Slow", faults.url("/stall-body/big.bin"), "100000");
    putTrendingList({"Slow"});
    makeApp();
    enter();
    press(games().rowButtons(2)->tapArea);
    // Enough steps for the request to get under way. The body does not complete, so the sync has
    // to be still running and no launch may have happened.
    for (int i = 0; i < 60; ++i) a->loop->step();
    EXPECT_TRUE(games().isSyncing());
    EXPECT_FALSE(launched());
    if (how == "button")
      press(games().rowButtons(2)->moreButton);
    else if (how == "user tab")
      press(games().userButton);
    else
      press(games().myGamesButton);
    EXPECT_FALSE(games().isSyncing());
    // Cancelling must also take the request out of the list of running ids, otherwise a reply for
    // a game nobody waits for could still be matched.
    EXPECT_TRUE(a->g.mNetworkRequestIdList.empty());
    if (how == "my games tab") {
      // Left for My Games: the next entry unlocks the list.
      EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
      EXPECT_FALSE(games().tableView);
    } else {
      EXPECT_FALSE(games().tableViewIsLocked);
      EXPECT_FALSE(games().tableView->isLocked());
      EXPECT_EQ(games().rowButtons(2)->moreButton->sequence(), "more");
      EXPECT_EQ(games().rowButtons(2)->shareButton->sequence(), "share");
      EXPECT_FALSE(games().loadingBar);
    }
    if (how == "user tab") {
      // The user tab opens its screen over the showcase: the current screen's name stays "Games"
      // and the list remains, already unlocked.
      EXPECT_TRUE(a->mAppManager->screen<ScreenUser>().background);
      EXPECT_EQ(a->g.mCurrentScreenName, "Games");
    }
    a->log.clearCaptured();
    // Time for late events of the cancelled transfer to come in. The log was cleared just before,
    // so a single "Progress Phase" line would belong to a request that outlived its cancel.
    for (int i = 0; i < 120; ++i) a->loop->step();
    EXPECT_EQ(count("Progress Phase"), 0) << "no event after a cancel";
    EXPECT_FALSE(launched());
    EXPECT_FALSE(loopback::fileExists(tmp("TrendingGames/Slow/big.bin")));
    // Nothing half-written lies beside it either.
    for (const auto& f : allFiles()) EXPECT_EQ(f.find("big.bin"), std::string::npos) << f;
    // Ends this round's app before the next makeApp, so that two apps do not use the data folder
    // together.
    a.reset();
  }
}

TEST_F(ShowcaseFaultsTest, HostileNamesInTheTrendingListWriteNothingOutsideTheirFolders) {
  putTrending("Good", {{"project.xml", "<p/>"}});
  // A game named like the list file itself must not replace it.
  putTrendingList({"..", "a/b", "", "files.xml", "Good"});
  makeApp();
  // Taken after the boot and before the showcase is shown. Files that the app writes at its start
  // are thereby left out of the check, which looks only at what the entry added.
  const auto before = allFiles();
  enter();
  EXPECT_EQ(trendingNames(),
            (std::vector<std::string>{"..", "a/b", "", "files.xml", "Good", "extraRowForBanner"}));
  // The three are "..", "a/b" and the empty name. "files.xml" is a plain name and passes that
  // check; it fails later, when its folder cannot be made because the list file has that name.
  EXPECT_EQ(count("is not a plain folder name; it is skipped"), 3);
  EXPECT_TRUE(a->log.contains("Cannot make the folder TrendingGames/files.xml"));
  // Only the good game is drawn, and only its files arrived.
  EXPECT_TRUE(games().rowButtons(6));
  for (std::size_t i = 2; i <= 5; ++i) EXPECT_FALSE(games().rowButtons(i)) << i;
  for (const auto& f : allFiles()) {
    if (before.count(f)) continue;
    const bool inCache = f.rfind("tmp/TodaysGame/", 0) == 0 || f == "tmp/TrendingGames/files.xml" ||
                         f.rfind("tmp/TrendingGames/Good/", 0) == 0;
    EXPECT_TRUE(inCache) << f;
  }
  // The list file must begin with its own root element, which shows that its content is still the
  // list and not something stored for the game called "files.xml".
  EXPECT_EQ(test::readBytes(tmp("TrendingGames/files.xml")).find("<TrendingList>"), 0u);
}

TEST_F(ShowcaseFaultsTest, HostileFileListsGiveALineAndLeaveTheListUsable) {
  struct Case {
    const char* name;
    std::string manifest;  // the FileList's entries, or a whole body for the special cases
    const char* line;
  };
  // The size is a believable number by default, so that the path alone is the reason for a
  // refusal.
  auto entry = [](const std::string& path, const std::string& size = "5") {
    return "<FileEntry path=\"" + path + "\" size=\"" + size + "\"/>";
  };
  // The file name is the last part of the address: "/files/x/.." gives "..", and "/files/x/" gives
  // an empty name. Each line is the reason that has to appear in the log.
  const std::vector<Case> cases = {
      {"DotDot", entry(server.url("/files/x/..")), "its file name is not a plain name"},
      {"SlashEnd", entry(server.url("/files/x/")), "its file name is not a plain name"},
      {"FileUrl", entry("file:///etc/hostname"), "its address is not http or https"},
      {"Empty", "", "lists no files"},
  };
  std::vector<std::string> names;
  for (const auto& c : cases) {
    server.put(std::string(kStore) + "TrendingGames/" + c.name + "/files.xml",
               "<m>" + info(c.name) + "<FileList>" + c.manifest + "</FileList></m>");
    server.put(std::string(kStore) + "TrendingGames/" + c.name + "/icon96x96.png", iconBytes());
    names.push_back(c.name);
  }
  // No second element at all.
  server.put(std::string(kStore) + "TrendingGames/NoList/files.xml",
             "<m>" + info("NoList") + "</m>");
  server.put(std::string(kStore) + "TrendingGames/NoList/icon96x96.png", iconBytes());
  names.push_back("NoList");
  putTrendingList(names);
  makeApp();
  enter();
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const std::size_t row = i + 2;
    // names holds one more game than cases. The last one, NoList, has a manifest without a
    // FileList, so it has its own message and takes the other branch.
    const char* line = i < cases.size() ? cases[i].line : "has no file list";
    press(games().rowButtons(row)->tapArea);
    EXPECT_TRUE(a->log.contains(line));
    // The refusal comes within the press, with no waiting. Lock, buttons and bar must be back in
    // their idle state, because the next turn of the loop taps another row of the same list.
    EXPECT_FALSE(games().isSyncing());
    EXPECT_FALSE(games().tableViewIsLocked);
    EXPECT_EQ(games().rowButtons(row)->moreButton->sequence(), "more");
    EXPECT_FALSE(games().loadingBar);
    // Nothing was requested: the list is checked before the first fetch starts.
    EXPECT_EQ(a->net->activeCount(), 0u);
  }
  // "hostname" is the name that the file address would have given. Both the tmp folder and the
  // folder above the game's own are looked at.
  EXPECT_FALSE(loopback::fileExists(tmp("hostname")));
  EXPECT_FALSE(loopback::fileExists(tmp("TrendingGames/hostname")));
}

TEST_F(ShowcaseFaultsTest, BadRepliesNeverCountAndNeverLeaveAFileUnderItsName) {
  faults.put("ok.bin", "12345");
  struct Case {
    const char* name;
    std::string url;
    std::string size;
    // The name under which the reply would be stored, which is the last part of the address. For
    // "/status/404" that is "404".
    const char* file;
  };
  const std::vector<Case> cases = {
      {"NotFound", faults.url("/status/404"), "5", "404"},
      {"ServerError", faults.url("/status/500"), "5", "500"},
      {"Html", faults.url("/html/ok.bin"), "5", "ok.bin"},
      {"Truncated", faults.url("/truncated/ok.bin"), "5", "ok.bin"},
      {"ChunkedCut", faults.url("/chunked-cut/ok.bin"), "5", "ok.bin"},
  };
  std::vector<std::string> names;
  for (const auto& c : cases) {
    putOneEntryGame(c.name, c.url, c.size);
    names.push_back(c.name);
  }
  putTrendingList(names);
  makeApp();
  enter();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Without clearing, the error line of the previous row would still be in the log and end the
    // wait below before this row's reply came in.
    a->log.clearCaptured();
    const std::size_t row = i + 2;
    press(games().rowButtons(row)->tapArea);
    ASSERT_TRUE(loopback::stepUntil(*a->loop, [&] {
      return a->log.contains("Network error - cannot download individual.xml");
    }));
    EXPECT_FALSE(launched());
    // Covers the cut transfers as well as the error statuses: bytes that did arrive must not stay
    // under the final name, where the next start would take them for a cached file.
    EXPECT_FALSE(loopback::fileExists(
        tmp(std::string("TrendingGames/") + cases[i].name + "/" + cases[i].file)));
    // The cancel button still ends it.
    press(games().rowButtons(row)->moreButton);
    EXPECT_FALSE(games().tableViewIsLocked);
  }
}

// Whatever the server sends is stored and counted; a size that the file does not have only
// makes the next start fetch it again.
TEST_F(ShowcaseFaultsTest, SizesDecideWhatIsFetchedAndAStaleSizeStillLaunches) {
  faults.put("five.bin", "12345");
  putOneEntryGame("Zero", faults.url("/five.bin"), "05");  // digits, never equal as text
  putOneEntryGame("NoSize", faults.url("/five.bin"), "");  // fetched at every start
  putOneEntryGame("Short", faults.url("/five.bin"), "6");  // the body is one byte short
  putTrendingList({"Zero", "NoSize", "Short"});
  makeApp();
  enter();
  // Rows 2 and 3 are Zero and NoSize. Both fetch their file in each round, though it is in the
  // cache from the first: "05" differs from "5" as text, and a missing size matches nothing.
  for (std::size_t row : {2u, 3u}) {
    for (int round = 0; round < 2; ++round) {
      a->log.clearCaptured();
      press(games().rowButtons(row)->tapArea);
      ASSERT_TRUE(loopback::stepUntil(*a->loop, [&] { return launched(); })) << row;
      EXPECT_EQ(count(" is downloaded"), 1) << row << " round " << round;
      backToShowcase();
      ASSERT_TRUE(settle());
    }
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    a->log.clearCaptured();
    press(games().rowButtons(4)->tapArea);
    ASSERT_TRUE(loopback::stepUntil(*a->loop, [&] { return launched(); }));
    // Round 0 finds no file. Round 1 finds the 5 bytes stored before, which differ from the 6 in
    // the list, so the file is fetched again, with the other message.
    EXPECT_EQ(
        count(round == 0 ? " is not exist, downloading" : " is exist but changed, downloading"), 1);
    // A wrong size in the list is noted in the log but is not an error: the file is kept with its
    // 5 bytes and the game launches.
    EXPECT_TRUE(a->log.contains("has 5 bytes, not the 6 its file list gives"));
    EXPECT_FALSE(a->log.contains("Network error - cannot download individual.xml"));
    EXPECT_EQ(test::readBytes(tmp("TrendingGames/Short/five.bin")), "12345");
    backToShowcase();
    ASSERT_TRUE(settle());
  }
}

// Every entry of a file list has a file of its own: two entries of one name, or one named
// like the manifest, are refused like the other bad entries, and nothing is fetched.
TEST_F(ShowcaseFaultsTest, AFileListWithTwoEntriesOfOneNameOrTheManifestsNameIsRefused) {
  faults.put("a/art.png", "first");
  faults.put("b/art.png", "second!");
  faults.put("files.xml", "<replaced/>");
  auto entry = [&](const std::string& path, const std::string& size) {
    return "<FileEntry path=\"" + faults.url(path) + "\" size=\"" + size + "\"/>";
  };
  const struct {
    const char* name;
    std::string entries;
    const char* line;
  } cases[] = {
      {"Twice", entry("/a/art.png", "5") + entry("/b/art.png", "7"),
       "another entry of the list has its file name"},
      {"Manifest", entry("/a/art.png", "5") + entry("/files.xml", "11"),
       "its file name is the manifest's"},
  };
  std::vector<std::string> names;
  for (const auto& c : cases) {
    server.put(std::string(kStore) + "TrendingGames/" + c.name + "/files.xml",
               "<m>" + info(c.name) + "<FileList projectFileName=\"art.png\">" + c.entries +
                   "</FileList></m>");
    server.put(std::string(kStore) + "TrendingGames/" + c.name + "/icon96x96.png", iconBytes());
    names.push_back(c.name);
  }
  putTrendingList(names);
  makeApp();
  enter();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string manifest = tmp(std::string("TrendingGames/") + cases[i].name + "/files.xml");
    // The manifest as the entry cached it. Comparing it after the tap shows that the entry called
    // files.xml did not overwrite it.
    const std::string before = test::readBytes(manifest);
    press(games().rowButtons(i + 2)->tapArea);
    EXPECT_TRUE(a->log.contains(cases[i].line));
    EXPECT_FALSE(games().isSyncing());
    EXPECT_FALSE(games().tableViewIsLocked);
    EXPECT_EQ(a->net->activeCount(), 0u);
    // Gives a fetch that was wrongly started the time to store something before the folder is
    // looked at.
    a->loop->runFor(300);
    EXPECT_FALSE(launched());
    EXPECT_EQ(test::readBytes(manifest), before);
    EXPECT_FALSE(
        loopback::fileExists(tmp(std::string("TrendingGames/") + cases[i].name + "/art.png")));
  }
}

// The card's backdrop reaches under both titles; its shades fade into the screen's ground
// there, so no pixel under a title is darker than the title's own grey.
TEST_F(ShowcaseTest, TheCardsTitlesStandOnTheLightGround) {
  standardStore();
  makeApp();
  enter();
  const TableRow* card = games().rowAt(1);
  ASSERT_TRUE(card);
  // Draws the stage into memory, so that the checks below read the pixels really drawn and not the
  // properties of the objects.
  HeadlessRenderer out(*a->stage);
  ASSERT_TRUE(out.render());
  for (const std::string title : {"Game of the Day", "Trending Games"}) {
    SCOPED_TRACE(title);
    TextPtr text;
    // Only direct children of the card's view are looked at, so both titles have to sit at that
    // level of the row.
    for (const auto& child : card->view->children())
      if (auto t = std::dynamic_pointer_cast<Text>(child); t && t->text() == title) text = t;
    ASSERT_TRUE(text);
    const Bounds b = text->contentBounds();
    // darkest starts at the highest channel value and can only fall. lightGround counts pixels
    // whose three channels are all at least 240, to be compared with the number of pixels looked
    // at.
    int darkest = 255, lightGround = 0, pixels = 0;
    for (int y = static_cast<int>(b.yMin); y < static_cast<int>(b.yMax); ++y)
      for (int x = static_cast<int>(b.xMin); x < static_cast<int>(b.xMax); ++x) {
        const SDL_Color c = out.pixel(x, y);
        darkest = std::min({darkest, int{c.r}, int{c.g}, int{c.b}});
        lightGround += c.r >= 240 && c.g >= 240 && c.b >= 240;
        ++pixels;
      }
    // The two limits work together. At least 70 means that no dark shade reaches under the title;
    // below 140 means that the title's own grey was found, which an empty light area would not
    // give.
    EXPECT_GE(darkest, 70) << "a pixel under the title is darker than its text";
    EXPECT_LT(darkest, 140) << "the title itself is drawn";
    EXPECT_GT(lightGround, pixels / 2);
  }
  // The card's middle still shows its darkened backdrop.
  const SDL_Color middle = out.pixel(static_cast<int>(getCurrentScreenWidth() / 2) - 250,
                                     static_cast<int>(games().tableView->top()) + 338);
  // The sum stands for an average below 100 per channel. It keeps the light ground under the
  // titles from being reached by simply dropping the backdrop.
  EXPECT_LT(middle.r + middle.g + middle.b, 3 * 100);
}

// The manifest and icon downloads log their phases as the game files do; an empty trending
// list adds no rows, not even the spacer.
TEST_F(ShowcaseTest, ManifestDownloadsLogTheirPhasesAndAnEmptyTrendingListAddsNoRows) {
  putToday("Sky Hop", {{"project.xml", "<project/>"}});
  server.put(std::string(kStore) + "TrendingGames/files.xml", "<TrendingList/>");
  makeApp();
  enter();
  // At least three downloads begin: the manifest and icon of the game of the day, and the trending
  // list. With no trending games there are no others to count on.
  EXPECT_GE(count("Progress Phase: download has began "), 3);
  EXPECT_FALSE(games().rowAt(2));
  EXPECT_TRUE(games().rowAt(1));
}

TEST_F(ShowcaseFaultsTest, StoreFailuresAreLoggedAndTheOverlayIsReleased) {
  struct Case {
    const char* what;
    std::string base;
    // The expected number of error lines. Two files.xml are fetched, one for the game of the day
    // and one for the list, and one icon.png. Without a list there are no games whose own files
    // could fail.
    int filesXmlErrors, iconErrors;
  };
  const Case cases[] = {
      // Every fetch of the entry fails: nothing but the last failure would hide the overlay.
      {"404", server.url("/nothing"), 2, 1},
      {"refused", "http://127.0.0.1:" + std::to_string(loopback::unusedPort()), 2, 1},
      // A portal's page sent as success for every file counts as a failure too.
      {"html", faults.url("/html"), 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The extra setting replaces the store's address only, so the reachability check still finds
    // the loopback server and the entry goes on to its fetches.
    makeApp("Android", {{"gameStoreUrl", c.base}});
    showShowcase();
    // Checked before settle: the overlay is up as soon as the showcase is shown, and settle
    // succeeds only when it has been hidden again.
    EXPECT_TRUE(isLoadingShown());
    ASSERT_TRUE(settle());
    EXPECT_EQ(count("Network error - cannot download files.xml"), c.filesXmlErrors);
    EXPECT_EQ(count("Network error - cannot download icon.png"), c.iconErrors);
    for (std::size_t i = 2; games().rowAt(i); ++i) EXPECT_FALSE(games().rowButtons(i));
    EXPECT_FALSE(games().tableViewIsLocked);
    a.reset();
  }
}

TEST_F(ShowcaseFaultsTest, LeavingWhileTheStoreStallsReleasesTheOverlay) {
  makeApp("Android", {{"gameStoreUrl", faults.url("/stall")}});
  showShowcase();
  EXPECT_TRUE(isLoadingShown());
  // No reply will come to hide the overlay, so leaving the screen has to do it. Otherwise it would
  // lie over the how-to screen.
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenGames>(),
                               a->mAppManager->screen<ScreenHowTo>());
  a->loop->runFor(100);
  EXPECT_FALSE(isLoadingShown());
}

TEST_F(ShowcaseTest, RepliesOfAnEarlierEntryAreDropped) {
  standardStore();
  makeApp();
  showShowcase();
  // Rebuilt at once, before any reply of the first entry came in.
  a->mAppManager->refreshScreen();
  ASSERT_TRUE(settle());
  EXPECT_EQ(trendingNames(),
            (std::vector<std::string>{"Space Run", "Rock", "Tide", "extraRowForBanner"}));
  // A screen left while its fetches run gains nothing from them.
  a->mAppManager->changeScreen(a->mAppManager->screen<ScreenGames>(),
                               a->mAppManager->screen<ScreenSimulator>());
  ASSERT_TRUE(loopback::stepUntil(*a->loop, [&] { return a->net->activeCount() == 0; }));
  // The replies are waited for after the screen was left, so a reply that rebuilt the list would
  // show here.
  EXPECT_FALSE(games().tableView);
}

TEST_F(ShowcaseTest, ScrollGuardIgnoresRowTapsUntil50msAfterADrag) {
  standardStore();
  makeApp();
  enter();
  auto list = games().tableView;
  // A drag of exactly 10 leaves the guard clear; more sets it.
  a->input->touch("began", 1, 300, 900);
  // The touches go straight to the input, with no loop step between them. 900 to 890 is a distance
  // of 10 and still counts as a tap, 900 to 880 is 20 and counts as a drag.
  a->input->touch("moved", 1, 300, 890);
  EXPECT_FALSE(games().isContentMoved);
  a->input->touch("moved", 1, 300, 880);
  EXPECT_TRUE(games().isContentMoved);
  a->input->touch("ended", 1, 300, 880);
  // The content followed the finger up by the full 20, including the first 10 that did not yet set
  // the guard.
  EXPECT_EQ(list->contentPosition(), -20);
  // Calls the handler directly, at the moment the drag ended. The same call after 60 ms starts the
  // sync, so the guard and not the row is the reason that this one does nothing.
  games().onRowButtonTap(2);
  EXPECT_FALSE(games().isSyncing());
  a->loop->runFor(60);
  EXPECT_FALSE(games().isContentMoved);
  games().onRowButtonTap(2);
  EXPECT_TRUE(games().isSyncing());
}

TEST_F(ShowcaseTest, AnchoredMenuItemsRecordTheirCallsAndTheMenuStays) {
  standardStore();
  makeApp();
  enter();
  press(games().rowButtons(2)->moreButton);
  ASSERT_TRUE(games().nativeMenu);
  EXPECT_EQ(games().nativeMenu->itemTexts(),
            (std::vector<std::string>{"Report Abuse", "Rate (Soon)", "Write Comment (Soon)",
                                      "Send Feedback", "Get it on Google Play"}));
  // Nearly invisible on Android, while the action sheet of iOS dims the screen with 0.4. The layer
  // is there all the same and takes the touches beside the menu.
  EXPECT_EQ(games().nativeBackground->alpha(), 0.01);
  // The first trending row, unscrolled: anchored at 98 + 660 + 72, opening above.
  EXPECT_EQ(games().nativeMenu->placement()->above, true);

  press(games().nativeSendFeedbackButton);
  ASSERT_FALSE(a->popups->calls().empty());
  const PopupCall& mail = a->popups->calls().back();
  EXPECT_EQ(mail.name, "mail");
  EXPECT_EQ(mail.lists.at("to"), (std::vector<std::string>{"ada@example.org"}));
  EXPECT_EQ(mail.options.at("subject"), "Space Run is a great game, but I have some feedbacks :)");
  // The sheet has to be answered before the next press, because an open sheet takes every touch
  // and the menu item under it would not be reached.
  EXPECT_TRUE(a->popups->answerSheet("Cancel"));
  EXPECT_TRUE(games().nativeBackground) << "the menu stays open";

  press(games().nativeReportAbuseButton);
  EXPECT_EQ(a->popups->calls().back().lists.at("to"),
            (std::vector<std::string>{"contact@example.org"}));
  EXPECT_EQ(a->popups->calls().back().options.at("subject"), "Attention! Space Run is abusing!");
  a->popups->answerSheet("Cancel");

  // The calls made so far are skipped in the count below, so only those that belong to the two
  // presses of the store item are looked at.
  const auto achievements = a->mGameNetwork->calls().size();
  press(games().nativeGetFromStoreButton);
  a->popups->answerSheet("Done");
  press(games().nativeGetFromStoreButton);
  const PopupCall& store = a->popups->calls().back();
  EXPECT_EQ(store.name, "appStore");
  EXPECT_EQ(store.options.at("iOSAppId"), "com.example.game");
  EXPECT_EQ(store.options.at("androidAppPackageName"), "com.example.game");
  EXPECT_EQ(store.options.at("supportedAndroidStores"), "google");
  int storeUnlocks = 0;
  for (std::size_t i = achievements; i < a->mGameNetwork->calls().size(); ++i)
    if (a->mGameNetwork->calls()[i].args.dump().find("ach_store") != std::string::npos)
      ++storeUnlocks;
  // One unlock per press: the app sends the achievement each time and does not remember that it
  // was sent before.
  EXPECT_EQ(storeUnlocks, 2);
  a->popups->answerSheet("Done");

  // No mail account: the alert, and the menu is still there.
  a->popups->setAvailable("mail", false);
  const auto calls = a->popups->calls().size();
  // With mail unavailable the item opens an alert instead of a sheet. The number of recorded
  // popups must stay the same, which shows that the mail was not even tried.
  press(games().nativeSendFeedbackButton);
  ASSERT_TRUE(a->alerts->open());
  EXPECT_EQ(a->alerts->open()->title, "No registered e-mail account!");
  EXPECT_EQ(a->popups->calls().size(), calls);
  a->alerts->press(1);
  EXPECT_TRUE(games().nativeBackground);

  // A tap on the dim layer, over the row's share button, closes it 100 ms later and starts
  // nothing underneath.
  pressAt(games().rowButtons(2)->shareButton);
  EXPECT_TRUE(games().nativeBackground);
  // Past the 100 ms after which the menu closes. Right after the touch the layer is still there,
  // and so it is what received the touch, not the share button under it.
  a->loop->runFor(120);
  EXPECT_FALSE(games().nativeBackground);
  EXPECT_FALSE(games().isSyncing());
}

TEST_F(ShowcaseTest, ShareOnBothPlatformsRecordsItsPopupAndTheAchievement) {
  standardStore();
  for (const char* platform : {"Android", "iPhone OS"}) {
    SCOPED_TRACE(platform);
    makeApp(platform);
    enter();
    const bool android = std::string(platform) == "Android";
    press(games().rowButtons(3)->shareButton);
    ASSERT_FALSE(a->popups->calls().empty());
    const PopupCall& share = a->popups->calls().back();
    // The share uses the cached icon of the row's game. Row 3 is Rock, so a path to another game's
    // folder would mean that the wrong row was shared.
    const std::string icon = tmp("TrendingGames/Rock/icon96x96.png");
    if (android) {
      EXPECT_EQ(share.name, "social");
      EXPECT_EQ(share.lists.at("image"), (std::vector<std::string>{icon}));
    } else {
      EXPECT_EQ(share.name, "activity");
      // The icon comes first and the text second; the third item is only counted.
      ASSERT_EQ(share.lists.at("items").size(), 3u);
      EXPECT_EQ(share.lists.at("items")[0], "image:" + icon);
      EXPECT_EQ(share.lists.at("items")[1],
                "string:Download Vorstel Simulator for FREE and play trending games within the "
                "app!");
    }
    bool unlocked = false;
    for (const auto& c : a->mGameNetwork->calls())
      if (c.args.dump().find("sharewithfriends") != std::string::npos ||
          c.args.dump().find("ach_share") != std::string::npos)
        unlocked = true;
    EXPECT_TRUE(unlocked);
    a->popups->answerSheet("Cancel");
    EXPECT_TRUE(a->log.contains("Share popup: name popup"));

    // Without the pop-up: its alert and no achievement.
    a->popups->setAvailable(android ? "social" : "activity", false);
    const auto before = a->mGameNetwork->calls().size();
    press(games().rowButtons(1)->shareButton);
    ASSERT_TRUE(a->alerts->open());
    EXPECT_EQ(a->alerts->open()->title, android ? "Cannot access the social plugin"
                                                : "Cannot access the activity controller.");
    // Row 1 is the card, so the share button of the game of the day follows the same rule: no
    // popup, no achievement.
    EXPECT_EQ(a->mGameNetwork->calls().size(), before);
    a->alerts->press(1);
    a.reset();
  }
}

TEST_F(ShowcaseTest, TheActionSheetOpensFromTheCardAndCancelClosesIt) {
  standardStore();
  makeApp("iPhone OS");
  enter();
  press(games().rowButtons(1)->moreButton);
  ASSERT_TRUE(games().nativeMenu);
  EXPECT_EQ(games().nativeBackground->alpha(), 0.4);
  EXPECT_EQ(games().nativeMenu->itemTexts().back(), "Download on the App Store");
  // Time for the sheet to finish opening before its cancel button is pressed; the second wait does
  // the same for the closing.
  a->loop->runFor(120);
  press(games().nativeMenu->cancelButton());
  a->loop->runFor(120);
  EXPECT_FALSE(games().nativeBackground);
}

TEST_F(ShowcaseFaultsTest, DuringADownloadOnlyItsCancelActs) {
  standardStore();
  faults.put("big.bin", std::string(100000, 'b'));
  // Replaces Rock's manifest from the standard store with one whose only file stalls. This keeps
  // the sync of row 3 running while the other rows are tried.
  putOneEntryGame("Rock", faults.url("/stall-body/big.bin"), "100000");
  makeApp();
  enter();
  press(games().rowButtons(3)->tapArea);
  ASSERT_TRUE(games().isSyncing());
  const auto popups = a->popups->calls().size();
  // The card and the two other games. Not each row has all the buttons, hence the checks for null;
  // the share and more buttons are on every drawn row.
  for (std::size_t row : {1u, 2u, 4u}) {
    const auto* b = games().rowButtons(row);
    ASSERT_TRUE(b);
    press(b->shareButton);
    press(b->moreButton);
    if (b->storeButton) press(b->storeButton);
    if (b->playButton) press(b->playButton);
    if (b->tapArea) press(b->tapArea);
  }
  EXPECT_EQ(a->popups->calls().size(), popups);
  EXPECT_FALSE(games().nativeBackground);
  EXPECT_TRUE(games().isSyncing());
  // Still Rock: the taps on the other rows neither ended the sync nor put another game in its
  // place.
  EXPECT_EQ(games().syncGame(), "Rock");
  // A late icon redraws every row: the syncing row keeps its bar and its cancel button.
  games().tableView->reloadData();
  // The buttons are asked for again after the reload, which builds the rows anew. The sync's state
  // must come from the screen, not from the buttons that were replaced.
  EXPECT_EQ(games().rowButtons(3)->moreButton->sequence(), "cancel");
  EXPECT_EQ(games().rowButtons(3)->shareButton->sequence(), "blank");
  ASSERT_TRUE(games().loadingBar);
  // The bar must be in the new row. A bar left over from the old one would still be set but
  // already removed, and the fill would no longer be seen.
  EXPECT_FALSE(games().loadingBar->isRemoved());
  press(games().rowButtons(3)->moreButton);
  EXPECT_FALSE(games().isSyncing());
  EXPECT_FALSE(games().loadingBar);
}

TEST_F(ShowcaseTest, OfflineEntryShowsTheAlertAndFetchesNothing) {
  standardStore();
  const int port = loopback::unusedPort();
  // Nothing listens on this port, so the reachability check fails while the store itself could
  // still be reached. The missing files below are then due to the check and not to a failed fetch.
  makeApp("Android", {{"reachabilityPort", port}});
  showShowcase();
  ASSERT_TRUE(a->alerts->open());
  EXPECT_EQ(a->alerts->open()->title, "No internet connection!");
  EXPECT_EQ(a->alerts->open()->buttons, (std::vector<std::string>{"OK", "Disable Wi-Fi Only"}));
  EXPECT_FALSE(isLoadingShown());
  EXPECT_FALSE(loopback::fileExists(tmp("TodaysGame/files.xml")));
}

}  // namespace
}  // namespace vs

namespace vs {
namespace {

// The headless driver's view of the showcase: state lines and steps that press by label.
std::vector<nlohmann::json> runLines(App& a, const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out;
  EXPECT_EQ(runScript(a, in, out), 0);
  std::vector<nlohmann::json> states;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) states.push_back(nlohmann::json::parse(line));
  return states;
}

TEST_F(ShowcaseTest, ScriptsSeeTheShowcaseAndPressRowsAndItemsByTheirLabels) {
  standardStore();
  makeApp();
  enter();
  const double W = getCurrentScreenWidth();
  // The first trending row's more button; then its menu's item by its text.
  const std::string more = std::to_string(W - 48) + " " + std::to_string(98 + 660 + 72);
  auto states = runLines(*a,
                         "state\n"
                         "tap " +
                             more +
                             "\n"
                             "state\n"
                             "tap-text Send Feedback\n"
                             "tap-text Nothing Like This\n"
                             "state\n"
                             "tap-text Cancel\n"
                             "tap 40 1000\n"
                             "wait 200\n"
                             "state\n"
                             "tap-text Rock\n"
                             "state\n");
  // One per "state" in the script: at the start, with the menu open, after the mail sheet was
  // opened, after the menu was closed, and after the tap on Rock.
  ASSERT_EQ(states.size(), 5u);
  const auto& first = states[0]["showcase"];
  EXPECT_EQ(first["todaysGame"]["gameName"], "Sky Hop");
  EXPECT_EQ(first["todaysGame"]["createdBy"], "Grace");
  // Without the spacer row, unlike trendingNames, which reads the rows themselves.
  EXPECT_EQ(first["trending"], (nlohmann::json{"Space Run", "Rock", "Tide"}));
  EXPECT_TRUE(first["sync"].is_null());
  EXPECT_TRUE(first["menu"].is_null());
  EXPECT_EQ(states[1]["showcase"]["menu"],
            (nlohmann::json{"Report Abuse", "Rate (Soon)", "Write Comment (Soon)", "Send Feedback",
                            "Get it on Google Play"}));
  const auto& log = states[2]["platformLog"];
  // One entry, though two labels were tapped: the label that is not on the screen only leaves a
  // line in the log, and the script goes on.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0]["name"], "mail");
  EXPECT_EQ(log[0]["lists"]["to"], (nlohmann::json{"ada@example.org"}));
  EXPECT_TRUE(a->log.contains("tap-text: no visible text \"Nothing Like This\""));
  // The dim layer closed the menu; a tap on a row's name reaches the tap area under it.
  EXPECT_TRUE(states[3]["showcase"]["menu"].is_null());
  // Rock has a single small file, so the game may have started by the time the state is written.
  // The sync is looked at only if the game screen is not up yet.
  if (states[4]["screen"] != "SimulatorGame") {
    EXPECT_EQ(states[4]["showcase"]["sync"]["game"], "Rock");
  }
  ASSERT_TRUE(loopback::stepUntil(*a->loop, [&] { return launched(); }));
  EXPECT_EQ(a->mAppManager->screen<ScreenSimulatorGame>().lastParams.gamePath,
            "TrendingGames/Rock/");
}

// A sheet of the stand-ins takes every touch: the script sees which one, with its buttons,
// and the achievement that the store item sends.
TEST_F(ShowcaseTest, StateShowsTheOpenSheetAndTheGameNetworkCalls) {
  standardStore();
  makeApp();
  enter();
  const double W = getCurrentScreenWidth();
  const std::string more = std::to_string(W - 48) + " " + std::to_string(98 + 660 + 72);
  auto states = runLines(*a, "tap " + more +
                                 "\n"
                                 "state\n"
                                 "tap-text Get it on Google Play\n"
                                 "state\n"
                                 "tap-text Done\n"
                                 "tap-text Send Feedback\n"
                                 "state\n"
                                 "tap-text Cancel\n"
                                 "state\n");
  ASSERT_EQ(states.size(), 4u);
  EXPECT_EQ(states[0]["sheet"], nullptr);
  EXPECT_EQ(states[1]["sheet"], (nlohmann::json{{"kind", "appStore"}, {"buttons", {"Done"}}}));
  // The identifier is the one given by gameNetworkIdsAndroid in makeApp's settings for
  // navigatetotheappstore, so this also checks that the app turns its own name into the configured
  // one.
  const nlohmann::json unlock = {{"call", "gameNetwork.unlockAchievement"},
                                 {"params", {{"achievement", {{"identifier", "ach_store"}}}}}};
  const auto& log = states[1]["platformLog"];
  EXPECT_NE(std::find(log.begin(), log.end(), unlock), log.end()) << log;
  // "Done" closed the store sheet first. Without it the tap on Send Feedback would have gone to
  // that sheet, and no mail sheet would be open here.
  EXPECT_EQ(states[2]["sheet"],
            (nlohmann::json{{"kind", "mail"}, {"buttons", {"Cancel", "Send"}}}));
  EXPECT_EQ(states[2]["showcase"]["menu"].size(), 5u) << "the menu stays under the sheet";
  EXPECT_EQ(states[3]["sheet"], nullptr);
}

}  // namespace
}  // namespace vs

namespace vs {
namespace {

// The sample store of examples/store, made for a loopback server's address, opens on a
// working showcase and its games start.
TEST_F(ShowcaseTest, TheSampleStoreFillsTheShowcaseAndItsGamesStart) {
  // The script gets the server's address because the manifests hold full addresses, and its folder
  // so that the files are served from where they are written. This has to run before makeApp and
  // enter.
  ASSERT_EQ(loopback::runProgram({"python3", test::sourceDir() + "/examples/store/make-store.py",
                                  "--base", server.url(""), "--out", server.root().path()}),
            0);
  makeApp();
  enter();
  EXPECT_EQ(games().rowAt(1)->text("gameName"), "Bounce");
  EXPECT_EQ(trendingNames(),
            (std::vector<std::string>{"Catch", "Pop", "Glide", "extraRowForBanner"}));
  for (std::size_t i = 1; i <= 4; ++i) EXPECT_TRUE(games().rowButtons(i)) << i;
  press(games().rowButtons(2)->tapArea);
  ASSERT_TRUE(loopback::stepUntil(*a->loop, [&] { return launched(); }));
  EXPECT_EQ(a->mAppManager->screen<ScreenSimulatorGame>().lastParams.gamePath,
            "TrendingGames/Catch/");
  EXPECT_EQ(count(" is downloaded"), 4);  // its project file, two images and a sound
  // The sample game is a real project: the game screen keeps it and plays it.
  for (int i = 0; i < 30; ++i) a->loop->step();
  EXPECT_EQ(a->g.mCurrentScreenName, "SimulatorGame");
}

}  // namespace
}  // namespace vs
