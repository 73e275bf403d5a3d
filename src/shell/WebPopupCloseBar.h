#pragma once
// The close bar over a web pop-up off Android: a white strip over the top 108 units with a
// "Close" text, above every layer of the app. Each screen that opens web pop-ups (the
// onboarding, the user menu, My Games) holds its own copy by deriving from this.
//
// topNavigationBarCloseButton is set exactly while a pop-up of the owner is open with its bar
// (the back key reads it). The bar takes no touches: beside the text a touch reaches what lies
// beneath. The owner's screenOut leaves bar and pop-up in place.
#include "platform/display/DisplayObject.h"
#include "platform/display/Events.h"

namespace vs {

// The user leaves the open web pop-up when no screen holds a bar over it (Android): a cloud
// login under way is cancelled, and the pop-up closes.
void leaveOpenWebPopUp();

class WebPopupCloseBar {
 public:
  DisplayObjectPtr topNavigationBar;
  DisplayObjectPtr topNavigationBarCloseButton;

  // Makes the bar and the text, each only when missing (a second call adds nothing).
  void addTopNavigationBar();
  // Closes the web pop-up, whichever is open, removes the bar and the text and clears both
  // fields; also when nothing is open.
  void clearWebPopUpElements();
  // The user leaves the open pop-up ("Close", the back key): a cloud login under way (its
  // page, or a token request) is cancelled first, then clearWebPopUpElements().
  void leaveWebPopUp();
  // The "Close" text's touch listener (the button pattern: it acts on the release of the
  // touch that began on it).
  bool topNavigationBarCloseButtonTouchHandler(TouchEvent& event);
};

}  // namespace vs
