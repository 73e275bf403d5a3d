/*
 * Starts a Python server as a child process, reads the port it picked from its first output and
 * confirms it with a real connection. A failure on the way leaves port_ at 0, which is what ok()
 * reports, and no exception is thrown for it. stop() ends and reaps the child, and is shared by a
 * failed start, the destructor and tests that want the server gone early.
 */
#include "support/LoopbackHttp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Loop.h"

namespace vs::loopback {

namespace fs = std::filesystem;

namespace {

// Whether a connection to the port on 127.0.0.1 is accepted.
bool accepts(int port) {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// Reads the child's start-up line ("Serving HTTP on 127.0.0.1 port N ...") and gives N.
int readPort(int fd, int timeoutMs) {
  std::string text;
  char buf[256];
  while (true) {
    pollfd p{fd, POLLIN, 0};
    // The timeout covers each wait, not the whole read. A timeout, an error and the end of the
    // output all give 0, meaning no port.
    if (::poll(&p, 1, timeoutMs) <= 0) return 0;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return 0;
    text.append(buf, static_cast<std::size_t>(n));
    auto pos = text.find(" port ");
    if (pos != std::string::npos) {
      // The number counts only once a non-digit follows it: if a read ends after " port 80", the
      // rest of 8080 may still be on its way.
      auto end = text.find_first_not_of("0123456789", pos + 6);
      if (end != std::string::npos) return std::atoi(text.c_str() + pos + 6);
    }
  }
}

}  // namespace

LoopbackHttp::LoopbackHttp() {
  start({"python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
         root_.path()});
}

LoopbackHttp::LoopbackHttp(const std::string& script, std::vector<std::string> extraArgs) {
  std::vector<std::string> argv{
      "python3",     "-u",        std::string(VS_SOURCE_DIR) + "/tests/servers/" + script,
      "0",           "--bind",    "127.0.0.1",
      "--directory", root_.path()};
  for (auto& a : extraArgs) {
    // A certificate argument means the server speaks TLS, so url() has to give https addresses.
    if (a == "--cert") scheme_ = "https";
    argv.push_back(std::move(a));
  }
  start(std::move(argv));
}

void LoopbackHttp::start(std::vector<std::string> argv) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  // The parent closes its copy of the write end right after this. Otherwise a child that dies
  // early would not end the output, and readPort would wait the full 20 seconds.
  pid_ = startProgram(argv, fds[1]);
  ::close(fds[1]);
  if (pid_ > 0) port_ = readPort(fds[0], 20000);
  // Keep the pipe open for the server's life: a server that writes to a closed stdout dies.
  stdoutFd_ = fds[0];
  if (port_ != 0 && !accepts(port_)) port_ = 0;
  if (port_ == 0) stop();
}

void LoopbackHttp::stop() {
  if (stdoutFd_ >= 0) {
    ::close(stdoutFd_);
    stdoutFd_ = -1;
  }
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // Waiting reaps the child so that no zombie stays behind. Resetting pid_ and stdoutFd_ makes a
    // second stop() do nothing.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
}

LoopbackHttp::~LoopbackHttp() { stop(); }

std::string LoopbackHttp::url(const std::string& path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::string readFile(const std::string& path) { return test::readBytes(path); }

bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool makeLoopbackCertificate(const std::string& dir) {
  return runProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                     "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", dir + "/key.pem", "-out",
                     dir + "/cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                     "subjectAltName=IP:127.0.0.1"}) == 0;
}

bool stepUntil(Loop& loop, const std::function<bool()>& done, int maxSteps) {
  for (int i = 0; i < maxSteps; ++i) {
    if (done()) return true;
    loop.step();
  }
  // Checks once more, since the last step may be the one that fulfils the condition.
  return done();
}

}  // namespace vs::loopback
