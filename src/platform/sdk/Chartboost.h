#pragma once
// Stand-in for the Chartboost plug-in: init with app id, signature and listener, sessions,
// caching and showing "interstitial" or "moreApps". Records every call; answers on the event
// thread. Showing a type that was not cached answers isError and draws nothing; a shown ad
// stays until its close control is tapped (or closeInterstitial()), which answers "closed".
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/SdkCall.h"
#include "platform/sdk/SdkView.h"

namespace vs {

struct ChartboostEvent {
  std::string name = "chartboost";
  std::string type;   // "interstitial" or "moreApps"; "session" for startSession
  std::string phase;  // "started", "loaded", "shown", "closed"
  bool isError = false;
  std::string response;
};

struct ChartboostInit {
  std::string appID;
  std::string appSignature;
  std::function<void(const ChartboostEvent&)> listener;
};

class Chartboost {
 public:
  explicit Chartboost(Loop& loop, std::shared_ptr<SdkView> view = nullptr);

  void init(ChartboostInit options);
  void startSession(const std::string& appID, const std::string& appSignature);
  void cache(const std::string& type);
  bool hasCachedAd(const std::string& type) const { return cached_.count(type) != 0; }
  void show(const std::string& type);

  // The type shown now, "" when none.
  const std::string& showing() const { return showing_; }
  void closeInterstitial();
  int sessions() const { return sessions_; }
  const std::vector<SdkCall>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

 private:
  void answer(ChartboostEvent ev);
  static bool knownType(const std::string& type) {
    return type == "interstitial" || type == "moreApps";
  }

  SdkAnswers answers_;
  std::shared_ptr<SdkView> view_;
  ChartboostInit init_;
  bool initialised_ = false;
  int sessions_ = 0;
  std::set<std::string> cached_;
  std::string showing_;
  std::vector<SdkCall> calls_;
};

}  // namespace vs
