#pragma once
// The installation settings: every host, id, key, secret and address the app needs, read
// from one JSON file (an object of settings; any subset, the rest keep their defaults).
// None of them is a constant of the code.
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
// | cloudApiUrl                    | text    | ""                               |        |
// | cloudContentUrl                | text    | ""                               |        |
// | cloudWebUrl                    | text    | ""                               |        |
// | cloudCallbackUrl               | text    | ""                               |        |
// | contactAddress                 | text    | ""                               |        |
// | publishAddress                 | text    | ""                               |        |
//
// gameNetworkIdsAndroid maps each leaderboard and achievement name to the Android game
// service's id for it: "numberofplays", "numberofgamesdeveloped", "newplayer", "loyalplayer",
// "hardcoreplayer", "indiegamedeveloper", "gamestudio", "aaagamestudio", "sharewithfriends",
// "navigatetotheappstore", "requestpublish", "connectdropbox", "duvavazoziv".
//
// Secret values are never shown by `dump()`. docs/settings.md holds the same table.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

struct SettingRow {
  std::string name;
  // Its JSON type is the setting's type; for an object, the members it may have and each
  // member's type and default.
  nlohmann::ordered_json defaultValue;
  bool secret = false;
  // A further rule for the value, and its wording in an error message.
  bool (*valid)(const nlohmann::ordered_json&) = nullptr;
  const char* validText = nullptr;
};

class Settings {
 public:
  // Every setting at its default.
  Settings();

  // The table of settings; adding a setting is one row there.
  static const std::vector<SettingRow>& rows();

  // Reads a settings file over the defaults. False when the file is missing or unreadable,
  // is not JSON, or gives an unknown key or a value of the wrong type; error then names the
  // file and each bad key, and the settings are left unchanged.
  bool loadFile(const std::string& path, std::string& error);
  // The same for JSON text; source names it in messages.
  bool loadText(std::string_view json, const std::string& source, std::string& error);

  // A setting's value. Asking for an unknown name or the wrong type is a bug of the caller
  // and throws std::logic_error.
  const std::string& text(std::string_view name) const;
  double number(std::string_view name) const;
  bool boolean(std::string_view name) const;
  const nlohmann::ordered_json& object(std::string_view name) const;
  // A text member of an object setting: member("gameNetworkIdsAndroid", "newplayer").
  const std::string& member(std::string_view name, std::string_view key) const;

  // The settings as JSON, secret values that are set shown as "<hidden>".
  std::string dump() const;

 private:
  const nlohmann::ordered_json& value(std::string_view name) const;
  nlohmann::ordered_json values_;
};

}  // namespace vs
