/*
 * Builds the options for an app under test and searches a directory tree for a byte string.
 */
#include "support/TestApp.h"

#include <fstream>
#include <iterator>

namespace vs::test {

std::string sourceDir() { return VS_SOURCE_DIR; }

AppOptions testOptions(const std::string& dataDir, const std::string& platform) {
  AppOptions o;
  o.profile.platformName = platform;
  // Any platform other than exactly "Android" gets the iPhone model.
  o.profile.modelName = platform == "Android" ? "Nexus 5" : "iPhone8,1";
  o.profile.pixelWidth = 640;
  o.profile.pixelHeight = 1136;
  o.dataDir = dataDir;
  o.resourceDir = sourceDir() + "/resources";
  o.virtualClock = true;
  o.captureLog = true;
  o.quietLog = true;
  return o;
}

bool anyFileContains(const std::string& dir, const std::string& needle) {
  // Stops at the first match; a missing dir throws, so it cannot pass for "not found".
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.find(needle) != std::string::npos) return true;
  }
  return false;
}

}  // namespace vs::test
