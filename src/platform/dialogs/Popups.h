#pragma once
// The platform's pop-ups that leave the app ("appStore", "mail", "social", "activity") and
// the opening of URLs. On the desktop a pop-up is recorded and, when an opener is enabled,
// its URL is handed to the system opener with an argument list, never through a shell.
#include <map>
#include <string>
#include <vector>

namespace vs {

class Log;

struct PopupCall {
  std::string name;
  std::map<std::string, std::string> options;
};

class Popups {
 public:
  explicit Popups(Log& log) : log_(log) {}
  // Whether the device offers that pop-up ("mail" needs a mail account).
  bool canShowPopup(const std::string& name) const;
  void setAvailable(const std::string& name, bool available) { unavailable_[name] = !available; }
  bool showPopup(const std::string& name, std::map<std::string, std::string> options);
  // Only http, https and mailto; false otherwise.
  bool openURL(const std::string& url);
  const std::vector<PopupCall>& calls() const { return calls_; }
  const std::vector<std::string>& openedUrls() const { return opened_; }
  // Off in tests and headless runs: nothing is started on the machine.
  void setSystemOpener(bool on) { systemOpener_ = on; }

 private:
  Log& log_;
  std::map<std::string, bool> unavailable_;
  std::vector<PopupCall> calls_;
  std::vector<std::string> opened_;
  bool systemOpener_ = false;
};

}  // namespace vs
