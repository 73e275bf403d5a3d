#pragma once
// Stand-in for the ads library: providers "vungle" and "admob", one current at a time. Every
// call is recorded; answers reach the provider's listener on the event thread (next frame).
//
// Interstitials: "vungle" keeps an ad ready by itself once initialised; "admob" has one only
// after load("interstitial", unit) answered "loaded", and showing it uses it up. Showing
// without an ad ready answers isError and draws nothing. A shown interstitial covers the
// screen until its close control is tapped (or closeInterstitial()), which answers "closed".
// Banners: show("banner", {x, y}) draws a strip at the top or bottom edge; hide() removes it.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/SdkCall.h"
#include "platform/sdk/SdkView.h"

namespace vs {

struct AdsEvent {
  std::string name = "adsRequest";
  std::string provider;
  std::string type;   // "interstitial" or "banner"
  std::string phase;  // "init", "loaded", "shown", "closed"
  bool isError = false;
  std::string response;  // what went wrong, on isError
};

using AdsListener = std::function<void(const AdsEvent&)>;

struct AdsShowOptions {
  double x = 0, y = 0;
  std::string unitId;
  bool isBackButtonEnabled = true;
};

struct AdsBannerPlace {
  double x = 0, y = 0;  // as requested by show()
  bool operator==(const AdsBannerPlace&) const = default;
};

class AdsLibrary {
 public:
  explicit AdsLibrary(Loop& loop, std::shared_ptr<SdkView> view = nullptr);

  void init(const std::string& provider, const std::string& appId, AdsListener listener);
  void setCurrentProvider(const std::string& provider);
  const std::string& currentProvider() const { return current_; }
  void load(const std::string& type, const std::string& unitId);
  // Whether the current provider has an ad of that type ready.
  bool isLoaded(const std::string& type) const;
  void show(const std::string& type, const AdsShowOptions& options);
  // Hides the current provider's banner.
  void hide();
  // The banner height, known once a banner was laid out.
  std::optional<double> height() const {
    return heightKnown_ ? std::optional(bannerHeight_) : std::nullopt;
  }
  void setBannerHeight(double h) { bannerHeight_ = h; }

  // What is on screen: the provider whose interstitial is shown ("" when none), the banner.
  const std::string& interstitialShowing() const { return interstitial_; }
  const std::optional<AdsBannerPlace>& banner() const { return banner_; }
  // As a tap on the interstitial's close control.
  void closeInterstitial();

  // Tests: whether a provider's interstitial is ready (vungle's readiness; admob's load).
  void setReady(const std::string& provider, bool ready);
  const std::vector<SdkCall>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

 private:
  struct Provider {
    bool initialised = false;
    std::string appId;
    AdsListener listener;
    bool interstitialReady = false;
  };
  void answer(const std::string& provider, AdsEvent ev);
  Provider* currentOrNull();

  SdkAnswers answers_;
  std::shared_ptr<SdkView> view_;
  std::map<std::string, Provider> providers_;
  std::string current_;
  std::string interstitial_;
  std::optional<AdsBannerPlace> banner_;
  std::string bannerProvider_;
  double bannerHeight_ = 50;
  bool heightKnown_ = false;
  std::vector<SdkCall> calls_;
};

}  // namespace vs
