#pragma once
// What every screen module offers: its name and the pair that builds and removes it. The
// shell's headers know the screens and browsers through this alone (and forward declarations);
// only the shell's sources that build and drive the modules include their headers.
#include <string>

namespace vs {

// Only the game screen reads these.
struct ScreenParams {
  std::string gamePath;
  std::string from;
};

class ScreenModule {
 public:
  explicit ScreenModule(std::string screenName) : name(std::move(screenName)) {}
  virtual ~ScreenModule() = default;
  const std::string name;
  virtual void screenIn(const ScreenParams& params = {}) = 0;
  virtual void screenOut() = 0;
};

}  // namespace vs
