#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/Assembly.h"
#include "app/HeadlessDriver.h"
#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "platform/core/sdl/SdlHandles.h"
#include "platform/render/HeadlessRenderer.h"
#include "runtime/play/GameManager.h"
#include "runtime/play/ScreenSimulatorGame.h"
#include "screens/ScreenHowTo.h"
#include "screens/ScreenUser.h"
#include "shell/App.h"
#include "shell/Overlays.h"
#include "support/CloudStandIn.h"
#include "support/LoopbackHttp.h"
#include "support/TestApp.h"

namespace vs {
namespace {

namespace fs = std::filesystem;
using loopback::CloudStandIn;
using loopback::LoopbackHttp;
using loopback::readFile;
using loopback::stepUntil;

const std::string kIos = "iPhone OS";

// The app against the cloud stand-in, entering My Games.
struct MyGames : ::testing::Test {
  // The cloud and the folder are declared before the app and so are destroyed after it; the app
  // uses both until its end.
  CloudStandIn cloud;
  test::ScratchDir dir;
  std::unique_ptr<App> a;

  int probePort = 0;   // the network test's port; the stand-in's when 0
  std::string webUrl;  // the cloud's web host; the stand-in's when empty

  // Points the cloud, store and network test addresses at the local machine, so the tests need no
  // outside network. probePort and webUrl are read here, so a test must set them before it calls
  // boot().
  AppOptions options(const std::string& platform) {
    AppOptions o = test::testOptions(dir.path(), platform);
    nlohmann::json s = {{"cloudApiUrl", cloud.url("")},
                        {"cloudContentUrl", cloud.url("")},
                        {"cloudWebUrl", webUrl.empty() ? cloud.url("") : webUrl},
                        {"cloudCallbackUrl", cloud.url("/done/")},
                        {"productWebSite", cloud.url("")},
                        {"consumerKey", CloudStandIn::kConsumerKey},
                        {"consumerSecret", CloudStandIn::kConsumerSecret},
                        {"reachabilityHost", "127.0.0.1"},
                        {"reachabilityPort", probePort ? probePort : cloud.port()},
                        {"gameStoreUrl", cloud.url("/store")},
                        {"appLinkIos", "https://apps.example/vorstel"},
                        {"publishAddress", "publish@example.org"}};
    std::string error;
    // This is EXPECT because ASSERT can only be used in a function that returns nothing, and this
    // one returns the options.
    EXPECT_TRUE(o.settings.loadText(s.dump(), "test", error)) << error;
    return o;
  }

  void boot(const std::string& platform = kIos, bool signedIn = true) {
    // The old app is gone before the next one is built on the same folder. A second boot() in one
    // test is therefore a restart on the data that the first run saved.
    a.reset();
    a = std::make_unique<App>(options(platform));
    assemble(*a);
    a->boot();
    // With signedIn false the tokens stay as start-up loaded them: a folder with a saved login
    // still starts signed in, and only a folder without one starts signed out.
    if (signedIn) {
      a->g.mAccessToken = CloudStandIn::kAccessToken;
      a->g.mAccessTokenSecret = CloudStandIn::kAccessSecret;
      saveLoginToDisk();
    }
  }

  ScreenSimulator& screen() { return a->mAppManager->screen<ScreenSimulator>(); }

  void enter() {
    // From the screen start-up entered: the onboarding on a first start, else the showcase.
    ScreenModule& from = a->g.mCurrentScreenName == a->mAppManager->screen<ScreenHowTo>().name
                             ? static_cast<ScreenModule&>(a->mAppManager->screen<ScreenHowTo>())
                             : static_cast<ScreenModule&>(a->mAppManager->screen<ScreenGames>());
    // changeScreen() needs the screen being left as well as the one entered. The two casts above
    // give both branches of the choice one common type.
    a->mAppManager->changeScreen(from, a->mAppManager->screen<ScreenSimulator>());
    // Entering a signed-in screen asks the cloud for its listing, so the tests may look at the
    // rows only once no request is open. A failed ASSERT here leaves enter() alone; the test that
    // called it goes on.
    ASSERT_TRUE(stepUntil(*a->loop, [&] { return a->net->activeCount() == 0; }));
    a->loop->runFor(50);
  }

  // Gives the cloud five root entries: three folders, which become rows, and two plain files,
  // which only count towards the reported score.
  void putGames() {
    // The sample game of examples/cloud, and a file with a blank in its name.
    for (const char* f : {"files.xml", "project.xml", "ship.png", "star.png", "gameIcon.png"})
      cloud.put(std::string("Space Run/") + f,
                readFile(test::sourceDir() + "/examples/cloud/Space Run/" + f));
    // The mirror test relies on this size: it cuts the local copy to 2999 bytes and expects 3000
    // back.
    cloud.put("Space Run/level one.png", std::string(3000, 'p'));
    cloud.put("Bouncer/files.xml", "<files/>");
    // The two escapes are the UTF-8 bytes of an accented e, so a name outside ASCII takes the
    // whole way from the listing to the row.
    cloud.put("Caf\xc3\xa9/files.xml", "<files/>");
    cloud.put("notes.txt", "n");
    cloud.put("readme.md", "r");
  }

  // Rows count from 1, which leaves 0 to say that the game is not listed. After putGames() "Space
  // Run" is the third name, so its row is 3.
  std::size_t rowOf(const std::string& game) {
    auto names = screen().gameRowNames();
    auto it = std::find(names.begin(), names.end(), game);
    return it == names.end() ? 0 : static_cast<std::size_t>(it - names.begin()) + 1;
  }

  bool logHolds(const std::string& needle) {
    for (const auto& line : a->log.captured())
      if (line.find(needle) != std::string::npos) return true;
    return false;
  }

  std::string documents() { return a->files->directory(BaseDir::Documents); }
};

TEST_F(MyGames, ListsFoldersReportsAndSendsTheWelcomeMail) {
  ASSERT_TRUE(cloud.ok());
  putGames();
  boot();
  enter();
  EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
  EXPECT_FALSE(isLoadingShown());
  EXPECT_EQ(screen().gameRowNames(),
            (std::vector<std::string>{"Bouncer", "Caf\xc3\xa9", "Space Run"}));
  ASSERT_TRUE(screen().tableView);
  EXPECT_EQ(screen().tableView->numRows(), 4u);  // and the spacer row
  EXPECT_EQ(screen().tableView->row(4)->text("gameName"), "extraRowForBanner");
  // rowIndex holds the row's own number, counted from 1 like the argument of row().
  EXPECT_EQ(screen().tableView->row(2)->number("rowIndex"), 2);
  EXPECT_FALSE(screen().myGamesInfoText);

  // Every root entry counts, files too.
  const auto& scores = a->mGameNetwork->scores();
  // The size is asserted before the first element is read, so a missing report fails the test
  // instead of reading past the end.
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0].first, "com.kelvaro.vorstelsimulator.numberofgamesdeveloped");
  EXPECT_EQ(scores[0].second, 5);
  EXPECT_EQ(a->mGameNetwork->achievements(),
            std::vector<std::string>{"com.kelvaro.vorstelsimulator.indiegamedeveloper"});

