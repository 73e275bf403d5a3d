#include "platform/net/TcpProbe.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vs {

namespace {

using Clock = std::chrono::steady_clock;

struct AddrInfoDeleter {
  void operator()(addrinfo* a) const { ::freeaddrinfo(a); }
};
using AddrInfoList = std::unique_ptr<addrinfo, AddrInfoDeleter>;

// One lookup, shared by the probe and its helper thread: whichever ends last frees it.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  AddrInfoList result;
};

addrinfo streamHints(int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | flags;
  return hints;
}

// The addresses of host, or none when the lookup failed or was not done by the deadline.
AddrInfoList resolve(const std::string& host, const std::string& service,
                     Clock::time_point deadline, const NameResolver& resolver) {
  // A numeric address is converted at once, without a lookup (or a thread).
  const addrinfo numeric = streamHints(AI_NUMERICHOST);
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), service.c_str(), &numeric, &found) == 0)
    return AddrInfoList(found);

  auto lookup = std::make_shared<Lookup>();
  try {
    std::thread([lookup, host, service, resolver] {
      const addrinfo hints = streamHints(0);
      addrinfo* out = nullptr;
      const int rc = resolver ? resolver(host.c_str(), service.c_str(), &hints, &out)
                              : ::getaddrinfo(host.c_str(), service.c_str(), &hints, &out);
      std::lock_guard<std::mutex> lock(lookup->mutex);
      if (rc == 0) lookup->result.reset(out);
      lookup->finished = true;
      lookup->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return nullptr;  // no thread to be had: the probe fails rather than blocks
  }
  std::unique_lock<std::mutex> lock(lookup->mutex);
  if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; })) return nullptr;
  return std::move(lookup->result);
}

// Waits for a non-blocking connect on fd to finish, until deadline.
bool finishConnect(int fd, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    int n = ::poll(&p, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    int err = 0;
    socklen_t len = sizeof err;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
  }
}

}  // namespace

bool tcpProbe(const std::string& host, int port, int timeoutMs, NameResolver resolver) {
  if (host.empty() || port < 1 || port > 65535 || timeoutMs <= 0) return false;
  // One limit for the lookup and every connect attempt together.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  AddrInfoList found = resolve(host, std::to_string(port), deadline, resolver);
  bool ok = false;
  for (addrinfo* a = found.get(); a && !ok && Clock::now() < deadline; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
      ok = true;
    else if (errno == EINPROGRESS)
      ok = finishConnect(fd, deadline);
    ::close(fd);
  }
  return ok;
}

}  // namespace vs
