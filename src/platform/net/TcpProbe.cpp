#include "platform/net/TcpProbe.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

addrinfo streamHints(int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | flags;
  return hints;
}

// The addresses of a numeric host, converted at once without a lookup; none for a name.
AddrInfoList numericAddress(const std::string& host, const std::string& service) {
  const addrinfo numeric = streamHints(AI_NUMERICHOST);
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), service.c_str(), &numeric, &found) == 0)
    return AddrInfoList(found);
  return nullptr;
}

}  // namespace

// One lookup, shared by its waiter and its helper thread: whichever ends last frees it.
struct NameLookupAhead::Pending {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  AddrInfoList result;

  // Starts the lookup on a helper thread; none when no thread is to be had.
  static std::shared_ptr<Pending> start(const std::string& host, const std::string& service,
                                        const NameResolver& resolver) {
    auto lookup = std::make_shared<Pending>();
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
      return nullptr;
    }
    return lookup;
  }

  // The addresses, or none when the lookup failed or was not done by the deadline.
  AddrInfoList wait(Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex);
    if (!done.wait_until(lock, deadline, [&] { return finished; })) return nullptr;
    return std::move(result);
  }
};

std::shared_ptr<NameLookupAhead> NameLookupAhead::start(const std::string& host, int port,
                                                        int maxAgeMs, NameResolver resolver) {
  auto ahead = std::make_shared<NameLookupAhead>();
  ahead->host_ = host;
  ahead->service_ = std::to_string(port);
  ahead->started_ = Clock::now();
  ahead->maxAge_ = std::chrono::milliseconds(std::max(0, maxAgeMs));
  if (!host.empty() && port >= 1 && port <= 65535 && !numericAddress(host, ahead->service_))
    ahead->pending_ = Pending::start(host, ahead->service_, resolver);
  return ahead;
}

namespace {

// The addresses of host, or none when the lookup failed or was not done by the deadline.
AddrInfoList resolve(const std::string& host, const std::string& service,
                     Clock::time_point deadline, const NameResolver& resolver) {
  if (AddrInfoList numeric = numericAddress(host, service)) return numeric;
  auto lookup = NameLookupAhead::Pending::start(host, service, resolver);
  if (!lookup) return nullptr;  // no thread to be had: the probe fails rather than blocks
  return lookup->wait(deadline);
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

bool tcpProbe(const std::string& host, int port, int timeoutMs, NameResolver resolver,
              NameLookupAhead* ahead) {
  if (host.empty() || port < 1 || port > 65535 || timeoutMs <= 0) return false;
  // One limit for the lookup and every connect attempt together.
  const auto now = Clock::now();
  const auto deadline = now + std::chrono::milliseconds(timeoutMs);
  const std::string service = std::to_string(port);
  AddrInfoList found;
  if (ahead && !ahead->taken_ && ahead->pending_ && ahead->host_ == host &&
      ahead->service_ == service && now - ahead->started_ < ahead->maxAge_) {
    ahead->taken_ = true;
    found = ahead->pending_->wait(deadline);
    ahead->pending_.reset();
  } else {
    found = resolve(host, service, deadline, resolver);
  }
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
