/*
 * Holds a list of entries, each a name with its factory and its made screen, and moves the app
 * from one screen to another. Factories are registered first, makeScreens or putScreen then fills
 * in the screens, and a change by name finds its target only after that. The current screen's name
 * is kept in the app's globals, so changing and refreshing need a running app.
 */
#include "shell/AppManager.h"

#include "shell/App.h"

namespace vs {

AppManager::~AppManager() {
  for (auto it = screens_.rbegin(); it != screens_.rend(); ++it) it->screen.reset();
}

AppManager::Entry* AppManager::entry(std::string_view name) {
  for (Entry& e : screens_)
    if (e.name == name) return &e;
  return nullptr;
}

void AppManager::registerScreen(const std::string& name, ScreenFactory make) {
  if (Entry* e = entry(name))
    e->make = std::move(make);
  else
    screens_.push_back(Entry{name, std::move(make), nullptr});
}

void AppManager::makeScreens() {
  // An entry without a factory, as putScreen adds for a new name, is emptied here, so a screen put
  // earlier is lost.
  for (Entry& e : screens_) e.screen = e.make ? e.make() : nullptr;
}

ScreenModule& AppManager::putScreen(std::unique_ptr<ScreenModule> screen) {
  if (!screen) throw std::logic_error("no screen to put in place");
  ScreenModule& put = *screen;
  if (Entry* e = entry(put.name))
    e->screen = std::move(screen);
  else
    screens_.push_back(Entry{put.name, nullptr, std::move(screen)});
  return put;
}

ScreenModule* AppManager::findScreen(std::string_view name) const {
  for (const Entry& e : screens_)
    if (e.name == name) return e.screen.get();
  return nullptr;
}

ScreenModule& AppManager::screen(std::string_view name) const {
  if (ScreenModule* s = findScreen(name)) return *s;
  throw std::logic_error("no screen '" + std::string(name) + "'");
}

void AppManager::changeScreen(ScreenModule& fromScreen, ScreenModule& toScreen,
                              const ScreenParams& params) {
  app().g.mCurrentScreenName = toScreen.name;
  fromScreen.screenOut();
  toScreen.screenIn(params);
}

void AppManager::changeScreen(ScreenModule& fromScreen, std::string_view toScreen,
                              const ScreenParams& params) {
  // The target is looked up first: an unknown name throws before the current name changes or the
  // old screen is torn down.
  changeScreen(fromScreen, screen(toScreen), params);
}

void AppManager::refreshScreen() {
  // An index stays usable if a screen's rebuild registers another screen and the vector
  // reallocates; an iterator would not.
  for (std::size_t i = 0; i < screens_.size(); ++i) {
    ScreenModule* s = screens_[i].screen.get();
    if (s && s->refreshes(app().g.mCurrentScreenName)) {
      s->screenOut();
      s->screenIn();
    }
  }
}

void AppManager::launchGame(ScreenModule& fromScreen, const ScreenParams& params) {
  changeScreen(fromScreen, "SimulatorGame", params);
}

}  // namespace vs
