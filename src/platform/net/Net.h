#pragma once
// HTTP(S) requests and downloads over libcurl's multi interface, polled once per frame from
// the loop's network stage; nothing here ever blocks the event thread.
//
// What counts as success: a 2xx status with the whole body (a Content-Length that was not
// met is an error, as is a body cut off mid-chunk). Anything else reaches the listener with
// isError true, the status (0 when no reply came), and a reason in errorText; the console
// gets one line naming the file (or the URL without its query) and the reason.
//
// A download must also deliver a body (a 204, or a 200 with nothing in it, fails) and stay
// within maxDownloadBytes.
//
// Downloads write into their own temporary file beside the destination (".<name>.part-XXXXXX")
// and rename it into place only on success; on failure or cancel the temporary file is
// removed, so an earlier good file under the destination name stays as it was and a partial
// file never carries the final name. A process killed mid-download leaves its temporary
// file; removePartialDownloads sweeps them at the next start.
//
// A device with no connection gets a network error for every request and download, from
// the next poll like any other answer.
//
// Only http and https, for the first URL and every redirect. TLS peers are verified (a CA
// file can be given, which is how tests trust their own server).
//
// Cancel: after cancel(id) the listener is never called for that id again. Cancelling an id
// that has finished (or was never issued) does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/device/DeviceProfile.h"

namespace vs {

class Loop;
class Log;

using RequestId = std::uint64_t;  // 0 is never a request

struct NetEvent {
  RequestId requestId = 0;
  // Downloads: "began" (once, when the transfer starts), "progress" (when bytes arrived
  // since the last event), "ended" (once, last). Requests: "ended" only.
  std::string phase;
  bool isError = false;
  long status = 0;  // HTTP status of the final reply; 0 when none arrived
  // Requests: the reply text (also on an HTTP error, for the caller's diagnostics).
  // Downloads: on success the final path of the file; empty on error.
  std::string response;
  std::string errorText;  // why it failed; never holds the URL's query
  double bytesTransferred = 0;
  double bytesEstimated = 0;  // the Content-Length, 0 when the server gave none
};

using NetListener = std::function<void(const NetEvent&)>;

struct RequestParams {
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // sent with POST (and PUT)
};

struct NetOptions {
  // PEM bundle to trust instead of the system's; empty = the system store.
  std::string caFile;
  // A transfer that receives nothing for this long fails (so a stalled server cannot hang
  // a progress bar forever).
  long stallSeconds = 30;
  long connectTimeoutSeconds = 15;
  long maxRedirects = 5;
  // Parallel connections to one host; further transfers wait their turn (a game sync starts
  // a download per file at once).
  long maxHostConnections = 6;
  // Reply texts of requests above this size fail.
  std::size_t maxResponseBytes = 32u << 20;
  // Downloads above this size fail.
  std::int64_t maxDownloadBytes = std::int64_t{512} << 20;
  // Headless tests and benchmarks only: when transfers are running, each poll may wait up
  // to this many milliseconds for socket activity, so that stepping a virtual loop until a
  // transfer ends does not spin the CPU. 0 (the app) never waits.
  int pollWaitMs = 0;
};

// True for the name of a download's temporary file.
bool isPartialDownloadName(std::string_view name);
// Removes the temporary files of downloads that never ended under dir (and its folders);
// the number removed.
std::size_t removePartialDownloads(const std::string& dir);

class Net {
 public:
  // Registers its poll with the loop's network stage. The loop must outlive the Net's use;
  // a Net destroyed first is simply skipped by the hook.
  Net(Loop& loop, Log& log, NetOptions options = {});
  ~Net();
  Net(const Net&) = delete;
  Net& operator=(const Net&) = delete;

  // method: "GET", "POST", "PUT", "DELETE" or "HEAD".
  RequestId request(const std::string& method, const std::string& url, RequestParams params,
                    NetListener listener);
  // GET of url into destPath (its folder must exist).
  RequestId download(const std::string& url, const std::string& destPath, NetListener listener,
                     RequestParams params = {});
  // True when the id was running (its listener will not be called again).
  bool cancel(RequestId id);
  bool isActive(RequestId id) const;
  std::size_t activeCount() const;

  // Connection status as the device reports it (Wi-Fi when no source was given).
  void setConnectionSource(std::function<Connection()> source);
  Connection connection() const;
  bool isConnected() const { return connection() != Connection::None; }

  const NetOptions& options() const;
  void setStallSeconds(long seconds);

  // One network stage: advances every transfer and delivers due events. The loop calls it.
  void poll();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace vs