  auto mail = cloud.requestsTo("/vorstelWelcomeMail/downloadMail.php");
  ASSERT_EQ(mail.size(), 1u);
  // The plus in the address has to travel as %2B, since a bare plus in a query reads as a blank.
  // Only the first word of the account's name is sent as userName.
  EXPECT_EQ(mail[0]["query"], "email=ada%2Bgames%40example.org&userName=Ada");
  EXPECT_EQ(a->g.mUserName, "Ada Lovelace");
  // The rows were drawn again with the account's name.
  bool by = false;
  for (const auto& child : screen().tableView->row(1)->view->children())
    if (auto t = std::dynamic_pointer_cast<Text>(child)) by = by || t->text() == "By Ada Lovelace";
  EXPECT_TRUE(by);

  auto state = appState(*a)["myGames"];
  EXPECT_EQ(state["signedIn"], true);
  EXPECT_EQ(state["user"]["name"], "Ada Lovelace");
  EXPECT_EQ(state["games"], nlohmann::json::array({"Bouncer", "Caf\xc3\xa9", "Space Run"}));
  EXPECT_TRUE(state["sync"].is_null());
}

TEST_F(MyGames, AListingIsReadRightWhateverItHolds) {
  ASSERT_TRUE(cloud.ok());
  boot();
  // Of these seven entries two may become rows. Names with a parent step, a backslash or nothing
  // after the slash are dropped, and error.txt is a file. "terror" and "error.txt" also contain
  // the word "error" without making the reply an error reply, and the last folder name brings an
  // escape, a comma and quotes.
  const std::string hostile = R"({"path": "/", "is_dir": true, "bytes": 0, "contents": [
    {"path": "/..", "is_dir": true, "bytes": 0},
    {"path": "/Space Run/../../x", "is_dir": true, "bytes": 0},
    {"path": "/a\\b", "is_dir": true, "bytes": 0},
    {"path": "/", "is_dir": true, "bytes": 0},
    {"path": "/terror", "is_dir": true, "bytes": 0},
    {"path": "/Caf\u00e9, \"x\"", "is_dir": true, "bytes": 0},
    {"path": "/error.txt", "is_dir": false, "bytes": 3}]})";
  cloud.setFaults({{{"match", "/1/metadata/sandbox"}, {"body", hostile}}});
  enter();
  EXPECT_EQ(screen().gameRowNames(), (std::vector<std::string>{"terror", "Caf\xc3\xa9, \"x\""}));
  // The score counts the entries as the cloud sent them, so the five that gave no row are
  // included.
  EXPECT_EQ(a->mGameNetwork->scores().at(0).second, 7);

  struct Case {
    nlohmann::json fault;
    bool emptyText;  // an error reply reads as an empty listing
  } cases[] = {
      {{{"match", "/1/metadata/sandbox"}, {"status", 500}}, true},
      {{{"match", "/1/metadata/sandbox"}, {"body", "not json"}}, true},
      {{{"match", "/1/metadata/sandbox"}, {"body", R"({"error": "x"})"}}, true},
      {{{"match", "/1/metadata/sandbox"}, {"truncate", true}}, false},  // a network failure
  };
  for (const Case& c : cases) {
    cloud.setFaults(nlohmann::json::array({c.fault}));
    // Rebuilds the screen in place, so each case asks for the listing again and starts from what
    // the case before left on the screen.
    a->mAppManager->refreshScreen();
    ASSERT_TRUE(stepUntil(*a->loop, [&] { return a->net->activeCount() == 0; })) << c.fault;
    a->loop->runFor(50);
    // The overlay swallows touches, so it has to be gone after a failed listing too; otherwise the
    // screen could not be used again.
    EXPECT_FALSE(isLoadingShown()) << c.fault;
    EXPECT_FALSE(screen().tableView) << c.fault;
    // The first three replies did arrive and read as an account without games. The cut reply says
    // nothing about the account, so the screen must not claim that it is empty.
    EXPECT_EQ(screen().myGamesInfoText != nullptr, c.emptyText) << c.fault;
    if (c.emptyText) {
      EXPECT_NE(screen().myGamesInfoText->text().find("You haven't created any games yet!"),
                std::string::npos);
    }
  }
}

TEST_F(MyGames, ATapMirrorsTheGameAndLaunchesIt) {
  ASSERT_TRUE(cloud.ok());
  putGames();
  boot();
  enter();
  const std::size_t row = rowOf("Space Run");
  ASSERT_NE(row, 0u);
  EXPECT_TRUE(screen().onRowButtonTap(row));
  // The tap only starts the sync and returns. The list stays locked while the files come, and the
  // game is launched after that.
  EXPECT_TRUE(screen().tableViewIsLocked);
  EXPECT_EQ(appState(*a)["myGames"]["sync"]["game"], "Space Run");
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return a->g.mCurrentScreenName == "SimulatorGame"; }));

  const ScreenParams& launched = a->mAppManager->screen<ScreenSimulatorGame>().lastParams;
  EXPECT_EQ(launched.gamePath, "Space Run/");
  // The game screen is told where it was opened from; leaving the game further down leads back to
  // My Games.
  EXPECT_EQ(launched.from, "ScreenSimulator");
  for (const char* f :
       {"files.xml", "project.xml", "ship.png", "star.png", "gameIcon.png", "level one.png"})
    EXPECT_EQ(readFile(documents() + "/Space Run/" + f),
              readFile(cloud.appFolder() + "/Space Run/" + f))
        << f;
  auto wire = cloud.requestsTo("/1/files/sandbox");
  // Six files make six requests: the five of the sample game and "level one.png".
  ASSERT_EQ(wire.size(), 6u);
  bool escaped = false;
  // rawPath is the path as it was sent, before decoding, so it shows whether the blank was escaped
  // as %20.
  for (auto& r : wire)
    escaped = escaped || r["rawPath"] == "/1/files/sandbox/Space%20Run/level%20one.png";
  EXPECT_TRUE(escaped);
  EXPECT_EQ(cloud.requestsTo("/1/metadata/sandbox/Space Run")[0]["rawPath"],
            "/1/metadata/sandbox/Space%20Run");
  // The list is keyed by the bare file name, while the entry's filename keeps the game folder in
  // front.
  const DownloadedFile& entry = a->g.mDownloadedFileList.at("level one.png");
  EXPECT_EQ(entry.filename, "Space Run/level one.png");
  EXPECT_EQ(entry.baseDirectory, documents());

  // One local file cut by a byte: only that one is fetched again.
  const std::string cut = documents() + "/Space Run/level one.png";
  // The local size is now 2999 against 3000 in the cloud's listing. The other five files still
  // match, so the next sync should add one request to the six, which is the one at index 6.
  fs::resize_file(cut, 2999);
  // The game is played, and left through its exit sequence back to My Games.
  a->loop->runFor(500);
  EXPECT_EQ(a->g.mCurrentScreenName, "SimulatorGame");
  gameRuntime().mGameManager->leaveGame();
  // Waits for the row and not just for the screen's name, because the rows exist only after the
  // new listing has come.
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return rowOf("Space Run") != 0; }));
  EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
  ASSERT_TRUE(screen().onRowButtonTap(rowOf("Space Run")));
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return a->g.mCurrentScreenName == "SimulatorGame"; }));
  wire = cloud.requestsTo("/1/files/sandbox");
  ASSERT_EQ(wire.size(), 7u);
  EXPECT_EQ(wire[6]["path"], "/1/files/sandbox/Space Run/level one.png");
  EXPECT_EQ(fs::file_size(cut), 3000u);
}

