#pragma once
// My Games (screen "Simulator").
#include "browsers/BrowserScreen.h"

namespace vs {

class ScreenSimulator : public BrowserScreen {
 public:
  ScreenSimulator() : BrowserScreen("Simulator") {}
};

}  // namespace vs
