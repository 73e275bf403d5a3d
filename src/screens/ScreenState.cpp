/*
 * Describes the onboarding and the user menu from their live display objects, and the reminders
 * from the notification service's list of calls.
 */
#include "screens/ScreenState.h"

#include "screens/ScreenHowTo.h"
#include "screens/ScreenUser.h"
#include "shell/App.h"

namespace vs {

void addScreenState(App& a, nlohmann::ordered_json& s) {
  const ScreenHowTo* howTo = a.mAppManager->findScreen<ScreenHowTo>();
  if (howTo && howTo->isShown())
    s["howTo"] = {{"page", howTo->currentPage()},
                  {"connectShown", howTo->connectToDropboxButton != nullptr}};
  else
    s["howTo"] = nullptr;
  const ScreenUser* user = a.mAppManager->findScreen<ScreenUser>();
  // Closing the menu drops the backdrop about 1 ms later, before the panel has slid out, so a menu
  // on its way out is already reported as null.
  if (user && user->background)
    s["userMenu"] = {{"signedIn", !a.g.mAccessToken.empty() && !a.g.mAccessTokenSecret.empty()},
                     {"rows", user->rowTexts()},
                     {"wifiOnly", a.g.mWifiOnly}};
  else
    s["userMenu"] = nullptr;
  nlohmann::ordered_json log = nlohmann::ordered_json::array();
  for (const auto& call : a.mNotifications->calls()) {
    nlohmann::ordered_json entry = {{"call", "localNotifications." + call.name}};
    // The two arguments are copied only where the call has them, so an entry may consist of its
    // name alone.
    if (call.args.is_object()) {
      if (call.args.contains("secondsAhead")) entry["secondsAhead"] = call.args["secondsAhead"];
      if (call.args.contains("alert")) entry["alert"] = call.args["alert"];
    }
    log.push_back(std::move(entry));
  }
  s["platformLog"] = std::move(log);
}

}  // namespace vs