TEST_F(MyGames, CancelDuringAStalledDownloadLeavesNoPartialFile) {
  ASSERT_TRUE(cloud.ok());
  putGames();
  // Only this file's reply hangs; the other five downloads run to their end, so the cancel meets
  // both finished and unfinished files.
  cloud.setFaults({{{"match", "level one.png"}, {"stall", true}}});
  boot();
  enter();
  const std::size_t row = rowOf("Space Run");
  ASSERT_TRUE(screen().onRowButtonTap(row));
  ASSERT_TRUE(
      stepUntil(*a->loop, [&] { return cloud.requestsTo("/1/files/sandbox").size() == 6; }));
  // Six requests have been seen, but their replies may still be on the way; this gives the five
  // good ones time to be written.
  a->loop->runFor(200);
  // Tabs are inert while the list is locked.
  TouchEvent touch;
  touch.phase = "began";
  touch.target = screen().userButton;
  screen().userButtonTouchHandler(touch);
  EXPECT_EQ(screen().userButton->sequence(), "userIdle");
  // While a sync runs, the row's more button serves as its cancel button and the share button is
  // blank. That is why the tap below goes to onMoreButtonTap().
  EXPECT_EQ(screen().rowButtons(row)->moreButton->sequence(), "cancel");
  EXPECT_EQ(screen().rowButtons(row)->shareButton->sequence(), "blank");
  EXPECT_TRUE(screen().loadingBar);

  EXPECT_TRUE(screen().onMoreButtonTap(row));
  EXPECT_FALSE(screen().tableViewIsLocked);
  EXPECT_FALSE(screen().tableView->isLocked());
  EXPECT_EQ(screen().rowButtons(row)->moreButton->sequence(), "more");
  EXPECT_EQ(screen().rowButtons(row)->shareButton->sequence(), "share");
  EXPECT_FALSE(screen().loadingBar);
  EXPECT_FALSE(screen().loadingTopCover);
  // No request id may stay behind, or a later cancel would aim at requests that are long over.
  EXPECT_TRUE(a->g.mNetworkRequestIdList.empty());
  // Leaves time for a launch that the cancel failed to stop; the screen's name would then change.
  a->loop->runFor(500);
  EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
  EXPECT_EQ(screen().gameRowNames().size(), 3u);
  // The files that came stay; the stalled one left nothing, not even a temporary file.
  EXPECT_FALSE(fs::exists(documents() + "/Space Run/level one.png"));
  for (const auto& e : fs::directory_iterator(documents() + "/Space Run"))
    EXPECT_NE(e.path().filename().string().rfind(".download", 0), 0u) << e.path();

  // A reply of a cancelled sync is dropped: cancel before the folder reply comes.
  cloud.clearFaults();
  const auto before = cloud.requestsTo("/1/files/sandbox").size();
  ASSERT_TRUE(screen().onRowButtonTap(row));
  EXPECT_TRUE(screen().onMoreButtonTap(row));
  a->loop->runFor(500);
  EXPECT_EQ(cloud.requestsTo("/1/files/sandbox").size(), before);
  EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
}

TEST_F(MyGames, AHostileGameFolderWritesNothingOutsideItsMirror) {
  ASSERT_TRUE(cloud.ok());
  putGames();
  // This file really exists in the cloud, so a wrong request for it would succeed and show up in
  // the checks below.
  cloud.put("Other/x", "other");
  // Only files.xml may be fetched. The first entry steps out of the game's folder, the second
  // belongs to another folder, the third has a backslash in its name and the fourth is a folder.
  const std::string listing = R"({"path": "/Space Run", "is_dir": true, "bytes": 0, "contents": [
    {"path": "/Space Run/../../x", "is_dir": false, "bytes": 5},
    {"path": "/Other/x", "is_dir": false, "bytes": 5},
    {"path": "/Space Run/a\\b", "is_dir": false, "bytes": 1},
    {"path": "/Space Run/sub", "is_dir": true, "bytes": 0},
    {"path": "/Space Run/files.xml", "is_dir": false, "bytes": 38}]})";
  boot();
  enter();
  // The rule is set after enter(), so the root listing that gives the row is the real one and only
  // the game's own listing is replaced.
  cloud.setFaults({{{"match", "/1/metadata/sandbox/Space Run"}, {"body", listing}}});
  ASSERT_TRUE(screen().onRowButtonTap(rowOf("Space Run")));
  // The launch comes (the game screen then finds no project and returns to My Games).
  ASSERT_TRUE(stepUntil(*a->loop, [&] {
    // lastParams keeps the launch on record, whereas the current screen's name may already be back
    // at My Games when the condition is tested.
    return a->mAppManager->screen<ScreenSimulatorGame>().lastParams.gamePath == "Space Run/";
  }));
  EXPECT_EQ(cloud.requestsTo("/1/files/sandbox").size(), 1u);
  std::vector<std::string> names;
  // Walks the whole scratch folder and keeps what lies under Documents, so a file written beside
  // the game's mirror would be listed as well.
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    if (e.is_regular_file() && e.path().string().find("/Documents/") != std::string::npos)
      names.push_back(fs::relative(e.path(), documents()).string());
  EXPECT_EQ(names, std::vector<std::string>{"Space Run/files.xml"});
  EXPECT_FALSE(fs::exists(documents() + "/Space Run/sub"));
}

