#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/net/Net.h"
#include "platform/net/Url.h"
#include "support/LoopbackHttp.h"

namespace vs {
namespace {

using loopback::LoopbackHttp;
using loopback::readFile;
using loopback::ScratchDir;
using loopback::stepUntil;

std::string bigBody() {
  std::string s;
  for (int i = 0; s.size() < 200000; ++i) s += "line " + std::to_string(i) + " of the game file\n";
  return s;
}

NetOptions testOptions() {
  NetOptions o;
  o.pollWaitMs = 5;
  o.stallSeconds = 2;
  return o;
}

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.setSink(nullptr);
    log.setCapture(true);
    ASSERT_TRUE(server.ok());
    server.put("big.bin", big);
    server.put("Game/files.xml", "<files><file name=\"a.png\"/></files>");
    dest.put("game.xml", "old good file");
  }

  // Runs the loop until the request's "ended" event arrived; every event is recorded.
  struct Recorder {
    std::vector<NetEvent> events;
    bool ended() const { return !events.empty() && events.back().phase == "ended"; }
    const NetEvent& last() const { return events.back(); }
    NetListener listener() {
      return [this](const NetEvent& e) { events.push_back(e); };
    }
  };

  bool runUntilEnded(Recorder& r) {
    return stepUntil(*loop, [&] { return r.ended(); });
  }

  std::string big = bigBody();
  std::unique_ptr<Loop> loop = Loop::makeVirtual();
  Log log;
  Net net{*loop, log, testOptions()};
  LoopbackHttp server{"http_faults.py"};
  ScratchDir dest;
};

TEST_F(NetTest, DownloadReplacesTheFileOnlyWhenComplete) {
  Recorder r;
  RequestId id = net.download(server.url("/big.bin"), dest.file("game.xml"), r.listener());
  ASSERT_TRUE(runUntilEnded(r));

  ASSERT_GE(r.events.size(), 3u);
  EXPECT_EQ(r.events.front().phase, "began");
  EXPECT_EQ(r.events[1].phase, "progress");
  for (std::size_t i = 1; i + 1 < r.events.size(); ++i) {
    EXPECT_EQ(r.events[i].phase, "progress");
    EXPECT_EQ(r.events[i].bytesEstimated, static_cast<double>(big.size()));
    EXPECT_LE(r.events[i].bytesTransferred, static_cast<double>(big.size()));
  }
  const NetEvent& end = r.last();
  EXPECT_FALSE(end.isError) << end.errorText;
  EXPECT_EQ(end.status, 200);
  EXPECT_EQ(end.requestId, id);
  EXPECT_EQ(end.response, dest.file("game.xml"));
  EXPECT_EQ(end.bytesTransferred, static_cast<double>(big.size()));
  EXPECT_EQ(readFile(dest.file("game.xml")), big);
  // No temporary file is left beside it.
  EXPECT_EQ(dest.list(), std::vector<std::string>{"game.xml"});
  EXPECT_FALSE(net.isActive(id));
}

TEST_F(NetTest, ListenerIsNeverCalledFromInsideTheCallThatStartsTheTransfer) {
  Recorder r;
  net.download("ftp://127.0.0.1/x", dest.file("game.xml"), r.listener());
  net.download(server.url("/big.bin"), dest.file("missing-folder/game.xml"), r.listener());
  EXPECT_TRUE(r.events.empty());
  ASSERT_TRUE(stepUntil(*loop, [&] { return r.events.size() == 2; }));
  EXPECT_TRUE(r.events[0].isError);
  EXPECT_TRUE(r.events[1].isError);
}

struct FailCase {
  const char* name;
  std::string (*url)(const LoopbackHttp&);
  long status;
  const char* reason;  // part of errorText and of the console line
};

std::ostream& operator<<(std::ostream& os, const FailCase& c) { return os << c.name; }

class NetFailTest : public NetTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(NetFailTest, FailedDownloadKeepsTheEarlierFileAndLeavesNoPartial) {
  const FailCase& c = GetParam();
  Recorder r;
  net.download(c.url(server), dest.file("game.xml"), r.listener());
  ASSERT_TRUE(runUntilEnded(r));

