#include "browsers/ScreenSimulator.h"

namespace vs {

void ScreenSimulator::clearWebPopUpElements() {
  removeAndReset(topNavigationBar);
  removeAndReset(topNavigationBarCloseButton);
}

}  // namespace vs
