#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/dialogs/WebPopup.h"
#include "platform/display/Stage.h"
#include "services/Dropbox.h"
#include "support/CloudStandIn.h"
#include "support/LoopbackHttp.h"

namespace vs {
namespace {

using loopback::CloudStandIn;
using loopback::readFile;
using loopback::stepUntil;
using Cloud = CloudStandIn;

// The login's headers start with this; a test appends the token and signature. Inside the quoted
// header value the signature's "&" stands bare, unlike in the query form below.
const std::string kHeaderStart =
    "OAuth oauth_version=\"1.0\", oauth_signature_method=\"PLAINTEXT\", "
    "oauth_consumer_key=\"testconsumerkey\", ";
// The same scheme as a query string, for the stored access pair. The signature is consumer secret,
// "&", token secret; its "&" is written %26, since a bare one would start a new pair.
const std::string kAuthQuery =
    "oauth_version=1.0&oauth_signature_method=PLAINTEXT&oauth_consumer_key=testconsumerkey&"
    "oauth_token=acctoken1234567&oauth_signature=testconsumersec%26accsecret123456";

// A screen that takes part in the login, recording what the client asks of it.
struct FakeRequester : DropboxRequester {
  // One list for all methods, so a test can check the order of calls as well as their number. The
  // events are kept apart in accounts, which tests also watch to know when accountListener has
  // run.
  std::vector<std::string> calls;
  std::vector<DropboxEvent> accounts;
  void addTopNavigationBar() override { calls.push_back("addTopNavigationBar"); }
  void clearWebPopUpElements() override { calls.push_back("clearWebPopUpElements"); }
  void accountListener(const DropboxEvent& e) override {
    calls.push_back("accountListener");
    accounts.push_back(e);
  }
  void requestRootMetadata() override { calls.push_back("requestRootMetadata"); }
  void removeConnectToDropboxButton() override { calls.push_back("removeConnectToDropboxButton"); }
};

// Owns the values the module reads and writes through refs(). Tests change them after make() and
// look for results here, so this object has to outlive the module.
struct Globals {
  std::string mAccessToken, mAccessTokenSecret, mAuthString, mUserName, mEMail, mDropboxID;
  std::string mDropboxRequestFrom = "simulator";
  std::string mConsumerKey = Cloud::kConsumerKey, mConsumerSecret = Cloud::kConsumerSecret;
  std::string mRoot = "sandbox";
  std::vector<std::uint64_t> mNetworkRequestIdList;
  DropboxGlobals refs() {
    // The braces fill by position, and ten of the eleven members are std::string, so two swapped
    // names would still compile and mix up the credentials.
    return {mAccessToken,         mAccessTokenSecret,  mAuthString,  mUserName,       mEMail,
            mDropboxID,           mDropboxRequestFrom, mConsumerKey, mConsumerSecret, mRoot,
            mNetworkRequestIdList};
  }
};

// Member order matters: members are destroyed in reverse, so dropbox, declared last, goes first
// while the net, popup, files and globals it refers to still exist.
struct DropboxFixture : ::testing::Test {
  Cloud cloud;
  test::ScratchDir data;
  std::unique_ptr<Loop> loop = Loop::makeVirtual();
  Log log;
  Stage stage{loop->clock(), log, 640, 1136};
  std::unique_ptr<Net> net;
  std::unique_ptr<WebPopup> popup;
  std::unique_ptr<Files> files;
  Globals g;
  FakeRequester simulator, user, howTo;
  std::string currentScreen = "Games";
  int saves = 0, notificationsCancelled = 0;
  std::vector<std::string> achievements;
  std::unique_ptr<dropboxModule> dropbox;

  DropboxFixture() {
    log.setSink(nullptr);
    // Capturing keeps the lines that logHolds() and expectNoSecretsInLog() search.
    log.setCapture(true);
    NetOptions n;
    n.pollWaitMs = 2;
    net = std::make_unique<Net>(*loop, log, n);
    WebPopupOptions w;
    w.pollWaitMs = 2;
    popup = std::make_unique<WebPopup>(*loop, log, stage.nativeLayer(), nullptr, w);
    files = std::make_unique<Files>(data.path(), data.path());
  }

