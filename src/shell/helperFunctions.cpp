/*
 * Bundles app-wide helpers that read and change the shared App state. The network test probes a
 * host and then applies the Wi-Fi-only choice; its alert can switch that choice off, save it and
 * rebuild the screen. The exit counter raises the rate prompt, whose final answers are saved. The
 * others cancel downloads and answer questions about fonts, screen size, files and text.
 */
#include "shell/helperFunctions.h"

#include <algorithm>
#include <cmath>

#include "platform/net/TcpProbe.h"
#include "shell/App.h"
#include "shell/ServiceSteps.h"

namespace vs {

bool testNetworkConnection() {
  App& a = app();
  loadInfoFromDisk();
  const std::string host = a.settings().reachabilityHost;
  const int port = a.settings().reachabilityPort;
  // The probe must succeed before the kind of connection counts: Wi-Fi then passes, and mobile
  // passes while mWifiOnly is off.
  if (!tcpProbe(host, port, 2000, nullptr, a.reachabilityLookup.get())) return false;
  switch (a.profile().connection) {
    case Connection::Wifi:
      return true;
    case Connection::Mobile:
      return !a.g.mWifiOnly;
    case Connection::None:
      return false;
  }
  return false;
}

void showNoConnectionAlert() {
  app().alerts->showAlert("No internet connection!", "Please check your internet connection",
                          {"OK", "Disable Wi-Fi Only"}, onNetworkAlertComplete);
}

void onNetworkAlertComplete(const AlertEvent& event) {
  // Button indexes count from 1, so 2 is "Disable Wi-Fi Only".
  if (event.action == "clicked" && event.index == 2) {
    App& a = app();
    a.g.mWifiOnly = false;
    saveInfoToDisk();
    a.mAppManager->refreshScreen();
  }
}

void cancelDownloads() {
  App& a = app();
  std::vector<std::uint64_t> ids;
  // The swap empties the shared list before the first cancel, so code that a cancel sets off
  // cannot change the list under this loop.
  ids.swap(a.g.mNetworkRequestIdList);
  for (auto id : ids) cancelNetworkRequest(id);
}

void countExitAndPromptRate() {
  App& a = app();
  a.g.mNumberOfExits += 1;
  if (std::fmod(a.g.mNumberOfExits, 10) == 0 && !a.g.mRateVisited) {
    a.alerts->showAlert("You're becoming a Vorstel Master",
                        "Would you like to rate us and leave some comments to make us better?",
                        {"Remind Me Later", "Never Ask Again", "Rate It Now"}, onRateAlertComplete);
  }
}

void onRateAlertComplete(const AlertEvent& event) {
  // "Remind Me Later" (1) changes nothing, so the prompt can return ten exits later; 2 and 3 set
  // mRateVisited, which ends it.
  if (event.action != "clicked") return;
  App& a = app();
  if (event.index == 3) {
    std::map<std::string, std::string> options{
        {"iOSAppId", a.settings().iosAppStoreId},
        {"androidAppPackageName", a.settings().androidPackageName},
        {"supportedAndroidStores", "google"},
        {"url", a.isAndroid() ? a.settings().appLinkAndroid : a.settings().appLinkIos}};
    a.popups->showPopup("appStore", options);
    a.g.mRateVisited = true;
    saveInfoToDisk();
    unlockAppAchievement("duvavazoziv");
  } else if (event.index == 2) {
    a.g.mRateVisited = true;
    saveInfoToDisk();
  }
}

// A name that is not among the installed fonts gives the system font.
std::string getFontName(const std::string& name) {
  App& a = app();
  // Asking the system for its fonts costs more than the rest of the start: the list is read
  // when a name is first asked for.
  if (a.g.mFontNames.empty()) a.g.mFontNames = a.stage->fonts().names();
  const auto& names = a.g.mFontNames;
  if (std::find(names.begin(), names.end(), name) != names.end()) return name;
  return a.stage->fonts().systemFont();
}

// The shorter side is the width in either orientation: a 960 by 640 area still gives 640.
double getCurrentScreenWidth() {
  App& a = app();
  return std::min(a.stage->contentWidth(), a.stage->contentHeight());
}

double getCurrentScreenHeight() {
  App& a = app();
  return std::max(a.stage->contentWidth(), a.stage->contentHeight());
}

bool fileExists(const std::string& name, BaseDir baseDirectory) {
  return app().files->fileExists(name, baseDirectory);
}

std::vector<std::string> splitString(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  // An empty separator would match everywhere without moving pos, and the loop below would not
  // end.
  if (separator.empty()) return {text};
  auto matchesAt = [&](std::size_t pos) {
    if (pos + separator.size() > text.size()) return false;
    return text.compare(pos, separator.size(), separator) == 0;
  };
  std::size_t start = 0, pos = 0;
  while (pos + separator.size() <= text.size()) {
    if (matchesAt(pos)) {
      pieces.push_back(text.substr(start, pos - start));
      pos += separator.size();
      start = pos;
    } else {
      ++pos;
    }
  }
  // The rest after the last separator is a piece even when empty: "a,b," split at "," gives "a",
  // "b" and "".
  pieces.push_back(text.substr(start));
  return pieces;
}

void mGameNetworkRequestCallback() {}

}  // namespace vs
