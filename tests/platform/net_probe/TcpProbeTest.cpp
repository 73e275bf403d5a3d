#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <vector>

#include "platform/net/TcpProbe.h"
#include "support/Ports.h"

namespace vs {
namespace {

using LoopbackSocket = loopback::TcpListener;

TEST(TcpProbe, ConnectsToAListeningLoopbackPort) {
  LoopbackSocket listener(true);
  EXPECT_TRUE(tcpProbe("127.0.0.1", listener.port()));
  EXPECT_TRUE(tcpProbe("localhost", listener.port(), 500));
}

TEST(TcpProbe, FailsOnAPortNobodyListensOn) {
  // Bound but not listening: the port is ours, so nobody else can start listening on it.
  LoopbackSocket closed(false);
  EXPECT_FALSE(tcpProbe("127.0.0.1", closed.port()));
}

// A listener with a full accept queue drops further handshakes, so the connect hangs: the
// probe must give up at its limit, not at the system's connect timeout.
TEST(TcpProbe, GivesUpAtItsTimeLimit) {
  LoopbackSocket listener(true, 0);
  ASSERT_TRUE(tcpProbe("127.0.0.1", listener.port()));  // now queued, never accepted
  EXPECT_FALSE(tcpProbe("127.0.0.1", listener.port(), 50));
}

// Name lookup counts against the limit: a resolver that answers only after the probe gave
// up does not hold the caller. The slow resolver is released by the test once the probe
// returned, so nothing here waits on a wall-clock sleep.
TEST(TcpProbe, ASlowNameLookupIsCutAtTheLimit) {
  LoopbackSocket listener(true);
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  auto entered = std::make_shared<std::promise<void>>();
  std::future<void> wasEntered = entered->get_future();
  NameResolver slow = [released, entered](const char* host, const char* service,
                                          const addrinfo* hints, addrinfo** out) {
    entered->set_value();
    released.wait();
    return ::getaddrinfo(host, service, hints, out);
  };
  // A lookup inside the limit's reach would never return here: the resolver is held until
  // the probe has given up.
  EXPECT_FALSE(tcpProbe("localhost", listener.port(), 100, slow));
  wasEntered.wait();  // the lookup did run, and was still held when the probe returned
  release->set_value();

  // A resolver that answers in time is used, and a numeric host needs none.
  int used = 0;
  NameResolver quick = [&used](const char* host, const char* service, const addrinfo* hints,
                               addrinfo** out) {
    ++used;
    return ::getaddrinfo(host, service, hints, out);
  };
  EXPECT_TRUE(tcpProbe("localhost", listener.port(), 2000, quick));
  EXPECT_EQ(used, 1);
  EXPECT_TRUE(tcpProbe("127.0.0.1", listener.port(), 2000, quick));
  EXPECT_TRUE(tcpProbe("::ffff:127.0.0.1", listener.port(), 2000, quick));
  EXPECT_EQ(used, 1);
}

// A lookup started ahead serves the first probe of its host and port, once; other probes, a
// probe after its age limit and numeric hosts look up (or convert) on their own.
TEST(TcpProbe, ALookupStartedAheadServesTheFirstProbeOnce) {
  LoopbackSocket listener(true);
  auto aheadCalls = std::make_shared<std::atomic<int>>(0);
  NameResolver counted = [aheadCalls](const char* host, const char* service, const addrinfo* hints,
                                      addrinfo** out) {
    ++*aheadCalls;
    return ::getaddrinfo(host, service, hints, out);
  };
  int ownCalls = 0;
  NameResolver own = [&ownCalls](const char* host, const char* service, const addrinfo* hints,
                                 addrinfo** out) {
    ++ownCalls;
    return ::getaddrinfo(host, service, hints, out);
  };
  auto ahead = NameLookupAhead::start("localhost", listener.port(), 60000, counted);
  EXPECT_TRUE(tcpProbe("localhost", listener.port(), 2000, own, ahead.get()));
  EXPECT_EQ(*aheadCalls, 1);
  EXPECT_EQ(ownCalls, 0);
  EXPECT_TRUE(tcpProbe("localhost", listener.port(), 2000, own, ahead.get()));
  EXPECT_EQ(ownCalls, 1);  // taken once: the second probe looks up itself

  LoopbackSocket other(true);
  auto elsewhere = NameLookupAhead::start("localhost", other.port(), 60000, counted);
  EXPECT_TRUE(tcpProbe("localhost", listener.port(), 2000, own, elsewhere.get()));
  EXPECT_EQ(ownCalls, 2);  // another port's lookup is not this probe's
  EXPECT_TRUE(tcpProbe("localhost", other.port(), 2000, own, elsewhere.get()));
  EXPECT_EQ(ownCalls, 2);

  EXPECT_EQ(*aheadCalls, 2);

  auto stale = NameLookupAhead::start("localhost", listener.port(), 0, nullptr);
  EXPECT_TRUE(tcpProbe("localhost", listener.port(), 2000, own, stale.get()));
  EXPECT_EQ(ownCalls, 3);  // too old to be used

  auto numeric = NameLookupAhead::start("127.0.0.1", listener.port(), 60000, counted);
  EXPECT_TRUE(tcpProbe("127.0.0.1", listener.port(), 2000, own, numeric.get()));
  EXPECT_EQ(ownCalls, 3);
  EXPECT_EQ(*aheadCalls, 2);  // a numeric host needs no lookup and started none
}

// A lookup started ahead that fails, or is not done within the probe's limit, fails the probe
// as its own lookup would.
TEST(TcpProbe, ALookupAheadThatFailsOrLagsFailsTheProbe) {
  LoopbackSocket listener(true);
  NameResolver unknown = [](const char*, const char*, const addrinfo*, addrinfo**) {
    return EAI_NONAME;
  };
  auto failed = NameLookupAhead::start("localhost", listener.port(), 60000, unknown);
  EXPECT_FALSE(tcpProbe("localhost", listener.port(), 2000, nullptr, failed.get()));

  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  NameResolver held = [released](const char* host, const char* service, const addrinfo* hints,
                                 addrinfo** out) {
    released.wait();
    return ::getaddrinfo(host, service, hints, out);
  };
  auto lagging = NameLookupAhead::start("localhost", listener.port(), 60000, held);
  EXPECT_FALSE(tcpProbe("localhost", listener.port(), 50, nullptr, lagging.get()));
  release->set_value();
}

TEST(TcpProbe, AnUnknownHostFails) {
  LoopbackSocket listener(true);
  NameResolver unknown = [](const char*, const char*, const addrinfo*, addrinfo**) {
    return EAI_NONAME;
  };
  EXPECT_FALSE(tcpProbe("no-such-host.invalid", listener.port(), 2000, unknown));
  EXPECT_FALSE(tcpProbe("no-such-host.invalid", listener.port(), 2000));
}

TEST(TcpProbe, RefusesBadArgumentsWithoutConnecting) {
  LoopbackSocket listener(true);
  EXPECT_FALSE(tcpProbe("", listener.port()));
  EXPECT_FALSE(tcpProbe("127.0.0.1", 0));
  EXPECT_FALSE(tcpProbe("127.0.0.1", 65536));
  EXPECT_FALSE(tcpProbe("127.0.0.1", -80));
  EXPECT_FALSE(tcpProbe("127.0.0.1", listener.port(), 0));
}

}  // namespace
}  // namespace vs
