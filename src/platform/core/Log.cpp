#include "platform/core/Log.h"

#include <cstdio>

namespace vs {

Log::Log() {
  sink_ = [](const std::string& line) {
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
  };
}

void Log::print(const std::string& line) {
  if (capture_) captured_.push_back(line);
  if (sink_) sink_(line);
}

void Log::setSink(Sink sink) { sink_ = std::move(sink); }

void Log::setCapture(bool on) { capture_ = on; }

bool Log::contains(const std::string& needle) const {
  for (const auto& l : captured_)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace vs
