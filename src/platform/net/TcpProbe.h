#pragma once
// The network test's reachability probe: opens a TCP connection and closes it at once.
// It blocks the calling thread, at most about timeoutMs for the connect (the name lookup
// before it is the system resolver's and has its own limits).
#include <string>

namespace vs {

// True when a connection to host:port could be opened within timeoutMs; false on any
// failure (unknown host, bad port, refused, unreachable, too slow).
bool tcpProbe(const std::string& host, int port, int timeoutMs = 2000);

}  // namespace vs
