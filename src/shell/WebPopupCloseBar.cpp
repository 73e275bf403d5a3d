/*
 * Puts a white strip with a "Close" text on the stage's native layer and takes it away together
 * with the web pop-up. Releasing the text, or calling leaveWebPopUp(), cancels a half-done cloud
 * login before the pop-up closes. The two fields record what is on the stage, so a repeated add or
 * clear finds nothing left to do.
 */
#include "shell/WebPopupCloseBar.h"

#include "platform/dialogs/WebPopup.h"
#include "services/Dropbox.h"
#include "shell/App.h"
#include "shell/helperFunctions.h"

namespace vs {

void WebPopupCloseBar::addTopNavigationBar() {
  App& a = app();
  const double W = getCurrentScreenWidth();
  const GroupPtr& layer = a.stage->nativeLayer();
  if (!topNavigationBar) {
    auto bar = a.stage->newRect(W, 108, layer);
    bar->setPosition(W / 2, 54);
    bar->setFillColor(rgb(1, 1, 1));
    topNavigationBar = bar;
  }
  if (!topNavigationBarCloseButton) {
    auto close = a.stage->newText("Close", FontChoice::installedOr("SFUIText-Light"), 34, layer);
    close->setColor(rgb(3 / 255.0, 122 / 255.0, 1));
    close->setPosition(64, 76);
    // The listener keeps a plain pointer to this object, so the object must outlive the text.
    close->addTouchListener(
        [this](TouchEvent& event) { return topNavigationBarCloseButtonTouchHandler(event); });
    topNavigationBarCloseButton = close;
  }
}

void WebPopupCloseBar::clearWebPopUpElements() {
  App& a = app();
  if (a.webPopup) a.webPopup->cancelWebPopup();
  if (topNavigationBar) topNavigationBar->removeSelf();
  topNavigationBar.reset();
  if (topNavigationBarCloseButton) topNavigationBarCloseButton->removeSelf();
  topNavigationBarCloseButton.reset();
}

namespace {

// A login left half-way must not sign the user in later, nor open its page over whatever
// comes next.
void cancelLoginLeft() {
  App& a = app();
  if (a.mDropbox && (a.mDropbox->loginPopupOpen() || a.mDropbox->loginPending()))
    a.mDropbox->cancelLogin();
}

}  // namespace

void leaveOpenWebPopUp() {
  cancelLoginLeft();
  if (app().webPopup) app().webPopup->cancelWebPopup();
}

void WebPopupCloseBar::leaveWebPopUp() {
  cancelLoginLeft();
  clearWebPopUpElements();
}

bool WebPopupCloseBar::topNavigationBarCloseButtonTouchHandler(TouchEvent& event) {
  App& a = app();
  auto self = event.targetObject();
  if (!self) return false;
  if (event.phase == "began") {
    self->setField("isFocus", true);
    a.input->setFocus(self, event.id);
    return true;
  }
  // A finger that began elsewhere and slid onto the text holds no focus here and is passed on.
  const bool holdsFocus = a.input->focus(event.id) == self;
  if (!holdsFocus) return false;
  if (event.phase == "ended" || event.phase == "cancelled") {
    // Focus is given back before leaveWebPopUp() removes the text, so the touch id is not left
    // bound to a removed object.
    a.input->setFocus(nullptr, event.id);
    self->setField("isFocus", Value{});
    leaveWebPopUp();
  }
  return true;
}

}  // namespace vs
