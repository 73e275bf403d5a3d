#pragma once
// Real HTTP servers on 127.0.0.1 for tests: Python's http.server, or a script of
// tests/servers/, each serving a fresh temporary folder on a port the system picks. The
// server runs as a child process and is stopped (and its folder removed) with the object.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support/Ports.h"
#include "support/Program.h"
#include "support/ScratchDir.h"

namespace vs {
class Loop;
}

namespace vs::loopback {

using test::ScratchDir;

class LoopbackHttp {
 public:
  // python3 -m http.server serving root().
  LoopbackHttp();
  // A script of tests/servers/ (for example "http_faults.py") serving root(); it takes the
  // port, --bind and --directory like http.server, and prints the same start-up line.
  explicit LoopbackHttp(const std::string& script, std::vector<std::string> extraArgs = {});
  ~LoopbackHttp();
  LoopbackHttp(const LoopbackHttp&) = delete;
  LoopbackHttp& operator=(const LoopbackHttp&) = delete;

  // True once the server accepts connections.
  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by path ("/a/b.xml").
  std::string url(const std::string& path = "/") const;
  // The folder being served.
  const ScratchDir& root() const { return root_; }
  void put(const std::string& name, const std::string& bytes) const { root_.put(name, bytes); }
  // Stops the server now (later connections are refused).
  void stop();

 private:
  int stdoutFd_ = -1;
  void start(std::vector<std::string> argv);
  ScratchDir root_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string scheme_ = "http";
};

std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// A self-signed certificate for 127.0.0.1 (cert.pem, key.pem in dir); false without openssl.
bool makeLoopbackCertificate(const std::string& dir);

// Steps the loop until done() holds; false when maxSteps passed first.
bool stepUntil(Loop& loop, const std::function<bool()>& done, int maxSteps = 20000);

}  // namespace vs::loopback
