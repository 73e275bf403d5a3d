#pragma once
// What the app asks of the device it runs on: platform and model names, the screen's size in
// pixels (portrait), the preferred language and the connection type. On the desktop these
// come from the command line, so both platform branches run on one machine.
#include <string>

namespace vs {

enum class Connection { Wifi, Mobile, None };

struct DeviceProfile {
  // "Android" takes the Android branch of every platform difference; any other name (such
  // as "iPhone OS") the iOS branch.
  std::string platformName = "Android";
  std::string modelName = "Desktop";
  int pixelWidth = 640;
  int pixelHeight = 1136;
  std::string language = "en";  // two lower-case letters
  Connection connection = Connection::Wifi;
  // "device", or "simulator" when the app runs in the platform's development simulator.
  std::string environment = "device";

  bool isAndroid() const { return platformName == "Android"; }
};

}  // namespace vs
