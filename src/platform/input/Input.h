#pragma once
// Input over a Stage: touches with phases and per-touch focus, taps, multitouch, hardware
// keys, resize and accelerometer events, and app-wide (Runtime) listeners.
//
// A touch is hit-tested top-down (last drawn first; the native layer above the root) over
// objects that are visible, or hit-testable, and have touch listeners; each object's
// listeners run until one returns true, which stops the propagation. A touch no object
// handled goes to the app-wide touch listeners. While an object holds a touch's focus, that
// touch's events go to it alone (the focus ends with the touch's "ended" or "cancelled").
//
// A tap: a touch that began and ended on the same object with a travel of at most
// kTapTravel; tap listeners run top-down like touches (numTaps counts taps in quick
// succession at one place), then app-wide tap listeners when none handled it.
//
// Adding or removing listeners or objects during dispatch is safe.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Listeners.h"
#include "platform/display/Stage.h"

namespace vs {

struct KeyEvent {
  std::string name = "key";
  std::string keyName;  // "back", "a", "left", ... (Escape arrives as "back")
  std::string phase;    // "down" or "up"
  bool isShiftDown = false, isCtrlDown = false, isAltDown = false;
};

struct AccelerometerEvent {
  std::string name = "accelerometer";
  double xGravity = 0, yGravity = 0, zGravity = 0;
  double xInstant = 0, yInstant = 0, zInstant = 0;
  bool isShake = false;
  double deltaTime = 0;  // seconds since the previous event
};

struct SystemEvent {
  std::string name = "system";
  std::string type;  // "applicationStart", "applicationSuspend", "applicationResume", ...
};

class Input {
 public:
  static constexpr double kTapTravel = 10;    // content units
  static constexpr double kMultiTapMs = 350;  // between taps that count together
  static constexpr TouchId kAllTouches = -1;  // setFocus for every touch id

  // stage and clock must outlive this object.
  Input(Stage& stage, const Clock& clock);

  // Delivers a touch phase ("began", "moved", "ended", "cancelled") at content (x, y).
  // Returns true when an object or app-wide listener handled it.
  bool touch(const std::string& phase, TouchId id, double x, double y);
  // Focus for one touch; nullptr releases it. kAllTouches focuses every touch.
  void setFocus(const DisplayObjectPtr& obj, TouchId id);
  DisplayObjectPtr focus(TouchId id) const;
  // Multitouch off (the default): only the first touch in progress is delivered.
  void setMultitouch(bool on) { multitouch_ = on; }
  bool multitouch() const { return multitouch_; }
  // The touches in progress.
  std::size_t activeTouches() const { return touches_.size(); }

  ListenerId addTouchListener(std::function<bool(TouchEvent&)> fn);
  bool removeTouchListener(ListenerId id);
  ListenerId addTapListener(std::function<bool(TapEvent&)> fn);
  bool removeTapListener(ListenerId id);

  // A hardware key; "escape" becomes "back". Returns true when a listener handled it.
  bool key(const std::string& keyName, const std::string& phase);
  bool key(KeyEvent ev);
  ListenerId addKeyListener(std::function<bool(KeyEvent&)> fn);
  bool removeKeyListener(ListenerId id);

  // Forwarded to the stage, which fires them on rotate() and setContentSize().
  ListenerId addResizeListener(std::function<void(const ResizeEvent&)> fn);
  bool removeResizeListener(ListenerId id);

  // Accelerometer: the device's gravity (what tilting sets) is sent to the listeners at the
  // interval's rate by update(); accelerometer(ev) sends one event at once.
  ListenerId addAccelerometerListener(std::function<void(const AccelerometerEvent&)> fn);
  bool removeAccelerometerListener(ListenerId id);
  void setAccelerometerInterval(double hz);  // 10..100 on the device; kept within 1..100
  double accelerometerInterval() const { return accelHz_; }
  void setGravity(double x, double y, double z);
  double xGravity() const { return gx_; }
  double yGravity() const { return gy_; }
  double zGravity() const { return gz_; }
  void accelerometer(AccelerometerEvent ev);

  // App-wide system events.
  ListenerId addSystemListener(std::function<void(const SystemEvent&)> fn);
  bool removeSystemListener(ListenerId id);
  void system(const std::string& type);

  // Called each frame: sends accelerometer events that fall due.
  void update(double nowMs);

 private:
  struct Touch {
    double xStart = 0, yStart = 0;
    double maxTravel = 0;
    std::vector<std::weak_ptr<DisplayObject>> tapCandidates;  // hit at "began"
  };
  std::vector<DisplayObjectPtr> hits(double x, double y, bool forTap) const;
  bool dispatchTouch(TouchEvent& ev);
  void dispatchTap(TouchId id, double x, double y, const Touch& t);

  Stage& stage_;
  const Clock& clock_;
  bool multitouch_ = false;
  std::map<TouchId, Touch> touches_;
  std::map<TouchId, std::weak_ptr<DisplayObject>> focus_;
  std::weak_ptr<DisplayObject> focusAll_;
  ListenerList<TouchEvent> touchListeners_;
  ListenerList<TapEvent> tapListeners_;
  ListenerList<KeyEvent> keyListeners_;
  ListenerList<const AccelerometerEvent> accelListeners_;
  ListenerList<const SystemEvent> systemListeners_;
  double lastTapTime_ = -1e18, lastTapX_ = 0, lastTapY_ = 0;
  int tapCount_ = 0;
  double accelHz_ = 10;
  double gx_ = 0, gy_ = -1, gz_ = 0;
  double lastGx_ = 0, lastGy_ = -1, lastGz_ = 0;
  double nextAccelAt_ = -1;
  double lastAccelAt_ = -1;
};

}  // namespace vs
