/*
 * Simulates ad sessions and a cache of ad types, where an ad must be cached before it can be shown
 * and only one is up at a time. Calls are recorded even before init, but have no further effect
 * until then. Results go to the one listener given to init, through posted answers.
 */
#include "platform/sdk/Chartboost.h"

namespace vs {

namespace {

ChartboostEvent cbEvent(std::string type, std::string phase, std::string error = {}) {
  ChartboostEvent ev;
  ev.type = std::move(type);
  ev.phase = std::move(phase);
  ev.isError = !error.empty();
  ev.response = std::move(error);
  return ev;
}

}  // namespace

Chartboost::Chartboost(Loop& loop, std::shared_ptr<SdkView> view)
    : answers_(loop), view_(view ? std::move(view) : std::make_shared<SdkView>()) {}

void Chartboost::answer(ChartboostEvent ev) {
  answers_.post([this, ev = std::move(ev)] {
    // Read when the answer runs, so the latest init() decides who hears it. The copy keeps the
    // function alive if the listener calls init() again.
    auto fn = init_.listener;
    if (fn) fn(ev);
  });
}

void Chartboost::init(ChartboostInit options) {
  calls_.push_back({"init", {{"appID", options.appID}, {"appSignature", options.appSignature}}});
  // A repeated init replaces the ids and the listener but keeps the cached types and the session
  // count.
  init_ = std::move(options);
  initialised_ = true;
}

void Chartboost::startSession(const std::string& appID, const std::string& appSignature) {
  calls_.push_back({"startSession", {{"appID", appID}, {"appSignature", appSignature}}});
  if (!initialised_) return;
  ++sessions_;
  answer(cbEvent("session", "started"));
}

void Chartboost::cache(const std::string& type) {
  calls_.push_back({"cache", {{"type", type}}});
  if (!initialised_) return;
  if (!knownType(type)) {
    answer(cbEvent(type, "loaded", "unknown ad type"));
    return;
  }
  cached_.insert(type);
  answer(cbEvent(type, "loaded"));
}

void Chartboost::show(const std::string& type) {
  calls_.push_back({"show", {{"type", type}}});
  if (!initialised_) return;
  if (!showing_.empty() || !cached_.count(type)) {
    // An ad on screen takes precedence in the message: with "moreApps" up and "interstitial" not
    // cached, the answer is "an ad is already shown".
    answer(cbEvent(type, "shown", showing_.empty() ? "nothing cached" : "an ad is already shown"));
    return;
  }
  // Each show uses up the cached ad, so the type must be cached again before the next one.
  cached_.erase(type);
  showing_ = type;
  view_->showInterstitial(type == "moreApps" ? "chartboost more apps" : "chartboost interstitial",
                          [this, alive = answers_.token()] {
                            // The shared view may still hold this callback after the object is
                            // gone; the token tells.
                            if (alive.lock()) closeInterstitial();
                          });
  answer(cbEvent(type, "shown"));
}

void Chartboost::closeInterstitial() {
  if (showing_.empty()) return;
  std::string type = showing_;
  // Emptied before the view is told, so a nested close does nothing and "closed" is answered once.
  showing_.clear();
  view_->hideInterstitial();
  answer(cbEvent(type, "closed"));
}

}  // namespace vs
