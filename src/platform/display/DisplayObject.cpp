#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vs {

const char* displayKindName(DisplayKind k) {
  switch (k) {
    case DisplayKind::Group:
      return "group";
    case DisplayKind::Rect:
      return "rect";
    case DisplayKind::Circle:
      return "circle";
    case DisplayKind::Image:
      return "image";
    case DisplayKind::Text:
      return "text";
    case DisplayKind::Sprite:
      return "sprite";
  }
  return "object";
}

DisplayObject::~DisplayObject() = default;

// A NaN or infinity would poison every bound and hit test below; such values are refused.
#define VS_SET(field, v)                       \
  do {                                         \
    if (removed_ || !std::isfinite(v)) return; \
    field = v;                                 \
  } while (0)

void DisplayObject::setX(double v) { VS_SET(x_, v); }
void DisplayObject::setY(double v) { VS_SET(y_, v); }
// Each coordinate is checked separately: setPosition(NaN, 5) on an object at (1, 2) leaves it at
// (1, 5).
void DisplayObject::setPosition(double x, double y) {
  setX(x);
  setY(y);
}
void DisplayObject::translate(double dx, double dy) { setPosition(x_ + dx, y_ + dy); }
void DisplayObject::setXScale(double v) { VS_SET(xScale_, v); }
void DisplayObject::setYScale(double v) { VS_SET(yScale_, v); }
void DisplayObject::setScale(double sx, double sy) {
  setXScale(sx);
  setYScale(sy);
}
void DisplayObject::setRotation(double degrees) { VS_SET(rotation_, degrees); }
void DisplayObject::rotate(double d) { setRotation(rotation_ + d); }
// Clamping comes before the macro's finite check, so an infinite alpha becomes 1 or 0 instead of
// being refused as in the other setters.
void DisplayObject::setAlpha(double a) {
  if (std::isnan(a)) return;
  VS_SET(alpha_, std::clamp(a, 0.0, 1.0));
}
void DisplayObject::setVisible(bool v) {
  if (!removed_) visible_ = v;
}
void DisplayObject::setAnchorX(double v) { VS_SET(anchorX_, v); }
void DisplayObject::setAnchorY(double v) { VS_SET(anchorY_, v); }
void DisplayObject::setAnchor(double ax, double ay) {
  setAnchorX(ax);
  setAnchorY(ay);
}
void DisplayObject::setHitTestable(bool v) {
  if (!removed_) hitTestable_ = v;
}
#undef VS_SET

void DisplayObject::removeSelf() {
  if (removed_) return;
  if (auto p = parent_.lock()) {
    p->remove(shared_from_this());
  } else {
    // An object that was never inserted: removal still marks it (and runs its listeners).
    markRemoved();
  }
}

// The flag is set before the listeners run, so a listener that removes the object again returns at
// once and each listener runs a single time. Clearing the lists afterwards also frees whatever the
// callbacks captured.
void DisplayObject::markRemoved() {
  if (removed_) return;
  removed_ = true;
  DisplayObject& self = *this;
  removedListeners_.dispatchAll(self);
  removedListeners_.clear();
  touch_.clear();
  tap_.clear();
}

void DisplayObject::toFront() {
  if (removed_) return;
  if (auto p = parent_.lock()) p->insert(shared_from_this());
}

void DisplayObject::toBack() {
  if (removed_) return;
  if (auto p = parent_.lock()) p->insert(0, shared_from_this());
}

// The rightmost factor applies first: scale, then rotation, then position. With xScale 2, rotation
// 180 and x 10, local (1, 0) goes to (2, 0), then (-2, 0), then (8, 0).
Affine DisplayObject::localTransform() const {
  return Affine::translate(x_, y_) * Affine::rotate(rotation_) * Affine::scale(xScale_, yScale_);
}

Affine DisplayObject::contentTransform() const {
  Affine m = localTransform();
  // Walk up; a cycle is impossible because insert refuses it.
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) m = p->localTransform() * m;
  return m;
}

Point DisplayObject::localToContent(double lx, double ly) const {
  return contentTransform().apply(Point{lx, ly});
}

Point DisplayObject::contentToLocal(double cx, double cy) const {
  return contentTransform().inverse().apply(Point{cx, cy});
}

// The anchor is the local origin, so a 100 by 40 object anchored at 0.5, 0.5 spans (-50, -20) to
// (50, 20), and one anchored at 0, 0 spans (0, 0) to (100, 40).
Bounds DisplayObject::localBounds() const {
  const double w = width(), h = height();
  const double x0 = -anchorX_ * w, y0 = -anchorY_ * h;
  return Bounds{x0, y0, x0 + w, y0 + h};
}

// All four corners are needed because under rotation any of them may be the extreme one. The
// result starts from a real corner so that a default box never joins the union.
static Bounds transformBox(const Affine& m, const Bounds& b) {
  const Point pts[4] = {m.apply({b.xMin, b.yMin}), m.apply({b.xMax, b.yMin}),
                        m.apply({b.xMax, b.yMax}), m.apply({b.xMin, b.yMax})};
  Bounds r = Bounds::at(pts[0]);
  for (const auto& p : pts) r = r.united(p);
  return r;
}

