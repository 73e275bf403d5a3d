#pragma once
// Transitions: animate properties of a display object over time on the loop's clock.
// update(nowMs) is called each frame; a transition whose object has been removed ends
// silently (no onComplete). Cancelling never calls onComplete.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/core/Clock.h"
#include "platform/display/DisplayObject.h"

namespace vs {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InExpo,
  OutExpo,
  InOutExpo,
  InSine,
  OutSine,
  InOutSine
};

// Progress t in 0..1 eased.
double applyEase(Ease e, double t);

struct TransitionParams {
  double time = 500;  // ms
  double delay = 0;   // ms before it starts
  std::optional<double> x = std::nullopt, y = std::nullopt, alpha = std::nullopt,
                        rotation = std::nullopt, xScale = std::nullopt, yScale = std::nullopt;
  Ease ease = Ease::Linear;
};

using TransitionId = std::uint64_t;

class Transitions {
 public:
  using OnComplete = std::function<void(const DisplayObjectPtr&)>;

  // The clock must outlive this object.
  explicit Transitions(const Clock& clock) : clock_(clock) {}

  // Starts from the object's values at the moment the delay ends. Returns 0 (and does
  // nothing) for a null or removed object.
  TransitionId to(const DisplayObjectPtr& obj, const TransitionParams& params,
                  OnComplete onComplete = nullptr);
  // True when it was running.
  bool cancel(TransitionId id);
  // Cancels every transition of obj; returns how many.
  int cancelAll(const DisplayObject& obj);
  void cancelAll();
  bool isRunning(TransitionId id) const { return running_.count(id) != 0; }
  std::size_t size() const { return running_.size(); }

  // Applies every transition at nowMs; finished ones call onComplete after the last values
  // are set, in the order they were started.
  void update(double nowMs);

 private:
  struct From {
    double x, y, alpha, rotation, xScale, yScale;
  };
  struct Entry {
    std::weak_ptr<DisplayObject> obj;
    TransitionParams p;
    OnComplete done;
    double start;  // ms when the delay ends
    bool started = false;
    From from{};
  };
  const Clock& clock_;
  std::map<TransitionId, Entry> running_;
  TransitionId next_ = 1;
};

}  // namespace vs