TEST_F(MyGames, SignedOutConnectsThroughThePopupAndStaysSignedIn) {
  ASSERT_TRUE(cloud.ok());
  putGames();
  boot(kIos, false);
  enter();
  ASSERT_TRUE(screen().myGamesInfoText);
  EXPECT_EQ(screen().myGamesInfoText->text(),
            "To play the games you created with Vorstel Creator, you have to connect your "
            "Dropbox account");
  ASSERT_TRUE(screen().connectToDropboxButton);
  EXPECT_FALSE(appState(*a)["myGames"]["signedIn"].get<bool>());

  TouchEvent t;
  t.target = screen().connectToDropboxButton;
  t.phase = "began";
  // Calls the handler directly with both halves of a press: the touch has to begin on the button
  // before its end can count.
  screen().connectToDropboxButtonTouchHandler(t);
  t.phase = "ended";
  screen().connectToDropboxButtonTouchHandler(t);
  EXPECT_EQ(a->g.mDropboxRequestFrom, "simulator");
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return screen().topNavigationBarCloseButton != nullptr; }));
  EXPECT_TRUE(a->webPopup->isOpen());
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return !screen().gameRowNames().empty(); }));
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return a->net->activeCount() == 0; }));
  EXPECT_FALSE(a->webPopup->isOpen());
  EXPECT_FALSE(screen().topNavigationBar);
  EXPECT_FALSE(screen().connectToDropboxButton);
  EXPECT_EQ(screen().gameRowNames().size(), 3u);
  EXPECT_NE(
      std::find(a->mGameNetwork->achievements().begin(), a->mGameNetwork->achievements().end(),
                "com.kelvaro.vorstelsimulator.connectdropbox"),
      a->mGameNetwork->achievements().end());
  EXPECT_TRUE(cloud.requestsTo("/done").empty());

  // Neither the console nor any file of the data folder holds a secret in the clear.
  for (const char* s :
       {CloudStandIn::kAccessToken, CloudStandIn::kAccessSecret, CloudStandIn::kConsumerSecret}) {
    EXPECT_FALSE(logHolds(s)) << s;
    EXPECT_FALSE(test::anyFileContains(dir.path(), s)) << s;
  }

  // A restart lists the games without a new login.
  const auto logins = cloud.requestsTo("/1/oauth/request_token").size();
  // Sets no tokens, so the rows below can only come from the login that the first run saved in the
  // folder.
  boot(kIos, false);
  enter();
  EXPECT_EQ(screen().gameRowNames().size(), 3u);
  // An unchanged count of token requests shows that no second login was started in the background.
  EXPECT_EQ(cloud.requestsTo("/1/oauth/request_token").size(), logins);
}

TEST_F(MyGames, TheCloseBarIsMadeOnceAndClosesThePopup) {
  ASSERT_TRUE(cloud.ok());
  boot(kIos, false);
  enter();
  const std::size_t layerBefore = a->stage->nativeLayer()->numChildren();
  // Opens a pop-up by hand, without a login. It starts at 108, right under the bar, and its height
  // of 852 takes it to 960.
  a->webPopup->showWebPopup(0, 108, 640, 852, cloud.url("/page"),
                            [](const WebPopupRequest&) { return true; });
  screen().addTopNavigationBar();
  screen().addTopNavigationBar();
  // The second call of addTopNavigationBar() must add nothing: with two bars the difference would
  // be 5 and not 3.
  EXPECT_EQ(a->stage->nativeLayer()->numChildren(), layerBefore + 3);  // pop-up, bar, text
  auto close = std::dynamic_pointer_cast<Text>(screen().topNavigationBarCloseButton);
  ASSERT_TRUE(close);
  EXPECT_EQ(close->text(), "Close");
  EXPECT_EQ(close->x(), 64);
  EXPECT_EQ(close->y(), 76);

  // A touch that began elsewhere and ends on "Close" does nothing.
  a->input->touch("began", 1, 300, 500);
  // The touch ends right on the "Close" text, but the text got no "began" and so holds no focus
  // for it.
  a->input->touch("ended", 1, 64, 76);
  EXPECT_TRUE(a->webPopup->isOpen());
  // A touch on the bar beside the text reaches nothing of the bar.
  EXPECT_FALSE(a->input->touch("began", 2, 400, 40));
  a->input->touch("ended", 2, 400, 40);

  a->input->touch("began", 3, 64, 76);
  a->input->touch("ended", 3, 64, 76);
  EXPECT_FALSE(a->webPopup->isOpen());
  EXPECT_FALSE(screen().topNavigationBar);
  EXPECT_FALSE(screen().topNavigationBarCloseButton);
  EXPECT_EQ(a->stage->nativeLayer()->numChildren(), layerBefore);
  screen().clearWebPopUpElements();  // nothing open: nothing happens
}

