#pragma once
// The app's one random generator. Start-up seeds it from the clock; tests seed it or script
// the draws so that every branch that depends on a draw can be shown.
#include <cstdint>
#include <deque>
#include <random>

namespace vs {

class Random {
 public:
  void seed(std::uint64_t s) { engine_.seed(s); }
  // A whole number from lo to hi, both included, each equally likely.
  int between(int lo, int hi) {
    if (!scripted_.empty()) {
      int v = scripted_.front();
      scripted_.pop_front();
      return v;
    }
    if (hi < lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(engine_);
  }
  // A number in [0, 1).
  double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
  // Tests: the next calls of between() give these values, in order.
  void script(std::initializer_list<int> values) { scripted_.insert(scripted_.end(), values); }

 private:
  std::mt19937_64 engine_{1};
  std::deque<int> scripted_;
};

}  // namespace vs
