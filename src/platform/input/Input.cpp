/*
 * Turns touch phases, keys, gravity readings and system messages into listener calls. touch()
 * updates touches_, then dispatchTouch() offers the event to a focused object, or else to the
 * objects hits() collects and finally the app-wide listeners; an "ended" that travelled little
 * goes on to dispatchTap(). touches_ and focus_ are keyed by touch id, and an id leaves both when
 * its touch ends. Gravity is stored between calls, so update() has to run regularly for it to
 * reach listeners at the set rate.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vs {

Input::Input(Stage& stage, const Clock& clock) : stage_(stage), clock_(clock) {}

namespace {

// Walks the tree top-down (last drawn first) and collects the eligible objects at (x, y).
void collect(const DisplayObjectPtr& node, bool parentVisible, double x, double y, bool forTap,
             std::vector<DisplayObjectPtr>& out) {
  if (node->isRemoved()) return;
  // visibleHere is passed down, so a hidden or fully transparent group hides its descendants too.
  // isHitTestable() rescues only the node that has it, not its children.
  const bool visibleHere = parentVisible && node->isVisible() && node->alpha() > 0;
  const bool eligible = visibleHere || node->isHitTestable();
  const bool listens = forTap ? node->hasTapListeners() : node->hasTouchListeners();
  if (node->kind() == DisplayKind::Group) {
    const auto& g = static_cast<const Group&>(*node);
    if (g.clip()) {
      // The clip is tested in the group's own coordinates. A point outside it drops the children
      // and the group alike, hit-testable or not.
      Point p = g.contentToLocal(x, y);
      if (!g.clip()->contains(p.x, p.y)) return;
    }
    const auto& kids = g.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      collect(*it, visibleHere, x, y, forTap, out);
    // A group is hit through its children and comes after them.
    if (listens && eligible && g.hitTest(x, y)) out.push_back(node);
    return;
  }
  if (listens && eligible && node->hitTest(x, y)) out.push_back(node);
}

// Candidates are held weakly: a destroyed one fails lock() and cannot be mistaken for a newer
// object at the same address.
bool contains(const std::vector<std::weak_ptr<DisplayObject>>& v, const DisplayObject* o) {
  for (const auto& w : v)
    if (auto s = w.lock(); s && s.get() == o) return true;
  return false;
}

}  // namespace

// The result holds strong pointers, so the objects stay alive while listeners change the tree.
// Order matters, because dispatch stops at the first object that handles the event.
std::vector<DisplayObjectPtr> Input::hits(double x, double y, bool forTap) const {
  std::vector<DisplayObjectPtr> out;
  collect(stage_.nativeLayer(), true, x, y, forTap, out);
  collect(stage_.root(), true, x, y, forTap, out);
  return out;
}

bool Input::touch(const std::string& phase, TouchId id, double x, double y) {
  // Refused before any state changes, since hit tests and travel need finite numbers.
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  const bool began = phase == "began";
  const bool end = phase == "ended" || phase == "cancelled";
  if (!began && !end && phase != "moved") return false;

  auto it = touches_.find(id);
  if (!multitouch_) {
    // Only the touch in progress (or a new one when none is) is delivered.
    if (!touches_.empty() && it == touches_.end()) return false;
    // A second finger refused at its "began" stays refused: without this test its moves would come
    // through once the first finger lifts.
    if (touches_.empty() && !began) return false;
  }
  if (began) {
    Touch t;
    t.xStart = x;
    t.yStart = y;
    // Remembered now because the tree may change before the touch ends; only these objects can
    // receive its tap.
    for (const auto& o : hits(x, y, true)) t.tapCandidates.push_back(o);
    touches_[id] = std::move(t);
    // The earlier lookup may have found nothing, and the start position below is read through this
    // iterator.
    it = touches_.find(id);
  } else if (it != touches_.end()) {
    // The farthest distance counts, not the last one: going from (100, 100) to (130, 100) and back
    // leaves 30, which is over kTapTravel, so no tap follows.
    it->second.maxTravel =
        std::max(it->second.maxTravel, std::hypot(x - it->second.xStart, y - it->second.yStart));
  }

  TouchEvent ev;
  ev.phase = phase;
  ev.id = id;
  ev.x = x;
  ev.y = y;
  // With multitouch on, a move or end whose "began" was not recorded is still delivered, with its
  // present position as its start.
  ev.xStart = it != touches_.end() ? it->second.xStart : x;
  ev.yStart = it != touches_.end() ? it->second.yStart : y;
  ev.time = clock_.nowMs();
  // Runs before the cleanup below, so that focus still steers the "ended" or "cancelled" event
  // itself.
  const bool handled = dispatchTouch(ev);

  if (end) {
    auto done = touches_.find(id);  // the listeners may have changed the map
    if (done != touches_.end()) {
      // Taken out of the map first: the tap needs the candidates, while its listeners already see
      // this touch as over.
      Touch t = std::move(done->second);
      touches_.erase(done);
      focus_.erase(id);
      // Focus on all touches lasts until the last touch in progress ends.
      if (touches_.empty()) focusAll_.reset();
      if (phase == "ended" && t.maxTravel <= kTapTravel) dispatchTap(id, x, y, t);
    } else {
      focus_.erase(id);
    }
  }
  // Speaks for the touch event only; a handled tap does not change it.
  return handled;
}

bool Input::dispatchTouch(TouchEvent& ev) {
  // A touch's own focus wins over the focus for all touches. The strong pointer keeps the object
  // alive through its listeners.
  DisplayObjectPtr f;
  if (auto fi = focus_.find(ev.id); fi != focus_.end()) f = fi->second.lock();
  if (!f) f = focusAll_.lock();
  if (f && !f->isRemoved()) {
    // A focused touch belongs to its object alone, handled or not.
    f->dispatchTouch(ev);
    return true;
  }
  if (f) {  // the focused object was removed: the touch is free again
    focus_.erase(ev.id);
    focusAll_.reset();
  }
  for (const auto& o : hits(ev.x, ev.y, false)) {
    if (o->isRemoved()) continue;  // removed by a listener above it
    if (o->dispatchTouch(ev)) return true;
  }
  ev.target.reset();
  return touchListeners_.dispatchUntilHandled(ev);
}

void Input::dispatchTap(TouchId id, double x, double y, const Touch& t) {
  const double now = clock_.nowMs();
  // Time and place are compared with the previous tap, not the first: taps at 0, 300 and 600 ms on
  // one spot count 1, 2, 3, and one at 1000 ms starts again at 1, since 400 exceeds kMultiTapMs.
  if (now - lastTapTime_ <= kMultiTapMs && std::hypot(x - lastTapX_, y - lastTapY_) <= kTapTravel)
    ++tapCount_;
  else
    tapCount_ = 1;
  lastTapTime_ = now;
  lastTapX_ = x;
  lastTapY_ = y;

  TapEvent ev;
  ev.numTaps = tapCount_;
  ev.id = id;
  ev.x = x;
  ev.y = y;
  ev.time = now;
  for (const auto& o : hits(x, y, true)) {
    // The object must be under both the start and the end of the touch.
    if (o->isRemoved() || !contains(t.tapCandidates, o.get())) continue;
    if (o->dispatchTap(ev)) return;
  }
  ev.target.reset();
  tapListeners_.dispatchUntilHandled(ev);
}

// Focus is held weakly and does not keep an object alive. Releasing kAllTouches also clears the
// per-touch entries, while setting it leaves them in force.
void Input::setFocus(const DisplayObjectPtr& obj, TouchId id) {
  if (id == kAllTouches) {
    focusAll_ = obj;
    if (!obj) focus_.clear();
    return;
  }
  if (obj)
    focus_[id] = obj;
  else
    focus_.erase(id);
}

DisplayObjectPtr Input::focus(TouchId id) const {
  if (auto it = focus_.find(id); it != focus_.end())
    if (auto o = it->second.lock(); o && !o->isRemoved()) return o;
  if (auto o = focusAll_.lock(); o && !o->isRemoved()) return o;
  return nullptr;
}

ListenerId Input::addTouchListener(std::function<bool(TouchEvent&)> fn) {
  // An empty function is never stored, as calling it would throw; 0 tells the caller that nothing
  // was added.
  return fn ? touchListeners_.add(std::move(fn)) : 0;
}
bool Input::removeTouchListener(ListenerId id) { return touchListeners_.remove(id); }
ListenerId Input::addTapListener(std::function<bool(TapEvent&)> fn) {
  return fn ? tapListeners_.add(std::move(fn)) : 0;
}
bool Input::removeTapListener(ListenerId id) { return tapListeners_.remove(id); }

bool Input::key(const std::string& keyName, const std::string& phase) {
  KeyEvent ev;
  ev.keyName = keyName;
  ev.phase = phase;
  return key(std::move(ev));
}

bool Input::key(KeyEvent ev) {
  std::string lower = ev.keyName;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Case is ignored only for this comparison: "ESCAPE" becomes "back", but "A" stays "A".
  if (lower == "escape") ev.keyName = "back";
  return keyListeners_.dispatchUntilHandled(ev);
}

ListenerId Input::addKeyListener(std::function<bool(KeyEvent&)> fn) {
  return fn ? keyListeners_.add(std::move(fn)) : 0;
}
bool Input::removeKeyListener(ListenerId id) { return keyListeners_.remove(id); }

ListenerId Input::addResizeListener(std::function<void(const ResizeEvent&)> fn) {
  return stage_.addResizeListener(std::move(fn));
}
bool Input::removeResizeListener(ListenerId id) { return stage_.removeResizeListener(id); }

ListenerId Input::addAccelerometerListener(std::function<void(const AccelerometerEvent&)> fn) {
  if (!fn) return 0;
  // The list's callbacks return a bool, so the wrapper answers false, meaning not handled, on
  // behalf of a listener that returns nothing.
  return accelListeners_.add([fn = std::move(fn)](const AccelerometerEvent& e) {
    fn(e);
    return false;
  });
}
bool Input::removeAccelerometerListener(ListenerId id) { return accelListeners_.remove(id); }

void Input::setAccelerometerInterval(double hz) {
  if (!std::isfinite(hz)) return;
  // The lower bound also keeps update() from dividing by zero.
  accelHz_ = std::clamp(hz, 1.0, 100.0);
  nextAccelAt_ = -1;  // the next update starts the new rhythm
}

// Only stores the reading; listeners get it with the next event update() sends.
void Input::setGravity(double x, double y, double z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  gx_ = x;
  gy_ = y;
  gz_ = z;
}

void Input::accelerometer(AccelerometerEvent ev) {
  setGravity(ev.xGravity, ev.yGravity, ev.zGravity);
  const double now = clock_.nowMs();
  // Zero counts as not given and is filled in from the previous event, if there was one.
  if (ev.deltaTime == 0 && lastAccelAt_ >= 0) ev.deltaTime = (now - lastAccelAt_) / 1000.0;
  lastAccelAt_ = now;
  // Moves the baseline along, so that update() does not report the same change again as instant
  // acceleration.
  lastGx_ = gx_;
  lastGy_ = gy_;
  lastGz_ = gz_;
  accelListeners_.dispatchAll(ev);
}

void Input::update(double nowMs) {
  if (accelListeners_.empty()) {
    nextAccelAt_ = -1;
    return;
  }
  const double period = 1000.0 / accelHz_;
  if (nextAccelAt_ < 0) nextAccelAt_ = nowMs + period;
  if (nowMs + 1e-9 < nextAccelAt_) return;
  // Counting from the due time keeps the average rate: at 10 Hz an event due at 100 ms but sent at
  // 112 leaves the next due at 200, not 212.
  nextAccelAt_ += period;
  if (nextAccelAt_ <= nowMs) nextAccelAt_ = nowMs + period;  // fell far behind: no burst

  AccelerometerEvent ev;
  ev.xGravity = gx_;
  ev.yGravity = gy_;
  ev.zGravity = gz_;
  ev.xInstant = gx_ - lastGx_;
  ev.yInstant = gy_ - lastGy_;
  ev.zInstant = gz_ - lastGz_;
  // Flipping gravity from (0, -1, 0) to (0, 1, 0) is a change of 2 and a shake; turning it to (1,
  // 0, 0) is about 1.41 and not one.
  ev.isShake = std::sqrt(ev.xInstant * ev.xInstant + ev.yInstant * ev.yInstant +
                         ev.zInstant * ev.zInstant) > 1.5;
  // The first event has no predecessor and reports one period, 0.1 s at 10 Hz.
  ev.deltaTime = lastAccelAt_ >= 0 ? (nowMs - lastAccelAt_) / 1000.0 : period / 1000.0;
  lastAccelAt_ = nowMs;
  lastGx_ = gx_;
  lastGy_ = gy_;
  lastGz_ = gz_;
  accelListeners_.dispatchAll(ev);
}

ListenerId Input::addSystemListener(std::function<void(const SystemEvent&)> fn) {
  if (!fn) return 0;
  return systemListeners_.add([fn = std::move(fn)](const SystemEvent& e) {
    fn(e);
    return false;
  });
}
bool Input::removeSystemListener(ListenerId id) { return systemListeners_.remove(id); }

void Input::system(const std::string& type) {
  const SystemEvent ev{"system", type};
  systemListeners_.dispatchAll(ev);
}

}  // namespace vs
