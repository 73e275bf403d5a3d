#pragma once
// The stand-ins' screens drawn into the scene graph: placeholders that look like what the
// vendors show, above the app (give it the stage's native layer or a group on top).
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/display/DisplayObject.h"
#include "platform/sdk/SdkView.h"

namespace vs {

class Fonts;
class Timers;

class GroupSdkView : public SdkView {
 public:
  using ContentSize = std::function<std::pair<double, double>()>;
  // Draws into a group of its own on top of parent. timers (optional) hide notices after a
  // few seconds; without them a notice stays until tapped or replaced.
  GroupSdkView(const GroupPtr& parent, ContentSize contentSize,
               std::shared_ptr<Fonts> fonts = nullptr, Timers* timers = nullptr);
  ~GroupSdkView() override;

  void showInterstitial(const std::string& label, std::function<void()> onClose) override;
  void hideInterstitial() override;
  void showBanner(double x, double y, double height, const std::string& label) override;
  void hideBanner() override;
  void showPanel(const std::string& title, const std::vector<std::string>& lines,
                 std::function<void()> onClose) override;
  void hidePanel() override;
  bool showNotice(const std::string& text) override;

  const GroupPtr& group() const { return group_; }
  // What is drawn now (nullptr when nothing): tests look at these and tap the controls.
  const GroupPtr& interstitial() const { return interstitial_; }
  const GroupPtr& banner() const { return banner_; }
  const GroupPtr& panel() const { return panel_; }
  const GroupPtr& notice() const { return notice_; }
  const DisplayObjectPtr& interstitialClose() const { return interstitialClose_; }
  const DisplayObjectPtr& panelClose() const { return panelClose_; }

  static constexpr double kNoticeMs = 4000;

 private:
  enum Slot { kBanner, kInterstitial, kPanel, kNotice, kSlots };
  GroupPtr fullScreen(Slot slot, const std::string& title, Color background, Color ink,
                      std::function<void()> onClose, DisplayObjectPtr& closeOut);

  GroupPtr group_;
  GroupPtr holders_[kSlots];  // bottom to top
  ContentSize contentSize_;
  std::shared_ptr<Fonts> fonts_;
  Timers* timers_;
  GroupPtr interstitial_, banner_, panel_, notice_;
  DisplayObjectPtr interstitialClose_, panelClose_;
  std::uint64_t noticeTimer_ = 0;
};

}  // namespace vs
