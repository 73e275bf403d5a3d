#include "platform/sdk/Chartboost.h"

namespace vs {

Chartboost::Chartboost(Loop& loop, std::shared_ptr<SdkView> view)
    : answers_(loop), view_(view ? std::move(view) : std::make_shared<SdkView>()) {}

void Chartboost::answer(ChartboostEvent ev) {
  answers_.post([this, ev = std::move(ev)] {
    auto fn = init_.listener;
    if (fn) fn(ev);
  });
}

void Chartboost::init(ChartboostInit options) {
  calls_.push_back({"init", {{"appID", options.appID}, {"appSignature", options.appSignature}}});
  init_ = std::move(options);
  initialised_ = true;
}

void Chartboost::startSession(const std::string& appID, const std::string& appSignature) {
  calls_.push_back({"startSession", {{"appID", appID}, {"appSignature", appSignature}}});
  if (!initialised_) return;
  ++sessions_;
  answer({.type = "session", .phase = "started"});
}

void Chartboost::cache(const std::string& type) {
  calls_.push_back({"cache", {{"type", type}}});
  if (!initialised_) return;
  if (!knownType(type)) {
    answer({.type = type, .phase = "loaded", .isError = true, .response = "unknown ad type"});
    return;
  }
  cached_.insert(type);
  answer({.type = type, .phase = "loaded"});
}

void Chartboost::show(const std::string& type) {
  calls_.push_back({"show", {{"type", type}}});
  if (!initialised_) return;
  if (!showing_.empty() || !cached_.count(type)) {
    answer({.type = type, .phase = "shown", .isError = true,
            .response = showing_.empty() ? "nothing cached" : "an ad is already shown"});
    return;
  }
  cached_.erase(type);
  showing_ = type;
  view_->showInterstitial(type == "moreApps" ? "chartboost more apps" : "chartboost interstitial",
                          [this] { closeAd(); });
  answer({.type = type, .phase = "shown"});
}

void Chartboost::closeAd() {
  if (showing_.empty()) return;
  std::string type = showing_;
  showing_.clear();
  view_->hideInterstitial();
  answer({.type = type, .phase = "closed"});
}

}  // namespace vs
