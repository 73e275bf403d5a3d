/*
 * Turns touches on a clipped hit area into positions of a content group. While the finger moves,
 * the content is placed from where it stood when the touch began, and two time samples are kept
 * from which the release speed is worked out. On release the content either stays put or is handed
 * to a transition that carries it to a spot within its edges. A new touch, a direct scroll,
 * removal and destruction first cancel that transition, so two movers don't compete for the
 * content.
 */
#include "platform/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace vs {

std::shared_ptr<ScrollView> ScrollView::create(Input& input, Transitions& transitions,
                                               const GroupPtr& parent, ScrollViewOptions options) {
  std::shared_ptr<ScrollView> sv(new ScrollView(input, transitions, std::move(options)));
  if (parent) parent->insert(sv->view_);
  // The hit area is owned by the view, so a strong pointer here would form a cycle. The locked
  // pointer keeps the view alive through onTouch, even if a listener drops the last outside
  // reference.
  std::weak_ptr<ScrollView> weak = sv;
  sv->hitArea_->addTouchListener([weak](TouchEvent& e) {
    auto self = weak.lock();
    return self ? self->onTouch(e) : false;
  });
  return sv;
}

ScrollView::ScrollView(Input& input, Transitions& transitions, ScrollViewOptions options)
    : input_(input), transitions_(transitions), options_(std::move(options)) {
  const double w = options_.width, h = options_.height;
  view_ = Group::create();
  view_->setPosition(options_.left, options_.top);
  view_->setClip(Bounds{0, 0, w, h});
  hitArea_ = Rect::create(w, h);
  hitArea_->setPosition(w / 2, h / 2);
  hitArea_->setFillColor(options_.backgroundColor);
  if (options_.hideBackground) {
    hitArea_->setVisible(false);
    hitArea_->setHitTestable(true);
  }
  view_->insert(hitArea_);
  content_ = Group::create();
  view_->insert(content_);
}

// The glide's completion callback holds a raw this, so it must be cancelled before the object
// goes.
ScrollView::~ScrollView() { stopGlide(); }

void ScrollView::removeSelf() {
  stopGlide();
  view_->removeSelf();
}

// A 320 wide view over 960 of content gives -640; content narrower than the view gives 0, which
// keeps the clamp ranges valid.
double ScrollView::minX() const { return std::min(0.0, options_.width - options_.scrollWidth); }
double ScrollView::minY() const { return std::min(0.0, options_.height - options_.scrollHeight); }

void ScrollView::scrollToPosition(double x, double y) {
  stopGlide();
  if (!options_.horizontalScrollDisabled) content_->setX(std::clamp(x, minX(), 0.0));
  if (!options_.verticalScrollDisabled) content_->setY(std::clamp(y, minY(), 0.0));
}

void ScrollView::stopGlide() {
  if (glide_) transitions_.cancel(glide_);
  glide_ = 0;
}

// With a width of 320, 60 beyond the edge shows as 30, and 200 beyond stops at 80.
double ScrollView::place(double start, double delta, double lowest) const {
  const double wanted = start + delta;
  if (!options_.isBounceEnabled) return std::clamp(wanted, lowest, 0.0);
  // Beyond an edge the content follows at half speed, up to a quarter of the view.
  const double reach = options_.width / 4;
  if (wanted > 0) return std::min(wanted / 2, reach);
  if (wanted < lowest) return std::max(lowest + (wanted - lowest) / 2, lowest - reach);
  return wanted;
}

void ScrollView::notify(const std::string& phase) {
  if (options_.listener) options_.listener(ScrollEvent{phase, content_->x(), content_->y()});
}

bool ScrollView::onTouch(TouchEvent& e) {
  if (view_->isRemoved()) return false;
  if (e.phase == "began") {
    stopGlide();
    input_.setFocus(hitArea_, e.id);
    startX_ = content_->x();
    startY_ = content_->y();
    last_ = earlier_ = Sample{e.time, e.x, e.y};
    notify("began");
  } else if (e.phase == "moved") {
    if (!options_.horizontalScrollDisabled) content_->setX(place(startX_, e.x - e.xStart, minX()));
    if (!options_.verticalScrollDisabled) content_->setY(place(startY_, e.y - e.yStart, minY()));
    // Moves the older sample up once it is more than kSampleMs behind, so the speed reflects the
    // latest motion. Equal times mean that just the starting sample exists yet.
    if (e.time - earlier_.t > kSampleMs || last_.t == earlier_.t) earlier_ = last_;
    last_ = Sample{e.time, e.x, e.y};
    notify("moved");
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    input_.setFocus(nullptr, e.id);
    double vx = 0, vy = 0;
    // A finger that rested before lifting has no speed left.
    if (e.phase == "ended" && last_.t > earlier_.t && e.time - last_.t <= kSampleMs) {
      vx = (last_.x - earlier_.x) / (last_.t - earlier_.t);
      vy = (last_.y - earlier_.y) / (last_.t - earlier_.t);
    }
    // Sent before settling, so the listener sees the position at release, which may still lie
    // beyond an edge.
    notify("ended");
    settle(options_.horizontalScrollDisabled ? 0 : vx, options_.verticalScrollDisabled ? 0 : vy);
  }
  return true;
}

void ScrollView::settle(double vx, double vy) {
  const double x = content_->x(), y = content_->y();
  const bool fling = std::hypot(vx, vy) > kFlingSpeed;
  // An eased-out glide of time T that starts at speed v covers v * T / 2.
  double tx = fling ? x + vx * kGlideMs / 2 : x;
  // At -0.5 units per ms the target is 150 further up; the clamp below shortens that at an edge,
  // and also brings overscrolled content back when there is no fling.
  double ty = fling ? y + vy * kGlideMs / 2 : y;
  tx = std::clamp(tx, minX(), 0.0);
  ty = std::clamp(ty, minY(), 0.0);
  if (tx == x && ty == y) return;
  TransitionParams p;
  p.time = fling ? kGlideMs : kSpringMs;
  p.ease = Ease::OutQuad;
  p.x = tx;
  p.y = ty;
  glide_ = transitions_.to(content_, p, [this](const DisplayObjectPtr&) { glide_ = 0; });
}

}  // namespace vs