// The user leaves the sign-in at each of its steps, or a step fails: nothing is stored,
// nothing is still out that could sign the user in later, and connect starts afresh.
TEST_F(MyGames, ALeftOrFailedSignInKeepsNoTokenAndConnectStartsAgain) {
  ASSERT_TRUE(cloud.ok());
  LoopbackHttp silent("http_faults.py");  // accepts and never answers under /stall
  ASSERT_TRUE(silent.ok());
  // Until says how far the sign-in runs before the user leaves it, and Leave says by which way;
  // LoginEnded means that it failed by itself.
  enum class Until { Nothing, PageLoading, PageShown, AccessTokenOut, LoginEnded };
  enum class Leave { BackKey, Close, Nothing };
  struct Case {
    const char* what;
    std::string platform;
    nlohmann::json faults;
    bool silentPage;
    Until until;
    Leave leave;
  };
  // Fault rules of the stand-in, one step each.
  auto rule = [](const char* path, nlohmann::json reply) {
    // Each rule is a reply with the path it applies to, wrapped in a list because setFaults()
    // takes several.
    reply["match"] = path;
    return nlohmann::json::array({reply});
  };
  const nlohmann::json none = nlohmann::json::array();
  const nlohmann::json pageError = rule("/1/oauth/authorize", {{"status", 500}});
  // Answers with a plain page instead of leading on to the callback address, so the sign-in stays
  // on its page until the user leaves.
  const nlohmann::json allowStops = rule("/1/oauth/allow", {{"status", 200}, {"body", "Allowed"}});
  const nlohmann::json accessStalls = rule("/1/oauth/access_token", {{"stall", true}});
  const nlohmann::json accessFails = rule("/1/oauth/access_token", {{"status", 401}});
  // This request comes before any page is shown, so its failure ends the login with nothing open.
  // The case that uses it therefore has nothing to leave.
  const nlohmann::json requestFails = rule("/1/oauth/request_token", {{"status", 500}});
  const std::string android = "Android";
  const Case cases[] = {
      {"back before the request token came", android, none, false, Until::Nothing, Leave::BackKey},
      {"the page never answers", android, none, true, Until::PageLoading, Leave::BackKey},
      {"the page is an error page", android, pageError, false, Until::PageShown, Leave::BackKey},
      {"back on the page before allowing", android, allowStops, false, Until::PageShown,
       Leave::BackKey},
      {"back while the access token is asked for", android, accessStalls, false,
       Until::AccessTokenOut, Leave::BackKey},
      {"the access token request fails", android, accessFails, false, Until::LoginEnded,
       Leave::BackKey},
      {"the request token request fails", android, requestFails, false, Until::LoginEnded,
       Leave::Nothing},
      {"Close while the access token is asked for", kIos, accessStalls, false,
       Until::AccessTokenOut, Leave::Close},
      {"Close on the page that never answers", kIos, none, true, Until::PageLoading, Leave::Close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cloud.setFaults(c.faults);
    // Must come before boot(), which copies the address into the settings.
    webUrl = c.silentPage ? silent.url("/stall") : "";
    boot(c.platform, false);
    // The previous case ended signed in.
    a->g.mAccessToken.clear();
    a->g.mAccessTokenSecret.clear();
    saveLoginToDisk();
    enter();
    // The check for "Cloud login cancelled" below must see lines of this sign-in only, not those
    // of start-up.
    a->log.clearCaptured();
    const auto accessAsked = cloud.requestsTo("/1/oauth/access_token").size();
    const auto accountAsked = cloud.requestsTo("/1/account/info").size();
    // Presses the button with real touches at its centre, so the hit test and the focus take part
    // as they do for a finger. An ASSERT in here ends only the lambda.
    auto pressConnect = [&] {
      ASSERT_TRUE(screen().connectToDropboxButton);
      Bounds b = screen().connectToDropboxButton->contentBounds();
      a->input->touch("began", 1, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
      a->input->touch("ended", 1, (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    };
    pressConnect();
    // The login counts as pending from the press on, before any reply. The first case leaves at
    // exactly this point.
    ASSERT_TRUE(a->mDropbox->loginPending());
    switch (c.until) {
      case Until::Nothing:
        break;
      case Until::PageLoading:
        ASSERT_TRUE(
            stepUntil(*a->loop, [&] { return a->webPopup->state() == WebPopup::State::Loading; }));
        a->loop->runFor(500);
        // Still loading after a while: the page really hangs, and the case does not leave just
        // before it would have been shown.
        EXPECT_EQ(a->webPopup->state(), WebPopup::State::Loading);
        break;
      case Until::PageShown:
        ASSERT_TRUE(
            stepUntil(*a->loop, [&] { return a->webPopup->state() == WebPopup::State::Loaded; }));
        break;
      case Until::AccessTokenOut:
        ASSERT_TRUE(stepUntil(*a->loop, [&] {
          return cloud.requestsTo("/1/oauth/access_token").size() > accessAsked;
        }));
        EXPECT_TRUE(a->mDropbox->loginPending());
        break;
      case Until::LoginEnded:
        ASSERT_TRUE(stepUntil(*a->loop, [&] { return !a->mDropbox->loginPending(); }));
        a->loop->runFor(200);
        break;
    }
    if (c.leave == Leave::BackKey) {
      a->input->key("back", "down");
      // The back key acts on its release, and the return value says that the screen used it.
      EXPECT_TRUE(a->input->key("back", "up"));
    } else if (c.leave == Leave::Close) {
      ASSERT_TRUE(screen().topNavigationBarCloseButton);
      a->input->touch("began", 1, 64, 76);
      a->input->touch("ended", 1, 64, 76);
      EXPECT_FALSE(screen().topNavigationBar);
    }
    EXPECT_FALSE(a->webPopup->isOpen());
    EXPECT_FALSE(a->mDropbox->loginPending());
    // Expected even where the access token request had already failed: its page is still open
    // then, and leaving an open login page counts as cancelling.
    EXPECT_EQ(logHolds("Cloud login cancelled"), c.leave != Leave::Nothing);
    // Nothing that is still out, or comes later, signs the user in.
    EXPECT_EQ(a->net->activeCount(), 0u);
    a->loop->runFor(1000);
    EXPECT_FALSE(a->mDropbox->authorizeListener(
        {"urlRequest", cloud.url("/done/?oauth_token=") + CloudStandIn::kRequestToken, "other"}));
    a->loop->runFor(200);
    EXPECT_TRUE(a->g.mAccessToken.empty());
    EXPECT_TRUE(a->g.mAccessTokenSecret.empty());
    Box box = a->store->open(BoxKind::Protected, "loginBox");
    // The saved tokens are checked as well as those in memory, because a saved one would sign the
    // user in at the next start.
    EXPECT_EQ(box.retrieve("dropboxAccessToken"), Value(std::string()));
    EXPECT_EQ(box.retrieve("dropboxAccessTokenSecret"), Value(std::string()));
    EXPECT_TRUE(a->mGameNetwork->achievements().empty());
    // The account is asked for after a sign-in, so an unchanged count shows that none took place
    // unseen.
    EXPECT_EQ(cloud.requestsTo("/1/account/info").size(), accountAsked);
    EXPECT_FALSE(appState(*a)["myGames"]["signedIn"].get<bool>());
    EXPECT_TRUE(screen().myGamesInfoText);

    // The connect button answers again and the sign-in runs to its end.
    const auto asked = cloud.requestsTo("/1/oauth/request_token").size();
    cloud.clearFaults();
    pressConnect();
    // In the silent-page cases webUrl still points at the server that never answers, so the
    // sign-in cannot finish there; a pop-up that opens again is all that can be checked.
    if (!c.silentPage) {
      ASSERT_TRUE(stepUntil(*a->loop, [&] { return !a->g.mAccessToken.empty(); }));
      EXPECT_EQ(cloud.requestsTo("/1/oauth/request_token").size(), asked + 1);
    } else {
      ASSERT_TRUE(stepUntil(*a->loop, [&] { return a->webPopup->isOpen(); }));
    }
    // Ends the app before the next case changes the fault rules, so a page still loading here does
    // not run into that case.
    a.reset();
  }
  webUrl.clear();
}

TEST_F(MyGames, ClearGameDataRemovesOnlyThatGame) {
  ASSERT_TRUE(cloud.ok());
  boot();
  test::ScratchDir outside;
  const std::string keep = outside / "keep.txt";
  // Lies outside the app's folder and is the target of the link below: removing the game must take
  // the link and leave this file.
  test::writeBytes(keep, "keep");
  const std::string docs = documents();
  auto put = [&](const std::string& name, const std::string& bytes) {
    fs::create_directories(fs::path(docs + "/" + name).parent_path());
    test::writeBytes(docs + "/" + name, bytes);
  };
  // The game's box is found through its files: files.xml names project.xml, whose project name
  // "SpaceRun" gives "SpaceRunBox". The folder's name has a blank and would not lead there.
  put("Space Run/files.xml", "<files projectFileName=\"project.xml\"/>");
  put("Space Run/project.xml", "<project name=\"SpaceRun\"/>");
  put("Space Run/levels/a.png", "a");
  put("Other/files.xml", "<files projectFileName=\"project.xml\"/>");
  ASSERT_EQ(::symlink(keep.c_str(), (docs + "/Space Run/link").c_str()), 0);
  for (const char* box : {"SpaceRunBox", "OtherBox"}) {
    Box b = a->store->open(BoxKind::Game, box);
    b.store("score", 3.0);
    b.save();
  }
  // Makes sure that infoBox holds something, so the check at the end that it is not empty has a
  // meaning.
  saveInfoToDisk();

  // These names stand for the Documents folder itself, a folder above it or the root; "Space
  // Run/.." also leads back to Documents. None of them may remove anything.
  for (const char* bad : {"", ".", "..", "Space Run/..", "/"}) screen().clearGameData(bad);
  EXPECT_TRUE(fs::exists(docs + "/Space Run/files.xml"));

  screen().clearGameData("Space Run");
  EXPECT_FALSE(fs::exists(docs + "/Space Run"));
  EXPECT_TRUE(logHolds("levels/a.png removed"));
  EXPECT_TRUE(logHolds("link removed"));
  EXPECT_EQ(readFile(keep), "keep");
  EXPECT_TRUE(fs::exists(docs + "/Other/files.xml"));
  // The game's saved data goes with its folder, while the other game's score, the login and the
  // app's own info stay.
  EXPECT_TRUE(a->store->open(BoxKind::Game, "SpaceRunBox").keys().empty());
  EXPECT_EQ(a->store->open(BoxKind::Game, "OtherBox").retrieve("score"), Value(3.0));
  EXPECT_EQ(a->store->open(BoxKind::Protected, "loginBox").retrieve("dropboxAccessToken"),
            Value(std::string(CloudStandIn::kAccessToken)));
  EXPECT_FALSE(a->store->open(BoxKind::App, "infoBox").keys().empty());
  // A game never played here: nothing to remove, nothing fails.
  screen().clearGameData("Never Played");
}

// A file that cannot be deleted (immutable as root, in a read-only folder otherwise): put
// back as it was when the object goes, so the scratch folder can be removed.
class Undeletable {
 public:
  // Root may delete files in a read-only folder, so for root the file itself is made immutable.
  // Other users cannot set that flag, but they lose the right to delete when the folder is
  // read-only, because deleting a file changes its folder.
  explicit Undeletable(const std::string& file) : file_(file) {
    if (::geteuid() == 0) {
      const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      int flags = 0;
      // The present flags are read first, so setting the new one keeps the others. A file system
      // without such flags fails here and made_ stays false.
      if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        made_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
      }
      if (fd >= 0) ::close(fd);
      // The two ways are refused with different errors: EPERM for an immutable file, EACCES for a
      // folder without write permission.
      errno_ = EPERM;
    } else {
      folder_ = fs::path(file).parent_path().string();
      made_ = ::chmod(folder_.c_str(), 0555) == 0;
      errno_ = EACCES;
    }
  }
  ~Undeletable() {
    if (!made_) return;
    // An empty folder_ marks the immutable way, since only the other branch of the constructor
    // fills it.
    if (folder_.empty()) {
      const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
      int flags = 0;
      if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      }
      if (fd >= 0) ::close(fd);
    } else {
      ::chmod(folder_.c_str(), 0755);
    }
  }
  // The lock may fail without an error to the caller, so a test has to ask before it relies on it.
  bool made() const { return made_; }
  // What the system says when it refuses.
  std::string message() const { return std::strerror(errno_); }

 private:
  std::string file_, folder_;
  bool made_ = false;
  int errno_ = 0;
};

// Clear Game Data names the system's reason for a file that stays, and a row whose icon it
// removed before the icon was first drawn still shows that icon.
TEST_F(MyGames, ClearGameDataSaysWhyAFileStaysAndTheRowKeepsItsIcon) {
  ASSERT_TRUE(cloud.ok());
  putGames();
  boot("Android");
  // A red icon in the mirror, before the list is drawn.
  SurfaceHandle red(SDL_CreateRGBSurfaceWithFormat(0, 120, 120, 32, SDL_PIXELFORMAT_RGBA32));
  ASSERT_TRUE(red);
  SDL_FillRect(red.get(), nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
  std::string error;
  const std::string png = encodePng(red.get(), error);
  ASSERT_FALSE(png.empty()) << error;
  // slot.bin gets a folder of its own: for a normal user that folder is locked, and the icon one
  // level up can still be removed.
  fs::create_directories(documents() + "/Space Run/saves");
  test::writeBytes(documents() + "/Space Run/gameIcon.png", png);
  test::writeBytes(documents() + "/Space Run/saves/slot.bin", "s");
  enter();
  const std::size_t row = rowOf("Space Run");
  ASSERT_NE(row, 0u);
  {
    Undeletable locked(documents() + "/Space Run/saves/slot.bin");
    // The skip returns from the test, and the lock's destructor still puts the file back. The
    // block around it does the same before the drawing is checked.
    if (!locked.made()) GTEST_SKIP() << "no way to make a file undeletable here";
    screen().clearGameData("Space Run");
    EXPECT_TRUE(logHolds("gameIcon.png removed"));
    // The line must carry the system's own reason, which message() builds from the error expected
    // for the kind of lock in use.
    EXPECT_TRUE(logHolds("Error removing file: saves/slot.bin:" + locked.message()));
    EXPECT_FALSE(logHolds("it could not be removed"));
  }
  EXPECT_FALSE(fs::exists(documents() + "/Space Run/gameIcon.png"));
  // The first drawing: the row still shows the red icon it was made with.
  HeadlessRenderer out(*a->stage);
  ASSERT_TRUE(out.render());
  // Rows are 144 high, so row 3 starts 288 under the top of the list. The point 28 in from its
  // left and top edges lies on the icon.
  const int top = static_cast<int>(screen().tableView->top()) + static_cast<int>(row - 1) * 144;
  const SDL_Color c = out.pixel(28, top + 28);
  EXPECT_EQ(std::vector<int>({c.r, c.g, c.b}), std::vector<int>({255, 0, 0}));
  // The row area beside it has the browsers' background.
  const SDL_Color area = out.pixel(300, top + 130);
  EXPECT_EQ(std::vector<int>({area.r, area.g, area.b}), std::vector<int>({245, 246, 245}));
}

TEST_F(MyGames, TheListingsReportsAreInTheStatesPlatformLog) {
  ASSERT_TRUE(cloud.ok());
  putGames();
  boot();
  enter();
  // Held in the same key-sorted JSON type as the expected entry, so the search compares contents
  // and not the order of keys.
  const nlohmann::json log = appState(*a)["platformLog"];
  const nlohmann::json score = {
      {"call", "gameNetwork.setHighScore"},
      {"params",
       {{"localPlayerScore",
         {{"category", "com.kelvaro.vorstelsimulator.numberofgamesdeveloped"}, {"value", 5}}}}}};
  EXPECT_NE(std::find(log.begin(), log.end(), score), log.end()) << log;
  bool unlocked = false;
  for (const auto& entry : log)
    unlocked = unlocked || (entry["call"] == "gameNetwork.unlockAchievement" &&
                            entry.dump().find("indiegamedeveloper") != std::string::npos);
  EXPECT_TRUE(unlocked) << log;
}

TEST_F(MyGames, ReportsTheHighestAchievementReached) {
  ASSERT_TRUE(cloud.ok());
  boot();
  enter();
  // The counts lie on both sides of each limit: 9 and 10, 29 and 30. Only the highest achievement
  // is reported, so 30 entries unlock "aaagamestudio" and neither of the lower two.
  struct Case {
    int entries;
    const char* achievement;  // "" for none
  } cases[] = {{0, ""},
               {1, "indiegamedeveloper"},
               {9, "indiegamedeveloper"},
               {10, "gamestudio"},
               {29, "gamestudio"},
               {30, "aaagamestudio"}};
  for (const Case& c : cases) {
    nlohmann::json listing = {{"path", "/"}, {"is_dir", true}, {"bytes", 0}};
    listing["contents"] = nlohmann::json::array();
    for (int i = 0; i < c.entries; ++i)
      listing["contents"].push_back(
          {{"path", "/f" + std::to_string(i)}, {"is_dir", false}, {"bytes", 1}});
    cloud.setFaults({{{"match", "/1/metadata/sandbox"}, {"body", listing.dump()}}});
    // Calls pile up over the cases, so each case reads only those from this index on.
    const std::size_t before = a->mGameNetwork->calls().size();
    a->mAppManager->refreshScreen();
    ASSERT_TRUE(stepUntil(*a->loop, [&] { return a->net->activeCount() == 0; }));
    a->loop->runFor(50);
    std::vector<std::string> unlocked;
    std::optional<double> score;
    const auto& calls = a->mGameNetwork->calls();
    for (std::size_t i = before; i < calls.size(); ++i) {
      const auto& args = calls[i].args;
      if (args.value("command", "") == "setHighScore")
        score = args["params"]["localPlayerScore"]["value"].get<double>();
      if (args.value("command", "") == "unlockAchievement")
        unlocked.push_back(args["params"]["achievement"]["identifier"].get<std::string>());
    }
    // An optional without a value equals no number, so a score that was not sent fails here, even
    // in the case that expects 0.
    EXPECT_EQ(score, static_cast<double>(c.entries)) << c.entries;
    std::vector<std::string> want;
    // The first character of "" is its closing zero, so the case without an achievement expects an
    // empty list.
    if (*c.achievement)
      want.push_back(std::string("com.kelvaro.vorstelsimulator.") + c.achievement);
    EXPECT_EQ(unlocked, want) << c.entries;
    // Only files: a table with just the spacer row; nothing at all: the empty-listing text.
    EXPECT_EQ(screen().tableView != nullptr, c.entries > 0) << c.entries;
    if (screen().tableView) {
      // The files count for the score but make no rows; the one row is the spacer.
      EXPECT_EQ(screen().tableView->numRows(), 1u);
    }
  }
}

TEST_F(MyGames, OfflineEntryShowsTheAlertAndAsksNothing) {
  ASSERT_TRUE(cloud.ok());
  // Only the network test meets a port where nothing listens. The cloud itself would answer, so an
  // empty request list shows that the screen did not ask.
  probePort = loopback::unusedPort();
  boot();
  enter();
  ASSERT_TRUE(a->alerts->open());
  EXPECT_EQ(a->alerts->open()->title, "No internet connection!");
  EXPECT_EQ(a->alerts->open()->buttons, (std::vector<std::string>{"OK", "Disable Wi-Fi Only"}));
  EXPECT_FALSE(screen().tableView);
  EXPECT_FALSE(screen().myGamesInfoText);
  // The screen's own title is still drawn, so a failed network test leaves a screen that can be
  // used and not a blank one.
  EXPECT_TRUE(screen().myGamesText);
  EXPECT_TRUE(cloud.requestsTo("/1/").empty());
}

TEST_F(MyGames, ATapThatEndsADragDoesNothing) {
  ASSERT_TRUE(cloud.ok());
  // Twelve games, "Game 10" to "Game 21", give the list enough rows to scroll.
  for (int i = 0; i < 12; ++i) cloud.put("Game " + std::to_string(10 + i) + "/files.xml", "x");
  boot();
  enter();
  ASSERT_TRUE(screen().tableView);
  TableView& list = *screen().tableView;
  TouchEvent touch;
  touch.phase = "began";
  TableTouchEvent ev{list, touch};
  screen().tableViewListener(ev);
  list.scrollToY(-30);
  touch.phase = "moved";
  screen().tableViewListener(ev);
  EXPECT_TRUE(screen().isContentMoved);
  touch.phase = "ended";
  screen().tableViewListener(ev);
  // The release of a drag can also arrive as a tap on a row button, so both kinds of tap have to
  // be refused while isContentMoved is set.
  EXPECT_FALSE(screen().onRowButtonTap(1));
  EXPECT_FALSE(screen().onMoreButtonTap(1));
  // The mark outlives the release for a short time: it is still set after 20 and gone after 60 in
  // all. Taps work again after that, as the last line shows.
  a->loop->runFor(20);
  EXPECT_TRUE(screen().isContentMoved);
  a->loop->runFor(40);
  EXPECT_FALSE(screen().isContentMoved);
  EXPECT_TRUE(screen().onRowButtonTap(1));
}

TEST_F(MyGames, TabsLeaveRefreshOrOpenTheUserMenu) {
  ASSERT_TRUE(cloud.ok());
  putGames();
  boot("Android");
  enter();
  // Android: the tab bar at the top, the list under the header.
  EXPECT_EQ(screen().gameStoreButton->y(), 49);
  EXPECT_EQ(screen().tableView->top(), 98 + 20 + 80);
  // Takes the handler as a member pointer, so one helper can press and release each of the tabs.
  auto release = [&](const SpritePtr& tab, bool (ScreenSimulator::*handler)(TouchEvent&)) {
    TouchEvent t;
    t.target = tab;
    t.phase = "began";
    (screen().*handler)(t);
    t.phase = "ended";
    (screen().*handler)(t);
  };
  // Pressing the tab of the screen one is on refreshes it: the loading overlay comes up, and the
  // same three games return.
  release(screen().myGamesButton, &ScreenSimulator::myGamesButtonTouchHandler);
  EXPECT_TRUE(isLoadingShown());
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return !isLoadingShown(); }));
  EXPECT_EQ(screen().gameRowNames().size(), 3u);

  release(screen().userButton, &ScreenSimulator::userButtonTouchHandler);
  // The user menu opens over My Games and does not replace it, so the current screen keeps its
  // name.
  EXPECT_EQ(a->g.mCurrentScreenName, "Simulator");
  EXPECT_TRUE(a->mAppManager->screen<ScreenUser>().background);
  // The menu is closed by hand, so that the next tab is pressed with My Games alone on the stage.
  a->mAppManager->screen<ScreenUser>().screenOut();

  release(screen().gameStoreButton, &ScreenSimulator::gameStoreButtonTouchHandler);
  EXPECT_EQ(a->g.mCurrentScreenName, "Games");
  // Leaving through a tab runs the screen's removal; fields that were still set would point at
  // objects no longer shown.
  EXPECT_FALSE(screen().tableView);
  EXPECT_FALSE(screen().gameStoreButton);
}