  const NetEvent& end = r.last();
  EXPECT_TRUE(end.isError);
  EXPECT_EQ(end.status, c.status);
  EXPECT_TRUE(end.response.empty());
  EXPECT_NE(end.errorText.find(c.reason), std::string::npos) << end.errorText;
  EXPECT_EQ(readFile(dest.file("game.xml")), "old good file");
  EXPECT_EQ(dest.list(), std::vector<std::string>{"game.xml"});
  for (const auto& e : r.events) {
    if (e.phase != "ended") {
      EXPECT_FALSE(e.isError);
    }
  }
  // The console names the file and why.
  EXPECT_TRUE(log.contains("game.xml")) << ::testing::PrintToString(log.captured());
  EXPECT_TRUE(log.contains(c.reason)) << ::testing::PrintToString(log.captured());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NetFailTest,
    ::testing::Values(
        FailCase{"NotFound", [](const LoopbackHttp& s) { return s.url("/status/404"); }, 404,
                 "HTTP 404"},
        FailCase{"ServerError", [](const LoopbackHttp& s) { return s.url("/status/500"); }, 500,
                 "HTTP 500"},
        FailCase{"MissingFile", [](const LoopbackHttp& s) { return s.url("/nothing.xml"); }, 404,
                 "HTTP 404"},
        FailCase{"Truncated", [](const LoopbackHttp& s) { return s.url("/truncated/big.bin"); },
                 200, "remaining"},
        FailCase{"ChunkedCut", [](const LoopbackHttp& s) { return s.url("/chunked-cut/big.bin"); },
                 200, ""},
        FailCase{"HtmlPage", [](const LoopbackHttp& s) { return s.url("/html/x"); }, 200,
                 "HTML page"},
        FailCase{"Refused",
                 [](const LoopbackHttp&) {
                   return "http://127.0.0.1:" + std::to_string(loopback::unusedPort()) + "/a.xml";
                 },
                 0, "onnect"},
        FailCase{"NotHttp", [](const LoopbackHttp&) { return std::string("file:///etc/passwd"); },
                 0, "only http and https"},
        FailCase{"RedirectToFile",
                 [](const LoopbackHttp& s) {
                   return s.url("/redirect?to=" + urlEscape("file:///etc/passwd"));
                 },
                 302, "only http and https"},
        FailCase{"NoContent", [](const LoopbackHttp& s) { return s.url("/no-content"); }, 204,
                 "empty reply"},
        FailCase{"EmptyBody", [](const LoopbackHttp& s) { return s.url("/empty"); }, 200,
                 "empty reply"},
        FailCase{"EmptyUntilClose", [](const LoopbackHttp& s) { return s.url("/empty-close"); },
                 200, "empty reply"},
        FailCase{"Stalled", [](const LoopbackHttp& s) { return s.url("/stall"); }, 0, "stalled"},
        FailCase{"StalledMidBody",
                 [](const LoopbackHttp& s) { return s.url("/stall-body/big.bin"); }, 200,
                 "stalled"}),
    [](const auto& p) { return std::string(p.param.name); });

// Over the bound whether the length is announced (refused at the headers) or not (cut
// while it arrives); at the bound it is whole.
TEST_F(NetTest, ADownloadLargerThanTheBoundFails) {
  NetOptions o = testOptions();
  o.maxDownloadBytes = static_cast<std::int64_t>(big.size()) - 1;
  Net bounded(*loop, log, o);
  for (const char* path : {"/big.bin", "/chunked/big.bin"}) {
    SCOPED_TRACE(path);
    Recorder r;
    bounded.download(server.url(path), dest.file("game.xml"), r.listener());
    ASSERT_TRUE(runUntilEnded(r));
    EXPECT_TRUE(r.last().isError);
    EXPECT_NE(r.last().errorText.find("larger than"), std::string::npos) << r.last().errorText;
    EXPECT_EQ(readFile(dest.file("game.xml")), "old good file");
    EXPECT_EQ(dest.list(), std::vector<std::string>{"game.xml"});
  }
  o.maxDownloadBytes = static_cast<std::int64_t>(big.size());
  Net exact(*loop, log, o);
  Recorder r;
  exact.download(server.url("/chunked/big.bin"), dest.file("game.xml"), r.listener());
  ASSERT_TRUE(runUntilEnded(r));
  EXPECT_FALSE(r.last().isError) << r.last().errorText;
  EXPECT_EQ(readFile(dest.file("game.xml")), big);
}

