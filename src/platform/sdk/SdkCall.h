#pragma once
// Shared parts of the vendor stand-ins: the record of each call a stand-in received (tests
// read them back), and answering on the event thread.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Loop.h"

namespace vs {

struct SdkCall {
  std::string name;     // the operation: "init", "load", "show", ...
  nlohmann::json args;  // its arguments as the caller gave them
};

// Posts answers to the loop, dropped when the owner is gone by the time they run.
class SdkAnswers {
 public:
  explicit SdkAnswers(Loop& loop) : loop_(loop), alive_(std::make_shared<char>()) {}
  void post(std::function<void()> fn) {
    std::weak_ptr<char> alive = alive_;
    loop_.post([alive, fn = std::move(fn)] {
      if (alive.lock()) fn();
    });
  }
  Loop& loop() { return loop_; }
  std::weak_ptr<char> token() const { return alive_; }

 private:
  Loop& loop_;
  std::shared_ptr<char> alive_;
};

}  // namespace vs