TEST_F(MyGames, ShareOffersTheGamesLinkWithItsIcon) {
  ASSERT_TRUE(cloud.ok());
  putGames();
  boot();
  enter();
  const std::size_t row = rowOf("Space Run");
  EXPECT_TRUE(screen().onShareButtonTap(row));
  EXPECT_EQ(a->g.mSharedGameName, "Space Run");
  // The cloud has to give the link first, so the pop-up follows the tap only after that reply.
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return !a->popups->calls().empty(); }));
  auto shares = cloud.requestsTo("/1/shares/sandbox");
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(shares[0]["rawPath"], "/1/shares/sandbox/Space%20Run");
  const PopupCall& call = a->popups->calls().back();
  EXPECT_EQ(call.name, "activity");
  const std::string link = cloud.url("/s/Space%20Run");
  // The game was not downloaded, so its mirror holds no icon and the app's own picture is offered
  // instead. "Bouncer" gets an icon in its mirror below and is then offered with that one.
  EXPECT_EQ(call.lists.at("items"),
            (std::vector<std::string>{"image:" + a->resourcePath("ui/gameIcon.png"),
                                      "string:Download my new game from " + link +
                                          " and put it into your Dropbox/Apps/VorstelGames folder",
                                      "url:https://apps.example/vorstel"}));
  const auto& got = a->mGameNetwork->achievements();
  EXPECT_NE(std::find(got.begin(), got.end(), "com.kelvaro.vorstelsimulator.sharewithfriends"),
            got.end());

  // Two quick shares: two requests, each offered with its own game's icon.
  fs::create_directories(documents() + "/Bouncer");
  test::writeBytes(documents() + "/Bouncer/gameIcon.png", "png");
  const std::size_t before = a->popups->calls().size();
  EXPECT_TRUE(screen().onShareButtonTap(rowOf("Bouncer")));
  EXPECT_TRUE(screen().onShareButtonTap(rowOf("Space Run")));
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return a->popups->calls().size() == before + 2; }));
  EXPECT_EQ(cloud.requestsTo("/1/shares/sandbox").size(), 3u);
  std::vector<std::string> images;
  for (std::size_t i = before; i < a->popups->calls().size(); ++i)
    images.push_back(a->popups->calls()[i].lists.at("items").at(0));
  // The two replies may come in either order, so the picture is searched for and not expected at a
  // fixed place.
  EXPECT_NE(
      std::find(images.begin(), images.end(), "image:" + documents() + "/Bouncer/gameIcon.png"),
      images.end());

  // An error reply offers nothing; an unavailable pop-up gives its alert and no achievement.
  cloud.setFaults({{{"match", "/1/shares"}, {"status", 401}, {"body", R"({"error": "x"})"}}});
  EXPECT_TRUE(screen().onShareButtonTap(row));
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return a->net->activeCount() == 0; }));
  // Still the two calls of the quick shares: the error reply opened no pop-up.
  EXPECT_EQ(a->popups->calls().size(), before + 2);
  cloud.clearFaults();
  a->popups->setAvailable("activity", false);
  const std::size_t unlocks = a->mGameNetwork->calls().size();
  EXPECT_TRUE(screen().onShareButtonTap(row));
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return a->alerts->open() != nullptr; }));
  EXPECT_EQ(a->alerts->open()->title, "Cannot access the activity controller.");
  // An unchanged count of game network calls shows that no achievement was unlocked for a share
  // that could not be offered.
  EXPECT_EQ(a->mGameNetwork->calls().size(), unlocks);
}

