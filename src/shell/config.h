#pragma once
// The content configuration: the content area's size and scale mode, the frame rate and the
// notification settings, chosen by device model and the screen's pixel size (portrait).
#include <string>
#include <vector>

namespace vs {

struct ContentConfig {
  double width = 640;
  double height = 960;
  std::string scale = "letterbox";  // "none" or "letterbox"
  int fps = 60;
  // iOS: the notification types; Android: the push sender id as the Google project number.
  std::vector<std::string> iosNotificationTypes;
  std::string googleProjectNumber;
};

ContentConfig chooseContentConfig(const std::string& model, int pixelWidth, int pixelHeight,
                                  const std::string& pushSenderId);

}  // namespace vs
