/*
 * Passes each line through one escaping step, then to the capture list if that is on and to the
 * sink if one is set. Both get the same escaped text, so contains() searches what was printed.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace vs {

Log::Log() {
  sink_ = [](const std::string& line) {
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
  };
}

namespace {

bool isControl(unsigned char c) { return (c < 0x20 && c != '\n') || c == 0x7F; }

}  // namespace

std::string escapeControlBytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (isControl(c)) {
      out += "\\x";
      // High half first, then low: byte 0x1B becomes \x1B. Bytes from 0x80 up pass unchanged,
      // which keeps UTF-8 text whole.
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

void Log::print(const std::string& line) {
  bool clean = true;
  for (char ch : line)
    if (isControl(static_cast<unsigned char>(ch))) {
      clean = false;
      break;
    }
  const std::string escaped = clean ? std::string() : escapeControlBytes(line);
  // A reference, so a line without control bytes is not copied.
  const std::string& out = clean ? line : escaped;
  if (capture_) captured_.push_back(out);
  if (sink_) sink_(out);
}

void Log::setSink(Sink sink) { sink_ = std::move(sink); }

void Log::setCapture(bool on) { capture_ = on; }

bool Log::contains(const std::string& needle) const {
  for (const auto& l : captured_)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace vs
