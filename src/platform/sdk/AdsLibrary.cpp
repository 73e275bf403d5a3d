/*
 * Simulates ad providers by turning each request into a record, a change of state and an answer
 * posted for later. Entries in the provider map hold readiness and listener, while one
 * interstitial slot and one banner slot are shared by all providers. Loading and showing act on
 * the current provider, and are recorded but otherwise ignored until it is initialised. Each shown
 * ad remembers its provider, because the current one may change while the ad is up.
 */
#include "platform/sdk/AdsLibrary.h"

namespace vs {

namespace {

AdsEvent adsEvent(std::string type, std::string phase, std::string error = {}) {
  AdsEvent ev;
  ev.type = std::move(type);
  ev.phase = std::move(phase);
  // Read before the text is moved out on the next line; an empty text means success.
  ev.isError = !error.empty();
  ev.response = std::move(error);
  return ev;
}

}  // namespace

AdsLibrary::AdsLibrary(Loop& loop, std::shared_ptr<SdkView> view)
    : answers_(loop), view_(view ? std::move(view) : std::make_shared<SdkView>()) {}

void AdsLibrary::answer(const std::string& provider, AdsEvent ev) {
  ev.provider = provider;
  answers_.post([this, provider, ev = std::move(ev)] {
    // The listener is looked up when the answer runs, not when it is posted, so a later init() for
    // the same provider also receives answers still waiting.
    auto it = providers_.find(provider);
    if (it == providers_.end() || !it->second.listener) return;
    // Called through a copy, since the listener may itself call init() and replace the stored one
    // while it runs.
    AdsListener fn = it->second.listener;
    fn(ev);
  });
}

AdsLibrary::Provider* AdsLibrary::currentOrNull() {
  auto it = providers_.find(current_);
  // Being in the map is not enough: setReady() can create an entry that was never initialised.
  if (it == providers_.end() || !it->second.initialised) return nullptr;
  return &it->second;
}

void AdsLibrary::init(const std::string& provider, const std::string& appId, AdsListener listener) {
  calls_.push_back({"init", {{"provider", provider}, {"appId", appId}}});
  if (provider != "vungle" && provider != "admob") return;
  Provider& p = providers_[provider];
  p.initialised = true;
  p.appId = appId;
  p.listener = std::move(listener);
  // A repeated init() sets readiness anew, so an admob ad loaded earlier has to be loaded again.
  p.interstitialReady = provider == "vungle";
  // The first provider initialised becomes current; later ones need setCurrentProvider().
  if (current_.empty()) current_ = provider;
  answer(provider, adsEvent("", "init"));
}

void AdsLibrary::setCurrentProvider(const std::string& provider) {
  calls_.push_back({"setCurrentProvider", {{"provider", provider}}});
  if (providers_.count(provider)) current_ = provider;
}

void AdsLibrary::load(const std::string& type, const std::string& unitId) {
  calls_.push_back({"load", {{"provider", current_}, {"type", type}, {"unitId", unitId}}});
  Provider* p = currentOrNull();
  if (!p) return;
  if (type != "interstitial") {
    answer(current_, adsEvent(type, "loaded", "only interstitials are loaded ahead"));
    return;
  }
  p->interstitialReady = true;
  answer(current_, adsEvent(type, "loaded"));
}

bool AdsLibrary::isLoaded(const std::string& type) const {
  auto it = providers_.find(current_);
  if (it == providers_.end() || !it->second.initialised) return false;
  return type == "interstitial" && it->second.interstitialReady;
}

void AdsLibrary::show(const std::string& type, const AdsShowOptions& o) {
  calls_.push_back({"show",
                    {{"provider", current_},
                     {"type", type},
                     {"x", o.x},
                     {"y", o.y},
                     {"unitId", o.unitId},
                     {"isBackButtonEnabled", o.isBackButtonEnabled}}});
  Provider* p = currentOrNull();
  if (!p) return;
  if (type == "interstitial") {
    // The slot is shared, so an interstitial of one provider also blocks the other's.
    if (!interstitial_.empty()) {
      answer(current_, adsEvent(type, "shown", "an interstitial is already shown"));
      return;
    }
    if (!p->interstitialReady) {
      answer(current_, adsEvent(type, "shown", "no interstitial ready"));
      return;
    }
    // Vungle prepares the next one by itself; an AdMob ad is used up.
    if (current_ == "admob") p->interstitialReady = false;
    interstitial_ = current_;
    // The view is shared and may outlive this object, so the callback checks the token before it
    // touches any member.
    view_->showInterstitial(current_ + " interstitial", [this, alive = answers_.token()] {
      if (alive.lock()) closeInterstitial();
    });
    answer(current_, adsEvent(type, "shown"));
  } else if (type == "banner") {
    banner_ = AdsBannerPlace{o.x, o.y};
    bannerProvider_ = current_;
    // Stays set after hide(), so height() keeps answering from the first banner on.
    heightKnown_ = true;
    view_->showBanner(o.x, o.y, bannerHeight_, current_ + " banner");
    answer(current_, adsEvent(type, "shown"));
  } else {
    answer(current_, adsEvent(type, "shown", "unknown ad type"));
  }
}

void AdsLibrary::hide() {
  calls_.push_back({"hide", {{"provider", current_}}});
  // A banner put up by another provider stays until that provider is current again.
  if (!banner_ || bannerProvider_ != current_) return;
  banner_.reset();
  bannerProvider_.clear();
  view_->hideBanner();
}

void AdsLibrary::closeInterstitial() {
  if (interstitial_.empty()) return;
  std::string provider = interstitial_;
  // Cleared before the view is told, so a nested call returns at the check above and "closed" is
  // answered once. The copy keeps the name for that answer.
  interstitial_.clear();
  view_->hideInterstitial();
  answer(provider, adsEvent("interstitial", "closed"));
}

void AdsLibrary::setReady(const std::string& provider, bool ready) {
  providers_[provider].interstitialReady = ready;
}

}  // namespace vs
