#pragma once
// The timers of the game being played: rule timers, each in the timer list of a screen, and
// the game's other short timers (the 0 ms collision timers). Each screen's list is cancelled
// when the screen is torn down or loaded again; all of them are cancelled when the game
// stops and when this owner goes, so nothing of a left game runs over the browser.
//
// Cancelling is safe from inside a timer's own listener (the platform timers keep a running
// listener alive).
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Timers.h"

namespace vs {

class RuleTimers {
 public:
  // A timer that belongs to the game but to no screen's list.
  static constexpr std::size_t kNoScreen = std::numeric_limits<std::size_t>::max();

  explicit RuleTimers(Timers& timers) : timers_(timers) {}
  ~RuleTimers() { cancelAll(); }
  RuleTimers(const RuleTimers&) = delete;
  RuleTimers& operator=(const RuleTimers&) = delete;

  // Fires `listener` every delayMs, `iterations` times (0: until cancelled), the first time
  // delayMs from now; kept in the list of `screen` (its position in the project's screens).
  TimerId start(std::size_t screen, double delayMs, int iterations, Timers::Listener listener);
  // The screen's timer list: every timer still running is cancelled.
  void cancelScreen(std::size_t screen);
  // Every timer of the game.
  void cancelAll();
  // Timers started here that are still running.
  std::size_t running() const;

 private:
  struct Held {
    TimerId id;
    std::size_t screen;
  };
  // Drops the entries of timers that have run their count.
  void prune();

  Timers& timers_;
  std::vector<Held> held_;
};

}  // namespace vs
