#pragma once
// The network test's reachability probe: resolves the host, opens a TCP connection and
// closes it at once. It blocks the calling thread for at most about timeoutMs, name lookup
// included: a numeric address needs no lookup, and a name is looked up on a helper thread
// that the probe waits for only until its deadline (a lookup still running then is left to
// finish on its own, and its answer is dropped).
#include <netdb.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vs {

// getaddrinfo's contract; tests put a slow one in its place.
using NameResolver =
    std::function<int(const char* host, const char* service, const addrinfo* hints, addrinfo**)>;

// A name lookup started ahead of the probe that needs it, on a helper thread (the network
// test's host, looked up while the app starts, so that the first screen's test finds the
// answer ready). The first probe of the same host and port takes the answer, waiting for it
// within its own limit, and only within maxAgeMs of the start; every other probe looks the
// name up itself. A numeric host needs no lookup and starts none.
class NameLookupAhead {
 public:
  static std::shared_ptr<NameLookupAhead> start(const std::string& host, int port,
                                                int maxAgeMs = 10000,
                                                NameResolver resolver = nullptr);
  struct Pending;  // the lookup itself, shared with its helper thread

 private:
  friend bool tcpProbe(const std::string&, int, int, NameResolver, NameLookupAhead*);
  std::string host_, service_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::milliseconds maxAge_{0};
  std::shared_ptr<Pending> pending_;  // none: a numeric host, or no thread to be had
  bool taken_ = false;
};

// True when a connection to host:port could be opened within timeoutMs; false on any
// failure (unknown host, bad port, refused, unreachable, too slow). Without a resolver the
// system's getaddrinfo serves; `ahead`, when it is the lookup of this host and port and not yet
// taken, gives the addresses.
bool tcpProbe(const std::string& host, int port, int timeoutMs = 2000,
              NameResolver resolver = nullptr, NameLookupAhead* ahead = nullptr);

}  // namespace vs
