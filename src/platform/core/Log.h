#pragma once
// The console: every line the app prints for developers goes through one sink.
#include <functional>
#include <string>
#include <vector>

namespace vs {

class Log {
 public:
  using Sink = std::function<void(const std::string&)>;

  // Writes to standard error until another sink is set.
  Log();

  void print(const std::string& line);
  void setSink(Sink sink);
  // Also keep every line in memory (tests read them back).
  void setCapture(bool on);
  const std::vector<std::string>& captured() const { return captured_; }
  bool contains(const std::string& needle) const;
  void clearCaptured() { captured_.clear(); }

 private:
  Sink sink_;
  bool capture_ = false;
  std::vector<std::string> captured_;
};

}  // namespace vs
