/*
 * Checks a web pop-up that asks a listener about each URL before fetching it. A fixture runs the
 * pop-up on a virtual loop, while local test servers provide the pages, redirects and stalls. Each
 * test shows a URL, steps the loop until the pop-up reaches a resting state, and then compares the
 * questions asked, the visits and the requests the server saw. Closing, replacing and stopping
 * from inside the listener are covered, and so is keeping secrets from URLs out of the log.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/dialogs/WebPopup.h"
#include "platform/display/Stage.h"
#include "platform/net/Net.h"
#include "platform/net/Url.h"
#include "support/CloudStandIn.h"
#include "support/LoopbackHttp.h"

namespace vs {
namespace {

using loopback::CloudStandIn;
using loopback::stepUntil;

// A pop-up on a virtual loop, drawn into a stage's native layer.
struct PopupFixture : ::testing::Test {
  std::unique_ptr<Loop> loop = Loop::makeVirtual();
  Log log;
  Stage stage{loop->clock(), log, 640, 1136};
  WebPopupOptions options() {
    WebPopupOptions o;
    o.pollWaitMs = 2;
    return o;
  }
  // Declared last, so it is destroyed before the loop, log and stage it refers to. options() can
  // be called this early because it uses no members.
  WebPopup popup{*loop, log, stage.nativeLayer(), stage.sharedFonts(), options()};

  PopupFixture() {
    // Lines go to no sink but are kept in memory, where the tests search them for text that must
    // or must not appear.
    log.setSink(nullptr);
    log.setCapture(true);
  }
  // True in each state other than Asking and Loading, so also for Stopped, Failed and Closed. A
  // test that waits for it still has to check which one was reached.
  bool settled() {
    auto s = popup.state();
    return s != WebPopup::State::Asking && s != WebPopup::State::Loading;
  }
};

// The stand-in only shows its sign-in page for a request token it issued.
void issueRequestToken(Loop& loop, Log& log, const CloudStandIn& cloud) {
  NetOptions o;
  o.pollWaitMs = 2;
  Net net(loop, log, o);
  // The callback writes to this local by reference, so the function has to wait for the answer
  // before it returns.
  bool done = false;
  RequestParams p;
  // With PLAINTEXT the signature is the consumer secret, "&" and the token secret. The last part
  // is empty because no token exists yet.
  p.headers = {{"Authorization",
                std::string("OAuth oauth_version=\"1.0\", oauth_signature_method=\"PLAINTEXT\", "
                            "oauth_consumer_key=\"") +
                    CloudStandIn::kConsumerKey + "\", oauth_signature=\"" +
                    CloudStandIn::kConsumerSecret + "&\""}};
  net.request("POST", cloud.url("/1/oauth/request_token"), p, [&](const NetEvent& ev) {
    EXPECT_FALSE(ev.isError) << ev.errorText;
    done = true;
  });
  ASSERT_TRUE(stepUntil(loop, [&] { return done; }));
}

TEST_F(PopupFixture, AsksBeforeEveryUrlAndNeverLoadsAStoppedOne) {
  CloudStandIn cloud;
  ASSERT_TRUE(cloud.ok());
  issueRequestToken(*loop, log, cloud);
  const std::string callback = cloud.url("/done");
  // The callback is itself a URL, so it is escaped to travel as one parameter value without its
  // own separators being read as part of the outer address.
  const std::string start = cloud.url("/1/oauth/authorize?oauth_token=") +
                            CloudStandIn::kRequestToken + "&oauth_callback=" + urlEscape(callback);
  std::vector<WebPopupRequest> asked;
  popup.showWebPopup(0, 108, 640, 1028, start, [&](const WebPopupRequest& r) {
    asked.push_back(r);
    // rfind with position 0 tests for a prefix. Returning false for an address that starts with
    // the callback stops the pop-up there, and true lets the fetch go on.
    return r.url.rfind(callback, 0) != 0;
  });
  // The listener is never called from inside showWebPopup.
  EXPECT_TRUE(asked.empty());
  ASSERT_TRUE(stepUntil(*loop, [&] { return settled(); }));

  // The start address is asked as "link" and the redirect to the allow page as "other". The third
  // question is the redirect to the callback, which the listener refuses. It is still listed among
  // the visits, but as not loaded.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].url, start);
  EXPECT_EQ(asked[0].type, "link");
  EXPECT_NE(asked[1].url.find("/1/oauth/allow?"), std::string::npos);
  EXPECT_EQ(asked[1].type, "other");
  EXPECT_EQ(asked[2].url.rfind(callback + "?", 0), 0u);
  EXPECT_NE(asked[2].url.find(std::string("oauth_token=") + CloudStandIn::kRequestToken),
            std::string::npos);
  EXPECT_EQ(popup.state(), WebPopup::State::Stopped);
  EXPECT_TRUE(popup.isOpen());
  // Stopping leaves the pop-up open, and the host it reports is the bare server address without
  // path or query, so the token is not in it.
  EXPECT_EQ(popup.host(), cloud.url(""));
  ASSERT_EQ(popup.visits().size(), 3u);
  EXPECT_FALSE(popup.visits()[2].loaded);
  // The stopped URL never reached the server; the other two did.
  EXPECT_TRUE(cloud.requestsTo("/done").empty());
  EXPECT_EQ(cloud.requestsTo("/1/oauth/authorize").size(), 1u);
  EXPECT_EQ(cloud.requestsTo("/1/oauth/allow").size(), 1u);
  // Nothing of the URLs (they carry the token) reached the console.
  for (const auto& line : log.captured())
    EXPECT_EQ(line.find(CloudStandIn::kRequestToken), std::string::npos) << line;
}

TEST_F(PopupFixture, RedirectsOnlyToWebAddresses) {
  loopback::LoopbackHttp server("http_faults.py");
  ASSERT_TRUE(server.ok());
  int asked = 0;
  popup.showWebPopup(0, 0, 640, 1136, server.url("/redirect?to=file:///etc/passwd&t=secret"),
                     [&](const WebPopupRequest&) {
                       ++asked;
                       return true;
                     });
  ASSERT_TRUE(stepUntil(*loop, [&] { return settled(); }));
  EXPECT_EQ(popup.state(), WebPopup::State::Failed);
  // The listener is asked about the given address and the redirect target and agrees to both. The
  // state is Failed all the same, so a listener's consent does not open a file address.
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(log.contains("not loaded"));
  EXPECT_FALSE(log.contains("secret"));
}

TEST_F(PopupFixture, ClosingDropsTheFetchAndTheListener) {
  CloudStandIn cloud;
  ASSERT_TRUE(cloud.ok());
  // A stalled answer keeps the pop-up in Loading, which gives the test a fetch to cancel midway.
  cloud.setFaults({{{"match", "/slow"}, {"stall", true}}});
  int asked = 0;
  popup.showWebPopup(0, 108, 640, 1028, cloud.url("/slow"), [&](const WebPopupRequest&) {
    ++asked;
    return true;
  });
  ASSERT_TRUE(stepUntil(*loop, [&] { return popup.state() == WebPopup::State::Loading; }));
  EXPECT_EQ(stage.nativeLayer()->numChildren(), 1u);
  popup.cancelWebPopup();
  EXPECT_FALSE(popup.isOpen());
  EXPECT_EQ(stage.nativeLayer()->numChildren(), 0u);
  // Gives a late answer from the dropped fetch time to show up. The count of 1 is the question
  // asked before the load.
  loop->runFor(200);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(popup.state(), WebPopup::State::Closed);
  popup.cancelWebPopup();  // closing with nothing open does nothing
  EXPECT_FALSE(popup.navigate(cloud.url("/x")));
}

TEST_F(PopupFixture, AListenerMayCloseOrReplaceThePopup) {
  loopback::LoopbackHttp server;
  ASSERT_TRUE(server.ok());
  server.put("page.html", "<html></html>");
  popup.showWebPopup(0, 0, 640, 1136, server.url("/page.html"), [&](const WebPopupRequest&) {
    popup.cancelWebPopup();
    // The listener says yes after closing the pop-up. The answer belongs to something that is gone
    // and must not start a fetch or reopen it.
    return true;
  });
  loop->runFor(100);
  EXPECT_FALSE(popup.isOpen());

  int second = 0;
  popup.showWebPopup(0, 0, 640, 1136, server.url("/page.html"), [&](const WebPopupRequest&) {
    // Replaces the pop-up from inside its own listener. The outer listener then returns true for
    // the old address, and that must not load it over the new one.
    popup.showWebPopup(0, 108, 640, 1028, server.url("/page.html?again"),
                       [&](const WebPopupRequest&) {
                         ++second;
                         return true;
                       });
    return true;
  });
  ASSERT_TRUE(stepUntil(*loop, [&] { return second == 1 && settled(); }));
  EXPECT_EQ(popup.state(), WebPopup::State::Loaded);
  EXPECT_EQ(popup.status(), 200);
  // A y of 108 identifies the second pop-up, as the first was placed at 0. The single visit
  // further down shows that its history does not include the replaced one.
  EXPECT_EQ(popup.frame().y, 108);
  EXPECT_EQ(stage.nativeLayer()->numChildren(), 1u);
  ASSERT_EQ(popup.visits().size(), 1u);

  // A link the user follows is asked like any other URL.
  bool blocked = false;
  popup.showWebPopup(0, 0, 640, 1136, server.url("/page.html"), [&](const WebPopupRequest& r) {
    // Overwritten on each question, so after navigate it holds the result for the last URL asked.
    blocked = r.url.find("blocked") != std::string::npos;
    return !blocked;
  });
  ASSERT_TRUE(stepUntil(*loop, [&] { return settled(); }));
  // The listener is called before navigate returns, as blocked is already set on the next line.
  // The return value is true even though the listener stopped the URL, so the state has to be read
  // to learn the outcome.
  EXPECT_TRUE(popup.navigate(server.url("/blocked")));
  EXPECT_TRUE(blocked);
  EXPECT_EQ(popup.state(), WebPopup::State::Stopped);
}

}  // namespace
}  // namespace vs
