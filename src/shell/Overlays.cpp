/*
 * Shows and removes two full-screen overlays: the request to turn the device and the dimmed
 * loading screen. Start-up and each resize compare the content's shape with mForcedOrientation and
 * build or remove the first one, with mOrientationRect telling whether it is up. The loading
 * overlay is kept in the App's loading member, where its rect plays the same part. Both sets of
 * objects are reached through app(), so timers and later calls see the current ones.
 */
#include "shell/Overlays.h"

#include "platform/core/ValueText.h"
#include "shell/App.h"
#include "shell/helperFunctions.h"

namespace vs {

namespace {

bool nativeBackgroundTouchHandler() { return true; }

enum class Shape { Matches, Wrong, Neither };

// With "portrait", 320 x 480 matches and 480 x 320 is wrong. A square content, or an orientation
// text other than the two, is neither, and orientationCheck then leaves the overlay as it is.
Shape contentShape() {
  App& a = app();
  const double w = a.stage->contentWidth(), h = a.stage->contentHeight();
  const std::string& want = a.g.mForcedOrientation;
  if ((w > h && want == "landscape") || (w < h && want == "portrait")) return Shape::Matches;
  if ((w < h && want == "landscape") || (w > h && want == "portrait")) return Shape::Wrong;
  return Shape::Neither;
}

void removeOrientationOverlay() {
  App& a = app();
  Globals& g = a.g;
  removeAndReset(g.mOrientationRect);
  removeAndReset(g.mOrientationText);
  // Cancelled so that the first timer cannot start the second after the overlay is gone. The
  // second one's id stays set after its last run, so cancel may get the id of a finished timer.
  if (g.mOrientationPhoneTimer1) a.loop->timers().cancel(*g.mOrientationPhoneTimer1);
  g.mOrientationPhoneTimer1.reset();
  if (g.mOrientationPhoneTimer2) a.loop->timers().cancel(*g.mOrientationPhoneTimer2);
  g.mOrientationPhoneTimer2.reset();
  removeAndReset(g.mOrientationPhone);
}

void buildOrientationOverlay(double factor) {
  App& a = app();
  Globals& g = a.g;
  const double cw = a.stage->contentWidth(), ch = a.stage->contentHeight();
  const bool landscape = g.mForcedOrientation == "landscape";

  // Centred and larger than the content: at factor 2 a width of 320 becomes 640, reaching 160 past
  // either side.
  auto rect = a.stage->newRect(cw * factor, ch * factor, g.mAlertHolder);
  rect->setPosition(cw / 2, ch / 2);
  rect->setFillColor(rgb(0, 0, 0));
  g.mOrientationRect = rect;

  auto text = a.stage->newText(landscape ? "Please put your device to landscape mode"
                                         : "Please put your device to portrait mode",
                               "Roboto-Regular", 30, g.mAlertHolder);
  text->setColor(rgb(1, 1, 1));
  text->setPosition(cw / 2, ch / 2 + 50);
  g.mOrientationText = text;

  auto phone = a.stage->newImageRect(a.resourcePath("ui/phone.png"), 64, 132, g.mAlertHolder);
  // Without the picture the overlay still works with its text; the timer below checks for the
  // phone as well.
  if (phone) {
    phone->setPosition(cw / 2, ch / 2 - 50);
    phone->setRotation(landscape ? 0 : -90);
  }
  g.mOrientationPhone = phone;

  // The phone turns a quarter in either case, from 0 to 90 for landscape and from -90 to 0 for
  // portrait: 30 runs of 3 degrees.
  const double limit = landscape ? 90 : 0;
  g.mOrientationPhoneTimer1 = a.loop->timers().performWithDelay(300, [limit](const TimerEvent&) {
    App& self = app();
    self.g.mOrientationPhoneTimer1.reset();
    self.g.mOrientationPhoneTimer2 = self.loop->timers().performWithDelay(
        1,
        [limit](const TimerEvent&) {
          // Looked up at each run instead of captured, so a removed phone is found empty and left
          // alone.
          auto& turning = app().g.mOrientationPhone;
          if (turning && turning->rotation() < limit) turning->rotate(3);
        },
        30);
  });
}

void orientationCheck(double factor) {
  App& a = app();
  switch (contentShape()) {
    case Shape::Matches:
      if (a.g.mOrientationRect) removeOrientationOverlay();
      break;
    case Shape::Wrong:
      // An overlay already up is not rebuilt, so it keeps the size from when it was made.
      if (!a.g.mOrientationRect) buildOrientationOverlay(factor);
      break;
    case Shape::Neither:
      break;
  }
}

}  // namespace

// Calls are not counted: after two of them a single hideLoading removes the overlay.
void showLoading() {
  App& a = app();
  auto& lo = a.loading;
  if (lo.rect) return;  // one overlay at a time
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  auto rect = a.stage->newRect(W, H, a.g.mLoadingHolder);
  rect->setPosition(W / 2, H / 2);
  rect->setFillColor(rgb(0, 0, 0));
  rect->setAlpha(0.7);
  rect->addTouchListener([](TouchEvent&) { return nativeBackgroundTouchHandler(); });
  rect->addTapListener([](TapEvent&) { return nativeBackgroundTouchHandler(); });
  lo.rect = rect;
  auto sheet = a.spriteSheets.find("loadingSS");
  auto set = a.spriteSets.find("loadingSS");
  // Without both the sheet and its sequences the screen is dimmed with no spinner.
  if (sheet != a.spriteSheets.end() && set != a.spriteSets.end()) {
    auto spinner = a.stage->newSprite(sheet->second, set->second, a.g.mLoadingHolder);
    if (spinner) {
      spinner->setSequence("loading");
      spinner->play();
      spinner->setPosition(W / 2, H / 2 - 100);
    }
    lo.spinner = spinner;
  }
}

void hideLoading() {
  auto& lo = app().loading;
  removeAndReset(lo.rect);
  removeAndReset(lo.spinner);
}

bool isLoadingShown() { return app().loading.rect != nullptr; }

void checkOrientation() { orientationCheck(2); }

void onResize(const ResizeEvent& event) {
  app().log.print("Resize: " + numberToText(event.width) + " x " + numberToText(event.height));
  orientationCheck(5);
}

}  // namespace vs
