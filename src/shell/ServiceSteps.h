#pragma once
// The app's calls into its services (game network, push, analytics, ad mediation, the
// network), kept in one place so the shell and the screens do not reach into the SDKs.
#include <cstdint>
#include <istream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/sdk/GameNetwork.h"

namespace vs {

// Start-up steps that start the services.
void startGameNetwork();
void startPush();
void startAnalytics();
void startAdMediation();
void downloadAdParameters();

// The push service's handler: only the extra data is read.
void onPushNotification(const std::string& message, const nlohmann::json& additionalData,
                        bool isActive);
void onGooglePlayInit(const GameNetworkEvent& event);
void onGameCenterInit(const GameNetworkEvent& event);

void showBannerAd();
void hideBannerAd();
void cancelNetworkRequest(std::uint64_t id);

// What the services add to the headless `state` line: "ads", and the game network's
// leaderboard and achievement calls appended to "platformLog".
void addServiceState(nlohmann::ordered_json& state);
// Script steps of the services ("push FILE"); false when the step is not theirs or fails.
bool runServiceStep(const std::string& cmd, std::istream& args);

}  // namespace vs
