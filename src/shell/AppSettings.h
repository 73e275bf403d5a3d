#pragma once
// The app's installation settings: every host, id, key, secret and address the app needs,
// as typed fields, read from one JSON file through the platform's settings reader and the
// table below. None of them is a constant of the code. docs/settings.md holds the same
// table for installers.
//
// | key                            | type    | default                          | secret |
// |--------------------------------|---------|----------------------------------|--------|
// | reachabilityHost               | text    | "example.com"                    |        |
// | reachabilityPort               | number  | 80 (an integer, 1 to 65535)      |        |
// | gameStoreUrl                   | text    | "http://127.0.0.1:8000"          |        |
// | pushAppId                      | text    | ""                               | yes    |
// | pushSenderId                   | text    | ""                               |        |
// | analyticsKeyAndroid            | text    | ""                               | yes    |
// | analyticsKeyIos                | text    | ""                               | yes    |
// | iosAppStoreId                  | text    | ""                               |        |
// | androidPackageName             | text    | "com.kelvaro.vorstelsimulator"   |        |
// | productWebSite                 | text    | ""                               |        |
// | appLinkAndroid                 | text    | ""                               |        |
// | appLinkIos                     | text    | ""                               |        |
// | consumerKey                    | text    | ""                               | yes    |
// | consumerSecret                 | text    | ""                               | yes    |
// | caFile                         | text    | "" (the system's CA certificates)|        |
// | gameNetworkIdsAndroid          | object  | each name below -> ""            |        |
// | vungleIosAppID                 | text    | ""                               |        |
// | vungleAndroidAppID             | text    | ""                               |        |
// | admobIosBannerAppID            | text    | ""                               |        |
// | admobAndroidBannerAppID        | text    | ""                               |        |
// | admobIosInterstitialAppID      | text    | ""                               |        |
// | admobAndroidInterstitialAppID  | text    | ""                               |        |
// | chartboostIosAppID             | text    | ""                               |        |
// | chartboostAndroidAppID         | text    | ""                               |        |
// | chartboostIosAppSignature      | text    | ""                               | yes    |
// | chartboostAndroidAppSignature  | text    | ""                               | yes    |
// | bannerHeight                   | number  | 50 (above 0)                     |        |
// | maxDownloadBytes               | number  | 536870912 (an integer above 0)   |        |
// | cloudApiUrl                    | text    | ""                               |        |
// | cloudContentUrl                | text    | ""                               |        |
// | cloudWebUrl                    | text    | ""                               |        |
// | cloudCallbackUrl               | text    | ""                               |        |
// | contactAddress                 | text    | ""                               |        |
// | publishAddress                 | text    | ""                               |        |
// | privacyPolicyUrl               | text    | ""                               |        |
// | quitOnUnhandledBack            | boolean | false                            |        |
// | maxLiveGameObjects             | number  | 5000 (a whole number, 1 to 8000) |        |
//
// gameNetworkIdsAndroid maps each leaderboard and achievement name to the Android game
// service's id for it: "numberofplays", "numberofgamesdeveloped", "newplayer", "loyalplayer",
// "hardcoreplayer", "indiegamedeveloper", "gamestudio", "aaagamestudio", "sharewithfriends",
// "navigatetotheappstore", "requestpublish", "connectdropbox", "duvavazoziv".
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/device/Settings.h"
#include "services/AdNetworks.h"

namespace vs {

// The largest bound of live game objects a settings file may give: every body of a game in
// one spot must still step in well under a second and well within a gigabyte.
inline constexpr double kMaxLiveGameObjectsSetting = 8000;

// The table of the app's settings; adding a setting is one row there and one field below.
const SettingsSchema& appSettingsSchema();

struct AppSettings {
  std::string reachabilityHost;
  int reachabilityPort = 0;
  std::string gameStoreUrl;
  std::string pushAppId;
  std::string pushSenderId;
  std::string analyticsKeyAndroid;
  std::string analyticsKeyIos;
  std::string iosAppStoreId;
  std::string androidPackageName;
  std::string productWebSite;
  std::string appLinkAndroid;
  std::string appLinkIos;
  std::string consumerKey;
  std::string consumerSecret;
  std::string caFile;
  std::map<std::string, std::string> gameNetworkIdsAndroid;
  // The ad networks' ids and signatures (vungleIosAppID, ...), under their settings' names.
  AdNetworkIds adIds;
  double bannerHeight = 0;
  std::int64_t maxDownloadBytes = 0;
  std::string cloudApiUrl;
  std::string cloudContentUrl;
  std::string cloudWebUrl;
  std::string cloudCallbackUrl;
  std::string contactAddress;
  std::string publishAddress;
  std::string privacyPolicyUrl;
  // The desktop program quits on a back key nothing handled, as a phone leaves the app.
  bool quitOnUnhandledBack = false;
  // The game objects a running game may hold at once (placed and spawned together).
  std::size_t maxLiveGameObjects = 0;

  // Every setting at its default.
  AppSettings();

  // Reads a settings file (or JSON text; source names it) over the current values; false,
  // with error naming the file and each bad key, when it is refused, and then nothing of it
  // is taken.
  bool loadFile(const std::string& path, std::string& error);
  bool loadText(std::string_view json, const std::string& source, std::string& error);

  // The settings as JSON, secret values that are set shown as "<hidden>".
  std::string dump() const { return source_.dump(); }

 private:
  void readFields();
  Settings source_;
};

}  // namespace vs
