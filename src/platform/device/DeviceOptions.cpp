/*
 * Turns the command line into a DeviceOptions in one pass over the arguments. Each recognised
 * option takes the argument after it as its value and hands both to apply, which checks the value
 * and writes the matching field. Anything else goes to rest in its original order. Parsing goes on
 * after a bad value, but only the first error is kept, so callers must look at ok() before they
 * use the profile.
 */
#include "platform/device/DeviceOptions.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace vs {

namespace {

// Screens larger than this are a typing mistake, not a device.
constexpr int kMaxPixels = 16384;

// The whole text must be the number: for "640px" from_chars stops at the p, so the end check
// refuses it. out may already be written when this returns false.
bool parseSide(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && out > 0 && out <= kMaxPixels;
}

// Splits at the first x, so "640x1136x2" fails because "1136x2" is not a number.
bool parsePixels(std::string_view s, int& w, int& h) {
  std::size_t x = s.find('x');
  return x != std::string_view::npos && parseSide(s.substr(0, x), w) &&
         parseSide(s.substr(x + 1), h);
}

// Returns an empty string on success. On a bad value the field keeps what it had.
std::string apply(DeviceOptions& o, std::string_view name, const std::string& value) {
  const std::string bad = "bad value \"" + value + "\" for " + std::string(name) + ": ";
  if (name == "--settings") {
    if (value.empty()) return bad + "expected a file name";
    o.settingsFile = value;
  } else if (name == "--data-dir") {
    if (value.empty()) return bad + "expected a folder";
    o.dataDir = value;
  } else if (name == "--platform") {
    if (value.empty()) return bad + "expected a platform name such as Android or \"iPhone OS\"";
    o.profile.platformName = value;
  } else if (name == "--model") {
    if (value.empty()) return bad + "expected a model name";
    o.profile.modelName = value;
  } else if (name == "--pixels") {
    // Parsed into locals because a good width followed by a bad height would otherwise change half
    // of the screen size.
    int w = 0, h = 0;
    if (!parsePixels(value, w, h))
      return bad + "expected WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxPixels);
    o.profile.pixelWidth = w;
    o.profile.pixelHeight = h;
  } else if (name == "--language") {
    // The casts matter: isalpha and tolower are undefined for a negative char, which a byte above
    // 127 can be.
    if (value.size() != 2 || !std::isalpha(static_cast<unsigned char>(value[0])) ||
        !std::isalpha(static_cast<unsigned char>(value[1])))
      return bad + "expected two letters such as en";
    o.profile.language = {static_cast<char>(std::tolower(static_cast<unsigned char>(value[0]))),
                          static_cast<char>(std::tolower(static_cast<unsigned char>(value[1])))};
  } else if (name == "--connection") {
    if (value == "wifi")
      o.profile.connection = Connection::Wifi;
    else if (value == "mobile")
      o.profile.connection = Connection::Mobile;
    else if (value == "none")
      o.profile.connection = Connection::None;
    else
      return bad + "expected wifi, mobile or none";
  }
  return {};
}

}  // namespace

std::string defaultDataDir(const char* home) {
  if (!home || !*home) return "./data";
  return std::string(home) + "/.local/share/vorstel-simulator";
}

DeviceOptions parseDeviceOptions(int argc, const char* const* argv) {
  static constexpr std::string_view kOptions[] = {"--settings",  "--data-dir", "--platform",
                                                  "--model",     "--pixels",   "--language",
                                                  "--connection"};
  DeviceOptions o;
  bool pixelsGiven = false;
  o.dataDir = defaultDataDir(std::getenv("HOME"));
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    bool known = false;
    for (std::string_view k : kOptions) known = known || arg == k;
    if (!known) {
      o.rest.emplace_back(arg);
      continue;
    }
    // A null entry counts as missing too, since a std::string cannot be made from it.
    if (i + 1 >= argc || !argv[i + 1]) {
      if (o.error.empty()) o.error = "missing value after " + std::string(arg);
      continue;
    }
    // Set even when the size turns out to be bad, so the tablet default below never stands in for
    // a size that was given.
    pixelsGiven = pixelsGiven || arg == "--pixels";
    // The next argument is the value whatever it looks like: "--model --pixels" names the model
    // "--pixels".
    std::string err = apply(o, arg, argv[++i]);
    if (o.error.empty()) o.error = err;
  }
  // The default screen is a phone's; a tablet named without its size gets a tablet's screen, so
  // that its content is not cut at the sides.
  if (!pixelsGiven && o.profile.modelName.rfind("iPad", 0) == 0) {
    // Decided after the loop, so --model and --pixels may come in either order.
    o.profile.pixelWidth = 768;
    o.profile.pixelHeight = 1024;
  }
  return o;
}

}  // namespace vs
