#pragma once
// What every screen module offers: its name and the pair that builds and removes it. The
// shell knows the screens and browsers through this alone: they are made by the screen switch
// (AppManager) from factories that the layers above register by name. Each module type
// states its name as `static constexpr std::string_view kName`, by which the layers that know
// the type find it as that type (AppManager::screen<T>()).
#include <string>
#include <string_view>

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
  // Whether AppManager::refreshScreen rebuilds it in place while that screen is current (a
  // browser, while current; the user menu, while open).
  virtual bool refreshes(const std::string& currentScreenName) const {
    (void)currentScreenName;
    return false;
  }
};

}  // namespace vs
