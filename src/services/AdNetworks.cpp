/*
 * Picks a network for full-screen ads by a weighted draw, shows it, places the AdMob banner, and
 * takes the weights from an XML file. init hands the ids to the ad libraries and hooks up their
 * listeners. loadAd draws a number from 1 to 100 and keeps the result in loadedAd, which a later
 * showAd reads. The file's listener overwrites the ranges and ratios in place, so new values count
 * from the next draw on. The ads library has one current provider, shared by its networks, so each
 * load, show or hide here selects the provider first.
 */
#include "services/AdNetworks.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/xml/XmlNode.h"

namespace vs {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A plain number: optional sign, digits with an optional fraction, optional exponent; the
// whole text, finite. Anything else (blanks, "inf", hex, "40%") is not a number.
std::optional<double> plainNumber(const std::string* text) {
  // A null text stands for a missing attribute and counts like an empty one. Past this line s[0]
  // can be read.
  if (!text || text->empty()) return std::nullopt;
  std::string_view s = *text;
  std::size_t i = 0, digits = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  // Digits on either side of the point count, so "5." and ".5" pass while "-" and "." fail.
  if (digits == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
    // An exponent mark needs digits after it: "1e2" passes, "1e" and "1e+" do not.
    if (expDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // from_chars accepts a leading minus but no plus, so "+5" is handed on as "5".
  std::string_view body = s[0] == '+' ? s.substr(1) : s;
  double v = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  // The scan above checks only the form. "1e999" passes it and is turned down here, because
  // from_chars reports it as out of range.
  if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// Whole values print without a fraction: 100 gives "100", 33.5 gives "33.5".
std::string numberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.14g", v);
  return buf;
}

nlohmann::json numberJson(double v) {
  // A whole value becomes a JSON integer, so 100 is written as 100 and not 100.0. The 1e15 limit
  // keeps the cast exact and inside long long; infinity fails it and stays a double.
  if (std::trunc(v) == v && std::fabs(v) < 1e15) return static_cast<long long>(v);
  return v;
}

nlohmann::json rangeJson(const AdNetworks::Range& r) {
  return nlohmann::json::array({numberJson(r.first), numberJson(r.second)});
}

AdsShowOptions unitShow(const std::string& unit) {
  AdsShowOptions o;
  o.unitId = unit;
  return o;
}

// Both ends count: {1, 40} holds 40, and a neighbour has to start at 41 to avoid an overlap.
bool holds(const AdNetworks::Range& range, int r) { return range.first <= r && r <= range.second; }

}  // namespace

AdNetworkIds AdNetworkIds::fromSettings(
    const std::function<std::string(const std::string& name)>& setting) {
  AdNetworkIds ids;
  // Pairs each setting name with the member it fills. An id without a row here would stay empty.
  for (auto [name, field] : {
           std::pair{"vungleIosAppID", &AdNetworkIds::vungleIosAppID},
           std::pair{"vungleAndroidAppID", &AdNetworkIds::vungleAndroidAppID},
           std::pair{"admobIosBannerAppID", &AdNetworkIds::admobIosBannerAppID},
           std::pair{"admobAndroidBannerAppID", &AdNetworkIds::admobAndroidBannerAppID},
           std::pair{"admobIosInterstitialAppID", &AdNetworkIds::admobIosInterstitialAppID},
           std::pair{"admobAndroidInterstitialAppID", &AdNetworkIds::admobAndroidInterstitialAppID},
           std::pair{"chartboostIosAppID", &AdNetworkIds::chartboostIosAppID},
           std::pair{"chartboostAndroidAppID", &AdNetworkIds::chartboostAndroidAppID},
           std::pair{"chartboostIosAppSignature", &AdNetworkIds::chartboostIosAppSignature},
           std::pair{"chartboostAndroidAppSignature", &AdNetworkIds::chartboostAndroidAppSignature},
       })
    ids.*field = setting(name);
  return ids;
}

// The base class is built before the members, so the ids are moved out of config first and the
// rest goes to c_. Read the ids through the inherited fields, since those in c_.ids have been
// moved from.
AdNetworks::AdNetworks(Services services, Config config)
    : AdNetworkIds(std::move(config.ids)), s_(services), c_(std::move(config)) {}

const std::string& AdNetworks::bannerUnit() const {
  return c_.android ? admobAndroidBannerAppID : admobIosBannerAppID;
}

const std::string& AdNetworks::interstitialUnit() const {
  return c_.android ? admobAndroidInterstitialAppID : admobIosInterstitialAppID;
}

void AdNetworks::init() {
  const bool a = c_.android;
  // The libraries may keep these callbacks longer than this object lives. alive_ dies with the
  // object, so lock() then gives null and the callback returns before it touches this.
  std::weak_ptr<char> alive = alive_;
  s_.ads.init("vungle", a ? vungleAndroidAppID : vungleIosAppID, [this, alive](const AdsEvent& e) {
    if (alive.lock()) vungleListener(e);
  });
  // AdMob starts with the banner id; the interstitial unit goes along with each load and show
  // instead.
  s_.ads.init("admob", a ? admobAndroidBannerAppID : admobIosBannerAppID,
              [this, alive](const AdsEvent& e) {
                if (alive.lock()) admobListener(e);
              });
  s_.chartboost.init({a ? chartboostAndroidAppID : chartboostIosAppID,
                      a ? chartboostAndroidAppSignature : chartboostIosAppSignature,
                      [this, alive](const ChartboostEvent& e) {
                        if (alive.lock()) chartboostListener(e);
                      }});
  if (c_.addSystemListener)
    c_.addSystemListener([this, alive](const SystemEvent& e) {
      if (alive.lock()) systemEvent(e);
    });
}

// A return to the foreground starts a new Chartboost session with the ids of the platform. The
// answer is true for every event, handled or not.
bool AdNetworks::systemEvent(const SystemEvent& event) {
  if (event.type == "applicationResume") {
    if (c_.android)
      s_.chartboost.startSession(chartboostAndroidAppID, chartboostAndroidAppSignature);
    else
      s_.chartboost.startSession(chartboostIosAppID, chartboostIosAppSignature);
  }
  return true;
}

void AdNetworks::loadAd() {
  // One draw decides. With vungle {1, 40}, admob {41, 70} and chartboost {71, 90}, a 55 picks
  // AdMob, while a 95 leaves loadedAd empty and the next showAd shows nothing.
  const int r = s_.random.between(1, 100);
  loadedAd.reset();
  // Overlapping ranges go to the first in this order.
  if (holds(vungleRange, r)) {
    // No load is requested for Vungle; showAd asks whether an ad is ready.
    s_.ads.setCurrentProvider("vungle");
    loadedAd = LoadedAd{"vungle", ""};
  } else if (holds(admobRange, r)) {
    s_.ads.setCurrentProvider("admob");
    loadedAd = LoadedAd{"admob", ""};
    s_.ads.load("interstitial", interstitialUnit());
  } else if (holds(chartboostRange, r)) {
    // A second draw gives Chartboost's two kinds an even chance. adType keeps the kind so that
    // showAd asks for the one cached here.
    if (s_.random.between(1, 2) == 1) {
      loadedAd = LoadedAd{"chartboost", "interstitial"};
      s_.chartboost.cache("interstitial");
    } else {
      loadedAd = LoadedAd{"chartboost", "moreApps"};
      s_.chartboost.cache("moreApps");
    }
  }
  // fuseRange, or no range at all: nothing to load.
}

void AdNetworks::showAd() {
  // With a ratio of 30 the draws 1 to 30 go on and 31 to 100 stop, a 30 percent chance.
  if (s_.random.between(1, 100) > showRatio) return;
  if (!loadedAd) return;
  // loadedAd stays: a later showAd without a loadAd shows the same network again.
  const std::string& network = loadedAd->adNetwork;
  if (network == "vungle") {
    s_.ads.setCurrentProvider("vungle");
    if (s_.ads.isLoaded("interstitial")) {
      AdsShowOptions o;
      o.isBackButtonEnabled = false;
      s_.ads.show("interstitial", o);
    } else {
      // AdMob steps in when Vungle has nothing ready. loadedAd still names Vungle, so the next
      // showAd tries Vungle first again.
      s_.ads.setCurrentProvider("admob");
      s_.ads.show("interstitial", unitShow(interstitialUnit()));
    }
  } else if (network == "admob") {
    s_.ads.setCurrentProvider("admob");
    s_.ads.show("interstitial", unitShow(interstitialUnit()));
  } else if (network == "chartboost") {
    s_.chartboost.show(loadedAd->adType);
  }
}

void AdNetworks::showBanner() {
  if (s_.random.between(1, 100) > showBannerAdRatio) return;
  // Without a contentSize function the area is 0 by 0, which counts as square and requests no
  // banner.
  auto [w, h] = c_.contentSize ? c_.contentSize() : std::pair<double, double>{0, 0};
  if (h > w || w > h) {
    // A y beyond the screen puts the banner on the bottom edge; landscape content off
    // Android takes the top edge.
    AdsShowOptions o;
    o.unitId = bannerUnit();
    o.y = (h > w || c_.android) ? 1000000 : 0;
    s_.ads.setCurrentProvider("admob");
    s_.ads.show("banner", o);
  }
  // A square content area shows no banner.
  if (auto height = s_.ads.height()) {
    // bannerHeight points at a value owned elsewhere, which has to live as long as this object. It
    // is updated whenever the library reports a height, even if no banner was requested in this
    // call.
    if (c_.bannerHeight) *c_.bannerHeight = *height;
    if (c_.saveInfo) c_.saveInfo();
  }
}

void AdNetworks::hideBanner() {
  // The last loadAd may have left Vungle selected, and hide() acts on the current provider.
  s_.ads.setCurrentProvider("admob");
  s_.ads.hide();
}

void AdNetworks::vungleListener(const AdsEvent&) {}

void AdNetworks::admobListener(const AdsEvent& event) {
  if (event.isError) return;
  // On Android a shown AdMob interstitial leads to another banner request, which still has to pass
  // its own draw in showBanner.
  if (event.type == "interstitial" && event.phase == "shown" && c_.android) showBanner();
}

void AdNetworks::chartboostListener(const ChartboostEvent&) {}

void AdNetworks::adNetworkParametersXMLListener(const NetEvent& event) {
  if (event.isError) {
    s_.log.print("Network error - cannot download adNetworkParameters.xml");
    return;
  }
  if (event.phase == "began") {
    s_.log.print("Progress Phase: adNetworkParameters.xml download has began");
  } else if (event.phase == "ended") {
    s_.log.print("Progress Phase: adNetworkParameters.xml has downloaded");
    // The event only says that the download is done; the values are read from the saved file.
    applyParameters();
  }
}

void AdNetworks::applyParameters() {
  const std::string file = std::string(kParametersFile);
  XmlNodePtr root = loadXmlFile(c_.documentsDir + "/" + file, s_.log);
  // childAt counts from 1, so the order of the root's children matters, not their names. platform
  // stays null without a root, and the steps below then change nothing.
  const XmlNode* platform = root ? root->childAt(c_.android ? 5 : 4) : nullptr;
  if (root && !platform) s_.log.print(file + ": no element for this platform; nothing applied");

  if (const XmlNode* networks = platform ? platform->childAt(1) : nullptr) {
    // Entries apply in file order, so of two valid ones for the same network the later wins.
    for (const auto& entry : networks->child) {
      const std::string* network = entry->property("network");
      Range* range = nullptr;
      if (!network) continue;
      if (*network == "vungle")
        range = &vungleRange;
      else if (*network == "admob")
        range = &admobRange;
      else if (*network == "chartboost")
        range = &chartboostRange;
      else if (*network == "fuse")
        range = &fuseRange;
      if (!range) continue;
      auto start = plainNumber(entry->property("startValue"));
      auto end = plainNumber(entry->property("endValue"));
      // Both ends must be numbers before either is stored, so a range never mixes a new start with
      // an old end.
      if (!start || !end) {
        s_.log.print(file + ": skipped a " + *network + " range that is not two numbers");
        continue;
      }
      *range = {*start, *end};
    }
  }
  // Shared by both ratio lists: position finds the list, type filters its entries, and the last
  // valid value ends up in ratio.
  auto ratios = [&](std::size_t position, const char* type, double& ratio) {
    const XmlNode* list = platform ? platform->childAt(position) : nullptr;
    if (!list) return;
    for (const auto& entry : list->child) {
      const std::string* t = entry->property("type");
      if (!t || *t != type) continue;
      auto value = plainNumber(entry->property("value"));
      if (!value) {
        s_.log.print(file + ": skipped a " + type + " value that is not a number");
        continue;
      }
      ratio = *value;
    }
  };
  ratios(2, "showAd", showRatio);
  ratios(3, "showBannerAd", showBannerAdRatio);

  // Off Android the values now in force are logged, including those the file left as they were.
  if (!c_.android) {
    auto line = [&](const char* name, const Range& r) {
      s_.log.print(std::string(name) + ": {" + numberText(r.first) + ", " + numberText(r.second) +
                   "}");
    };
    line("vungleRange", vungleRange);
    line("admobRange", admobRange);
    line("chartboostRange", chartboostRange);
    line("fuseRange", fuseRange);
    s_.log.print("showRatio: " + numberText(showRatio));
    s_.log.print("showBannerAdRatio: " + numberText(showBannerAdRatio));
  }
}

RequestId AdNetworks::downloadParameters(Net& net, const std::string& gameStoreUrl) {
  // kParametersPath begins with "/", so slashes at the end of the address are dropped to avoid a
  // double one.
  std::string base = gameStoreUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::weak_ptr<char> alive = alive_;
  // The target is the very path applyParameters reads, so the two must change together.
  return net.download(base + kParametersPath, c_.documentsDir + "/" + kParametersFile,
                      [this, alive](const NetEvent& e) {
                        if (alive.lock()) adNetworkParametersXMLListener(e);
                      });
}

nlohmann::json AdNetworks::stateJson() const {
  nlohmann::json j;
  j["vungleRange"] = rangeJson(vungleRange);
  j["admobRange"] = rangeJson(admobRange);
  j["chartboostRange"] = rangeJson(chartboostRange);
  j["fuseRange"] = rangeJson(fuseRange);
  j["showRatio"] = numberJson(showRatio);
  j["showBannerAdRatio"] = numberJson(showBannerAdRatio);
  if (loadedAd) {
    j["loadedAd"] = {{"adNetwork", loadedAd->adNetwork}};
    // Left out for Vungle and AdMob, whose adType is empty.
    if (!loadedAd->adType.empty()) j["loadedAd"]["adType"] = loadedAd->adType;
  } else {
    j["loadedAd"] = nullptr;
  }
  if (const auto& b = s_.ads.banner())
    j["banner"] = {{"x", numberJson(b->x)}, {"y", numberJson(b->y)}};
  else
    j["banner"] = nullptr;
  // The ads library is asked first and Chartboost second, so one name at most is reported.
  if (!s_.ads.interstitialShowing().empty())
    j["interstitial"] = s_.ads.interstitialShowing();
  else if (!s_.chartboost.showing().empty())
    j["interstitial"] = "chartboost";
  else
    j["interstitial"] = nullptr;
  return j;
}

}  // namespace vs
