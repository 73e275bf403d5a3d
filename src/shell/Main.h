#pragma once
// The start-up sequence and the listeners it registers for the whole run.
// (The program's entry, main() with its arguments and the window, is src/main.cpp.)
#include "platform/input/Input.h"

namespace vs {

// Steps 4 to 15 of the start-up: boxes, services, sheets, orientation, the first screen,
// the app-wide listeners and the ad-parameter download.
void startApp();
bool onBackKey(KeyEvent& event);

}  // namespace vs