Bounds DisplayObject::contentBounds() const {
  return transformBox(contentTransform(), localBounds());
}

bool DisplayObject::hitTest(double cx, double cy) const {
  const Affine m = contentTransform();
  // A zero scale here or in an ancestor flattens the object to no area and leaves the transform
  // without an inverse.
  if (m.determinant() == 0) return false;
  const Point p = m.inverse().apply(Point{cx, cy});
  const Bounds b = localBounds();
  // A tiny tolerance: points on an edge count even after the inverse's rounding.
  const double eps = 1e-9;
  return p.x >= b.xMin - eps && p.x <= b.xMax + eps && p.y >= b.yMin - eps && p.y <= b.yMax + eps;
}

ListenerId DisplayObject::addTouchListener(std::function<bool(TouchEvent&)> fn) {
  if (removed_ || !fn) return 0;
  return touch_.add(std::move(fn));
}
bool DisplayObject::removeTouchListener(ListenerId id) { return touch_.remove(id); }
ListenerId DisplayObject::addTapListener(std::function<bool(TapEvent&)> fn) {
  if (removed_ || !fn) return 0;
  return tap_.add(std::move(fn));
}
bool DisplayObject::removeTapListener(ListenerId id) { return tap_.remove(id); }

bool DisplayObject::dispatchTouch(TouchEvent& ev) {
  if (removed_) return false;
  auto keep = shared_from_this();  // a listener may drop the last other handle
  ev.target = keep;
  return touch_.dispatchUntilHandled(ev);
}

bool DisplayObject::dispatchTap(TapEvent& ev) {
  if (removed_) return false;
  auto keep = shared_from_this();
  ev.target = keep;
  return tap_.dispatchUntilHandled(ev);
}

ListenerId DisplayObject::addRemovedListener(std::function<void(DisplayObject&)> fn) {
  if (removed_ || !fn) return 0;
  // The wrapper supplies the bool the listener list expects; removal has no notion of being
  // handled.
  return removedListeners_.add([fn = std::move(fn)](DisplayObject& o) {
    fn(o);
    return false;
  });
}
bool DisplayObject::removeRemovedListener(ListenerId id) { return removedListeners_.remove(id); }

Value DisplayObject::field(std::string_view key) const {
  if (auto f = motionFieldNamed(key)) {
    switch (motion_.kind(*f)) {
      case MotionFields::Kind::None:
        return Value{};
      case MotionFields::Kind::Number:
        return motion_.number(*f);
      case MotionFields::Kind::Boolean:
        return *motion_.boolean(*f);
      case MotionFields::Kind::Other:
        break;  // with the other fields
    }
  }
  if (!fields_) return Value{};
  auto it = fields_->find(key);
  return it == fields_->end() ? Value{} : it->second;
}

void DisplayObject::setField(std::string_view key, Value v) {
  if (auto f = motionFieldNamed(key)) {
    if (const double* n = asNumber(v)) return setMotionNumber(*f, *n);
    if (const bool* b = asBool(v)) return setMotionFlag(*f, *b);
    motion_.setKind(*f, MotionFields::Kind::Other);
  }
  if (!fields_) fields_ = std::make_unique<FieldMap>();
  auto it = fields_->find(key);
  if (it == fields_->end())
    fields_->emplace(std::string(key), std::move(v));
  else
    it->second = std::move(v);
}

void DisplayObject::eraseField(std::string_view key) {
  if (auto f = motionFieldNamed(key)) motion_.setKind(*f, MotionFields::Kind::None);
  if (!fields_) return;
  auto it = fields_->find(key);
  if (it != fields_->end()) fields_->erase(it);
}

void DisplayObject::dropOther(MotionField f) {
  if (!fields_) return;
  auto it = fields_->find(motionFieldName(f));
  if (it != fields_->end()) fields_->erase(it);
}

void DisplayObject::forEachField(
    const std::function<void(std::string_view, const Value&)>& fn) const {
  // The typed slots in the order of their names, merged with the other fields (already in
  // order); a slot of another kind is among the other fields.
  std::array<MotionField, kMotionFieldCount> slots{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < kMotionFieldCount; ++i) {
    const auto f = static_cast<MotionField>(i);
    const auto k = motion_.kind(f);
    if (k == MotionFields::Kind::Number || k == MotionFields::Kind::Boolean) slots[n++] = f;
  }
  std::sort(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(n),
            [](MotionField a, MotionField b) { return motionFieldName(a) < motionFieldName(b); });
  auto slot = [&](MotionField f) {
    const Value v = motion_.kind(f) == MotionFields::Kind::Number ? Value(motion_.number(f))
                                                                  : Value(*motion_.boolean(f));
    fn(motionFieldName(f), v);
  };
  std::size_t i = 0;
  if (fields_)
    for (const auto& [k, v] : *fields_) {
      while (i < n && motionFieldName(slots[i]) < std::string_view(k)) slot(slots[i++]);
      fn(k, v);
    }
  while (i < n) slot(slots[i++]);
}

