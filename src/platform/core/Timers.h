#pragma once
// Timers fired from the loop: a delay, an iteration count (0 repeats until cancelled),
// cancel by handle. Each timer fires at most once per frame, as on the device.
#include <cstdint>
#include <functional>
#include <map>

#include "platform/core/Clock.h"

namespace vs {

using TimerId = std::uint64_t;

struct TimerEvent {
  TimerId source = 0;
  int count = 0;  // this firing's number, from 1
  double time = 0;
};

class Timers {
 public:
  using Listener = std::function<void(const TimerEvent&)>;

  explicit Timers(const Clock& clock) : clock_(clock) {}

  // iterations: how many times it fires; 0 (or less) fires until cancelled.
  TimerId performWithDelay(double delayMs, Listener listener, int iterations = 1);
  // True when the timer was still running. Safe from the timer's own listener.
  bool cancel(TimerId id);
  bool isRunning(TimerId id) const { return timers_.count(id) != 0; }
  std::size_t size() const { return timers_.size(); }

  // Fires every due timer once, in the order they were made.
  void runDue();

 private:
  struct Entry {
    double delay;
    double next;
    int iterations;
    int fired = 0;
    Listener listener;
  };
  const Clock& clock_;
  std::map<TimerId, Entry> timers_;
  TimerId nextId_ = 1;
};

}  // namespace vs
