#include <gtest/gtest.h>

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
