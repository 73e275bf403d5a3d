#pragma once
// What the vendor stand-ins put on the screen: a full-screen interstitial with a close
// control, a banner strip, a closable panel (the game network's screens) and a short notice
// (a local notification that came due). This base draws nothing, for runs without a display;
// GroupSdkView draws into a display group.
#include <functional>
#include <string>
#include <vector>

namespace vs {

class SdkView {
 public:
  virtual ~SdkView() = default;

  // Covers the content; onClose runs when the user taps its close control.
  virtual void showInterstitial(const std::string& /*label*/, std::function<void()> /*onClose*/) {}
  virtual void hideInterstitial() {}
  // A strip as wide as the content with its top left corner at (x, y); a y beyond the
  // bottom edge puts it on the bottom edge.
  virtual void showBanner(double /*x*/, double /*y*/, double /*height*/,
                          const std::string& /*label*/) {}
  virtual void hideBanner() {}
  virtual void showPanel(const std::string& /*title*/, const std::vector<std::string>& /*lines*/,
                         std::function<void()> /*onClose*/) {}
  virtual void hidePanel() {}
  // False when nothing could be shown (the caller then only logs).
  virtual bool showNotice(const std::string& /*text*/) { return false; }
};

}  // namespace vs
