#include "shell/BackKey.h"

#include "shell/App.h"

namespace vs {

void BackKeyHandlers::add(Handler handler) { handlers_.push_back(std::move(handler)); }

bool BackKeyHandlers::handle() const {
  for (const Handler& h : handlers_)
    if (h()) return true;
  return false;
}

bool isBackKeyRelease(const KeyEvent& event) {
  if (event.phase != "up") return false;
  if (event.keyName == "back") return true;
  return event.keyName == "b" && app().profile().environment == "simulator";
}

bool onBackKey(KeyEvent& event) {
  if (!isBackKeyRelease(event)) return false;
  return app().backKeyHandlers.handle();
}

bool onUnhandledBackKey(KeyEvent& event) {
  if (!isBackKeyRelease(event)) return false;
  App& a = app();
  if (!a.settings().quitOnUnhandledBack) return false;
  a.log.print("back key: leaving the app");
  a.loop->quit();
  return true;
}

void registerBackKey() {
  App& a = app();
  a.input->addKeyListener(onBackKey);
  a.input->addKeyListener(onUnhandledBackKey);
}

}  // namespace vs
