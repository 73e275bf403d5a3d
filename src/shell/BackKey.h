#pragma once
// The hardware back key: one listener that closes what is open, leaves a running game, or
// leaves the key to the platform. It acts on the key's release; the first case that matches
// handles and consumes the key:
//   0. a web pop-up is open: close it (with its close bar; a cloud login whose page it is is
//      cancelled), or a cloud login is on its way to its page: cancel it;
//   1. the turn-the-device overlay shows: nothing more;
//   2. the game screen is current: leave the game (the exit button's sequence);
//   3. the user menu's web pop-up is open: close it;
//   4. My Games' web pop-up is open: close it;
//   5. the showcase's pop-up menu is open: close it;
//   6. My Games' pop-up menu is open: close it;
//   7. the user menu is open: close it.
// Only "back" counts, and "b" as well in the platform's development simulator.
#include "platform/input/Input.h"

namespace vs {

bool onBackKey(KeyEvent& event);

// Whether the event is a release of a key that counts as the back key here.
bool isBackKeyRelease(const KeyEvent& event);

// The platform's own back action, for a back key no app listener handled: on the desktop
// nothing, unless the settings ask to quit as the phone would leave the app.
bool onUnhandledBackKey(KeyEvent& event);

// Registers both, the app's listener first.
void registerBackKey();

}  // namespace vs
