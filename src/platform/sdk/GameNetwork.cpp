/*
 * Simulates a game network that keeps scores and achievements in memory and lists them in a panel.
 * A successful init opens the way for requests, which check their parameters, update the lists and
 * answer the listener passed with that call. Showing a screen does not depend on init, and its
 * listener is held until the panel closes. The free functions at the end build parameters in the
 * shape that request() reads.
 */
#include "platform/sdk/GameNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vs {

namespace {

GameNetworkEvent gnEvent(const std::string& name) {
  GameNetworkEvent ev;
  ev.name = name;
  ev.type = name;
  return ev;
}

}  // namespace

GameNetwork::GameNetwork(Loop& loop, std::shared_ptr<SdkView> view)
    : answers_(loop), view_(view ? std::move(view) : std::make_shared<SdkView>()) {}

void GameNetwork::answer(const GameNetworkListener& listener, GameNetworkEvent ev) {
  if (!listener) return;
  // The closure owns a copy of the listener, so the caller may drop or replace its own before the
  // answer runs.
  answers_.post([listener, ev = std::move(ev)] { listener(ev); });
}

void GameNetwork::failInit(int errorCode, std::string message) {
  // Armed for one init only, which clears the flag again.
  failNext_ = true;
  failCode_ = errorCode;
  failMessage_ = std::move(message);
}

void GameNetwork::init(const std::string& provider, GameNetworkListener listener) {
  calls_.push_back({"init", {{"provider", provider}}});
  GameNetworkEvent ev = gnEvent("init");
  // Checked before the armed failure, so an init with an unknown provider does not use that
  // failure up.
  if (provider != "google" && provider != "gamecenter") {
    ev.isError = true;
    ev.errorCode = 1;
    ev.errorMessage = "unknown game network";
  } else if (failNext_) {
    failNext_ = false;
    // A failed init leaves ready_ as it was, so a network initialised earlier goes on accepting
    // requests.
    ev.isError = true;
    ev.errorCode = failCode_;
    ev.errorMessage = failMessage_;
  } else {
    provider_ = provider;
    ready_ = true;
    ev.data = true;
  }
  answer(listener, std::move(ev));
}

void GameNetwork::request(const std::string& command, const nlohmann::json& params,
                          GameNetworkListener listener) {
  calls_.push_back({"request", {{"command", command}, {"params", params}}});
  GameNetworkEvent ev = gnEvent(command);
  // Moves the event into the answer, so each path may call it only once and must return straight
  // after.
  auto fail = [&](int code, const char* message) {
    ev.isError = true;
    ev.errorCode = code;
    ev.errorMessage = message;
    answer(listener, std::move(ev));
  };
  if (!ready_) return fail(2, "the game network is not initialised");

  if (command == "login") {
    ev.data = {{"playerID", "local-player"}, {"alias", "Player"}};
  } else if (command == "setHighScore") {
    // Presence is tested first because indexing a const JSON object with a missing key is
    // undefined.
    const auto* score = params.is_object() && params.contains("localPlayerScore")
                            ? &params["localPlayerScore"]
                            : nullptr;
    // The order matters: each test makes the next access valid, and get<std::string>() would throw
    // on a value that is not a string. The empty id refused here is what gameNetworkIdentifier()
    // gives for a name without an Android id.
    if (!score || !score->is_object() || !score->contains("category") ||
        !(*score)["category"].is_string() || (*score)["category"].get<std::string>().empty() ||
        !score->contains("value") || !(*score)["value"].is_number())
      return fail(3, "a score needs a leaderboard id and a number");
    std::string id = (*score)["category"];
    double value = (*score)["value"];
    // A linear search over a vector, not a map, keeps the boards in the order first reported,
    // which is also the order of the panel's lines.
    auto it =
        std::find_if(scores_.begin(), scores_.end(), [&](const auto& s) { return s.first == id; });
    if (it == scores_.end())
      scores_.emplace_back(id, value);
    else
      it->second = std::max(it->second, value);
    // The answer carries the value sent, not the best one: after 500, a report of 300 leaves 500
    // stored but answers 300.
    ev.data = {{"category", id}, {"value", value}};
  } else if (command == "unlockAchievement") {
    const auto* a =
        params.is_object() && params.contains("achievement") ? &params["achievement"] : nullptr;
    if (!a || !a->is_object() || !a->contains("identifier") || !(*a)["identifier"].is_string() ||
        (*a)["identifier"].get<std::string>().empty())
      return fail(3, "an achievement needs an id");
    std::string id = (*a)["identifier"];
    // Unlocking again adds no second entry but still answers success.
    if (std::find(achievements_.begin(), achievements_.end(), id) == achievements_.end())
      achievements_.push_back(id);
    ev.data = {{"identifier", id}};
  } else {
    return fail(4, "unknown request");
  }
  answer(listener, std::move(ev));
}