// ---------------------------------------------------------------------------------------
// Group

namespace {
// Group's constructor is protected, which make_shared cannot reach; this derived type has a usable
// one.
struct GroupMaker : Group {};
}  // namespace

std::shared_ptr<Group> Group::create() { return std::make_shared<GroupMaker>(); }

// Leaves the object's parent link and removed flag alone; insert, its caller, overwrites the link
// straight afterwards.
void Group::detach(const DisplayObject& obj) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const DisplayObjectPtr& c) { return c.get() == &obj; });
  if (it != children_.end()) children_.erase(it);
}

void Group::insert(const DisplayObjectPtr& obj) { insert(children_.size() + 1, obj); }

void Group::insert(std::size_t index, const DisplayObjectPtr& obj) {
  if (!obj || obj->isRemoved() || isRemoved() || obj.get() == this) return;
  // Refuse a group into its own subtree.
  for (auto p = parent(); p; p = p->parent())
    if (p.get() == obj.get()) return;
  // obj may refer to the very slot in the old parent's list that detach erases, so this copy keeps
  // the object alive and is the only handle used after that point.
  DisplayObjectPtr keep = obj;
  if (auto old = obj->parent_.lock()) old->detach(*obj);
  // Clamped after detaching, since a move within the same group shortens the list first. With
  // children A, B, C, insert(3, A) finds two left, clamps to 2 and gives B, C, A.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
  keep->parent_ = std::static_pointer_cast<Group>(shared_from_this());
}

DisplayObjectPtr Group::child(std::size_t i) const {
  return i < children_.size() ? children_[i] : nullptr;
}

std::optional<std::size_t> Group::indexOf(const DisplayObject& obj) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == &obj) return i;
  return std::nullopt;
}

void Group::remove(const DisplayObjectPtr& obj) {
  if (!obj) return;
  auto i = indexOf(*obj);
  if (i) remove(*i);
}

// The child leaves the list and loses its parent before it is marked, so its removal listeners see
// a detached object and may change this group freely.
void Group::remove(std::size_t i) {
  if (i >= children_.size()) return;
  DisplayObjectPtr obj = children_[i];  // alive while its removal listeners run
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
  obj->parent_.reset();
  obj->markRemoved();
}

void Group::removeAll() {
  while (!children_.empty()) remove(children_.size() - 1);
}

// The early return stops a second call from walking the children again. The group's own removal
// listeners run before those of its descendants.
void Group::markRemoved() {
  if (isRemoved()) return;
  DisplayObject::markRemoved();
  // Children keep their place in the removed group, so handles to them still see the tree,
  // but all report removed. Copy: a removal listener may touch the list.
  auto kids = children_;
  for (auto& c : kids) c->markRemoved();
}

Bounds Group::localBounds() const {
  // Union of the children's boxes in this group's own coordinates.
  bool any = false;
  Bounds u{};
  for (const auto& c : children_) {
    Bounds b = transformBox(c->localTransform(), c->localBounds());
    // A childless group has no box, so its position must not stretch the union.
    if (c->kind() == DisplayKind::Group && static_cast<const Group&>(*c).numChildren() == 0)
      continue;
    u = any ? u.united(b) : b;
    any = true;
  }
  return any ? u : Bounds{};
}

// Includes the children's scale but not the group's own: one 100-wide child at xScale 2 gives 200.
// Every call walks the subtree.
double Group::width() const { return localBounds().width(); }
double Group::height() const { return localBounds().height(); }

// Joins the children's content boxes instead of transforming localBounds, which would box twice. A
// square of side 10 turned 45 degrees in a group turned 45 back keeps its 10 by 10 box; boxing
// twice would give 20 by 20.
Bounds Group::contentBounds() const {
  bool any = false;
  Bounds u{};
  for (const auto& c : children_) {
    if (c->kind() == DisplayKind::Group && static_cast<const Group&>(*c).numChildren() == 0)
      continue;
    Bounds b = c->contentBounds();
    u = any ? u.united(b) : b;
    any = true;
  }
  if (any) return u;
  // An empty group: its origin, as a point.
  return Bounds::at(localToContent(0, 0));
}

bool Group::hitTest(double cx, double cy) const {
  // The clip is in local coordinates, so the point is converted first; a point outside it misses
  // even if a child lies there.
  if (clip_) {
    Point p = contentToLocal(cx, cy);
    if (!clip_->contains(p.x, p.y)) return false;
  }
  for (const auto& c : children_)
    if (c->hitTest(cx, cy)) return true;
  return false;
}

void swallowTouches(DisplayObject& obj) {
  obj.addTouchListener([](TouchEvent&) { return true; });
  obj.addTapListener([](TapEvent&) { return true; });
}

// Alphas are tested one by one, not multiplied, so 0.01 inside 0.01 still counts as visible.
bool isEffectivelyVisible(const DisplayObject& obj) {
  if (!obj.isVisible() || obj.alpha() <= 0) return false;
  for (auto p = obj.parent(); p; p = p->parent())
    if (!p->isVisible() || p->alpha() <= 0) return false;
  return true;
}

}  // namespace vs
