#include "shell/config.h"

namespace vs {

ContentConfig chooseContentConfig(const std::string& model, int pixelWidth, int pixelHeight,
                                  const std::string& pushSenderId) {
  const std::vector<std::string> ios{"badge", "sound", "alert"};
  auto startsWith = [&](const char* p) { return model.rfind(p, 0) == 0; };
  if (startsWith("iPad")) return {768, 1024, "none", 60, ios, ""};
  if (startsWith("iP") && pixelHeight > 960) return {640, 1136, "none", 60, ios, ""};
  if (startsWith("iP") && pixelHeight > 480) return {640, 960, "none", 60, ios, ""};
  // Not rounded: the height keeps its fraction. A zero width (a bad profile) falls back to a
  // square area rather than dividing by zero.
  double h = pixelWidth > 0 ? 640.0 * pixelHeight / pixelWidth : 640.0;
  return {640, h, "letterbox", 60, {}, pushSenderId};
}

}  // namespace vs
