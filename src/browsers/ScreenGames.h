#pragma once
// The showcase (screen "Games").
#include "browsers/BrowserScreen.h"

namespace vs {

class ScreenGames : public BrowserScreen {
 public:
  ScreenGames() : BrowserScreen("Games") {}
};

}  // namespace vs
