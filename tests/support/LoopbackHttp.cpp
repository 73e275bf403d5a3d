#include "support/LoopbackHttp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Loop.h"

extern char** environ;

namespace vs::loopback {

namespace fs = std::filesystem;

void ScratchDir::put(const std::string& name, const std::string& bytes) const {
  fs::path p = fs::path(path()) / name;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> ScratchDir::list(const std::string& sub) const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(path()) / sub, ec))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

pid_t spawn(const std::vector<std::string>& argv, int stdoutFd) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  // Server request logs would only clutter test output.
  if (!std::getenv("VS_TEST_SERVER_LOG"))
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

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
    if (::poll(&p, 1, timeoutMs) <= 0) return 0;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return 0;
    text.append(buf, static_cast<std::size_t>(n));
    auto pos = text.find(" port ");
    if (pos != std::string::npos) {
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
    if (a == "--cert") scheme_ = "https";
    argv.push_back(std::move(a));
  }
  start(std::move(argv));
}

void LoopbackHttp::start(std::vector<std::string> argv) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  pid_ = spawn(argv, fds[1]);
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
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
}

LoopbackHttp::~LoopbackHttp() { stop(); }

std::string LoopbackHttp::url(const std::string& path) const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
}

int unusedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);  // bound but never listening, and now closed: connections are refused
  return port;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

int runProgram(const std::vector<std::string>& argv) {
  int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  pid_t pid = spawn(argv, devnull);
  if (devnull >= 0) ::close(devnull);
  if (pid <= 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
  return done();
}

}  // namespace vs::loopback
