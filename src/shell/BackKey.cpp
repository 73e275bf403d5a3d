#include "shell/BackKey.h"

#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "runtime/GameManager.h"
#include "runtime/ScreenSimulatorGame.h"
#include "screens/ScreenHowTo.h"
#include "screens/ScreenUser.h"
#include "services/Dropbox.h"
#include "shell/App.h"
#include "shell/WebPopupCloseBar.h"
#include "shell/helperFunctions.h"

namespace vs {

namespace {

constexpr double kSheetSlideMs = 100;

// Cases 5 and 6: the pop-up menu of a browser; the iOS sheet slides down first.
template <typename Browser>
void closePopUpMenu(Browser& browser) {
  App& a = app();
  if (a.isAndroid()) {
    browser.clearNativeBackground();
    return;
  }
  TransitionParams slide;
  slide.time = kSheetSlideMs;
  slide.y = getCurrentScreenHeight();
  a.transitions->to(browser.nativeBackgroundHolder, slide);
  // The timer runs as long as the slide, so the menu is cleared once the sheet is down. The
  // browser is held by reference and must outlive that delay.
  a.loop->timers().performWithDelay(
      kSheetSlideMs, [&browser](const TimerEvent&) { browser.clearNativeBackground(); });
}

// The open web pop-up, with the bar of the screen that made it (the user menu's and My
// Games' in the order the key tries them).
void leaveWebPopUp(App& a) {
  for (WebPopupCloseBar* owner : {static_cast<WebPopupCloseBar*>(a.mScreenUser.get()),
                                  static_cast<WebPopupCloseBar*>(a.mScreenSimulator.get()),
                                  static_cast<WebPopupCloseBar*>(a.mScreenHowTo.get())}) {
    if (owner && owner->topNavigationBarCloseButton) {
      owner->leaveWebPopUp();
      return;
    }
  }
  leaveOpenWebPopUp();
}

}  // namespace

bool isBackKeyRelease(const KeyEvent& event) {
  // Other phases, such as the press, are not consumed, so one keystroke acts once.
  if (event.phase != "up") return false;
  if (event.keyName == "back") return true;
  return event.keyName == "b" && app().profile().environment == "simulator";
}

bool onBackKey(KeyEvent& event) {
  if (!isBackKeyRelease(event)) return false;
  App& a = app();
  // The web pop-up lies above everything and, on Android, has no close bar: the back key is
  // its way out, so it goes first. A cloud login on its way to its page ends the same way.
  if (a.webPopup && a.webPopup->isOpen()) {
    leaveWebPopUp(a);
    return true;
  }
  if (a.mDropbox && a.mDropbox->loginPending()) {
    a.mDropbox->cancelLogin();
    return true;
  }
  if (a.g.mOrientationRect) return true;
  if (a.g.mCurrentScreenName == a.mScreenSimulatorGame->name) {
    a.mGameManager->leaveGame();  // the exit button's sequence
    return true;
  }
  if (a.mScreenUser->topNavigationBarCloseButton) {
    a.mScreenUser->clearWebPopUpElements();
    return true;
  }
  if (a.mScreenSimulator->topNavigationBarCloseButton) {
    a.mScreenSimulator->clearWebPopUpElements();
    return true;
  }
  if (a.mScreenGames->nativeBackground) {
    closePopUpMenu(*a.mScreenGames);
    return true;
  }
  if (a.mScreenSimulator->nativeBackground) {
    closePopUpMenu(*a.mScreenSimulator);
    return true;
  }
  if (a.mScreenUser->background) {
    a.mScreenUser->closeMenu();
    return true;
  }
  return false;
}

bool onUnhandledBackKey(KeyEvent& event) {
  if (!isBackKeyRelease(event)) return false;
  App& a = app();
  // Returning false leaves the key unconsumed.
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
