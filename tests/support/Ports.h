#pragma once
// Loopback ports for tests: a socket that holds a free port on 127.0.0.1, and a port that
// nothing listens on.
namespace vs::loopback {

// A TCP socket bound to a free port of 127.0.0.1, listening unless told otherwise (the
// kernel then completes up to `backlog` connections that nobody accepts); closed with the
// object.
class TcpListener {
 public:
  explicit TcpListener(bool listening = true, int backlog = 16);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback port with nothing listening on it (connections to it are refused).
int unusedPort();

}  // namespace vs::loopback
