#pragma once
// The platform's pop-ups that leave the app ("appStore", "mail", "social", "activity") and
// the opening of URLs. On the desktop each pop-up is a stand-in: the call is recorded, and,
// when a top layer is attached, a simple sheet is drawn there showing what the pop-up was
// given, with the buttons the user answers it by. When an opener is enabled, a sent mail
// (as a mailto: URL) and a store page (its web address) go to the system opener with an
// argument list, never through a shell.
//
// Availability: every pop-up is available unless switched off with setAvailable (the device
// without a mail account, an old Android without the social plug-in). A pop-up that is not
// available records nothing, draws nothing and returns false.
//
// One sheet at a time: a new pop-up replaces the open one, whose listener gets "cancelled".
//
// Opening a URL goes to the system opener only while none opened before runs, and not within
// kOpenerPauseMs after it was last seen running (a phone is in the background meanwhile):
// further opens are dropped, with one console line until an open goes through again.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace vs {

class Clock;
class Log;
class Fonts;

// The time after an opened link handed control back during which further opens are dropped.
inline constexpr double kOpenerPauseMs = 1000;

// Hands a URL to the system: the desktop's opener is xdg-open, started with an argument list.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // False when it cannot be started.
  virtual bool start(const std::string& url) = 0;
  // Whether the one started last still runs (has not handed control back).
  virtual bool running() = 0;
};
// xdg-open, never through a shell; only its own processes are reaped.
std::unique_ptr<UrlOpener> makeSystemOpener();

struct PopupCall {
  std::string name;
  std::map<std::string, std::string> options;
  // The list-valued options (recipients, images, URLs, the activity items), in order.
  std::map<std::string, std::vector<std::string>> lists = {};
};

// What a pop-up's listener gets when the user answers its sheet.
struct PopupEvent {
  std::string name = "popup";
  std::string type;    // "mail", "social", "activity", "appStore"
  std::string action;  // "sent", "cancelled" or "done"
  bool limitReached = false;
  std::string activity;  // the activity sheet: what was chosen, empty when cancelled
};
using PopupListener = std::function<void(const PopupEvent&)>;

struct MailMessage {
  std::vector<std::string> to;
  std::string subject;
  std::string body;
};

// The Android social pop-up.
struct SocialShare {
  std::string service = "share";
  std::string message;
  std::vector<std::string> images;  // full paths
  std::vector<std::string> urls;
  PopupListener listener;
};

// The activity sheet: items in the order given.
struct ActivityItem {
  enum class Kind { Image, Text, Url };
  Kind kind = Kind::Text;
  std::string value;  // an image's full path, a text, a URL
};
struct ActivityShare {
  std::vector<ActivityItem> items;
  PopupListener listener;
};

struct AppStorePage {
  std::string iOSAppId;
  std::string androidAppPackageName;
  std::vector<std::string> supportedAndroidStores;
  std::string url;  // the page on the web; the desktop opens it when an opener is enabled
};

class Popups {
 public:
  explicit Popups(Log& log) : log_(log) {}
  ~Popups();
  Popups(const Popups&) = delete;
  Popups& operator=(const Popups&) = delete;

  // Where the sheets are drawn (the platform's top layer) and the content size at draw time.
  void attachLayer(GroupPtr layer, std::function<std::pair<double, double>()> contentSize,
                   std::shared_ptr<Fonts> fonts);

  // Whether the device offers that pop-up ("mail" needs a mail account).
  bool canShowPopup(const std::string& name) const;
  void setAvailable(const std::string& name, bool available) { unavailable_[name] = !available; }
  // The generic form: name and text options (and list options), as a store pop-up is opened.
  bool showPopup(const std::string& name, std::map<std::string, std::string> options,
                 std::map<std::string, std::vector<std::string>> lists = {});

  bool showMail(const MailMessage& mail, PopupListener listener = nullptr);
  bool showSocial(const SocialShare& share);
  bool showActivity(const ActivityShare& share);
  bool showAppStore(const AppStorePage& page);

  // Only http, https and mailto; false otherwise.
  bool openURL(const std::string& url);
  const std::vector<PopupCall>& calls() const { return calls_; }
  const std::vector<std::string>& openedUrls() const { return opened_; }
  // Off in tests and headless runs: nothing is started on the machine.
  void setSystemOpener(bool on) { setOpener(on ? makeSystemOpener() : nullptr); }
  void setOpener(std::unique_ptr<UrlOpener> opener) { opener_ = std::move(opener); }
  // The clock of the pause after an open (none: no pause, only the running opener counts).
  void setClock(const Clock* clock) { clock_ = clock; }

  // The sheet on screen: its call, or null.
  const PopupCall* openSheet() const { return open_ ? &open_->call : nullptr; }
  // The sheet's buttons in order ("Cancel", "Send"), empty when none is open.
  std::vector<std::string> sheetButtons() const;
  // Answers the open sheet by its button's label; false when none is open or it has no such
  // button.
  bool answerSheet(const std::string& button);
  // Draws the open sheet again (after the content was turned).
  void redraw();

  // "mailto:a@b?subject=...&body=..." with every part percent-encoded.
  static std::string mailtoUrl(const MailMessage& mail);

 private:
  struct Sheet {
    PopupCall call;
    std::vector<std::string> buttons;
    PopupListener listener;
    std::string sendUrl;  // opened when the first non-cancel button is pressed
  };
  bool present(PopupCall call, std::vector<std::string> buttons, PopupListener listener,
               std::string sendUrl);
  void draw();
  void closeSheet(const std::string& action, const std::string& activity);

  Log& log_;
  std::map<std::string, bool> unavailable_;
  std::vector<PopupCall> calls_;
  std::vector<std::string> opened_;
  std::unique_ptr<UrlOpener> opener_;
  const Clock* clock_ = nullptr;
  // When the opener was started or last seen running; whether an open was dropped since.
  std::optional<double> openerSeenMs_;
  bool openDropped_ = false;
  GroupPtr layer_;
  std::function<std::pair<double, double>()> contentSize_;
  std::shared_ptr<Fonts> fonts_;
  std::unique_ptr<Sheet> open_;
  GroupPtr view_;
};

}  // namespace vs
