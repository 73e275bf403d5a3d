// The showcase's per-game actions: share, the store page, the item menu and its items, and
// the cancel presses of a running sync.
#include "browsers/BrowserUi.h"
#include "browsers/ScreenGames.h"
#include "shell/App.h"
#include "shell/helperFunctions.h"

namespace vs {

namespace {

const char* kShareText =
    "Download Vorstel Simulator for FREE and play trending games within the app!";

// The result is a usable path either way: the bundled icon stands in both when the cached file is
// missing and when its path cannot be resolved.
std::string cachedOrDefaultIcon(const std::string& rel) {
  App& a = app();
  if (fileExists(rel, BaseDir::Temporary))
    if (auto p = a.files->path(rel, BaseDir::Temporary)) return *p;
  return a.resourcePath("ui/gameIcon.png");
}

}  // namespace

void ScreenGames::shareGame(const std::string& cachedIcon) {
  showSharePopup(kShareText, cachedOrDefaultIcon(cachedIcon), app().g.mFacebookAppLink);
}

// One sprite serves as share button and cancel button, and its current frame decides which. A
// share is refused while tableViewIsLocked is set, but a cancel is let through. The frame
// "sharePressed" has to be accepted too, because the press switches to it and the release then
// arrives with that frame.
bool ScreenGames::todaysGameShareButtonTouchHandler(TouchEvent& event) {
  auto button = std::dynamic_pointer_cast<Sprite>(event.targetObject());
  if (!button) return true;
  const std::string frame = button->sequence();
  const bool cancel = frame == "cancel";
  if (!cancel && !((frame == "share" || frame == "sharePressed") && !tableViewIsLocked))
    return true;
  if (buttonPressStarts(event, button)) {
    if (frame == "share") button->setSequence("sharePressed");
    if (tableView) tableView->setIsLocked(true);
  } else if (buttonPressEnds(event, button)) {
    // A release shares only if the press had switched the frame; a release that still finds
    // "share" just unlocks the table.
    if (frame == "sharePressed") {
      button->setSequence("share");
      shareGame("TodaysGame/icon.png");
    } else if (cancel) {
      cancelCardDownload();
    }
    if (tableView) tableView->setIsLocked(false);
    // A share gets here only with this flag already down, so the reset matters after a cancel.
    tableViewIsLocked = false;
  }
  return true;
}

// Acts on the end of the touch only. The anchor is the middle of the band, hence half of 660 is
// taken off the button's bottom edge. With the table top at 100, the button at y 600 and 60 high,
// and the content at -50, the bottom edge is at 680 and the anchor at 350, so the band runs from
// 20 to 680.
bool ScreenGames::onTodaysGameMoreButtonTouchHandler(TouchEvent& event) {
  if (event.phase != "ended" || tableViewIsLocked || !tableView) return true;
  const TableRow* card = rowAt(1);
  auto button = event.targetObject();
  if (!card || !button) return true;
  // The band the menu hangs from: 660 high, ending at the more button's bottom edge.
  const double anchor =
      tableView->top() + button->y() + button->height() / 2 - 330 + tableView->contentPosition();
  openMenu(card->text("gameName"), card->text("email"), card->text("storeLink"), anchor, 660);
  return true;
}

bool ScreenGames::todaysGameStoreNavigationButtonTouchHandler(TouchEvent& event) {
  if (tableViewIsLocked) return true;
  auto button = event.targetObject();
  const RowButtons* b = rowButtons(1);
  if (!button || !b) return true;
  // The button, icon and text are separate objects, so they are dimmed together to look like one
  // control. The icon and text may be absent.
  auto setAlpha = [&](double alpha) {
    button->setAlpha(alpha);
    if (b->storeIcon) b->storeIcon->setAlpha(alpha);
    if (b->storeText) b->storeText->setAlpha(alpha);
  };
  if (buttonPressStarts(event, button)) {
    setAlpha(0.5);
    if (tableView) tableView->setIsLocked(true);
  } else if (buttonPressEnds(event, button)) {
    setAlpha(1);
    if (tableView) tableView->setIsLocked(false);
    const TableRow* card = rowAt(1);
    if (card) showStorePage(card->text("storeLink"));
  }
  return true;
}

// A tap is ignored once the content has moved, and also when the row's button shows any frame but
// "share".
bool ScreenGames::onTrendingGamesShareButtonTapHandler(std::size_t index) {
  if (tableViewIsLocked || isContentMoved) return true;
  const RowButtons* b = rowButtons(index);
  const TableRow* row = rowAt(index);
  if (!b || !row || frameOf(b->shareButton) != "share") return true;
  shareGame("TrendingGames/" + row->text("gameName") + "/icon96x96.png");
  return true;
}

bool ScreenGames::onTrendingGamesMoreButtonTapHandler(std::size_t index) {
  const RowButtons* b = rowButtons(index);
  const TableRow* row = rowAt(index);
  if (!b || !row) return true;
  const std::string frame = frameOf(b->moreButton);
  // Tested ahead of the lock and scroll guards below, so a download can be cancelled while they
  // would refuse the menu.
  if (frame == "cancel") {
    cancelRowDownload(index);
    return true;
  }
  if (frame != "more" || tableViewIsLocked || isContentMoved) return true;
  // The 660 high card comes first, then rows of 144, with rowIndex 2 directly below the card; 72
  // reaches the middle of the row. With rowIndex 4, the table top at 100 and the content at -200,
  // the anchor is 100 + 660 + 288 + 72 - 200 = 920.
  const double rowIndex = row->number("rowIndex");
  const double anchor =
      tableView->top() + 660 + 144 * (rowIndex - 2) + 72 + tableView->contentPosition();
  openMenu(row->text("gameName"), row->text("email"), row->text("storeLink"), anchor, 144);
  return true;
}

void ScreenGames::openMenu(const std::string& gameName, const std::string& email,
                           const std::string& storeLink, double anchorY, double bandHeight) {
  App& a = app();
  // A menu that is still open goes first, as the fields below hold the handles of one menu only.
  clearNativeBackground();
  const bool android = a.isAndroid();
  std::vector<MenuItem> items;
  // The actions capture their strings by copy, because they run after this function has returned
  // and its reference parameters are gone.
  items.push_back({"Report Abuse", [gameName] {
                     showMailComposer(MailMessage{{app().settings().contactAddress},
                                                  "Attention! " + gameName + " is abusing!",
                                                  "This game is abusing because ..."});
                   }});
  items.push_back({"Rate (Soon)", nullptr});
  items.push_back({"Write Comment (Soon)", nullptr});
  if (!email.empty())
    items.push_back(
        {"Send Feedback", [gameName, email] {
           showMailComposer(MailMessage{
               {email}, gameName + " is a great game, but I have some feedbacks :)", ""});
         }});
  if (!storeLink.empty())
    items.push_back({android ? "Get it on Google Play" : "Download on the App Store", [storeLink] {
                       showStorePage(storeLink);
                       unlockAppAchievement("navigatetotheappstore");
                     }});
  NativeMenuOptions o = browserMenuOptions(std::move(items), 0.01, 0.4);
  o.anchorY = anchorY;
  o.bandHeight = bandHeight;
  o.shiftOntoScreen = true;
  o.cancelFontSize = 40;
  // When the menu reports that it was cleared, the handles kept here are dropped as well.
  o.onCleared = [this] { clearNativeBackground(); };
  nativeMenu = NativeMenu::open(a.g.mGameHolder, *a.stage, *a.input, a.loop->timers(),
                                *a.transitions, std::move(o));
  nativeBackground = nativeMenu->dimLayer();
  nativeBackgroundHolder = nativeMenu->holder();
  // Buttons are matched by label, not position, since optional items shift the rest: the store
  // item is at index 4 with an email and at 3 without. The labels must stay equal to those pushed
  // above. The store item is the fallback branch because its label depends on the platform, so a
  // new item needs its own branch before it.
  for (std::size_t i = 0; i < nativeMenu->numItems(); ++i) {
    const std::string text = nativeMenu->itemText(i)->text();
    SpritePtr* button = nullptr;
    TextPtr* label = nullptr;
    if (text == "Report Abuse") {
      button = &nativeReportAbuseButton;
      label = &nativeReportAbuseButtonText;
    } else if (text == "Rate (Soon)") {
      button = &nativeRateButton;
      label = &nativeRateButtonText;
    } else if (text == "Write Comment (Soon)") {
      button = &nativeWriteCommentButton;
      label = &nativeWriteCommentButtonText;
    } else if (text == "Send Feedback") {
      button = &nativeSendFeedbackButton;
      label = &nativeSendFeedbackButtonText;
    } else {
      button = &nativeGetFromStoreButton;
      label = &nativeGetFromStoreButtonText;
    }
    *button = nativeMenu->itemButton(i);
    *label = nativeMenu->itemText(i);
  }
}

// Also works with no menu open, which lets openMenu call it unconditionally.
void ScreenGames::clearNativeBackground() {
  // Moved out first: clearing runs onCleared, which comes back here.
  NativeMenuPtr menu = std::move(nativeMenu);
  nativeMenu.reset();
  // The nested call finds nativeMenu empty, so it skips this line and only resets the handles;
  // otherwise the two functions would keep calling each other.
  if (menu) menu->clear();
  nativeBackground.reset();
  nativeBackgroundHolder.reset();
  for (SpritePtr* b : {&nativeReportAbuseButton, &nativeRateButton, &nativeWriteCommentButton,
                       &nativeSendFeedbackButton, &nativeGetFromStoreButton})
    b->reset();
  for (TextPtr* t :
       {&nativeReportAbuseButtonText, &nativeRateButtonText, &nativeWriteCommentButtonText,
        &nativeSendFeedbackButtonText, &nativeGetFromStoreButtonText})
    t->reset();
}

}  // namespace vs
