/*
 * Adds the onboarding, user menu and notification parts to a JSON state object, reading the
 * screens without changing them.
 */
#include "screens/ScreenState.h"

#include "screens/ScreenHowTo.h"
#include "screens/ScreenUser.h"
#include "shell/App.h"

namespace vs {

void addScreenState(App& a, nlohmann::ordered_json& s) {
  if (a.mScreenHowTo && a.mScreenHowTo->isShown())
    s["howTo"] = {{"page", a.mScreenHowTo->currentPage()},
                  {"connectShown", a.mScreenHowTo->connectToDropboxButton != nullptr}};
  else
    s["howTo"] = nullptr;
  // The backdrop stands for an open menu. closeMenu drops it about 1 ms after it starts, so a menu
  // still sliding out already reports null.
  if (a.mScreenUser && a.mScreenUser->background)
    s["userMenu"] = {{"signedIn", !a.g.mAccessToken.empty() && !a.g.mAccessTokenSecret.empty()},
                     {"rows", a.mScreenUser->rowTexts()},
                     {"wifiOnly", a.g.mWifiOnly}};
  else
    s["userMenu"] = nullptr;
  nlohmann::ordered_json log = nlohmann::ordered_json::array();
  for (const auto& call : a.mNotifications->calls()) {
    nlohmann::ordered_json entry = {{"call", "localNotifications." + call.name}};
    if (call.args.is_object()) {
      // Copied only when present, so an entry may hold just its "call" name.
      if (call.args.contains("secondsAhead")) entry["secondsAhead"] = call.args["secondsAhead"];
      if (call.args.contains("alert")) entry["alert"] = call.args["alert"];
    }
    log.push_back(std::move(entry));
  }
  s["platformLog"] = std::move(log);
}

}  // namespace vs
