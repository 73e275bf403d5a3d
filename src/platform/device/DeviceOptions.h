#pragma once
// The device's part of the command line:
//   --settings FILE      installation settings (JSON); without it every setting has its default
//   --data-dir DIR       where documents, temporary files and boxes live
//   --platform NAME      "Android" (default) or an iOS name such as "iPhone OS"
//   --model NAME         device model name (default "Desktop")
//   --pixels WxH         screen size in pixels, portrait (default 640x1136; 768x1024 for a
//                        model named "iPad...")
//   --language XX        two letters (default "en")
//   --connection TYPE    wifi (default), mobile or none
// Every other argument is left, in order, to the caller.
#include <optional>
#include <string>
#include <vector>

#include "platform/device/DeviceProfile.h"

namespace vs {

struct DeviceOptions {
  DeviceProfile profile;
  std::string dataDir;
  std::optional<std::string> settingsFile;
  std::vector<std::string> rest;  // the arguments not parsed here (argv[0] left out)
  std::string error;              // empty when every device option was understood

  bool ok() const { return error.empty(); }
};

DeviceOptions parseDeviceOptions(int argc, const char* const* argv);

// "$HOME/.local/share/vorstel-simulator", or "./data" when home is unset or empty.
std::string defaultDataDir(const char* home);

}  // namespace vs
