#include "platform/core/Timers.h"

#include <algorithm>
#include <vector>

namespace vs {

TimerId Timers::performWithDelay(double delayMs, Listener listener, int iterations) {
  TimerId id = nextId_++;
  double delay = std::max(0.0, delayMs);
  timers_.emplace(id, Entry{delay, clock_.nowMs() + delay, iterations, 0, std::move(listener)});
  return id;
}

bool Timers::cancel(TimerId id) { return timers_.erase(id) != 0; }

void Timers::runDue() {
  const double now = clock_.nowMs();
  std::vector<TimerId> due;
  for (const auto& [id, e] : timers_)
    if (e.next <= now + 1e-9) due.push_back(id);
  for (TimerId id : due) {
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;  // cancelled by an earlier listener this frame
    Entry& e = it->second;
    e.fired++;
    TimerEvent ev{id, e.fired, now};
    bool last = e.iterations > 0 && e.fired >= e.iterations;
    // Keep the listener alive while it runs: it may cancel its own timer.
    Listener fn = last ? std::move(e.listener) : e.listener;
    if (last)
      timers_.erase(it);
    else
      e.next += e.delay;
    fn(ev);
  }
}

}  // namespace vs
