#pragma once
// Stand-in for the game network ("gamecenter" on iOS, "google" on Android): init, the
// requests "login", "setHighScore" and "unlockAchievement", and the screens "leaderboards"
// and "achievements" (a panel listing what was reported). Records every call; answers on
// the event thread. Requests before a successful init answer isError.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/sdk/SdkCall.h"
#include "platform/sdk/SdkView.h"

namespace vs {

struct GameNetworkEvent {
  std::string name;  // "init", "login", "setHighScore", "unlockAchievement", "show"
  std::string type;  // same as name (the device's events carry both)
  bool isError = false;
  int errorCode = 0;
  std::string errorMessage;
  nlohmann::json data;
};

using GameNetworkListener = std::function<void(const GameNetworkEvent&)>;

class GameNetwork {
 public:
  explicit GameNetwork(Loop& loop, std::shared_ptr<SdkView> view = nullptr);

  // provider: "google" or "gamecenter".
  void init(const std::string& provider, GameNetworkListener listener);
  // "login" {userInitiated}; "setHighScore" {localPlayerScore: {category, value}};
  // "unlockAchievement" {achievement: {identifier[, percentComplete, showsCompletionBanner]}}.
  void request(const std::string& command, const nlohmann::json& params,
               GameNetworkListener listener);
  // "leaderboards" or "achievements"; listener gets "show" when the panel is closed.
  void show(const std::string& screen, GameNetworkListener listener = {});
  // The same with the screen's options ({timeScope: "Week"} for leaderboards on iOS).
  void show(const std::string& screen, const nlohmann::json& options,
            GameNetworkListener listener = {});
  void closePanel();
  const std::string& shownScreen() const { return shown_; }

  // Tests: the next init answers isError with this code and message.
  void failInit(int errorCode, std::string message);
  const std::vector<SdkCall>& calls() const { return calls_; }
  // Best score per leaderboard id, in the order first reported; unlocked achievement ids.
  const std::vector<std::pair<std::string, double>>& scores() const { return scores_; }
  const std::vector<std::string>& achievements() const { return achievements_; }

 private:
  void answer(const GameNetworkListener& listener, GameNetworkEvent ev);

  SdkAnswers answers_;
  std::shared_ptr<SdkView> view_;
  std::string provider_;
  bool ready_ = false;
  bool failNext_ = false;
  int failCode_ = 0;
  std::string failMessage_;
  std::string shown_;
  GameNetworkListener showListener_;
  std::vector<std::pair<std::string, double>> scores_;
  std::vector<std::string> achievements_;
  std::vector<SdkCall> calls_;
};

// The identifier of a leaderboard or achievement by name: on Android the game service's id
// from the settings (empty when the settings have none), elsewhere the app's prefix + name.
std::string gameNetworkIdentifier(const std::string& name, bool android,
                                  const std::map<std::string, std::string>& androidIds);
// Request parameters by the same rule; achievements off Android are sent 100 percent
// complete with the completion banner.
nlohmann::json highScoreParams(const std::string& name, double value, bool android,
                               const std::map<std::string, std::string>& androidIds);
nlohmann::json achievementParams(const std::string& name, bool android,
                                 const std::map<std::string, std::string>& androidIds);

}  // namespace vs