// A device without a connection answers every transfer with a network error, from the next
// poll (never inside the call), and nothing reaches the server or the disk.
TEST_F(NetTest, NoConnectionFailsEveryTransfer) {
  net.setConnectionSource([] { return Connection::None; });
  Recorder download, request;
  net.download(server.url("/big.bin"), dest.file("game.xml"), download.listener());
  net.request("GET", server.url("/echo"), {}, request.listener());
  EXPECT_TRUE(download.events.empty());
  EXPECT_TRUE(request.events.empty());
  ASSERT_TRUE(runUntilEnded(download));
  ASSERT_TRUE(runUntilEnded(request));
  for (const Recorder* r : {&download, &request}) {
    ASSERT_EQ(r->events.size(), 1u);
    EXPECT_TRUE(r->last().isError);
    EXPECT_EQ(r->last().status, 0);
    EXPECT_NE(r->last().errorText.find("no network connection"), std::string::npos);
  }
  EXPECT_EQ(readFile(dest.file("game.xml")), "old good file");
  EXPECT_EQ(dest.list(), std::vector<std::string>{"game.xml"});
  EXPECT_TRUE(log.contains("no network connection"));
  // Back online, transfers run again.
  net.setConnectionSource([] { return Connection::Mobile; });
  Recorder again;
  net.download(server.url("/big.bin"), dest.file("game.xml"), again.listener());
  ASSERT_TRUE(runUntilEnded(again));
  EXPECT_FALSE(again.last().isError) << again.last().errorText;
}

// A download killed with its process leaves ".<name>.part-XXXXXX"; the next start removes
// those, in every folder below, and nothing else.
TEST_F(NetTest, LeftoverPartialDownloadsAreSweptAndNothingElse) {
  const std::vector<std::string> partial = {".game.xml.part-a1B2c3",
                                            "Sub/Dir/.icon.png.part-zzzzzz"};
  const std::vector<std::string> kept = {"game.xml", "notes.part-abcdef", ".hidden", "Sub/x.png",
                                         "Sub/.a.part-short"};
  for (const auto& n : partial) dest.put(n, "partial");
  for (const auto& n : kept) dest.put(n, "kept");
  EXPECT_TRUE(isPartialDownloadName(".game.xml.part-a1B2c3"));
  EXPECT_EQ(removePartialDownloads(dest.path()), partial.size());
  for (const auto& n : partial) EXPECT_FALSE(loopback::fileExists(dest.file(n))) << n;
  for (const auto& n : kept) EXPECT_TRUE(loopback::fileExists(dest.file(n))) << n;
  // A download under way names its temporary file so.
  Recorder r;
  net.download(server.url("/stall-body/big.bin"), dest.file("game.xml"), r.listener());
  ASSERT_TRUE(stepUntil(*loop, [&] { return r.events.size() >= 2; }));
  bool sawPartial = false;
  for (const auto& n : dest.list()) sawPartial = sawPartial || isPartialDownloadName(n);
  EXPECT_TRUE(sawPartial) << ::testing::PrintToString(dest.list());
}

TEST_F(NetTest, RedirectToHttpIsFollowed) {
  Recorder r;
  net.download(server.url("/redirect?to=" + urlEscape(server.url("/Game/files.xml"))),
               dest.file("game.xml"), r.listener());
  ASSERT_TRUE(runUntilEnded(r));
  EXPECT_FALSE(r.last().isError) << r.last().errorText;
  EXPECT_EQ(readFile(dest.file("game.xml")), "<files><file name=\"a.png\"/></files>");
}

