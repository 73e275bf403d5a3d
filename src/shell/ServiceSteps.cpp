/*
 * Starts the app's services and forwards calls to them through the shared App object, so that
 * callers hold no service themselves. The start functions choose Android or iOS ids and hand over
 * the handlers defined further down: a push with coins becomes an alert, and a successful Google
 * Play init becomes a login request. Achievement and score calls build their parameters per
 * platform and drop the result. For headless runs, addServiceState() copies recorded game network
 * calls into the state, and runServiceStep() plays a push from a file.
 */
#include "shell/ServiceSteps.h"

#include <cmath>

#include "runtime/ValueText.h"
#include "shell/App.h"
#include "shell/helperFunctions.h"

namespace vs {

namespace {

const std::map<std::string, std::string>& androidGameNetworkIds() {
  return app().settings().gameNetworkIdsAndroid;
}

// Fits the common callback, which takes no event, to the listener type that request() expects.
void ignoreResult(const GameNetworkEvent&) { mGameNetworkRequestCallback(); }

// A JSON value as the alert shows it: a text as it came, a number in its text form.
std::string shownAsText(const nlohmann::json& v) {
  // Texts are tested first because dump() would put quotes around them; what is neither text nor
  // number shows as its JSON form, so null reads "null".
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return numberToText(v.get<double>());
  return v.dump();
}

}  // namespace

void startGameNetwork() {
  App& a = app();
  if (a.isAndroid())
    a.mGameNetwork->init("google", onGooglePlayInit);
  else
    a.mGameNetwork->init("gamecenter", onGameCenterInit);
}

void startPush() {
  App& a = app();
  a.mGameThrive->init(a.settings().pushAppId, a.settings().pushSenderId, onPushNotification);
}

void startAnalytics() {
  App& a = app();
  a.mFlurry->init(a.isAndroid() ? a.settings().analyticsKeyAndroid : a.settings().analyticsKeyIos);
}

void startAdMediation() {
  App& a = app();
  a.mAdNetworks->init();
  // Only Android shows its banner at start; elsewhere it waits for showBannerAd().
  if (a.isAndroid()) a.mAdNetworks->showBanner();
}

void downloadAdParameters() {
  App& a = app();
  a.mAdNetworks->downloadParameters(*a.net, a.settings().gameStoreUrl);
}

// Coins are a number, or a text that reads as one; null, true, "abc" or a list are no coins.
bool hasCoins(const nlohmann::json& coins) {
  // A NaN or an infinity set in code still counts as a number for the JSON library, so it is
  // refused here.
  if (coins.is_number()) return std::isfinite(coins.get<double>());
  return coins.is_string() && textToNumber(coins.get_ref<const std::string&>()).has_value();
}

void onPushNotification(const std::string&, const nlohmann::json& additionalData, bool) {
  if (!additionalData.is_object()) return;
  auto coins = additionalData.find("coins");
  // No usable coins means no alert: {"coins": "50"} announces 50 coins, {"coins": null} shows
  // nothing.
  if (coins == additionalData.end() || !hasCoins(*coins)) return;
  // Without a coinsMessage the alert has an empty title.
  std::string title;
  if (auto m = additionalData.find("coinsMessage"); m != additionalData.end())
    title = shownAsText(*m);
  app().alerts->showAlert(title, "Here are your gift " + shownAsText(*coins) + " coins", {"Get!"});
}

void onGooglePlayInit(const GameNetworkEvent& event) {
  App& a = app();
  if (!event.isError) {
    a.mGameNetwork->request("login", {{"userInitiated", true}}, [](const GameNetworkEvent&) {});
  } else {
    a.log.print("Error Code: " + std::to_string(event.errorCode));
  }
}

void onGameCenterInit(const GameNetworkEvent&) {}

void showBannerAd() { app().mAdNetworks->showBanner(); }
void hideBannerAd() { app().mAdNetworks->hideBanner(); }

void cancelNetworkRequest(std::uint64_t id) { app().net->cancel(id); }

void unlockAppAchievement(const std::string& name) {
  App& a = app();
  a.mGameNetwork->request("unlockAchievement",
                          achievementParams(name, a.isAndroid(), androidGameNetworkIds()),
                          ignoreResult);
}

void reportAppScore(const std::string& name, double value) {
  App& a = app();
  a.mGameNetwork->request("setHighScore",
                          highScoreParams(name, value, a.isAndroid(), androidGameNetworkIds()),
                          ignoreResult);
}

void addServiceState(nlohmann::ordered_json& state) {
  App& a = app();
  // Going through text turns the service's JSON into the ordered type that the state uses.
  state["ads"] = nlohmann::ordered_json::parse(a.mAdNetworks->stateJson().dump());
  // The game network's leaderboard and achievement calls join the other vendor calls.
  nlohmann::ordered_json& log = state["platformLog"];
  // Indexing a missing key makes a null entry, which becomes an empty list here; a list that is
  // already there is kept and appended to.
  if (!log.is_array()) log = nlohmann::ordered_json::array();
  for (const SdkCall& call : a.mGameNetwork->calls()) {
    if (call.name == "request") {
      const std::string command = call.args.value("command", "");
      // Other requests, such as the login sent by onGooglePlayInit(), stay out of the log.
      if (command != "setHighScore" && command != "unlockAchievement") continue;
      log.push_back({{"call", "gameNetwork." + command},
                     {"params", nlohmann::ordered_json::parse(call.args["params"].dump())}});
    } else if (call.name == "show") {
      nlohmann::ordered_json entry = {{"call", "gameNetwork.show"},
                                      {"screen", call.args.value("screen", "")}};
      if (call.args.contains("options"))
        entry["options"] = nlohmann::ordered_json::parse(call.args["options"].dump());
      log.push_back(std::move(entry));
    }
  }
}

bool runServiceStep(const std::string& cmd, std::istream& args) {
  if (cmd != "push") return false;
  std::string file;
  if (!(args >> file) || !app().mGameThrive->deliverFromFile(file)) return false;
  // One turn of the loop lets work that the push left for the next step run before the script goes
  // on.
  app().loop->step();
  return true;
}

}  // namespace vs
