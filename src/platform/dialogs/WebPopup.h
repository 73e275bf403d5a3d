#pragma once
// The platform's web pop-up: a page shown in a rectangle above the app, at most one at a
// time. There is no browser engine on the desktop: the pop-up fetches the page itself over
// HTTP(S) and follows its redirects one by one, and before it loads any URL (the first one,
// each redirect, each link the user follows) it asks the URL-request listener, which may
// stop it. It draws a plain panel naming the current host; nothing of the page runs.
//
// When listeners run: always on the event thread, never inside showWebPopup (the first URL
// is asked at the next frame's service stage), so an opener can finish its own work first.
// A listener may close the pop-up or open another; the old pop-up's fetches are dropped.
//
// Only http and https are loaded; TLS peers are verified. URLs never reach the log (they
// may carry tokens): failures name the scheme, host and path only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace vs {

class Fonts;
class Log;
class Loop;

struct WebPopupRequest {
  std::string name = "urlRequest";
  std::string url;
  // "link" for the first URL and links the user follows, "other" for redirects.
  std::string type;
};

// True lets the pop-up load the URL; false stops it there (the pop-up stays open).
using WebPopupListener = std::function<bool(const WebPopupRequest&)>;

struct WebPopupOptions {
  std::string caFile;  // PEM bundle to trust instead of the system's; empty = the system's
  long maxRedirects = 10;
  long timeoutSeconds = 30;
  // Headless runs only: each poll may wait this long for socket activity (see NetOptions).
  int pollWaitMs = 0;
};

class WebPopup {
 public:
  enum class State { Closed, Asking, Loading, Loaded, Stopped, Failed };

  struct Visit {
    std::string url;
    bool loaded = false;  // the listener's answer
  };

  // layer: the platform's top group the panel is drawn in (may be null: nothing is drawn).
  WebPopup(Loop& loop, Log& log, GroupPtr layer, std::shared_ptr<Fonts> fonts,
           WebPopupOptions options = {});
  ~WebPopup();
  WebPopup(const WebPopup&) = delete;
  WebPopup& operator=(const WebPopup&) = delete;

  // Opens the pop-up over (x, y, width, height), top-left corner at (x, y); an open one is
  // closed first.
  void showWebPopup(double x, double y, double width, double height, const std::string& url,
                    WebPopupListener listener);
  // Closes the open pop-up, whichever it is; nothing when none is open.
  void cancelWebPopup();
  // The user follows a link of the page to url (the headless driver's step). False when no
  // pop-up is open.
  bool navigate(const std::string& url);

  bool isOpen() const;
  // Tells one opening from another: the number of pop-ups opened so far (0 before the
  // first), so an opener can tell whether the open pop-up is still its own.
  std::uint64_t openings() const;
  State state() const;
  // scheme://host[:port] of the page shown or being loaded; empty when closed.
  std::string host() const;
  // HTTP status of the last page loaded (0 when none).
  long status() const;
  // Every URL asked of the listener since the pop-up opened, with its answer. In memory
  // only: these may carry tokens and are never logged.
  const std::vector<Visit>& visits() const;
  struct Frame {
    double x = 0, y = 0, width = 0, height = 0;
  };
  Frame frame() const;
  // The panel while open (for hit tests and dumps).
  GroupPtr view() const;

  static const char* stateName(State s);

  // One network stage; the loop calls it.
  void poll();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace vs