TEST_F(MyGames, RequestPublishMailsTheLinkOrSaysThereIsNoMailAccount) {
  ASSERT_TRUE(cloud.ok());
  putGames();
  boot();
  enter();
  // Plays the part of an open menu: requestPublish() closes the menu when the link has come, and
  // this field shows whether it did.
  screen().nativeBackground = Group::create();
  a->g.mGameHolder->insert(screen().nativeBackground);
  screen().requestPublish("Space Run");
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return !a->popups->calls().empty(); }));
  const PopupCall& mail = a->popups->calls().back();
  EXPECT_EQ(mail.name, "mail");
  EXPECT_EQ(mail.lists.at("to"), std::vector<std::string>{"publish@example.org"});
  EXPECT_EQ(mail.options.at("subject"), "I have created a great game with Vorstel!");
  EXPECT_EQ(mail.options.at("body"),
            "It's time to publish! Please review my game from " + cloud.url("/s/Space%20Run") +
                " and if you like it, first publish on Vorstel Showcase, then AppStore and "
                "Google Play!");
  EXPECT_FALSE(screen().nativeBackground);
  const auto& got = a->mGameNetwork->achievements();
  EXPECT_NE(std::find(got.begin(), got.end(), "com.kelvaro.vorstelsimulator.requestpublish"),
            got.end());

  // The link request failing leaves the menu open and sends nothing.
  screen().nativeBackground = Group::create();
  cloud.setFaults({{{"match", "/1/shares"}, {"stall", true}}});
  // Shortens the wait for a silent server, so that the stalled request ends as a network failure
  // within the test.
  a->net->setStallSeconds(1);
  screen().requestPublish("Space Run");
  ASSERT_TRUE(stepUntil(
      *a->loop, [&] { return a->net->activeCount() == 0; }, 100000));
  EXPECT_TRUE(screen().nativeBackground);
  // The one call is the mail from the first part.
  EXPECT_EQ(a->popups->calls().size(), 1u);

  // No mail account: the alert, nothing unlocked, the menu closed.
  cloud.clearFaults();
  a->popups->setAvailable("mail", false);
  const std::size_t unlocks = a->mGameNetwork->calls().size();
  screen().requestPublish("Space Run");
  ASSERT_TRUE(stepUntil(*a->loop, [&] { return a->alerts->open() != nullptr; }));
  EXPECT_EQ(a->alerts->open()->title, "No registered e-mail account!");
  EXPECT_EQ(a->alerts->open()->buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(a->mGameNetwork->calls().size(), unlocks);
  // The menu closes although no mail could be written, because the link itself had come; the
  // failed link request above left it open.
  EXPECT_FALSE(screen().nativeBackground);
}

