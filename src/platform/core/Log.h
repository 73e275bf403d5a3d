#pragma once
// The console: every line the app prints for developers goes through one sink. Lines carry
// texts from files and servers, so control bytes never reach the sink raw: every C0 control
// byte but the newline, and DEL, is written as \xNN (what is captured is what is printed).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

// `text` with every C0 control byte except the newline, and DEL, written as \xNN.
std::string escapeControlBytes(std::string_view text);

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
