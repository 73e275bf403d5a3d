#include "shell/ServiceSteps.h"

#include "shell/App.h"
#include "shell/helperFunctions.h"

namespace vs {

void startGameNetwork() {}
void startPush() {}
void startAnalytics() {}
void startAdMediation() {}
void downloadAdParameters() {}
void showBannerAd() {}
void hideBannerAd() {}
void cancelNetworkRequest(std::uint64_t) {}
void unlockAppAchievement(const std::string&) {}
void reportAppScore(const std::string&, double) {}

}  // namespace vs

namespace vs {

void addServiceState(nlohmann::ordered_json&) {}
bool runServiceStep(const std::string&, std::istream&) { return false; }

}  // namespace vs