TEST_F(MyGames, MoreOpensTheMenuWhoseItemsAct) {
  ASSERT_TRUE(cloud.ok());
  putGames();
  // Runs on both platforms, as the menu's background differs between them while its items are the
  // same.
  for (const char* platform : {"iPhone OS", "Android"}) {
    boot(platform);
    enter();
    const std::size_t row = rowOf("Space Run");
    // The game is played once first, so that its files are on the device and Clear Game Data has
    // something to remove.
    ASSERT_TRUE(screen().onRowButtonTap(row));
    ASSERT_TRUE(stepUntil(*a->loop, [&] { return a->g.mCurrentScreenName == "SimulatorGame"; }));
    a->loop->runFor(300);
    gameRuntime().mGameManager->leaveGame();
    ASSERT_TRUE(stepUntil(*a->loop, [&] { return rowOf("Space Run") != 0; }));
    ASSERT_TRUE(fs::exists(documents() + "/Space Run/files.xml"));

    EXPECT_TRUE(screen().onMoreButtonTap(rowOf("Space Run")));
    ASSERT_TRUE(screen().nativeMenu);
    EXPECT_EQ(appState(*a)["myGames"]["menu"],
              nlohmann::json::array({"Request Publish", "Clear Game Data"}));
    EXPECT_DOUBLE_EQ(screen().nativeBackground->alpha(),
                     std::string(platform) == "Android" ? 0.01 : 0.15);
    a->loop->runFor(200);  // the sheet slides in

    // Clear Game Data on its release: the mirror goes and the menu closes.
    const Bounds b = screen().nativeClearGameDataButton->contentBounds();
    // The bounds were read after the slide, so the centre is where the button has come to rest and
    // not where it started.
    const double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    a->input->touch("began", 1, x, y);
    a->input->touch("ended", 1, x, y);
    EXPECT_FALSE(fs::exists(documents() + "/Space Run")) << platform;
    // The mirror is gone as soon as the touch ends, but the menu takes some turns of the loop to
    // close, so its fields are checked after this.
    a->loop->runFor(300);
    EXPECT_FALSE(screen().nativeMenu) << platform;
    EXPECT_FALSE(screen().nativeBackground) << platform;
    EXPECT_TRUE(appState(*a)["myGames"]["menu"].is_null());
  }
}

}  // namespace
}  // namespace vs
