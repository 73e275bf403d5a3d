#pragma once
// The network test's reachability probe: resolves the host, opens a TCP connection and
// closes it at once. It blocks the calling thread for at most about timeoutMs, name lookup
// included: a numeric address needs no lookup, and a name is looked up on a helper thread
// that the probe waits for only until its deadline (a lookup still running then is left to
// finish on its own, and its answer is dropped).
#include <netdb.h>

#include <functional>
#include <string>

namespace vs {

// getaddrinfo's contract; tests put a slow one in its place.
using NameResolver =
    std::function<int(const char* host, const char* service, const addrinfo* hints, addrinfo**)>;

// True when a connection to host:port could be opened within timeoutMs; false on any
// failure (unknown host, bad port, refused, unreachable, too slow). Without a resolver the
// system's getaddrinfo serves.
bool tcpProbe(const std::string& host, int port, int timeoutMs = 2000,
              NameResolver resolver = nullptr);

}  // namespace vs