  dropboxModule::Config config(bool android = false) {
    dropboxModule::Config c;
    c.apiUrl = c.contentUrl = c.webUrl = cloud.url("");
    c.callbackUrl = cloud.url("/done/");
    c.productWebSite = cloud.url("/");
    c.android = android;
    c.contentSize = [] { return std::pair<double, double>{640, 1136}; };
    c.saveLoginToDisk = [this] { ++saves; };
    c.cancelAllNotifications = [this] { ++notificationsCancelled; };
    c.unlockAchievement = [this](const std::string& name) { achievements.push_back(name); };
    // Maps the name in mDropboxRequestFrom to a screen. An unknown name gives nullptr, and the
    // "nobody" case expects such a login to call no screen.
    c.requester = [this](const std::string& from) -> DropboxRequester* {
      if (from == "simulator") return &simulator;
      if (from == "user") return &user;
      if (from == "howTo") return &howTo;
      return nullptr;
    };
    c.currentScreenName = [this] { return currentScreen; };
    return c;
  }

  // May be called again within a test. The new module is built before the old one is destroyed,
  // and g, net and popup carry over, so tests that loop reset by hand what the previous round left
  // behind.
  void make(dropboxModule::Config c) {
    dropbox = std::make_unique<dropboxModule>(
        dropboxModule::Services{*loop, *net, *popup, *files, log}, std::move(c), g.refs());
  }

  // The pair has to be in place before connect(), which starts a login when it finds none. The
  // returned query string is kept because getFile() takes it as an argument.
  void signedIn() {
    g.mAccessToken = Cloud::kAccessToken;
    g.mAccessTokenSecret = Cloud::kAccessSecret;
    g.mAuthString = dropbox->connect(g.mConsumerKey, g.mConsumerSecret, g.mRoot);
  }

  // Steps until a listener of ours has run.
  DropboxEvent await(const std::function<void(DropboxListener)>& start) {
    // The listener handed to start fills this local, and stepping the loop lets the reply arrive.
    // If the wait runs out, the EXPECT records the failure and the caller gets a default event
    // instead of reading an empty optional.
    std::optional<DropboxEvent> got;
    start([&](const DropboxEvent& e) { got = e; });
    EXPECT_TRUE(stepUntil(*loop, [&] { return got.has_value(); }));
    return got.value_or(DropboxEvent{});
  }

  bool logHolds(const std::string& needle) {
    for (const auto& line : log.captured())
      if (line.find(needle) != std::string::npos) return true;
    return false;
  }

