#pragma once
// Milliseconds since the app started: real for the window, virtual for headless runs.
#include <chrono>

namespace vs {

constexpr double kFrameMs = 1000.0 / 60.0;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double nowMs() const = 0;
};

class RealClock : public Clock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  double nowMs() const override {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
        .count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Moves only when told to; the headless loop advances it by one frame at a time.
class VirtualClock : public Clock {
 public:
  double nowMs() const override { return now_; }
  void advance(double ms) { now_ += ms; }

 private:
  double now_ = 0;
};

}  // namespace vs
