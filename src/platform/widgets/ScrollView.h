#pragma once
// A scroll view: a clipped window onto a larger content group that follows the finger.
//
// The view is a group placed with its top-left corner at (left, top) of its parent; what is
// inserted into content() is laid out in content coordinates (0, 0 at the content's top
// left) and scrolls as one. A touch that begins on the view takes the touch's focus, so its
// moves and its end reach the view wherever the finger goes. The content never passes its
// edges unless bounce is on; with bounce it may go a quarter of the view beyond, at half the
// finger's speed, and springs back when the finger lifts. A quick release glides on for a
// moment (no listener events while it glides; a new touch stops it).
//
// The listener gets "began", "moved" (after the content moved) and "ended" (also for a
// cancelled touch), each with the content's position at that moment. The view handles every
// touch it receives; taps pass on to the objects under the finger as usual.
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"
#include "platform/display/Shapes.h"
#include "platform/display/Transition.h"
#include "platform/input/Input.h"

namespace vs {

struct ScrollEvent {
  std::string phase;    // "began", "moved", "ended"
  double x = 0, y = 0;  // the content's position: 0, 0 at rest; negative when scrolled on
};

struct ScrollViewOptions {
  double left = 0, top = 0;
  double width = 0, height = 0;
  double scrollWidth = 0, scrollHeight = 0;  // smaller than the view counts as the view's
  bool horizontalScrollDisabled = false;
  bool verticalScrollDisabled = false;
  bool isBounceEnabled = true;
  bool hideBackground = false;
  Color backgroundColor{1, 1, 1, 1};
  std::function<void(const ScrollEvent&)> listener;
};

class ScrollView {
 public:
  static constexpr double kGlideMs = 600;     // how long a released fling glides
  static constexpr double kSpringMs = 200;    // how long an overscroll takes to settle
  static constexpr double kFlingSpeed = 0.1;  // content units per ms that start a glide
  static constexpr double kSampleMs = 100;    // the finger's speed is measured over this

  // Makes the view in parent. Input and transitions must outlive the view.
  static std::shared_ptr<ScrollView> create(Input& input, Transitions& transitions,
                                            const GroupPtr& parent, ScrollViewOptions options);
  ~ScrollView();
  ScrollView(const ScrollView&) = delete;
  ScrollView& operator=(const ScrollView&) = delete;

  // The group that lies in the parent (move it, remove it).
  const GroupPtr& view() const { return view_; }
  // The group that scrolls: insert the pages here.
  const GroupPtr& content() const { return content_; }
  void insert(const DisplayObjectPtr& obj) { content_->insert(obj); }
  void removeSelf();

  double contentX() const { return content_->x(); }
  double contentY() const { return content_->y(); }
  // Puts the content at (x, y) at once, kept within its edges; no listener event.
  void scrollToPosition(double x, double y);
  // The content's farthest positions (0 or less).
  double minX() const;
  double minY() const;
  const ScrollViewOptions& options() const { return options_; }

 private:
  ScrollView(Input& input, Transitions& transitions, ScrollViewOptions options);
  bool onTouch(TouchEvent& e);
  double place(double start, double delta, double lowest) const;
  void settle(double vx, double vy);
  void notify(const std::string& phase);
  void stopGlide();

  Input& input_;
  Transitions& transitions_;
  ScrollViewOptions options_;
  GroupPtr view_, content_;
  RectPtr hitArea_;
  TransitionId glide_ = 0;
  double startX_ = 0, startY_ = 0;  // the content's position when the touch began
  struct Sample {
    double t, x, y;
  };
  Sample last_{0, 0, 0}, earlier_{0, 0, 0};
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace vs
