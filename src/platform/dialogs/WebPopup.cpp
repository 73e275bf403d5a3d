#include "platform/dialogs/WebPopup.h"

#include <curl/curl.h>

#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"
#include "platform/net/Url.h"

namespace vs {

namespace {

// 4 x 1,048,576 = 4,194,304 bytes; a page of exactly this size still passes.
constexpr std::size_t kMaxPageBytes = 4u << 20;

std::string hostOf(const std::string& url) {
  std::string base = urlForLog(url);
  auto sep = base.find("://");
  if (sep == std::string::npos) return {};
  auto slash = base.find('/', sep + 3);
  return slash == std::string::npos ? base : base.substr(0, slash);
}

// Returning a count other than the one delivered makes curl abort the transfer with a write error,
// which reaches finished as a failed load.
size_t onPage(char* data, size_t size, size_t n, void* user) {
  auto* received = static_cast<std::size_t*>(user);
  const size_t bytes = size * n;
  *received += bytes;
  (void)data;
  return *received > kMaxPageBytes ? 0 : bytes;
}

}  // namespace

struct WebPopup::Impl {
  Loop& loop;
  Log& log;
  GroupPtr layer;
  std::shared_ptr<Fonts> fonts;
  WebPopupOptions opt;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  std::size_t received = 0;
  char errbuf[CURL_ERROR_SIZE] = {};

  State state = State::Closed;
  WebPopupListener listener;
  std::string url;  // the page shown or being loaded
  long status = 0;
  long hops = 0;
  std::vector<Visit> visits;
  Frame frame;
  GroupPtr view;
  TextPtr hostText, stateText;
  // Every open, close and load step bumps it, so a stale posted call or fetch does nothing.
  std::uint64_t generation = 0;
  std::uint64_t openings = 0;

  Impl(Loop& l, Log& lg, GroupPtr layer_, std::shared_ptr<Fonts> f, WebPopupOptions o)
      : loop(l), log(lg), layer(std::move(layer_)), fonts(std::move(f)), opt(std::move(o)) {}

  // The transfer must leave the multi handle before that is cleaned up. The global cleanup pairs
  // with the global init in start, so it runs only if a page was ever started.
  ~Impl() {
    stopFetch();
    if (multi) {
      curl_multi_cleanup(multi);
      curl_global_cleanup();
    }
  }

  // May be called with no fetch running. Strings that curl owns die with the handle, so copy them
  // out before calling this.
  void stopFetch() {
    if (!easy) return;
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    easy = nullptr;
  }

  // The first call after an open builds the panel from frame; later calls change only the two
  // texts. A new frame therefore needs close first, which drops the view.
  void draw() {
    if (!layer) return;
    if (!view) {
      view = Group::create();
      layer->insert(view);
      auto panel = Rect::create(frame.width, frame.height);
      panel->setAnchor(0, 0);
      panel->setPosition(frame.x, frame.y);
      panel->setFillColor(rgb(1, 1, 1));
      panel->setStroke(rgb(0.8, 0.8, 0.8), 2);
      // A page takes every touch on it, as the device's web view does.
      swallowTouches(*panel);
      view->insert(panel);
      hostText = Text::create("", "DejaVuSans", 26, fonts, frame.width - 40, 0);
      hostText->setAnchor(0, 0);
      hostText->setPosition(frame.x + 20, frame.y + 24);
      hostText->setColor(rgb(0.2, 0.2, 0.2));
      view->insert(hostText);
      stateText = Text::create("", "DejaVuSans", 22, fonts, frame.width - 40, 0);
      stateText->setAnchor(0, 0);
      stateText->setPosition(frame.x + 20, frame.y + 70);
      stateText->setColor(rgb(0.45, 0.45, 0.45));
      view->insert(stateText);
    }
    hostText->setText(hostOf(url));
    stateText->setText(stateName(state));
  }

  // The listener is dropped without being told. The new generation cancels a question that is
  // still posted and makes an ask that is waiting on its listener return.
  void close() {
    ++generation;
    stopFetch();
    state = State::Closed;
    listener = nullptr;
    url.clear();
    status = 0;
    hops = 0;
    visits.clear();
    if (view) view->removeSelf();
    view.reset();
    hostText.reset();
    stateText.reset();
  }

  // Asks the listener about next and loads it when allowed.
  void ask(const std::string& next, const std::string& type) {
    const std::uint64_t gen = ++generation;
    state = State::Asking;
    WebPopupRequest request{"urlRequest", next, type};
    WebPopupListener fn = listener;  // the listener may close or replace the pop-up
    // Without a listener every address is allowed.
    const bool load = fn ? fn(request) : true;
    // The listener closed the pop-up or moved it to another address, so this answer belongs to an
    // old question and must not touch the new state.
    if (gen != generation) return;
    // Refused addresses are recorded too, with load false.
    visits.push_back({next, load});
    if (!load) {
      state = State::Stopped;
      draw();
      return;
    }
    const std::string scheme = urlScheme(next);
    // Checked after the listener's consent, so neither a listener nor a redirect can bring in
    // another scheme. url still holds the earlier address, which is why next is passed to fail.
    if (scheme != "http" && scheme != "https") {
      fail(next, "only http and https addresses are loaded");
      return;
    }
    url = next;
    start();
  }

