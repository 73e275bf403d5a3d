#pragma once
// Ad mediation: full-screen ads (interstitials) from Vungle, AdMob or Chartboost, drawn at
// random in the proportions of the downloaded "adNetworkParameters.xml", and the AdMob
// banner; each kind shown with the probability the same file sets.
//
// The parameter file is read by position: the root's 5th child on Android, its 4th
// elsewhere, holds three lists (network ranges, the "showAd" ratio, the "showBannerAd"
// ratio). Faulty files are taken apart as far as they go:
//   - no file, an unreadable file or no platform element: every range and ratio keeps its
//     value (the defaults: no interstitials, every banner shown);
//   - a missing list leaves what that list would set; the other lists still apply;
//   - an entry whose number is missing or not a plain number (sign, digits, fraction,
//     exponent; finite) is skipped, so the value before it stays;
//   - numbers outside 1 to 100 are kept as given: draws run from 1 to 100, so only the part
//     of a range inside that span can match, {0, 0} (or start above end) switches a network
//     off, a ratio of 0 or less never shows and 100 or more always shows.
// Ids and signatures are installation settings and never reach the console.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "platform/input/Input.h"  // SystemEvent
#include "platform/net/Net.h"
#include "platform/sdk/AdsLibrary.h"
#include "platform/sdk/Chartboost.h"

namespace vs {

class Log;
class Random;

// The installation's ids and signatures, each under the name of the setting that gives it.
struct AdNetworkIds {
  std::string vungleIosAppID, vungleAndroidAppID;
  std::string admobIosBannerAppID, admobAndroidBannerAppID;
  std::string admobIosInterstitialAppID, admobAndroidInterstitialAppID;
  std::string chartboostIosAppID, chartboostAndroidAppID;
  std::string chartboostIosAppSignature, chartboostAndroidAppSignature;

  // Every id from the text setting of its name.
  static AdNetworkIds fromSettings(
      const std::function<std::string(const std::string& name)>& setting);
};

// The ids are fields of AdNetworks itself (vungleIosAppID, ...).
class AdNetworks : public AdNetworkIds {
 public:
  using Range = std::pair<double, double>;  // {start, end}, both included

  struct LoadedAd {
    std::string adNetwork;  // "vungle", "admob" or "chartboost"
    std::string adType;     // Chartboost only: "interstitial" or "moreApps"
    bool operator==(const LoadedAd&) const = default;
  };

  struct Services {
    AdsLibrary& ads;
    Chartboost& chartboost;
    Random& random;
    Log& log;
  };

  struct Config {
    bool android = false;
    std::string documentsDir;
    // The content area's current width and height.
    std::function<std::pair<double, double>()> contentSize;
    // mBannerHeight, and saveInfoToDisk() after it changes.
    double* bannerHeight = nullptr;
    std::function<void()> saveInfo;
    // Registers the app-wide system-event listener (init calls it once).
    std::function<void(std::function<void(const SystemEvent&)>)> addSystemListener;
    AdNetworkIds ids;
  };

  static constexpr const char* kParametersFile = "adNetworkParameters.xml";
  static constexpr const char* kParametersPath =
      "/VorstelSimulatorGameStore/adNetworkParameters.xml";

  AdNetworks(Services services, Config config);

  double showRatio = 100;
  double showBannerAdRatio = 100;
  Range vungleRange{0, 0}, admobRange{0, 0}, chartboostRange{0, 0}, fuseRange{0, 0};
  std::optional<LoadedAd> loadedAd;

  void init();
  bool systemEvent(const SystemEvent& event);
  void loadAd();
  void showAd();
  void showBanner();
  void hideBanner();
  void vungleListener(const AdsEvent& event);
  void admobListener(const AdsEvent& event);
  void chartboostListener(const ChartboostEvent& event);
  void adNetworkParametersXMLListener(const NetEvent& event);

  // Start-up's download of the parameter file from the game store server (gameStoreUrl:
  // scheme, host and optional port) into the documents folder, answered to the listener.
  RequestId downloadParameters(Net& net, const std::string& gameStoreUrl);

  // The fields under their own names, plus "banner" (null or {x, y} as shown) and
  // "interstitial" (the network whose interstitial is on screen, or null).
  nlohmann::json stateJson() const;

 private:
  void applyParameters();
  const std::string& bannerUnit() const;
  const std::string& interstitialUnit() const;

  Services s_;
  Config c_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace vs
