/*
 * Describes every setting in one table of defaults and checks, and copies the accepted values into
 * typed fields. The constructor fills the fields from the defaults, and each successful load fills
 * them all again from the settings reader. The reader's store stays the source of truth: a value
 * assigned straight to a field does not show in dump() and is overwritten by the next successful
 * load.
 */
#include "shell/AppSettings.h"

#include <cmath>

namespace vs {

namespace {

using Json = nlohmann::json;

// get<double> throws on a value that is not a number, so these checks suit only rows that hold
// numbers. Here 80 passes, while 80.5 fails because its floor is 80, and 0 and 65536 fall outside
// the range.
bool isPort(const Json& v) {
  double d = v.get<double>();
  return std::floor(d) == d && d >= 1 && d <= 65535;
}

bool isPositive(const Json& v) {
  // Fractions pass, since the banner height stays a double.
  double d = v.get<double>();
  return std::isfinite(d) && d > 0;
}

// Whole, above 0, and small enough to be a byte count exactly.
bool isByteCount(const Json& v) {
  double d = v.get<double>();
  // The upper bound is 2^53, up to which a double holds every whole number exactly, so the later
  // cast to a 64-bit integer changes nothing.
  return std::isfinite(d) && std::floor(d) == d && d > 0 && d <= 9007199254740992.0;
}

// Whole, from 1 to kMaxLiveGameObjectsSetting.
bool isObjectBound(const Json& v) {
  double d = v.get<double>();
  return std::isfinite(d) && std::floor(d) == d && d >= 1 && d <= kMaxLiveGameObjectsSetting;
}

Json gameNetworkIds() {
  Json ids = Json::object();
  for (const char* name :
       {"numberofplays", "numberofgamesdeveloped", "newplayer", "loyalplayer", "hardcoreplayer",
        "indiegamedeveloper", "gamestudio", "aaagamestudio", "sharewithfriends",
        "navigatetotheappstore", "requestpublish", "connectdropbox", "duvavazoziv"})
    ids[name] = "";
  return ids;
}

}  // namespace

const SettingsSchema& appSettingsSchema() {
  // Each row gives the name, the default, whether the value is secret, the check and the words
  // that describe a valid value. A new row also needs a line in readFields, or its field never
  // receives the value. The table is built on the first call and lives until the program ends, so
  // the returned reference stays valid. The download limit works out as 512 * 2^20 = 536870912
  // bytes.
  static const SettingsSchema table = {
      {"reachabilityHost", "example.com"},
      {"reachabilityPort", 80, false, isPort, "an integer from 1 to 65535"},
      {"gameStoreUrl", "http://127.0.0.1:8000"},
      {"pushAppId", "", true},
      {"pushSenderId", ""},
      {"analyticsKeyAndroid", "", true},
      {"analyticsKeyIos", "", true},
      {"iosAppStoreId", ""},
      {"androidPackageName", "com.kelvaro.vorstelsimulator"},
      {"productWebSite", ""},
      {"appLinkAndroid", ""},
      {"appLinkIos", ""},
      {"consumerKey", "", true},
      {"consumerSecret", "", true},
      {"caFile", ""},
      {"gameNetworkIdsAndroid", gameNetworkIds()},
      {"vungleIosAppID", ""},
      {"vungleAndroidAppID", ""},
      {"admobIosBannerAppID", ""},
      {"admobAndroidBannerAppID", ""},
      {"admobIosInterstitialAppID", ""},
      {"admobAndroidInterstitialAppID", ""},
      {"chartboostIosAppID", ""},
      {"chartboostAndroidAppID", ""},
      {"chartboostIosAppSignature", "", true},
      {"chartboostAndroidAppSignature", "", true},
      {"bannerHeight", 50, false, isPositive, "a number above 0"},
      {"maxDownloadBytes", std::int64_t{512} << 20, false, isByteCount, "a whole number above 0"},
      {"cloudApiUrl", ""},
      {"cloudContentUrl", ""},
      {"cloudWebUrl", ""},
      {"cloudCallbackUrl", ""},
      {"contactAddress", ""},
      {"publishAddress", ""},
      {"privacyPolicyUrl", ""},
      {"quitOnUnhandledBack", false},
      {"maxLiveGameObjects", 5000, false, isObjectBound, "a whole number from 1 to 8000"},
  };
  return table;
}

// Replaces the zeros of the member initialisers with the table's defaults, so bannerHeight goes
// from 0 to 50.
AppSettings::AppSettings() : source_(appSettingsSchema()) { readFields(); }

bool AppSettings::loadFile(const std::string& path, std::string& error) {
  // A refused file returns before readFields, so the typed fields keep their earlier values.
  if (!source_.loadFile(path, error)) return false;
  readFields();
  return true;
}

bool AppSettings::loadText(std::string_view json, const std::string& source, std::string& error) {
  if (!source_.loadText(json, source, error)) return false;
  readFields();
  return true;
}

void AppSettings::readFields() {
  const Settings& s = source_;
  reachabilityHost = s.text("reachabilityHost");
  // The cast would cut off a fraction, but isPort admits only whole numbers that fit an int.
  reachabilityPort = static_cast<int>(s.number("reachabilityPort"));
  gameStoreUrl = s.text("gameStoreUrl");
  pushAppId = s.text("pushAppId");
  pushSenderId = s.text("pushSenderId");
  analyticsKeyAndroid = s.text("analyticsKeyAndroid");
  analyticsKeyIos = s.text("analyticsKeyIos");
  iosAppStoreId = s.text("iosAppStoreId");
  androidPackageName = s.text("androidPackageName");
  productWebSite = s.text("productWebSite");
  appLinkAndroid = s.text("appLinkAndroid");
  appLinkIos = s.text("appLinkIos");
  consumerKey = s.text("consumerKey");
  consumerSecret = s.text("consumerSecret");
  caFile = s.text("caFile");
  // Without the clear, a name absent from the newly read object would keep its id from an earlier
  // load.
  gameNetworkIdsAndroid.clear();
  for (const auto& [name, id] : s.object("gameNetworkIdsAndroid").items())
    gameNetworkIdsAndroid[name] = id.get<std::string>();
  adIds = AdNetworkIds::fromSettings([&s](const std::string& name) { return s.text(name); });
  bannerHeight = s.number("bannerHeight");
  maxDownloadBytes = static_cast<std::int64_t>(s.number("maxDownloadBytes"));
  cloudApiUrl = s.text("cloudApiUrl");
  cloudContentUrl = s.text("cloudContentUrl");
  cloudWebUrl = s.text("cloudWebUrl");
  cloudCallbackUrl = s.text("cloudCallbackUrl");
  contactAddress = s.text("contactAddress");
  publishAddress = s.text("publishAddress");
  privacyPolicyUrl = s.text("privacyPolicyUrl");
  quitOnUnhandledBack = s.boolean("quitOnUnhandledBack");
  // The check's lower bound of 1 also keeps a negative number from reaching this unsigned cast.
  maxLiveGameObjects = static_cast<std::size_t>(s.number("maxLiveGameObjects"));
}

}  // namespace vs
