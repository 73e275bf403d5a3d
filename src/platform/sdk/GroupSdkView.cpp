/*
 * Draws placeholder screens for ads, panels and notices as groups in a scene graph. The
 * constructor makes a root group with one holder group per slot, and each show call removes what
 * its slot held and builds a fresh group inside that holder. Interstitials and panels share
 * fullScreen, which lays out the background, title and close control and hands the control back
 * for the accessors. Taps on that control run the caller's onClose, which is expected to call the
 * matching hide method, since nothing here hides the screen by itself. Notices differ: they go
 * away by tap or by timer.
 */
#include "platform/sdk/GroupSdkView.h"

#include <algorithm>

#include "platform/core/Timers.h"
#include "platform/display/Shapes.h"
#include "platform/display/Text.h"

namespace vs {

namespace {

const char* kFont = "Roboto-Regular";

// Swallows touches and taps so that nothing below reacts while it is shown.
void makeBlocking(const DisplayObjectPtr& obj) {
  obj->setHitTestable(true);
  swallowTouches(*obj);
}

}  // namespace

GroupSdkView::GroupSdkView(const GroupPtr& parent, ContentSize contentSize,
                           std::shared_ptr<Fonts> fonts, Timers* timers)
    : group_(Group::create()),
      contentSize_(std::move(contentSize)),
      fonts_(std::move(fonts)),
      timers_(timers) {
  // The holders are made once, in Slot order, so stacking depends on the slot and not on which
  // screen was shown last: a banner shown after a panel still lies under it.
  for (auto& h : holders_) {
    h = Group::create();
    group_->insert(h);
  }
  if (parent) parent->insert(group_);
}

GroupSdkView::~GroupSdkView() {
  // The pending callback captures this, so it has to be cancelled before the object goes away. A
  // noticeTimer_ of 0 means none is pending.
  if (timers_ && noticeTimer_) timers_->cancel(noticeTimer_);
  group_->removeSelf();
}

// Builds the parts common to interstitial and panel. The order of insertion matters twice: later
// children lie on top, and showPanel finds the title as child 1, right after the background.
GroupPtr GroupSdkView::fullScreen(Slot slot, const std::string& title, Color background, Color ink,
                                  std::function<void()> onClose, DisplayObjectPtr& closeOut) {
  auto [w, h] = contentSize_();
  GroupPtr g = Group::create();
  holders_[slot]->insert(g);

  RectPtr back = Rect::create(w, h);
  back->setAnchor(0, 0);
  back->setFillColor(background);
  makeBlocking(back);
  g->insert(back);

  TextPtr text = Text::create(title, kFont, 36, fonts_);
  text->setColor(ink);
  text->setPosition(w / 2, h / 2);
  g->insert(text);

  // The close control in the top right corner, as the vendors place it.
  const double size = 64;
  RectPtr close = Rect::create(size, size);
  // For a content width of 640 this gives x = 640 - 32 - 16 = 592 and y = 32 + 16 = 48.
  close->setPosition(w - size / 2 - 16, size / 2 + 16);
  close->setFillColor(rgb(ink.r, ink.g, ink.b, 0.25));
  close->setHitTestable(true);
  close->addTouchListener([](TouchEvent&) { return true; });
  close->addTapListener([onClose = std::move(onClose)](TapEvent&) {
    auto fn = onClose;  // the call may remove this control and its listener
    if (fn) fn();
    return true;
  });
  g->insert(close);
  TextPtr cross = Text::create("X", kFont, 32, fonts_);
  cross->setColor(ink);
  cross->setPosition(close->x(), close->y());
  g->insert(cross);
  closeOut = close;
  return g;
}

void GroupSdkView::showInterstitial(const std::string& label, std::function<void()> onClose) {
  // Clearing first keeps at most one interstitial in the slot.
  hideInterstitial();
  interstitial_ = fullScreen(kInterstitial, "Advertisement", rgb(0.1, 0.1, 0.12), rgb(1, 1, 1),
                             std::move(onClose), interstitialClose_);
  auto [w, h] = contentSize_();
  TextPtr sub = Text::create(label, kFont, 24, fonts_);
  sub->setColor(rgb(0.7, 0.7, 0.7));
  sub->setPosition(w / 2, h / 2 + 48);
  interstitial_->insert(sub);
}

void GroupSdkView::hideInterstitial() {
  removeAndReset(interstitial_);
  // The control is held by its own pointer, so it is reset apart from the group; otherwise the
  // accessor would still hand out a control that is no longer shown.
  interstitialClose_ = nullptr;
}

void GroupSdkView::showBanner(double x, double y, double height, const std::string& label) {
  hideBanner();
  auto [w, h] = contentSize_();
  // With h = 960 and height = 100, a y of 1000 becomes 860. The inner max keeps the upper bound at
  // 0 or more when the strip is taller than the content, because std::clamp needs its bounds in
  // order.
  y = std::clamp(y, 0.0, std::max(0.0, h - height));
  banner_ = Group::create();
  holders_[kBanner]->insert(banner_);
  RectPtr strip = Rect::create(w, height);
  strip->setAnchor(0, 0);
  strip->setPosition(x, y);
  strip->setFillColor(rgb(0.98, 0.85, 0.25));
  makeBlocking(strip);
  banner_->insert(strip);
  // The label is 40% of the strip's height but at least 10: a height of 100 gives 40, a height of
  // 20 gives 10 instead of 8.
  TextPtr text = Text::create(label, kFont, std::max(10.0, height * 0.4), fonts_);
  text->setColor(rgb(0.1, 0.1, 0.1));
  text->setPosition(x + w / 2, y + height / 2);
  banner_->insert(text);
}

void GroupSdkView::hideBanner() { removeAndReset(banner_); }

void GroupSdkView::showPanel(const std::string& title, const std::vector<std::string>& lines,
                             std::function<void()> onClose) {
  hidePanel();
  panel_ = fullScreen(kPanel, title, rgb(0.96, 0.96, 0.97), rgb(0.1, 0.1, 0.12), std::move(onClose),
                      panelClose_);
  // The title goes up top; the lines below it.
  auto [w, h] = contentSize_();
  if (auto t = panel_->child(1)) t->setPosition(w / 2, 120);
  double y = 200;
  if (lines.empty()) {
    TextPtr none = Text::create("Nothing yet", kFont, 26, fonts_);
    none->setColor(rgb(0.5, 0.5, 0.5));
    none->setPosition(w / 2, y);
    panel_->insert(none);
  }
  for (const auto& line : lines) {
    TextPtr t = Text::create(line, kFont, 26, fonts_);
    t->setColor(rgb(0.1, 0.1, 0.12));
    t->setPosition(w / 2, y);
    panel_->insert(t);
    y += 44;
    // Stops before a line would start in the lowest 40 units. With h = 960, lines sit at 200, 244
    // and so on up to 904, which makes 17; the rest are left out.
    if (y > h - 40) break;
  }
}

void GroupSdkView::hidePanel() {
  removeAndReset(panel_);
  panelClose_ = nullptr;
}

bool GroupSdkView::showNotice(const std::string& text) {
  removeAndReset(notice_);
  // The old notice's timer is stopped so that it does not linger beside the new one.
  if (timers_ && noticeTimer_) timers_->cancel(noticeTimer_), noticeTimer_ = 0;
  auto [w, h] = contentSize_();
  (void)h;
  notice_ = Group::create();
  holders_[kNotice]->insert(notice_);
  RectPtr strip = Rect::create(w - 32, 88);
  strip->setAnchor(0, 0);
  strip->setPosition(16, 16);
  strip->setFillColor(rgb(0.15, 0.15, 0.18, 0.95));
  strip->setHitTestable(true);
  strip->addTouchListener([](TouchEvent&) { return true; });
  // The listener and the timer hold the group weakly: a strong pointer in the strip's listener
  // would make the group keep itself alive. Comparing with notice_ keeps a late callback from
  // removing a newer notice.
  std::weak_ptr<Group> shown = notice_;
  strip->addTapListener([this, shown](TapEvent&) {
    if (shown.lock() == notice_) removeAndReset(notice_);
    return true;
  });
  notice_->insert(strip);
  // The strip leaves 16 on both sides and the text another 16 inside it, hence w - 64. The y of 60
  // is the strip's middle, 16 + 88 / 2.
  TextPtr t = Text::create(text, kFont, 24, fonts_, w - 64);
  t->setColor(rgb(1, 1, 1));
  t->setPosition(w / 2, 60);
  notice_->insert(t);
  if (timers_) {
    noticeTimer_ = timers_->performWithDelay(kNoticeMs, [this, shown](const TimerEvent&) {
      // The timer has fired, so its id is forgotten before anything could try to cancel it.
      noticeTimer_ = 0;
      if (shown.lock() == notice_) removeAndReset(notice_);
    });
  }
  return true;
}

}  // namespace vs
