#pragma once
// The scene graph's node: a display object held by std::shared_ptr, and the Group that holds
// children in draw order (index 0 drawn first, the last on top).
//
// Removal is final: once an object (or an ancestor) is removed from its parent, isRemoved()
// is true for it and every descendant. Acting on a removed object (setters, insert, play,
// listeners) changes nothing and never fails; handles held elsewhere stay valid.
//
// Position (x, y) is where the anchor point lies in the parent's coordinates. anchorX/Y are
// fractions of the object's width and height (0.5, 0.5 = the centre). Groups ignore their
// anchor: a group's origin is its (0, 0) at (x, y), and it has no size of its own.
#include <any>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Listeners.h"
#include "platform/core/Value.h"
#include "platform/display/Events.h"
#include "platform/display/Geometry.h"
#include "platform/display/MotionFields.h"

namespace vs {

class Group;

enum class DisplayKind { Group, Rect, Circle, Image, Text, Sprite };

const char* displayKindName(DisplayKind k);

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  virtual DisplayKind kind() const = 0;

  // --- transform and look (setters do nothing on a removed object) ---
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y);
  void translate(double dx, double dy);
  double xScale() const { return xScale_; }
  double yScale() const { return yScale_; }
  void setXScale(double v);
  void setYScale(double v);
  void setScale(double sx, double sy);
  double rotation() const { return rotation_; }  // degrees
  void setRotation(double degrees);
  void rotate(double deltaDegrees);
  double alpha() const { return alpha_; }
  void setAlpha(double a);  // kept within 0..1
  bool isVisible() const { return visible_; }
  void setVisible(bool v);
  double anchorX() const { return anchorX_; }
  double anchorY() const { return anchorY_; }
  void setAnchorX(double v);
  void setAnchorY(double v);
  void setAnchor(double ax, double ay);
  // Hit even when invisible (isVisible false or alpha 0).
  bool isHitTestable() const { return hitTestable_; }
  void setHitTestable(bool v);

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // Unscaled size in local units. A group's is the size of its children's union.
  virtual double width() const { return 0; }
  virtual double height() const { return 0; }
  // Objects with a size of their own (rect, image) change it; others ignore it.
  virtual void setSize(double /*w*/, double /*h*/) {}

  // --- tree ---
  std::shared_ptr<Group> parent() const { return parent_.lock(); }
  // Removes this object (and its subtree) from its parent. Does nothing when removed.
  void removeSelf();
  bool isRemoved() const { return removed_; }
  // Moves to the top / the bottom of its parent's children.
  void toFront();
  void toBack();

  // --- coordinates ---
  // The object's own transform (position, rotation, scale) in its parent's coordinates.
  Affine localTransform() const;
  // Local coordinates to content coordinates, through every ancestor.
  Affine contentTransform() const;
  Point localToContent(double lx, double ly) const;
  Point contentToLocal(double cx, double cy) const;
  // The unrotated box in local coordinates (anchor applied); groups: union of children.
  virtual Bounds localBounds() const;
  // Axis-aligned box of the transformed corners, in content coordinates.
  virtual Bounds contentBounds() const;
  // Whether the content point lies within the object's rotated, scaled box
  // (a group: within any of its children). Visibility is not considered here.
  virtual bool hitTest(double contentX, double contentY) const;

  // --- listeners (a listener returns true when it handled the event) ---
  ListenerId addTouchListener(std::function<bool(TouchEvent&)> fn);
  bool removeTouchListener(ListenerId id);
  ListenerId addTapListener(std::function<bool(TapEvent&)> fn);
  bool removeTapListener(ListenerId id);
  bool hasTouchListeners() const { return !touch_.empty(); }
  bool hasTapListeners() const { return !tap_.empty(); }
  // Called by Input. Return true when a listener handled the event; nothing when removed.
  bool dispatchTouch(TouchEvent& ev);
  bool dispatchTap(TapEvent& ev);
  // Runs once, when the object is removed (directly or with its parent). For owners of
  // attached state (physics bodies): the object is already detached when it runs.
  ListenerId addRemovedListener(std::function<void(DisplayObject&)> fn);
  bool removeRemovedListener(ListenerId id);

  // --- run-time fields that the app puts on a display object (hasBody, xSpeed, ...) ---
  // By name: no value for a name never set (or erased). The motion fields among them are kept
  // typed (MotionFields.h) and seen here under their names like the rest.
  Value field(std::string_view key) const;
  void setField(std::string_view key, Value v);
  void eraseField(std::string_view key);
  // Every field that holds a value (none included when set so), in the order of the names.
  void forEachField(const std::function<void(std::string_view, const Value&)>& fn) const;
  // The motion fields, typed: what the frame loop reads and writes.
  const MotionFields& motion() const { return motion_; }
  double motionNumber(MotionField f, double fallback = 0) const {
    return motion_.number(f, fallback);
  }
  bool motionFlag(MotionField f) const { return motion_.isTrue(f); }
  void setMotionNumber(MotionField f, double v) {
    if (motion_.kind(f) == MotionFields::Kind::Other) dropOther(f);
    motion_.setNumber(f, v);
  }
  void setMotionFlag(MotionField f, bool v) {
    if (motion_.kind(f) == MotionFields::Kind::Other) dropOther(f);
    motion_.setBoolean(f, v);
  }
  // Anything else an owner attaches (a body, a variable list).
  std::any& userData() { return userData_; }

 protected:
  DisplayObject() = default;
  // Marks this subtree removed; Group overrides to mark children.
  virtual void markRemoved();

 private:
  using FieldMap = std::map<std::string, Value, std::less<>>;
  // A slot's value of another kind goes from the other fields.
  void dropOther(MotionField f);
  friend class Group;
  double x_ = 0, y_ = 0;
  double xScale_ = 1, yScale_ = 1;
  double rotation_ = 0;
  double alpha_ = 1;
  bool visible_ = true;
  double anchorX_ = 0.5, anchorY_ = 0.5;
  bool hitTestable_ = false;
  bool removed_ = false;
  std::string name_;
  std::weak_ptr<Group> parent_;
  ListenerList<TouchEvent> touch_;
  ListenerList<TapEvent> tap_;
  ListenerList<DisplayObject> removedListeners_;
  MotionFields motion_;
  // The other fields, made when the first is set.
  std::unique_ptr<FieldMap> fields_;
  std::any userData_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
 public:
  static std::shared_ptr<Group> create();
  DisplayKind kind() const override { return DisplayKind::Group; }

  // Inserts on top. An object that has another parent (or this one) is moved. Inserting a
  // removed object, into a removed group, or a group into its own subtree does nothing.
  void insert(const DisplayObjectPtr& obj);
  // Inserts at index (0 = bottom); an index past the end puts it on top.
  void insert(std::size_t index, const DisplayObjectPtr& obj);
  std::size_t numChildren() const { return children_.size(); }
  // nullptr when i is out of range.
  DisplayObjectPtr child(std::size_t i) const;
  const std::vector<DisplayObjectPtr>& children() const { return children_; }
  // Index of a child, or nullopt.
  std::optional<std::size_t> indexOf(const DisplayObject& obj) const;
  // Removes the child and its subtree (every descendant reports isRemoved()).
  void remove(const DisplayObjectPtr& obj);
  void remove(std::size_t i);
  // Removes every child.
  void removeAll();

  // Children outside this box (local coordinates) are neither drawn nor hit; none = no clip.
  void setClip(std::optional<Bounds> clip) { clip_ = clip; }
  const std::optional<Bounds>& clip() const { return clip_; }

  double width() const override;
  double height() const override;
  Bounds localBounds() const override;
  Bounds contentBounds() const override;
  bool hitTest(double contentX, double contentY) const override;

 protected:
  Group() = default;
  void markRemoved() override;

 private:
  // Detaches obj from this group (no removal marking).
  void detach(const DisplayObject& obj);
  std::vector<DisplayObjectPtr> children_;
  std::optional<Bounds> clip_;
};

using GroupPtr = std::shared_ptr<Group>;

// Whether the object counts as visible for drawing: itself and every ancestor visible
// with alpha above 0.
bool isEffectivelyVisible(const DisplayObject& obj);

// Makes the object take every touch and tap that reaches it, so that nothing under it reacts:
// the dim layer under a dialog, a panel drawn over the screen.
void swallowTouches(DisplayObject& obj);

// Removes the object a handle holds, if any, and empties the handle: how an owner lets go of
// what it put on the stage. Safe on an empty handle and on an object already removed.
template <std::derived_from<DisplayObject> T>
void removeAndReset(std::shared_ptr<T>& handle) {
  if (handle) handle->removeSelf();
  handle.reset();
}

}  // namespace vs