  void expectNoSecretsInLog() {
    // Covers both halves of the request pair and the access pair, plus the consumer secret. A
    // match anywhere inside a captured line counts.
    for (const char* s : {Cloud::kAccessToken, Cloud::kAccessSecret, Cloud::kConsumerSecret,
                          Cloud::kRequestToken, Cloud::kRequestSecret})
      EXPECT_FALSE(logHolds(s)) << s;
  }
};

TEST_F(DropboxFixture, ConnectWithAStoredPairStartsNoLogin) {
  ASSERT_TRUE(cloud.ok());
  make(config());
  signedIn();
  EXPECT_EQ(g.mAuthString, kAuthQuery);
  // A login started by mistake would need loop time to reach the server; without this run the
  // empty request list below would prove nothing.
  loop->runFor(200);
  EXPECT_TRUE(cloud.requests().empty());
  EXPECT_FALSE(popup->isOpen());

  // An invalid root is refused and the previous one kept.
  dropbox->connect(g.mConsumerKey, g.mConsumerSecret, "elsewhere");
  EXPECT_EQ(dropbox->root(), "sandbox");
  EXPECT_TRUE(logHolds("Invalid 'root' value: must be 'dropbox' or 'sandbox'."));
}

TEST_F(DropboxFixture, LoginCompletesWithTheExactHeadersAndDispatches) {
  ASSERT_TRUE(cloud.ok());
  make(config());
  const std::string started = dropbox->connect(g.mConsumerKey, g.mConsumerSecret, g.mRoot);
  // connect() returns before the login has finished, so the token is still empty and the signature
  // stops after the encoded "&", with no token secret behind it.
  EXPECT_NE(started.find("&oauth_token=&oauth_signature=testconsumersec%26"), std::string::npos);
  // accountListener is the last of the four expected calls, so once it has run the earlier steps
  // of the login can be checked.
  ASSERT_TRUE(stepUntil(*loop, [&] { return !simulator.accounts.empty(); }));

  auto rt = cloud.requestsTo("/1/oauth/request_token");
  ASSERT_EQ(rt.size(), 1u);
  EXPECT_EQ(rt[0]["method"], "POST");
  EXPECT_EQ(rt[0]["contentType"], "text/plain");
  // No token exists at this first step, so there is no oauth_token member, yet the signature keeps
  // the "&" that separates the two secrets.
  EXPECT_EQ(rt[0]["authorization"], kHeaderStart + "oauth_signature=\"testconsumersec&\"");
  auto at = cloud.requestsTo("/1/oauth/access_token");
  ASSERT_EQ(at.size(), 1u);
  // The exchange is signed with the request pair from the first reply, not with the access pair it
  // is about to receive.
  EXPECT_EQ(at[0]["authorization"], kHeaderStart +
                                        "oauth_token=\"reqtoken1234567\", "
                                        "oauth_signature=\"testconsumersec&reqsecret123456\"");
  // The callback page was never loaded.
  EXPECT_TRUE(cloud.requestsTo("/done").empty());

  EXPECT_EQ(g.mAccessToken, Cloud::kAccessToken);
  EXPECT_EQ(g.mAccessTokenSecret, Cloud::kAccessSecret);
  EXPECT_EQ(g.mAuthString, kAuthQuery);
  // Only a lower bound: the login may save more than once, whereas the notifications must be
  // cancelled exactly once.
  EXPECT_GE(saves, 1);
  EXPECT_EQ(notificationsCancelled, 1);
  EXPECT_EQ(achievements, std::vector<std::string>{"connectdropbox"});
  EXPECT_EQ(simulator.calls,
            (std::vector<std::string>{"addTopNavigationBar", "clearWebPopUpElements",
                                      "requestRootMetadata", "accountListener"}));
  EXPECT_FALSE(simulator.accounts[0].isError);
  // Off Android the pop-up leaves 108 units at the top, where the navigation bar goes, and takes
  // the rest of the content height: 1136 - 108 = 1028.
  EXPECT_EQ(popup->frame().y, 108);
  EXPECT_EQ(popup->frame().height, 1136 - 108);
  auto info = cloud.requestsTo("/1/account/info");
  ASSERT_EQ(info.size(), 1u);
  // The account request already carries the new access pair, so the credentials were replaced
  // before the dispatch.
  EXPECT_EQ(info[0]["query"], kAuthQuery);
  EXPECT_FALSE(dropbox->loginUnderWay());
  expectNoSecretsInLog();
}

TEST_F(DropboxFixture, DispatchFollowsWhoAskedForTheLogin) {
  ASSERT_TRUE(cloud.ok());
  // Each row gives the asking screen, the platform and the current screen, then the calls each
  // screen should see. In the first row the simulator screen did not ask but is current, and still
  // gets requestRootMetadata. The Android rows have no addTopNavigationBar.
  struct Case {
    std::string from;
    bool android;
    std::string current;
    std::vector<std::string> simulator, user, howTo;
  } cases[] = {
      {"user",
       true,
       "Simulator",
       {"requestRootMetadata"},
       {"clearWebPopUpElements", "accountListener"},
       {}},
      {"user",
       false,
       "Games",
       {},
       {"addTopNavigationBar", "clearWebPopUpElements", "accountListener"},
       {}},
      {"howTo",
       true,
       "HowTo",
       {},
       {},
       {"removeConnectToDropboxButton", "clearWebPopUpElements", "accountListener"}},
      {"nobody", false, "Games", {}, {}, {}},
  };
  for (const Case& c : cases) {
    simulator.calls.clear(), user.calls.clear(), howTo.calls.clear();
    // With the pair from the previous row still stored, connect() would start no login and the
    // waits below would run out.
    g.mAccessToken.clear(), g.mAccessTokenSecret.clear();
    g.mDropboxRequestFrom = c.from;
    currentScreen = c.current;
    make(config(c.android));
    // Cleared after make() and before connect(), so the wait below can only be ended by this row's
    // login.
    achievements.clear();
    dropbox->connect(g.mConsumerKey, g.mConsumerSecret, g.mRoot);
    // The achievement comes even for "nobody", where no screen is called, so it serves as the
    // common signal. The second wait lets the account request finish, because accountListener may
    // come after the achievement.
    ASSERT_TRUE(stepUntil(*loop, [&] { return !achievements.empty(); })) << c.from;
    ASSERT_TRUE(stepUntil(*loop, [&] { return net->activeCount() == 0; })) << c.from;
    EXPECT_EQ(simulator.calls, c.simulator) << c.from;
    EXPECT_EQ(user.calls, c.user) << c.from;
    EXPECT_EQ(howTo.calls, c.howTo) << c.from;
    if (c.android) {
      EXPECT_EQ(popup->frame().y, 0) << c.from;
      EXPECT_EQ(popup->frame().height, 1136) << c.from;
    }
    // Closes this row's pop-up so that the next login starts without one.
    popup->cancelWebPopup();
  }
}

TEST_F(DropboxFixture, OnlyTheTrueReturnCompletesTheLogin) {
  ASSERT_TRUE(cloud.ok());
  // The user allows access, but the page does not go on to the return by itself.
  cloud.setFaults({{{"match", "/1/oauth/allow"}, {"status", 200}, {"body", "Allowed"}}});
  make(config());
  // Before any login, even the right address and token are ignored.
  EXPECT_FALSE(dropbox->authorizeListener(
      {"urlRequest", cloud.url("/done/?oauth_token=") + Cloud::kRequestToken, "other"}));
  dropbox->connect(g.mConsumerKey, g.mConsumerSecret, g.mRoot);
  // The allow page answers with plain text instead of a redirect, so the pop-up rests at Loaded
  // with the login pending and the test can hand in return addresses itself.
  ASSERT_TRUE(stepUntil(*loop, [&] { return popup->state() == WebPopup::State::Loaded; }));
  ASSERT_TRUE(dropbox->loginUnderWay());

  const std::string good = "/done/?uid=1&oauth_token=" + std::string(Cloud::kRequestToken);
  std::string otherPort = cloud.url(good);
  otherPort.replace(otherPort.find("127.0.0.1:") + 10, 1, "9");
  // loads is the expected result of authorizeListener: true lets the pop-up go on to the address,
  // false holds it back. The callback address with a wrong, empty or doubled token is held back
  // without completing anything.
  struct Case {
    std::string url;
    bool loads;
  } forged[] = {
      {otherPort, true},
      {cloud.url("/done/x?oauth_token=") + Cloud::kRequestToken, true},
      {cloud.url("/done/?oauth_token=forged"), false},
      {cloud.url("/done/?oauth_token="), false},
      {cloud.url("/done/?oauth_token=") + Cloud::kRequestToken + "&oauth_token=forged", false},
      {"https" + cloud.url(good).substr(4), true},
      {cloud.url("/elsewhere?oauth_callback=x&oauth_token=") + Cloud::kRequestToken, true},
  };
  // All rows run against the same pending login. If one of them used up the request token, the
  // true return further down could no longer complete.
  for (const Case& c : forged) {
    // Another port, path or scheme is just a page; at the callback address it never loads.
    EXPECT_EQ(dropbox->authorizeListener({"urlRequest", c.url, "other"}), c.loads) << c.url;
  }
  // Gives a wrongly started token exchange time to show up at the server before its absence is
  // checked.
  loop->runFor(200);
  EXPECT_TRUE(cloud.requestsTo("/1/oauth/access_token").empty());
  EXPECT_TRUE(dropbox->loginUnderWay());

  // The true return gives false as well, since the page is not to be loaded. Only the access_token
  // request and the dispatch tell it apart from a held-back forgery.
  EXPECT_FALSE(dropbox->authorizeListener({"urlRequest", cloud.url(good), "other"}));
  ASSERT_TRUE(stepUntil(*loop, [&] { return !simulator.accounts.empty(); }));
  EXPECT_EQ(cloud.requestsTo("/1/oauth/access_token").size(), 1u);
  // A second return of the same token starts nothing more.
  EXPECT_FALSE(dropbox->authorizeListener({"urlRequest", cloud.url(good), "other"}));
  loop->runFor(200);
  EXPECT_EQ(cloud.requestsTo("/1/oauth/access_token").size(), 1u);
}

TEST_F(DropboxFixture, FailedTokenRepliesStoreNothing) {
  ASSERT_TRUE(cloud.ok());
  // popupOpens follows from the failing step: without a usable request token there is no page to
  // show, while a failed access_token reply comes after the pop-up has opened and leaves it open.
  struct Case {
    nlohmann::json fault;
    bool popupOpens;
  } cases[] = {
      {{{"match", "/1/oauth/request_token"}, {"status", 500}}, false},
      {{{"match", "/1/oauth/request_token"}, {"body", "oauth_token=only"}}, false},
      {{{"match", "/1/oauth/request_token"}, {"truncate", true}}, false},
      {{{"match", "/1/oauth/access_token"}, {"status", 401}}, true},
      {{{"match", "/1/oauth/access_token"}, {"body", "<html>oauth_token=</html>"}}, true},
  };
  for (const Case& c : cases) {
    // The access_token rows leave their pop-up open, which would otherwise be mistaken for one
    // opened by the next row.
    popup->cancelWebPopup();
    simulator.calls.clear();
    // json::array makes the one-element list explicit; with bare braces around a single json
    // value, some compilers copy the value instead of wrapping it.
    cloud.setFaults(nlohmann::json::array({c.fault}));
    make(config());
    dropbox->connect(g.mConsumerKey, g.mConsumerSecret, g.mRoot);
    // A failed login gives no event to wait for, so the test runs for a fixed time and then checks
    // that nothing was stored or dispatched.
    loop->runFor(600);
    EXPECT_TRUE(g.mAccessToken.empty()) << c.fault;
    EXPECT_TRUE(achievements.empty()) << c.fault;
    EXPECT_EQ(popup->isOpen(), c.popupOpens) << c.fault;
    // No dispatch: at most the close bar that came with the pop-up.
    EXPECT_EQ(simulator.calls.size(), c.popupOpens ? 1u : 0u) << c.fault;
  }
  expectNoSecretsInLog();
}

TEST_F(DropboxFixture, RequestsEscapeNamesAndReportErrorRepliesAsReplies) {
  ASSERT_TRUE(cloud.ok());
  cloud.put("Space Run/files.xml", "<files/>");
  make(config());
  signedIn();
  DropboxEvent meta = await([&](DropboxListener l) { dropbox->getMeta("Space Run", l); });
  EXPECT_FALSE(meta.isError);
  EXPECT_EQ(parseMeta(meta.response, meta.status).path, "/Space Run");
  DropboxEvent root = await([&](DropboxListener l) { dropbox->getMeta("", l); });
  // The root has one child, the folder "Space Run", which exists because a file was put below it.
  EXPECT_EQ(parseMeta(root.response, root.status).content.size(), 1u);
  DropboxEvent share = await([&](DropboxListener l) { dropbox->shareFile("Space Run", l); });
  EXPECT_TRUE(readShareLink(share.response, share.status));
  auto m = cloud.requestsTo("/1/metadata/sandbox");
  ASSERT_EQ(m.size(), 2u);
  // rawPath is the path before decoding, so it shows that a space goes out as %20. The empty name
  // asks for the root and leaves just the trailing slash.
  EXPECT_EQ(m[0]["rawPath"], "/1/metadata/sandbox/Space%20Run");
  EXPECT_EQ(m[0]["query"], kAuthQuery);
  EXPECT_EQ(m[1]["rawPath"], "/1/metadata/sandbox/");
  EXPECT_EQ(cloud.requestsTo("/1/shares/sandbox")[0]["rawPath"], "/1/shares/sandbox/Space%20Run");

  // A refused token is an error reply, not a network failure.
  g.mAccessToken = "stale";
  // The credentials are rebuilt from the changed token. Both halves are still filled, so this
  // counts as a stored pair and starts no login.
  dropbox->connect(g.mConsumerKey, g.mConsumerSecret, g.mRoot);
  DropboxEvent denied = await([&](DropboxListener l) { dropbox->getMeta("", l); });
  // isError is for requests that got no HTTP reply or were never sent. A 401 arrives as an
  // ordinary event, so callers have to pass status on to the parser, which then yields no path.
  EXPECT_FALSE(denied.isError);
  EXPECT_EQ(denied.status, 401);
  EXPECT_FALSE(parseMeta(denied.response, denied.status).path);

  // Names that are not plain make no request at all.
  const size_t before = cloud.requests().size();
  for (const char* bad : {"..", "a/../..", "/", "a\\b", "."}) {
    // A refused name still reaches the listener, with isError set, so a caller that waits for an
    // answer is not left hanging.
    DropboxEvent e = await([&](DropboxListener l) { dropbox->getMeta(bad, l); });
    EXPECT_TRUE(e.isError) << bad;
  }
  EXPECT_EQ(cloud.requests().size(), before);
  expectNoSecretsInLog();
}

TEST_F(DropboxFixture, PlainHttpOnlyOnLoopback) {
  auto c = config();
  // Plain http to a host that is not loopback is refused before anything is sent: getAccount()
  // reports an error event, and getFile() returns 0 instead of a request id.
  c.apiUrl = c.contentUrl = "http://cloud.example";
  make(std::move(c));
  signedIn();
  DropboxEvent e = await([&](DropboxListener l) { dropbox->getAccount(l); });
  EXPECT_TRUE(e.isError);
  EXPECT_EQ(dropbox->getFile({}, "A/", "b", "A/", g.mAuthString), 0u);
  EXPECT_TRUE(isAllowedCloudBase("https://cloud.example"));
  EXPECT_TRUE(isAllowedCloudBase("http://127.0.0.1:8000"));
  EXPECT_TRUE(isAllowedCloudBase("http://localhost"));
  // The whole host has to match; this one merely begins with the loopback address and is a
  // different host.
  EXPECT_FALSE(isAllowedCloudBase("http://127.0.0.1.cloud.example"));
  EXPECT_FALSE(isAllowedCloudBase("ftp://127.0.0.1"));
  EXPECT_FALSE(isAllowedCloudBase(""));
}

TEST_F(DropboxFixture, DownloadsSaveUnderPlainNamesAndReportToTheLatestDelegate) {
  ASSERT_TRUE(cloud.ok());
  const std::string big(200000, 'x');
  cloud.put("Space Run/level one.xml", big);
  cloud.put("Space Run/icon.png", "png");
  make(config());
  signedIn();
  // The target folder is created by the test before the downloads that save into it.
  ASSERT_TRUE(files->makeDirectory("Space Run", BaseDir::Documents));
  int firstCalls = 0;
  std::vector<std::optional<SavedFile>> second;
  DownloadDelegate a{[&](const std::optional<SavedFile>&) { ++firstCalls; }};
  DownloadDelegate b{[&](const std::optional<SavedFile>& f) { second.push_back(f); }};
  // Both downloads start without a loop step between them, so the second call replaces delegate a
  // by b before any result arrives. Both files are then reported to b, and firstCalls stays 0.
  RequestId id1 = dropbox->getFile(a, "Space Run/", "level one.xml", "Space Run/", g.mAuthString);
  RequestId id2 = dropbox->getFile(b, "Space Run/", "icon.png", "Space Run/", g.mAuthString);
  // A share request leaves the delegate as it is.
  dropbox->shareFile("Space Run", [](const DropboxEvent&) {});
  ASSERT_NE(id1, 0u);
  ASSERT_NE(id2, 0u);
  // getFile() appends each id it returns, in call order.
  EXPECT_EQ(g.mNetworkRequestIdList, (std::vector<std::uint64_t>{id1, id2}));
  // A delegate may also be called with an empty optional, so only calls that carry a file count
  // towards the two.
  auto complete = [&] {
    int n = 0;
    for (auto& f : second) n += f.has_value();
    return n == 2;
  };
  ASSERT_TRUE(stepUntil(*loop, complete));
  EXPECT_EQ(firstCalls, 0);
  const std::string docs = files->directory(BaseDir::Documents);
  EXPECT_EQ(readFile(docs + "/Space Run/level one.xml"), big);
  EXPECT_EQ(readFile(docs + "/Space Run/icon.png"), "png");
  bool sawLevel = false;
  // Either file may finish first, so the entry is looked up by name. The filename includes the
  // local folder, and the base directory is given separately.
  for (auto& f : second)
    if (f && f->filename == "Space Run/level one.xml")
      sawLevel = f->baseDirectory == BaseDir::Documents;
  EXPECT_TRUE(sawLevel);
  auto wire = cloud.requestsTo("/1/files/sandbox");
  ASSERT_EQ(wire.size(), 2u);
  // The two downloads run at once, so the server may see them in either order.
  std::set<std::string> paths;
  for (const auto& request : wire) {
    paths.insert(request["rawPath"].get<std::string>());
    EXPECT_EQ(request["query"], kAuthQuery);
  }
  EXPECT_EQ(paths, (std::set<std::string>{"/1/files/sandbox/Space%20Run/level%20one.xml",
                                          "/1/files/sandbox/Space%20Run/icon.png"}));
  // Finished downloads stay in the list until cancelDownloads() empties it.
  EXPECT_EQ(g.mNetworkRequestIdList.size(), 2u);
  expectNoSecretsInLog();
}

TEST_F(DropboxFixture, FailedDownloadsLeaveNoFileAndReachNoDelegate) {
  ASSERT_TRUE(cloud.ok());
  cloud.put("G/cut.bin", std::string(5000, 'c'));
  cloud.put("G/missing-later.bin", "m");
  cloud.setFaults({{{"match", "cut.bin"}, {"truncate", true}},
                   {{"match", "missing-later.bin"}, {"status", 404}}});
  make(config());
  signedIn();
  ASSERT_TRUE(files->makeDirectory("G", BaseDir::Documents));
  int completed = 0;
  // Adds 1 only when a saved file is passed; a call with an empty optional leaves the count at 0.
  DownloadDelegate d{[&](const std::optional<SavedFile>& f) { completed += f.has_value(); }};
  dropbox->getFile(d, "G/", "cut.bin", "G/", g.mAuthString);
  dropbox->getFile(d, "G/", "missing-later.bin", "G/", g.mAuthString);
  // No success will arrive to wait for, so the test waits until Net has no request left.
  ASSERT_TRUE(stepUntil(*loop, [&] { return net->activeCount() == 0; }));
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(logHolds("Network error!"));
  // Neither a half file nor a temporary one is left.
  EXPECT_TRUE(std::filesystem::is_empty(files->directory(BaseDir::Documents) + "/G"));
}

TEST_F(DropboxFixture, DownloadNamesMustBePlain) {
  ASSERT_TRUE(cloud.ok());
  make(config());
  signedIn();
  // Each row spoils one rule. The file must be a single name, not empty, without a slash and not
  // "..". The folders need their closing slash, so "G" fails, and must not climb up, be absolute
  // or, for the local one, go two levels deep as in "a/b/".
  struct Case {
    const char *remote, *file, *local;
  } cases[] = {
      {"G/", "..", "G/"},  {"G/", "a/b", "G/"},  {"G/", "", "G/"},
      {"../", "x", "../"}, {"G/", "x", "../"},   {"G/../", "x", "G/"},
      {"G", "x", "G/"},    {"G/", "x", "/etc/"}, {"G/", "x", "a/b/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dropbox->getFile({}, c.remote, c.file, c.local, g.mAuthString), 0u)
        << c.remote << c.file << c.local;
  // Time for a stray request to surface; a refused call must also leave the id list untouched.
  loop->runFor(100);
  EXPECT_TRUE(cloud.requests().empty());
  EXPECT_TRUE(g.mNetworkRequestIdList.empty());
}

TEST_F(DropboxFixture, AccountReplyStoresAndSendsTheWelcomeMailOnce) {
  ASSERT_TRUE(cloud.ok());
  make(config());
  signedIn();
  DropboxEvent info = await([&](DropboxListener l) { dropbox->getAccount(l); });
  // getAccount() only fetches. Handing the reply to parseAccount() is what fills the globals,
  // saves them and sends the mail.
  dropbox->parseAccount(info.response, info.status);
  EXPECT_EQ(g.mUserName, "Ada Lovelace");
  EXPECT_EQ(g.mEMail, "ada+games@example.org");
  EXPECT_EQ(g.mDropboxID, "12345678901234567");
  EXPECT_GE(saves, 1);
  // The mail request has no listener, so its log line is the signal to wait for.
  ASSERT_TRUE(stepUntil(*loop, [&] { return logHolds("Welcome mail: sent"); }));
  auto mail = cloud.requestsTo("/vorstelWelcomeMail/downloadMail.php");
  ASSERT_EQ(mail.size(), 1u);
  // "+" and "@" are percent-encoded, since a bare "+" in a query is commonly read as a space. Only
  // the first word of the display name is sent.
  EXPECT_EQ(mail[0]["query"], "email=ada%2Bgames%40example.org&userName=Ada");

  // The same account again must not send a second mail, and the 401 reply after it must neither
  // send one nor clear the stored name.
  dropbox->parseAccount(info.response, info.status);
  dropbox->parseAccount(R"({"error": "Unauthorized"})", 401);
  loop->runFor(300);
  EXPECT_EQ(cloud.requestsTo("/vorstelWelcomeMail").size(), 1u);
  EXPECT_EQ(g.mUserName, "Ada Lovelace");
  // The mail address is personal: it never reaches the console.
  EXPECT_FALSE(logHolds("ada"));
}

TEST_F(DropboxFixture, CredentialsArePercentEncodedPerOAuth) {
  g.mConsumerKey = "key one";
  g.mConsumerSecret = "s+c&t";
  make(config());
  // Set after make(), yet used by connect(), because the module reads the fixture's strings by
  // reference.
  g.mAccessToken = "t/1";
  g.mAccessTokenSecret = "a=b";
  // Traced: "s+c&t" becomes s%2Bc%26t and "a=b" becomes a%3Db. They are joined by "&" and encoded
  // again, so each % turns into %25 and the joining "&" into %26.
  const std::string q = dropbox->connect(g.mConsumerKey, g.mConsumerSecret, g.mRoot);
  // The signature is encode(secret) & encode(token secret), itself encoded as a query value.
  EXPECT_EQ(q,
            "oauth_version=1.0&oauth_signature_method=PLAINTEXT&oauth_consumer_key=key%20one&"
            "oauth_token=t%2F1&oauth_signature=s%252Bc%2526t%26a%253Db");
  // The header encodes each secret once and leaves the joining "&" bare: s%2Bc%26t, "&", x%26y. A
  // second encoding here would break the signature.
  EXPECT_EQ(dropbox->authHeader("r t", "x&y", true),
            "OAuth oauth_version=\"1.0\", oauth_signature_method=\"PLAINTEXT\", "
            "oauth_consumer_key=\"key%20one\", oauth_token=\"r%20t\", "
            "oauth_signature=\"s%2Bc%26t&x%26y\"");
}

// The cloud over https: its certificate is checked against the CA file the settings give.
TEST(DropboxTls, TheCloudsCertificateIsVerified) {
  test::ScratchDir certs;
  // Without a certificate there is no https server to test against, so the test is skipped rather
  // than failed.
  if (!loopback::makeLoopbackCertificate(certs.path())) GTEST_SKIP() << "no openssl";
  Cloud cloud({"--cert", certs / "cert.pem", "--key", certs / "key.pem"});
  ASSERT_TRUE(cloud.ok());
  ASSERT_EQ(cloud.url("").rfind("https://", 0), 0u);
  // The same server is tried twice, and only the first pass names its certificate as the CA file.
  // The second pass must fail, which shows that the first succeeded through the check and not for
  // lack of one.
  for (bool trusted : {true, false}) {
    auto loop = Loop::makeVirtual();
    Log log;
    log.setSink(nullptr);
    NetOptions n;
    n.pollWaitMs = 2;
    if (trusted) n.caFile = certs / "cert.pem";
    Net net(*loop, log, n);
    WebPopup popup(*loop, log, nullptr, nullptr);
    test::ScratchDir data;
    Files files(data.path(), data.path());
    // The module refers to these strings and to ids, so they are declared before it and outlive it
    // in each pass. The filled token pair keeps connect() from starting a login.
    std::string at = Cloud::kAccessToken, as = Cloud::kAccessSecret, auth, name, mail, id;
    std::string from, key = Cloud::kConsumerKey, secret = Cloud::kConsumerSecret, root = "sandbox";
    std::vector<std::uint64_t> ids;
    dropboxModule::Config c;
    c.apiUrl = c.contentUrl = c.webUrl = cloud.url("");
    dropboxModule dropbox({*loop, net, popup, files, log}, c,
                          {at, as, auth, name, mail, id, from, key, secret, root, ids});
    dropbox.connect(key, secret, root);
    std::optional<DropboxEvent> got;
    dropbox.getAccount([&](const DropboxEvent& e) { got = e; });
    ASSERT_TRUE(stepUntil(*loop, [&] { return got.has_value(); }));
    EXPECT_EQ(got->isError, !trusted);
    // When the certificate is refused no HTTP reply exists, so the status stays 0.
    EXPECT_EQ(got->status, trusted ? 200 : 0);
  }
}

}  // namespace
}  // namespace vs
