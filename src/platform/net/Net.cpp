#include "platform/net/Net.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/net/Url.h"

namespace vs {

namespace {

// Owners of curl's and stdio's handles.
struct EasyDeleter {
  void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct FileDeleter {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using FileHandle = std::unique_ptr<std::FILE, FileDeleter>;

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

void ensureCurl() { static CurlGlobal global; }

std::string baseName(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dirName(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Temporary files of downloads: ".<name>.part-XXXXXX" beside the destination, hidden and
// recognisable, so a start after a killed download can sweep them.
constexpr std::string_view kPartMarker = ".part-";
constexpr std::size_t kPartSuffix = kPartMarker.size() + 6;  // ".part-" and mkstemp's six
constexpr std::size_t kMaxNameBytes = 255;

std::string partialPattern(const std::string& dest) {
  std::string name = baseName(dest);
  // The destination's own name may be near the length limit.
  if (name.size() > kMaxNameBytes - 1 - kPartSuffix) name.resize(kMaxNameBytes - 1 - kPartSuffix);
  return dirName(dest) + "/." + name + std::string(kPartMarker) + "XXXXXX";
}

bool endsWithNoCase(const std::string& s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char a = s[s.size() - suffix.size() + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != suffix[i]) return false;
  }
  return true;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != prefix[i]) return false;
  }
  return true;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

// One request or download in flight.
struct Transfer {
  RequestId id = 0;
  bool isDownload = false;
  bool isHead = false;
  // The header list outlives the easy handle that points at it (members go in reverse).
  HeaderList headerList;
  EasyHandle easy;
  std::string url;
  std::string logUrl;
  std::string method;
  NetListener listener;
  std::string dest, temp;
  FileHandle file;
  std::string response;
  std::size_t maxBytes = 0;
  curl_off_t maxFileBytes = 0;
  curl_off_t received = 0;
  curl_off_t reported = 0;
  // Real time of the last byte received (or of the start): curl works in real time.
  std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
  bool began = false;
  bool done = false;
  bool stalled = false;
  bool writeFailed = false;
  bool tooLarge = false;
  bool fileTooLarge = false;
  CURLcode result = CURLE_OK;
  std::string earlyError;
  char errbuf[CURL_ERROR_SIZE] = {};
};

size_t onData(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * n;
  if (t->file) {
    if (t->received + static_cast<curl_off_t>(bytes) > t->maxFileBytes) {
      t->fileTooLarge = true;
      return 0;
    }
    if (std::fwrite(data, 1, bytes, t->file.get()) != bytes) {
      t->writeFailed = true;
      return 0;
    }
  } else {
    if (t->response.size() + bytes > t->maxBytes) {
      t->tooLarge = true;
      return 0;
    }
    t->response.append(data, bytes);
  }
  t->received += static_cast<curl_off_t>(bytes);
  t->lastActivity = std::chrono::steady_clock::now();
  return bytes;
}

}  // namespace

struct Net::Impl {
  Log& log;
  NetOptions opt;
  MultiHandle multi;
  std::map<RequestId, std::unique_ptr<Transfer>> transfers;
  RequestId next = 1;
  std::function<Connection()> connection;
  std::chrono::steady_clock::time_point lastStallCheck{};

  Impl(Log& l, NetOptions o) : log(l), opt(std::move(o)) {}

  // curl (and the TLS library under it) is set up for the first transfer, not at start: a
  // start that makes no request does not pay for it.
  CURLM* multiHandle() {
    if (!multi) {
      ensureCurl();
      multi.reset(curl_multi_init());
      curl_multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, opt.maxHostConnections);
    }
    return multi.get();
  }

  ~Impl() {
    for (auto& [id, t] : transfers) discard(*t);
    transfers.clear();
  }

  // Frees a transfer's handles and drops its temporary file. The easy handle leaves the
  // multi handle before it is freed.
  void discard(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi.get(), t.easy.get());
      t.easy.reset();
    }
    t.headerList.reset();
    t.file.reset();
    if (!t.temp.empty()) ::unlink(t.temp.c_str()), t.temp.clear();
  }