  void start() {
    stopFetch();
    received = 0;
    errbuf[0] = 0;
    // curl is set up for the first page, not when the app starts.
    if (!multi) {
      curl_global_init(CURL_GLOBAL_DEFAULT);
      multi = curl_multi_init();
    }
    easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onPage);
    // curl keeps the addresses of received and errbuf, so both are members that outlive the easy
    // handle.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errbuf);
    // Keeps curl from using signals for its timeouts, as these would act on the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "VorstelSimulator WebPopup");
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one at a time, so the listener sees each of them first.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // The limit covers one transfer. Each redirect starts a new handle, so a chain of hops can
    // take longer in total.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, opt.timeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!opt.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, opt.caFile.c_str());
    curl_multi_add_handle(multi, easy);
    state = State::Loading;
    draw();
  }

  // The pop-up stays open with its listener, so navigate can still try another address.
  void fail(const std::string& failedUrl, const std::string& reason) {
    state = State::Failed;
    log.print("Web pop-up: " + urlForLog(failedUrl) + " not loaded (" + reason + ")");
    draw();
  }

  void finished(CURLcode result) {
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    // curl gives the redirect target as a full URL, but the string belongs to the handle. It is
    // copied into next before stopFetch frees it.
    char* location = nullptr;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
    std::string next = location ? location : "";
    std::string reason = errbuf[0] ? errbuf : curl_easy_strerror(result);
    stopFetch();
    if (result != CURLE_OK) {
      // curl may quote the address; keep its query out of the console.
      if (reason.find(url) != std::string::npos) reason = curl_easy_strerror(result);
      fail(url, reason);
      return;
    }
    // An HTTP error is still a loaded page: a 404 ends in Loaded with status 404. A failed
    // transfer returns earlier and leaves the previous status in place.
    status = code;
    // A 3xx answer without a target, such as 304, falls through and counts as loaded.
    if (code >= 300 && code < 400 && !next.empty()) {
      // With maxRedirects at 3, three hops are followed and the fourth redirect fails. The count
      // starts again at 0 on open and on navigate.
      if (++hops > opt.maxRedirects) {
        fail(url, "too many redirects");
        return;
      }
      ask(next, "other");
      return;
    }
    state = State::Loaded;
    draw();
  }

  void poll() {
    if (!easy) return;
    // Waits at most pollWaitMs for network activity; at 0 the loop is not held up.
    if (opt.pollWaitMs > 0) curl_multi_poll(multi, nullptr, 0, opt.pollWaitMs, nullptr);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &queued)) {
      if (m->msg == CURLMSG_DONE && m->easy_handle == easy) {
        finished(m->data.result);
        return;  // finished may have started the next fetch
      }
    }
  }
};

WebPopup::WebPopup(Loop& loop, Log& log, GroupPtr layer, std::shared_ptr<Fonts> fonts,
                   WebPopupOptions options)
    : impl_(std::make_shared<Impl>(loop, log, std::move(layer), std::move(fonts),
                                   std::move(options))) {
  std::weak_ptr<Impl> weak = impl_;
  // The hook stays with the loop after the pop-up has gone and then does nothing. While it runs,
  // the locked pointer keeps Impl alive even if a listener destroys the WebPopup.
  loop.addHook(Loop::Stage::Network, [weak] {
    if (auto impl = weak.lock()) impl->poll();
  });
}

WebPopup::~WebPopup() = default;

void WebPopup::showWebPopup(double x, double y, double width, double height, const std::string& url,
                            WebPopupListener listener) {
  Impl& d = *impl_;
  d.close();
  ++d.openings;
  d.frame = {x, y, width, height};
  d.listener = std::move(listener);
  d.state = State::Asking;
  d.url = url;
  d.draw();
  const std::uint64_t gen = d.generation;
  std::weak_ptr<Impl> weak = impl_;
  d.loop.post([weak, gen, url] {
    auto impl = weak.lock();
    if (impl && impl->generation == gen) impl->ask(url, "link");
  });
}

void WebPopup::cancelWebPopup() {
  if (impl_->state != State::Closed) impl_->close();
}

// Asks the listener at once, unlike showWebPopup, and keeps the earlier visits. The running load
// is dropped before the question, so a refusal does not bring it back; the result is true even
// then.
bool WebPopup::navigate(const std::string& url) {
  Impl& d = *impl_;
  if (d.state == State::Closed) return false;
  d.stopFetch();
  d.hops = 0;
  d.ask(url, "link");
  return true;
}

bool WebPopup::isOpen() const { return impl_->state != State::Closed; }
std::uint64_t WebPopup::openings() const { return impl_->openings; }
WebPopup::State WebPopup::state() const { return impl_->state; }
std::string WebPopup::host() const { return isOpen() ? hostOf(impl_->url) : std::string(); }
long WebPopup::status() const { return impl_->status; }
const std::vector<WebPopup::Visit>& WebPopup::visits() const { return impl_->visits; }
WebPopup::Frame WebPopup::frame() const { return impl_->frame; }
GroupPtr WebPopup::view() const { return impl_->view; }
void WebPopup::poll() { impl_->poll(); }

// These words are also drawn in the panel, so changing one changes what the user sees.
const char* WebPopup::stateName(State s) {
  switch (s) {
    case State::Closed:
      return "closed";
    case State::Asking:
      return "asking";
    case State::Loading:
      return "loading";
    case State::Loaded:
      return "loaded";
    case State::Stopped:
      return "stopped";
    case State::Failed:
      return "failed";
  }
  return "closed";
}

}  // namespace vs