void GameNetwork::show(const std::string& screen, GameNetworkListener listener) {
  // The nullptr becomes a JSON null, which the overload below leaves out of the record.
  show(screen, nullptr, std::move(listener));
}

void GameNetwork::show(const std::string& screen, const nlohmann::json& options,
                       GameNetworkListener listener) {
  nlohmann::json args = {{"screen", screen}};
  if (!options.is_null()) args["options"] = options;
  calls_.push_back({"show", std::move(args)});
  std::vector<std::string> lines;
  std::string title;
  if (screen == "leaderboards") {
    title = "Leaderboards";
    for (const auto& [id, value] : scores_) {
      char num[32];
      // Prints whole scores without decimals, 1500 as "1500", and keeps up to 14 significant
      // digits. The longest result, with sign, point and exponent, fits the buffer.
      std::snprintf(num, sizeof num, "%.14g", value);
      lines.push_back(id + ": " + num);
    }
  } else if (screen == "achievements") {
    title = "Achievements";
    lines = achievements_;
  } else {
    // An unknown screen is recorded, but its listener is dropped without an answer.
    return;
  }
  shown_ = screen;
  showListener_ = std::move(listener);
  // The token guards against a tap that arrives through the shared view after this object is gone.
  view_->showPanel(title, lines, [this, alive = answers_.token()] {
    if (alive.lock()) closePanel();
  });
}

void GameNetwork::closePanel() {
  if (shown_.empty()) return;
  std::string screen = shown_;
  // Emptied before the view is told, so a nested close returns early; the copy supplies the
  // answer's data.
  shown_.clear();
  view_->hidePanel();
  GameNetworkEvent ev = gnEvent("show");
  ev.data = screen;
  // Posting copies the listener, so the member can be cleared right after.
  answer(showListener_, std::move(ev));
  showListener_ = nullptr;
}

std::string gameNetworkIdentifier(const std::string& name, bool android,
                                  const std::map<std::string, std::string>& androidIds) {
  if (!android) return "com.kelvaro.vorstelsimulator." + name;
  auto it = androidIds.find(name);
  return it == androidIds.end() ? std::string() : it->second;
}

nlohmann::json highScoreParams(const std::string& name, double value, bool android,
                               const std::map<std::string, std::string>& androidIds) {
  return {{"localPlayerScore",
           {{"category", gameNetworkIdentifier(name, android, androidIds)}, {"value", value}}}};
}

nlohmann::json achievementParams(const std::string& name, bool android,
                                 const std::map<std::string, std::string>& androidIds) {
  nlohmann::json a = {{"identifier", gameNetworkIdentifier(name, android, androidIds)}};
  if (!android) {
    // request() reads only the identifier; these two fields just show up in the recorded call.
    a["percentComplete"] = 100;
    a["showsCompletionBanner"] = true;
  }
  return {{"achievement", a}};
}

}  // namespace vs