  RequestId start(std::unique_ptr<Transfer> t, const RequestParams& params) {
    const RequestId id = next++;
    t->id = id;
    t->logUrl = urlForLog(t->url);
    Transfer& tr = *t;
    transfers.emplace(id, std::move(t));

    // Failures found before any transfer still reach the listener from the next poll, as
    // every other answer does.
    const std::string scheme = urlScheme(tr.url);
    if (scheme != "http" && scheme != "https") {
      tr.earlyError = "only http and https addresses are allowed";
      tr.done = true;
      return id;
    }
    if (connection && connection() == Connection::None) {
      tr.earlyError = "no network connection";
      tr.done = true;
      return id;
    }
    if (tr.isDownload) {
      std::string pattern = partialPattern(tr.dest);
      int fd = ::mkstemp(pattern.data());
      if (fd < 0) {
        tr.earlyError = "cannot create a temporary file beside the destination";
        tr.done = true;
        return id;
      }
      tr.temp = pattern;
      ::fchmod(fd, 0644);  // mkstemp's 0600 would otherwise carry over to the final file
      tr.file.reset(::fdopen(fd, "wb"));
      if (!tr.file) {
        ::close(fd);
        tr.earlyError = "cannot open a temporary file beside the destination";
        tr.done = true;
        return id;
      }
    }

    multiHandle();
    tr.easy.reset(curl_easy_init());
    CURL* e = tr.easy.get();
    if (!e) {
      tr.earlyError = "the transfer could not be started";
      tr.done = true;
      return id;
    }
    curl_easy_setopt(e, CURLOPT_URL, tr.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &tr);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &tr);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, tr.errbuf);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "VorstelSimulator");
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, opt.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, opt.connectTimeoutSeconds);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!opt.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, opt.caFile.c_str());
    if (tr.isDownload) {
      tr.maxFileBytes = opt.maxDownloadBytes;
      // Refused at once when the announced length is over the bound; onData checks the rest.
      curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, opt.maxDownloadBytes);
    }

    if (tr.method == "POST" || tr.method == "PUT") {
      if (tr.method == "PUT") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(params.body.size()));
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, params.body.c_str());
    } else if (tr.method == "HEAD") {
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
      tr.isHead = true;
    } else if (tr.method != "GET") {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, tr.method.c_str());
    }
    for (const auto& [name, value] : params.headers) {
      // curl_slist_append leaves the list as it was when it fails.
      curl_slist* longer = curl_slist_append(tr.headerList.get(), (name + ": " + value).c_str());
      if (!longer) {
        tr.easy.reset();
        tr.earlyError = "the transfer could not be started";
        tr.done = true;
        return id;
      }
      tr.headerList.release();
      tr.headerList.reset(longer);
    }
    if (tr.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, tr.headerList.get());

    if (curl_multi_add_handle(multiHandle(), e) != CURLM_OK) {
      tr.easy.reset();
      tr.earlyError = "the transfer could not be started";
      tr.done = true;
    }
    return id;
  }

  std::string reasonOf(Transfer& t) const {
    if (!t.earlyError.empty()) return t.earlyError;
    if (t.writeFailed) return "cannot write the file";
    if (t.tooLarge) return "reply larger than " + std::to_string(opt.maxResponseBytes) + " bytes";
    if (t.fileTooLarge || t.result == CURLE_FILESIZE_EXCEEDED)
      return "file larger than " + std::to_string(opt.maxDownloadBytes) + " bytes";
    if (t.stalled)
      return "stalled: nothing received for " + std::to_string(opt.stallSeconds) + " s";
    if (t.result == CURLE_UNSUPPORTED_PROTOCOL) return "only http and https addresses are allowed";
    std::string text = t.errbuf[0] ? std::string(t.errbuf) : curl_easy_strerror(t.result);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // curl may quote the address; keep its query out of the console.
    replaceAll(text, t.url, t.logUrl);
    auto q = t.url.find_first_of("?#");
    if (q != std::string::npos) replaceAll(text, t.url.substr(q), "");
    return text;
  }

  // Ends a finished transfer: decides success, moves a download into place or drops it,
  // and writes the console line of a failure.
  NetEvent finish(Transfer& t) {
    NetEvent ev;
    ev.requestId = t.id;
    ev.phase = "ended";
    std::string reason;
    long status = 0;
    if (t.easy) curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    ev.status = status;
    ev.bytesTransferred = static_cast<double>(t.received);

    if (!t.earlyError.empty() || t.result != CURLE_OK) {
      reason = reasonOf(t);
    } else if (status < 200 || status > 299) {
      reason = "HTTP " + std::to_string(status);
    } else {
      curl_off_t length = -1;
      curl_easy_getinfo(t.easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      if (length >= 0) ev.bytesEstimated = static_cast<double>(length);
      if (!t.isHead && length >= 0 && length != t.received) {
        reason =
            "truncated: " + std::to_string(t.received) + " of " + std::to_string(length) + " bytes";
      } else if (t.isDownload && t.received == 0) {
        // A 204, or a 200 with nothing in it, would replace a good file with an empty one.
        reason = "the server sent no file (an empty reply)";
      } else if (t.isDownload) {
        // An HTML page where a game file was expected is a portal or error page sent with
        // 200; saving it would replace a good file with junk.
        const char* type = nullptr;
        curl_easy_getinfo(t.easy.get(), CURLINFO_CONTENT_TYPE, &type);
        if (type && startsWithNoCase(type, "text/html") && !endsWithNoCase(t.dest, ".html") &&
            !endsWithNoCase(t.dest, ".htm"))
          reason = "the server sent an HTML page";
      }
    }

    if (t.isDownload && reason.empty()) {
      bool ok = std::fflush(t.file.get()) == 0;
      ok = std::fclose(t.file.release()) == 0 && ok;
      if (!ok) {
        reason = "cannot write the file";
      } else if (std::rename(t.temp.c_str(), t.dest.c_str()) != 0) {
        reason = "cannot move the file into place";
      } else {
        t.temp.clear();
        ev.response = t.dest;
        if (ev.bytesEstimated == 0) ev.bytesEstimated = ev.bytesTransferred;
      }
    } else if (!t.isDownload) {
      ev.response = std::move(t.response);
    }

    if (!reason.empty()) {
      ev.isError = true;
      ev.errorText = reason;
      if (t.isDownload) {
        ev.response.clear();
        log.print("Network error: " + baseName(t.dest) + " not downloaded (" + reason + ") from " +
                  t.logUrl);
      } else {
        log.print("Network error: " + t.method + " " + t.logUrl + " failed (" + reason + ")");
      }
    }
    discard(t);
    return ev;
  }

  void poll() {
    if (transfers.empty()) return;
    bool running = false, due = false;
    for (auto& [id, t] : transfers) {
      if (t->done)
        due = true;
      else
        running = true;
    }
    // Transfers that failed before reaching curl are delivered below even while curl is not
    // set up yet.
    CURLM* const handle = multi.get();
    if (handle && opt.pollWaitMs > 0 && running && !due)
      curl_multi_poll(handle, nullptr, 0, opt.pollWaitMs, nullptr);
    int stillRunning = 0;
    if (handle && running) curl_multi_perform(handle, &stillRunning);
    int queued = 0;
    while (CURLMsg* m = handle ? curl_multi_info_read(handle, &queued) : nullptr) {
      if (m->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
      if (!t) continue;
      t->done = true;
      t->result = m->data.result;
    }
    // Our own stall watch rather than curl's low-speed check: curl averages over a window,
    // so after a fast start it would wait several seconds longer than the limit. The limit
    // is whole seconds, so a look every tenth of a second is enough; looking at every poll
    // cost a pass over every queued transfer per frame.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastStallCheck >= std::chrono::milliseconds(100)) {
      lastStallCheck = now;
      for (auto& [id, t] : transfers) {
        if (t->done || !t->easy) continue;
        // A transfer still waiting for a connection slot (or connecting, which the connect
        // timeout limits) has not stalled yet.
        curl_off_t pretransfer = 0;
        curl_easy_getinfo(t->easy.get(), CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
        if (pretransfer == 0) {
          t->lastActivity = now;
          continue;
        }
        if (now - t->lastActivity > std::chrono::seconds(opt.stallSeconds)) {
          t->done = true;
          t->stalled = true;
          t->result = CURLE_OPERATION_TIMEDOUT;
        }
      }
    }

    struct Due {
      RequestId id;
      NetEvent ev;
      bool ended;
    };
    std::vector<Due> events;
    for (auto& [id, t] : transfers) {
      if (t->isDownload && t->easy) {
        if (!t->began) {
          t->began = true;
          NetEvent ev;
          ev.requestId = id;
          ev.phase = "began";
          events.push_back({id, std::move(ev), false});
        }
        long status = 0;
        if (t->received > t->reported)
          curl_easy_getinfo(t->easy.get(), CURLINFO_RESPONSE_CODE, &status);
        if (t->received > t->reported && status >= 200 && status <= 299) {
          t->reported = t->received;
          curl_off_t length = -1;
          curl_easy_getinfo(t->easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
          NetEvent ev;
          ev.requestId = id;
          ev.phase = "progress";
          ev.bytesTransferred = static_cast<double>(t->received);
          ev.bytesEstimated = length >= 0 ? static_cast<double>(length) : 0;
          events.push_back({id, std::move(ev), false});
        }
      }
      if (t->done) events.push_back({id, NetEvent{}, true});
    }

    // Listeners may cancel or start transfers; each event checks its transfer is still here.
    for (auto& d : events) {
      auto it = transfers.find(d.id);
      if (it == transfers.end()) continue;
      if (!d.ended) {
        NetListener fn = it->second->listener;
        if (fn) fn(d.ev);
        continue;
      }
      std::unique_ptr<Transfer> t = std::move(it->second);
      transfers.erase(it);
      NetEvent ev = finish(*t);
      if (t->listener) t->listener(ev);
    }
  }
};

bool isPartialDownloadName(std::string_view name) {
  return name.size() > 1 + kPartSuffix && name.front() == '.' &&
         name.substr(name.size() - kPartSuffix, kPartMarker.size()) == kPartMarker;
}

std::size_t removePartialDownloads(const std::string& dir) {
  namespace fs = std::filesystem;
  std::size_t removed = 0;
  std::error_code ec;
  // Links are not followed: only the app's own folders are swept.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    std::error_code statEc;
    if (!it->is_regular_file(statEc) || it->is_symlink(statEc)) continue;
    if (!isPartialDownloadName(it->path().filename().string())) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

Net::Net(Loop& loop, Log& log, NetOptions options)
    : impl_(std::make_shared<Impl>(log, std::move(options))) {
  std::weak_ptr<Impl> weak = impl_;
  loop.addHook(Loop::Stage::Network, [weak] {
    if (auto impl = weak.lock()) impl->poll();
  });
}

Net::~Net() = default;

RequestId Net::request(const std::string& method, const std::string& url, RequestParams params,
                       NetListener listener) {
  auto t = std::make_unique<Transfer>();
  t->url = url;
  t->method = method.empty() ? "GET" : method;
  t->listener = std::move(listener);
  t->maxBytes = impl_->opt.maxResponseBytes;
  return impl_->start(std::move(t), params);
}

RequestId Net::download(const std::string& url, const std::string& destPath, NetListener listener,
                        RequestParams params) {
  auto t = std::make_unique<Transfer>();
  t->url = url;
  t->method = "GET";
  t->isDownload = true;
  t->dest = destPath;
  t->listener = std::move(listener);
  return impl_->start(std::move(t), params);
}

bool Net::cancel(RequestId id) {
  auto it = impl_->transfers.find(id);
  if (it == impl_->transfers.end()) return false;
  std::unique_ptr<Transfer> t = std::move(it->second);
  impl_->transfers.erase(it);
  impl_->discard(*t);
  return true;
}

bool Net::isActive(RequestId id) const { return impl_->transfers.count(id) != 0; }

std::size_t Net::activeCount() const { return impl_->transfers.size(); }

void Net::setConnectionSource(std::function<Connection()> source) {
  impl_->connection = std::move(source);
}

Connection Net::connection() const {
  return impl_->connection ? impl_->connection() : Connection::Wifi;
}

const NetOptions& Net::options() const { return impl_->opt; }

void Net::setStallSeconds(long seconds) { impl_->opt.stallSeconds = seconds; }

void Net::poll() { impl_->poll(); }

}  // namespace vs
