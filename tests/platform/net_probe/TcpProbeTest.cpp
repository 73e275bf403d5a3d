#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "platform/net/TcpProbe.h"

namespace vs {
namespace {

// A TCP socket bound to a free loopback port, listening unless told otherwise.
class LoopbackSocket {
 public:
  explicit LoopbackSocket(bool listening, int backlog = 16) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (listening) {
      EXPECT_EQ(::listen(fd_, backlog), 0);
    }
  }
  ~LoopbackSocket() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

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
