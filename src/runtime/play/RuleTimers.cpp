#include "runtime/play/RuleTimers.h"

#include <algorithm>
#include <utility>

namespace vs {

void RuleTimers::prune() {
  std::erase_if(held_, [this](const Held& h) { return !timers_.isRunning(h.id); });
}

TimerId RuleTimers::start(std::size_t screen, double delayMs, int iterations,
                          Timers::Listener listener) {
  // Finished timers leave their entries behind; clear them out now and then so that a game
  // starting timers every frame does not grow the list.
  if (held_.size() >= 64 && held_.size() % 64 == 0) prune();
  const TimerId id = timers_.performWithDelay(delayMs, std::move(listener), iterations);
  held_.push_back({id, screen});
  return id;
}

void RuleTimers::cancelScreen(std::size_t screen) {
  // Collected first: a cancelled timer's listener is not running, but a running one may
  // start more timers while this walks.
  std::vector<TimerId> ids;
  for (const Held& h : held_)
    if (h.screen == screen) ids.push_back(h.id);
  std::erase_if(held_, [screen](const Held& h) { return h.screen == screen; });
  for (TimerId id : ids) timers_.cancel(id);
}

void RuleTimers::cancelAll() {
  std::vector<Held> all = std::move(held_);
  held_.clear();
  for (const Held& h : all) timers_.cancel(h.id);
}

std::size_t RuleTimers::running() const {
  return static_cast<std::size_t>(std::count_if(
      held_.begin(), held_.end(), [this](const Held& h) { return timers_.isRunning(h.id); }));
}

}  // namespace vs
