#include "platform/dialogs/Popups.h"

#include <spawn.h>
#include <sys/wait.h>

#include "platform/core/Log.h"

extern char** environ;

namespace vs {

bool Popups::canShowPopup(const std::string& name) const {
  auto it = unavailable_.find(name);
  return it == unavailable_.end() || !it->second;
}

bool Popups::showPopup(const std::string& name, std::map<std::string, std::string> options) {
  if (!canShowPopup(name)) return false;
  calls_.push_back({name, options});
  if (name == "appStore") {
    // The desktop has no store: show the app's page on the web when its address is known.
    auto url = options.find("url");
    if (url != options.end() && !url->second.empty()) openURL(url->second);
  }
  return true;
}

bool Popups::openURL(const std::string& url) {
  auto scheme = url.substr(0, url.find(':'));
  if (scheme != "http" && scheme != "https" && scheme != "mailto") {
    log_.print("Refusing to open a link that is not http, https or mailto");
    return false;
  }
  opened_.push_back(url);
  if (!systemOpener_) return true;
  // Reap openers that have finished; they are never waited for.
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
      0)
    return false;
  return true;
}

}  // namespace vs
