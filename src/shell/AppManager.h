#pragma once
// The one screen switch. It holds the app's screens by name, made from the factories that the
// layers above the shell register (so the shell names no screen type), changes between them,
// and rebuilds in place what asks for it.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ScreenModule.h"

namespace vs {

class AppManager {
 public:
  using ScreenFactory = std::function<std::unique_ptr<ScreenModule>()>;

  AppManager() = default;
  // The screens go in the reverse order of their making.
  ~AppManager();
  AppManager(const AppManager&) = delete;
  AppManager& operator=(const AppManager&) = delete;

  // The factory of the screen `name`. Registering a name again replaces its factory and keeps
  // its place in the order.
  void registerScreen(const std::string& name, ScreenFactory make);
  // Makes every registered screen anew, in the order of registration (at start-up).
  void makeScreens();
  // Puts a made screen in place of the one of its name (after the others when there is none)
  // and returns it.
  ScreenModule& putScreen(std::unique_ptr<ScreenModule> screen);

  // The screen of that name, or nullptr.
  ScreenModule* findScreen(std::string_view name) const;
  // The screen of that name; asking for a name that no screen has is a fault of the program
  // (std::logic_error).
  ScreenModule& screen(std::string_view name) const;
  // The same by a screen type's own name (T::kName), as that type.
  template <typename T>
  T* findScreen() const {
    return dynamic_cast<T*>(findScreen(T::kName));
  }
  template <typename T>
  T& screen() const {
    if (T* s = findScreen<T>()) return *s;
    throw std::logic_error("no screen '" + std::string(T::kName) + "' of its own type");
  }

  // Sets the current name first, then tears the old screen down and builds the new one.
  void changeScreen(ScreenModule& fromScreen, ScreenModule& toScreen,
                    const ScreenParams& params = {});
  void changeScreen(ScreenModule& fromScreen, std::string_view toScreen,
                    const ScreenParams& params = {});
  // Rebuilds in place, in the order of registration, every screen that asks for it
  // (ScreenModule::refreshes): the current browser, then the open user menu.
  void refreshScreen();
  // changeScreen to the game screen ("SimulatorGame").
  void launchGame(ScreenModule& fromScreen, const ScreenParams& params);

 private:
  struct Entry {
    std::string name;
    ScreenFactory make;
    std::unique_ptr<ScreenModule> screen;
  };
  Entry* entry(std::string_view name);
  std::vector<Entry> screens_;
};

}  // namespace vs
