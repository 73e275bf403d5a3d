/*
 * Paints the stage and a screen-sized rectangle alike; the rectangle is placed by its centre,
 * hence the halves, and returned to the caller.
 */
#include "browsers/BrowserBackground.h"

#include "shell/App.h"
#include "shell/helperFunctions.h"

namespace vs {

DisplayObjectPtr drawBrowserBackground() {
  App& a = app();
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  const Color back = rgb(245 / 255.0, 246 / 255.0, 245 / 255.0);
  a.stage->setBackgroundColor(back);
  auto rect = a.stage->newRect(W, H, a.g.mGameHolder);
  rect->setPosition(W / 2, H / 2);
  rect->setFillColor(back);
  return rect;
}

}  // namespace vs
