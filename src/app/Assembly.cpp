#include "app/Assembly.h"

#include "browsers/ScreenGames.h"
#include "browsers/ScreenSimulator.h"
#include "runtime/play/ScreenSimulatorGame.h"
#include "screens/ScreenHowTo.h"
#include "screens/ScreenUser.h"
#include "services/Dropbox.h"
#include "shell/App.h"
#include "shell/WebPopupCloseBar.h"

namespace vs {

namespace {

template <typename Screen>
void registerScreen(App& a) {
  a.mAppManager->registerScreen(std::string(Screen::kName),
                                [] { return std::make_unique<Screen>(); });
}

// The back key's cases, in their order (shell/BackKey.h).
void registerBackKeyHandlers(App& a) {
  BackKeyHandlers& back = a.backKeyHandlers;
  AppManager& screens = *a.mAppManager;
  // The web pop-up lies above everything and, on Android, has no close bar: the back key is
  // its way out, so it goes first, with the bar of the screen that made it (the user menu's
  // and My Games' in the order the key tries them).
  back.add([&a, &screens] {
    if (!a.webPopup || !a.webPopup->isOpen()) return false;
    for (WebPopupCloseBar* owner :
         {static_cast<WebPopupCloseBar*>(screens.findScreen<ScreenUser>()),
          static_cast<WebPopupCloseBar*>(screens.findScreen<ScreenSimulator>()),
          static_cast<WebPopupCloseBar*>(screens.findScreen<ScreenHowTo>())}) {
      if (owner && owner->topNavigationBarCloseButton) {
        owner->leaveWebPopUp();
        return true;
      }
    }
    leaveOpenWebPopUp();
    return true;
  });
  // A cloud login on its way to its page ends the same way.
  back.add([&a] {
    if (!a.mDropbox || !a.mDropbox->loginPending()) return false;
    a.mDropbox->cancelLogin();
    return true;
  });
  back.add([&a] { return a.g.mOrientationRect != nullptr; });
  back.add([&a] {
    if (a.g.mCurrentScreenName != ScreenSimulatorGame::kName) return false;
    gameRuntime().mGameManager->leaveGame();  // the exit button's sequence
    return true;
  });
  back.add([&screens] {
    ScreenUser& user = screens.screen<ScreenUser>();
    if (!user.topNavigationBarCloseButton) return false;
    user.clearWebPopUpElements();
    return true;
  });
  back.add([&screens] {
    ScreenSimulator& mine = screens.screen<ScreenSimulator>();
    if (!mine.topNavigationBarCloseButton) return false;
    mine.clearWebPopUpElements();
    return true;
  });
  back.add([&screens] {
    ScreenGames& showcase = screens.screen<ScreenGames>();
    if (!showcase.nativeBackground) return false;
    showcase.closePopUpMenu();
    return true;
  });
  back.add([&screens] {
    ScreenSimulator& mine = screens.screen<ScreenSimulator>();
    if (!mine.nativeBackground) return false;
    mine.closePopUpMenu();
    return true;
  });
  back.add([&screens] {
    ScreenUser& user = screens.screen<ScreenUser>();
    if (!user.background) return false;
    user.closeMenu();
    return true;
  });
}

}  // namespace

void assemble(App& a) {
  // In the order that refreshScreen asks them: the browsers before the user menu above them.
  registerScreen<ScreenHowTo>(a);
  registerScreen<ScreenSimulator>(a);
  registerScreen<ScreenSimulatorGame>(a);
  registerScreen<ScreenGames>(a);
  registerScreen<ScreenUser>(a);
  registerBackKeyHandlers(a);
}

}  // namespace vs