TEST_F(NetTest, CancelStopsRunningDownloadsWhileOtherRequestsRunOn) {
  Recorder a, b, other;
  RequestId ida =
      net.download(server.url("/stall-body/big.bin"), dest.file("game.xml"), a.listener());
  RequestId idb =
      net.download(server.url("/stall-body/big.bin"), dest.file("other.bin"), b.listener());
  // Both are under way (bytes arrived) before they are cancelled.
  ASSERT_TRUE(stepUntil(*loop, [&] { return a.events.size() >= 2 && b.events.size() >= 2; }));
  ASSERT_EQ(a.events[1].phase, "progress");
  EXPECT_EQ(dest.list().size(), 3u);  // game.xml and two temporary files

  Recorder req;
  net.request("GET", server.url("/echo"), {}, req.listener());
  EXPECT_TRUE(net.cancel(ida));
  EXPECT_TRUE(net.cancel(idb));
  const std::size_t na = a.events.size(), nb = b.events.size();

  ASSERT_TRUE(runUntilEnded(req));
  EXPECT_FALSE(req.last().isError);
  // Well past the stall limit: a cancelled transfer never reports again.
  loop->runFor(3000);
  EXPECT_EQ(a.events.size(), na);
  EXPECT_EQ(b.events.size(), nb);
  EXPECT_EQ(readFile(dest.file("game.xml")), "old good file");
  EXPECT_EQ(dest.list(), std::vector<std::string>{"game.xml"});
  // Cancelling again, or a finished id, does nothing.
  EXPECT_FALSE(net.cancel(ida));
  EXPECT_FALSE(net.cancel(req.last().requestId));
  EXPECT_EQ(net.activeCount(), 0u);
}

TEST_F(NetTest, ListenersMayCancelAndStartTransfers) {
  // A listener cancelling itself mid-download, and another starting a fresh download into
  // the same file from its "ended" event.
  Recorder second;
  std::vector<std::string> phases;
  RequestId self = 0;
  self = net.download(server.url("/stall-body/big.bin"), dest.file("self.bin"),
                      [&](const NetEvent& e) {
                        phases.push_back(e.phase);
                        if (e.phase == "progress") net.cancel(self);
                      });
  bool chained = false;
  net.download(server.url("/status/404"), dest.file("game.xml"), [&](const NetEvent& e) {
    if (e.phase == "ended") {
      chained = true;
      net.download(server.url("/big.bin"), dest.file("game.xml"), second.listener());
    }
  });
  // The chained download may end before the stalled one's first bytes arrive on a busy machine.
  ASSERT_TRUE(stepUntil(*loop, [&] { return second.ended() && phases.size() >= 2; }));
  EXPECT_TRUE(chained);
  EXPECT_FALSE(second.last().isError);
  EXPECT_EQ(phases, (std::vector<std::string>{"began", "progress"}));
  EXPECT_EQ(readFile(dest.file("game.xml")), big);
  EXPECT_EQ(dest.list(), std::vector<std::string>{"game.xml"});
}

TEST_F(NetTest, RequestSendsMethodHeadersAndBody) {
  Recorder r;
  net.request(
      "POST", server.url("/echo"),
      {{{"Content-Type", "application/x-www-form-urlencoded"}, {"X-Probe", "42"}}, "a=1&b=two"},
      r.listener());
  ASSERT_TRUE(runUntilEnded(r));
  ASSERT_EQ(r.events.size(), 1u);  // requests report only their end
  const NetEvent& e = r.last();
  EXPECT_FALSE(e.isError);
  EXPECT_EQ(e.status, 200);
  EXPECT_NE(e.response.find("\"method\": \"POST\""), std::string::npos) << e.response;
  EXPECT_NE(e.response.find("\"X-Probe\": \"42\""), std::string::npos) << e.response;
  EXPECT_NE(e.response.find("\"body\": \"a=1&b=two\""), std::string::npos) << e.response;
}

TEST_F(NetTest, RequestWithErrorStatusIsAnErrorThatKeepsTheReply) {
  Recorder r;
  net.request("GET", server.url("/status/500"), {}, r.listener());
  ASSERT_TRUE(runUntilEnded(r));
  EXPECT_TRUE(r.last().isError);
  EXPECT_EQ(r.last().status, 500);
  EXPECT_NE(r.last().response.find("<h1>500</h1>"), std::string::npos);
}

TEST_F(NetTest, TruncatedRequestReplyIsAnError) {
  Recorder r;
  net.request("GET", server.url("/truncated/big.bin"), {}, r.listener());
  ASSERT_TRUE(runUntilEnded(r));
  EXPECT_TRUE(r.last().isError);
}

TEST_F(NetTest, ConsoleAndEventsNeverCarryTheQuery) {
  const std::string secret = "oauth_token=SECRETTOKEN&oauth_signature=KEY%26SIG";
  Recorder a, b, c;
  net.download(server.url("/status/404?" + secret), dest.file("game.xml"), a.listener());
  net.request("GET", server.url("/status/403?" + secret), {}, b.listener());
  net.request(
      "GET",
      "http://user:PASSWORD@127.0.0.1:" + std::to_string(loopback::unusedPort()) + "/x?" + secret,
      {}, c.listener());
  ASSERT_TRUE(stepUntil(*loop, [&] { return a.ended() && b.ended() && c.ended(); }));
  ASSERT_GE(log.captured().size(), 3u);
  for (const auto& line : log.captured()) {
    EXPECT_EQ(line.find("SECRETTOKEN"), std::string::npos) << line;
    EXPECT_EQ(line.find("PASSWORD"), std::string::npos) << line;
  }
  for (const auto* r : {&a, &b, &c})
    EXPECT_EQ(r->last().errorText.find("SECRET"), std::string::npos);
  EXPECT_TRUE(log.contains("/status/403"));
}

TEST(NetTls, PeerIsVerifiedAgainstTheGivenCaFile) {
  ScratchDir certs;
  if (!loopback::makeLoopbackCertificate(certs.path())) GTEST_SKIP() << "no openssl";
  LoopbackHttp tls("http_faults.py",
                   {"--cert", certs.file("cert.pem"), "--key", certs.file("key.pem")});
  ASSERT_TRUE(tls.ok());
  tls.put("a.xml", "<a/>");
  ScratchDir dest;
  auto loop = Loop::makeVirtual();
  Log log;
  log.setSink(nullptr);

  for (bool trusted : {false, true}) {
    NetOptions o = testOptions();
    if (trusted) o.caFile = certs.file("cert.pem");
    Net net(*loop, log, o);
    NetEvent end;
    bool done = false;
    net.download(tls.url("/a.xml"), dest.file("a.xml"), [&](const NetEvent& e) {
      if (e.phase == "ended") end = e, done = true;
    });
    ASSERT_TRUE(stepUntil(*loop, [&] { return done; }));
    EXPECT_EQ(end.isError, !trusted) << end.errorText;
    EXPECT_EQ(loopback::fileExists(dest.file("a.xml")), trusted);
  }
}

TEST(Url, EscapeKeepsOnlyUnreservedBytes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain-Text_1.~", "plain-Text_1.~"},
      {"a b&c=d/e?f", "a%20b%26c%3Dd%2Fe%3Ff"},
      {"j\xc3\xbcrgen@mail.com", "j%C3%BCrgen%40mail.com"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(urlEscape(c.in), c.out) << c.in;
    EXPECT_EQ(formDecode(c.out), c.in) << c.out;
  }
}

TEST(Url, FormDecodeTakesPlusAsBlankAndLeavesBrokenEscapes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a+b", "a b"}, {"%41%6a", "Aj"}, {"100%", "100%"}, {"%4", "%4"}, {"%zz1", "%zz1"},
  };
  for (const auto& c : cases) EXPECT_EQ(formDecode(c.in), c.out) << c.in;
}

TEST(Url, LogFormDropsUserInfoQueryAndFragment) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"https://api.host/1/metadata/sandbox/?oauth_token=abc",
       "https://api.host/1/metadata/sandbox/"},
      {"http://u:p@host:8080/a/b.xml#frag", "http://host:8080/a/b.xml"},
      {"http://host/p?next=http://x@y/", "http://host/p"},
      {"http://host", "http://host"},
  };
  for (const auto& c : cases) EXPECT_EQ(urlForLog(c.in), c.out) << c.in;
  EXPECT_EQ(urlFileName("http://h/TrendingGames/Ball/icon96x96.png?x=1"), "icon96x96.png");
}

}  // namespace
}  // namespace vs
