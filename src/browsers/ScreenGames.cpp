/*
 * Shows the game store: a table whose row 1 is the Game of the Day card, followed by one row per
 * trending game and a blank spacer. Entering the screen downloads two manifests into the temporary
 * directory; their replies fill in the rows, start further downloads for each trending game and
 * reload the table. Rows are drawn from their params and from the icons on disk, so a reload is
 * how new data becomes visible. `entry_` ties replies to one visit and `sync_` to one game sync,
 * so late ones can be told apart. The tabs at the end cancel running downloads before they lead
 * elsewhere.
 */
#include "browsers/ScreenGames.h"

#include <cmath>

#include "browsers/BrowserUi.h"
#include "browsers/ScreenSimulator.h"
#include "browsers/ShowcaseManifest.h"
#include "platform/files/Files.h"
#include "screens/ScreenUser.h"
#include "shell/App.h"
#include "shell/Overlays.h"
#include "shell/helperFunctions.h"

namespace vs {

namespace {

constexpr double kCardHeight = 660, kRowHeight = 144;
const Color kHeaderGrey = rgb(74 / 255.0, 74 / 255.0, 74 / 255.0);
const Color kRowText = rgb(51 / 255.0, 51 / 255.0, 51 / 255.0);
const Color kBarBack = rgb(185 / 255.0, 211 / 255.0, 244 / 255.0);
const Color kBarFill = rgb(74 / 255.0, 144 / 255.0, 226 / 255.0);
// Stands in the `gameName` of the last row, which `onRowRender` recognises by it and leaves blank.
const char* kSpacerName = "extraRowForBanner";
const char* kFilesXmlError = "Network error - cannot download files.xml";
const char* kIconError = "Network error - cannot download icon.png";

// An empty result means the path could not be formed; `startFetch` then starts nothing.
std::string tempPath(const std::string& rel) {
  auto p = app().files->path(rel, BaseDir::Temporary);
  return p ? *p : std::string();
}

}  // namespace

ScreenGames::~ScreenGames() = default;

// Null for a row with no recorded buttons, such as one whose icon has not arrived, so callers must
// test the result.
const ScreenGames::RowButtons* ScreenGames::rowButtons(std::size_t row) const {
  auto it = rows_.find(row);
  return it == rows_.end() ? nullptr : &it->second;
}

const TableRow* ScreenGames::rowAt(std::size_t index) const {
  return tableView ? tableView->row(index) : nullptr;
}

// --- entering and leaving ---

void ScreenGames::screenIn(const ScreenParams&) {
  App& a = app();
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  // Each visit takes a new number. The download callbacks copy it, which lets them notice that the
  // screen has been left or entered again since they were started.
  entry_ = nextEntry_++;
  pendingFetches_ = 0;
  // The backdrop goes into the layer first, then the table, then the tab bar.
  BrowserScreen::screenIn();

  TableViewOptions o;
  o.width = W;
  // The table fills what the tab bar leaves. Elsewhere than on Android it also starts below the
  // status bar: with a height of 1136 and a status bar of 40, top is 40 and height 998, so it ends
  // at 1038, where the bar begins.
  if (a.isAndroid()) {
    o.top = kTabBarHeight;
    o.height = H - kTabBarHeight;
  } else {
    o.top = a.stage->statusBarHeight();
    o.height = H - kTabBarHeight - a.stage->statusBarHeight();
  }
  o.onRowRender = [this](RowRenderEvent& e) { onRowRender(e); };
  o.listener = [this](TableTouchEvent& e) { tableViewListener(e); };
  tableView = TableView::create(*a.input, o);
  tableViewIsLocked = false;
  // The card goes in with empty texts before any reply can come, because `onTodaysGameFilesXml`
  // fills in row 1 and the trending rows must follow it.
  tableView->insertRow({kCardHeight,
                        {1, 1, 1, 0},
                        {{"rowIndex", 1.0},
                         {"gameName", std::string()},
                         {"createdBy", std::string()},
                         {"email", std::string()},
                         {"storeLink", std::string()}}});
  a.g.mGameHolder->insert(tableView);
  buildTabBar(Tab::gameStore);

  if (testNetworkConnection()) {
    // Shown once for the whole visit; `pendingFetches_` counts the downloads, and the end of the
    // last one hides it at the latest.
    showLoading();
    a.files->makeDirectory("TodaysGame", BaseDir::Temporary);
    const std::uint64_t entry = entry_;
    startFetch(
        {"TodaysGame", "files.xml"},
        [this, entry](const NetEvent&) {
          if (current(entry)) onTodaysGameFilesXml();
        },
        kFilesXmlError);
    startFetch(
        {"TodaysGame", "icon.png"},
        [this, entry](const NetEvent&) {
          if (current(entry)) onIconOrGameManifest();
        },
        kIconError);
    a.files->makeDirectory("TrendingGames", BaseDir::Temporary);
    startFetch(
        {"TrendingGames", "files.xml"},
        [this, entry](const NetEvent&) {
          if (current(entry)) onTrendingGamesFilesXml();
        },
        kFilesXmlError);
  } else {
    showNoConnectionAlert();
  }
}

void ScreenGames::screenOut() {
  // Replies of this entry are dropped from now on, so none of them can release the overlay.
  if (pendingFetches_ > 0) {
    // Zeroed together with hiding the overlay; when nothing is pending the overlay is left alone,
    // since `fetchEnded` has already hidden it.
    pendingFetches_ = 0;
    hideLoading();
  }
  // The base `screenOut` clears the menu again at the end and then finds nothing open.
  clearNativeBackground();
  for (auto* tab : {&gameStoreButton, &myGamesButton, &userButton}) {
    if (*tab) (*tab)->removeSelf();
    tab->reset();
  }
  if (tabButtonsBackground) tabButtonsBackground->removeSelf();
  tabButtonsBackground.reset();
  clearScreen();
  BrowserScreen::screenOut();
}

void ScreenGames::clearScreen() {
  // Row numbers start at 1, so 0 means that no row is tapped.
  tappedRow = 0;
  if (tableView) tableView->removeSelf();
  tableView.reset();
  rows_.clear();
  // Replies of this entry and of its sync are stale from now on.
  entry_ = 0;
  // Raising the number makes callbacks that hold the old one outdated, without having to find
  // them.
  ++sync_;
  syncing_ = false;
  // The timer's callback writes to this screen's scroll state, so it must not fire into a later
  // visit.
  if (guardTimer_) app().loop->timers().cancel(*guardTimer_);
  guardTimer_.reset();
  isContentMoved = false;
}

// --- fetching the manifests ---

void ScreenGames::startFetch(const std::vector<std::string>& segments,
                             std::function<void(const NetEvent&)> onEnded, const char* errorLine) {
  // Downloads one store file to the same relative path in the temporary directory. `onEnded` runs
  // only on success, a failure prints `errorLine`, and both lower the count of pending fetches if
  // the visit is still the same.
  App& a = app();
  std::string rel;
  // Joins with slashes between the parts only: {"TodaysGame", "icon.png"} becomes
  // "TodaysGame/icon.png".
  for (const auto& s : segments) rel += (rel.empty() ? "" : "/") + s;
  const std::string dest = tempPath(rel);
  // Leaves before the count is raised, since no reply would ever lower it again.
  if (dest.empty()) return;
  const std::string url = gameStoreFileUrl(a.settings().gameStoreUrl, segments);
  const std::uint64_t entry = entry_;
  // Counted before the download is requested, so that even a reply during that call would find
  // itself in the count.
  ++pendingFetches_;
  a.net->download(url, dest,
                  [this, entry, onEnded = std::move(onEnded), errorLine](const NetEvent& ev) {
                    // Progress events are logged and go no further. An error skips this test and
                    // always counts as the end of the fetch.
                    if (!ev.isError && logProgressPhase(ev)) return;
                    if (ev.isError)
                      app().log.print(errorLine);
                    else
                      onEnded(ev);
                    // Comes after `onEnded`, which may start more fetches. If the trending
                    // manifest is the last one pending and lists two games, the count goes from 1
                    // to 5 and then to 4; lowering it first would touch 0 and hide the overlay too
                    // early.
                    if (entry == entry_) fetchEnded();
                  });
}

void ScreenGames::fetchEnded() {
  // Whatever failed, the overlay of this entry does not outlive its last fetch.
  if (--pendingFetches_ <= 0) hideLoading();
}

void ScreenGames::onTodaysGameFilesXml() {
  App& a = app();
  todaysGameFilesXML = loadXmlFile(tempPath("TodaysGame/files.xml"), a.log);
  if (!todaysGameFilesXML) return;
  const XmlNode* info = todaysGameFilesXML->childAt(1);
  TableRow* card = tableView->row(1);
  // Without the info node or the card row the card simply keeps its empty texts.
  if (!info || !card) return;
  GameInfo g = readGameInfo(*info);
  card->params["gameName"] = g.gameName;
  card->params["email"] = g.email;
  // The link is chosen for the platform here, so the drawing code needs only to test whether it is
  // empty.
  card->params["storeLink"] = g.storeLink(a.isAndroid());
  card->params["createdBy"] = g.createdBy;
  a.log.print("*** " + g.gameName);
  tableView->reloadData();
}

// Serves the card's icon and the `files.xml` of each trending game. The first of these replies
// already hides the overlay; the later ones only redraw.
void ScreenGames::onIconOrGameManifest() {
  hideLoading();
  if (app().g.mCurrentScreenName == name) tableView->reloadData();
}

void ScreenGames::onTrendingGamesFilesXml() {
  App& a = app();
  trendingGamesFilesXML = loadXmlFile(tempPath("TrendingGames/files.xml"), a.log);
  if (!trendingGamesFilesXML) return;
  // Counts every node, including games skipped below. The card is row 1, so the first game gets
  // `rowIndex` 2.
  std::size_t i = 0;
  for (const auto& node : trendingGamesFilesXML->child) {
    ++i;
    GameInfo g = readGameInfo(*node);
    // Inserted before the name and folder checks, so a skipped game still takes up its row and the
    // numbers of those after it stay in step with the manifest.
    tableView->insertRow({kRowHeight,
                          {1, 1, 1, 0},
                          {{"rowIndex", static_cast<double>(i + 1)},
                           {"gameName", g.gameName},
                           {"createdBy", g.createdBy},
                           {"email", g.email},
                           {"storeLink", g.storeLink(a.isAndroid())}}});
    // The name becomes a folder of the cache: one plain segment or nothing at all.
    if (!isPlainSegment(g.gameName)) {
      a.log.print("Game name \"" + g.gameName + "\" is not a plain folder name; it is skipped");
      continue;
    }
    const std::string folder = "TrendingGames/" + g.gameName;
    if (!a.files->makeDirectory(folder, BaseDir::Temporary)) {
      a.log.print("Cannot make the folder " + folder + "; the game is skipped");
      continue;
    }
    // Copied into the callbacks, because `entry_` itself may have changed by the time they run.
    const std::uint64_t entry = entry_;
    startFetch(
        {"TrendingGames", g.gameName, "files.xml"},
        [this, entry](const NetEvent&) {
          if (current(entry)) onIconOrGameManifest();
        },
        kIconError);
    startFetch(
        {"TrendingGames", g.gameName, "icon96x96.png"},
        [this, entry](const NetEvent&) {
          if (current(entry)) onTrendingGamesIcon();
        },
        kFilesXmlError);
  }
  // An empty list adds no rows at all.
  if (i > 0)
    tableView->insertRow({kRowHeight, {1, 1, 1, 0}, {{"gameName", std::string(kSpacerName)}}});
}

// A trending row stays blank until its icon is on disk, so each icon that arrives calls for a
// redraw.
void ScreenGames::onTrendingGamesIcon() {
  if (tableView) tableView->reloadData();
}

// --- drawing the rows ---

void ScreenGames::onRowRender(RowRenderEvent& event) {
  TableRow& row = event.row;
  // Forgets the buttons of the previous drawing first. A row that is left blank this time then has
  // no entry pointing at sprites that are gone.
  rows_.erase(row.index);
  if (row.text("gameName") == kSpacerName) return;
  if (row.index == 1)
    drawCard(row);
  else
    drawTrendingRow(row);
}

// The card's body needs the icon file; until that exists only the "Trending Games" heading and its
// line at the bottom of the row are drawn.
void ScreenGames::drawCard(TableRow& row) {
  App& a = app();
  const double W = getCurrentScreenWidth();
  const GroupPtr& g = row.view;
  if (fileExists("TodaysGame/icon.png", BaseDir::Temporary)) {
    const std::string icon = tempPath("TodaysGame/icon.png");
    RowButtons buttons;
    // The order of creation sets the layers: the blurred icon, the dark veil over it, then the
    // bars, masks, texts and buttons.
    if (auto backdrop = a.stage->newImageRect(icon, 592, 592, g)) {
      backdrop->setPosition(W / 2, 338);
      backdrop->setBlurred(true);
    }
    auto veil = a.stage->newRect(592, 592, g);
    veil->setPosition(W / 2, 338);
    veil->setFillColor(rgb(0, 0, 0));
    veil->setAlpha(0.72);
    // A new, hidden and empty bar for every drawing; the old one went with the row's objects.
    todaysGameLoadingBarBack = a.stage->newRect(592, 6, g);
    todaysGameLoadingBarBack->setFillColor(kBarBack);
    // Anchored at the left edge, so that a growing x scale extends the bar to the right only.
    todaysGameLoadingBarBack->setAnchor(0, 0.5);
    todaysGameLoadingBarBack->setPosition(W / 2 - 296, 550);
    todaysGameLoadingBarBack->setAlpha(0);
    todaysGameLoadingBar = a.stage->newRect(544, 6, g);
    todaysGameLoadingBar->setFillColor(kBarFill);
    todaysGameLoadingBar->setAnchor(0, 0.5);
    todaysGameLoadingBar->setPosition(W / 2 - 296, 550);
    todaysGameLoadingBar->setXScale(0);
    todaysGameLoadingBar->setAlpha(0);
    if (auto top = uiImage("ui/todaysGameIconBackMask.png", 592, 93, g))
      top->setPosition(W / 2, 88.5);
    if (auto bottom = uiImage("ui/todaysGameIconBackMask.png", 592, 93, g)) {
      bottom->setPosition(W / 2, 587.5);
      bottom->setRotation(180);
    }
    if (auto image = a.stage->newImageRect(icon, 192, 192, g)) image->setPosition(W / 2, 238);
    const std::string gameName = row.text("gameName"), createdBy = row.text("createdBy");
    if (!gameName.empty())
      uiText(gameName, "SFUIText-Light", 36, rgb(1, 1, 1), g)->setPosition(W / 2, 364);
    if (!createdBy.empty()) {
      auto by = uiText("By " + createdBy, "SFUIText-Light", 24, rgb(1, 1, 1), g);
      by->setPosition(W / 2, 404);
      by->setAlpha(0.54);
    }
    if (auto left = uiImage("ui/gameOfTheDay.png", 104, 192, g))
      left->setPosition(W / 2 - 160, 238);
    if (auto right = uiImage("ui/gameOfTheDay.png", 104, 192, g)) {
      right->setPosition(W / 2 + 160, 238);
      // The same picture serves both sides; a scale of -1 mirrors it.
      right->setXScale(-1);
    }
    if (auto stars = uiSprite("ratingStarsSS", "5", g)) stars->setPosition(W / 2, 439);
    auto header = uiText("Game of the Day", "SFUIText-Light", 36, kHeaderGrey, g);
    header->setAnchor(0, 0);
    header->setPosition(24, 20);
    if (auto line = uiImage("ui/line.png", 2000, 4, g)) {
      line->setAnchor(0, 0.5);
      line->setPosition(24, 82);
    }

    // The three buttons share a strip 538 wide, centred on the screen. With a width of 640, left
    // is 51 and the centres lie at 163, 403 and 560.
    const double left = (W - 538) / 2;
    buttons.playButton = uiSprite("gameOfTheDayButtonsSS", "filled", g);
    if (buttons.playButton) {
      buttons.playButton->setPosition(left + 112, 496);
      buttons.playButton->addTouchListener(
          [this](TouchEvent& e) { return playGameButtonTouchHandler(e); });
    }
    uiText("PLAY GAME", "SFUIText-Light", 26, rgb(104 / 255.0, 104 / 255.0, 113 / 255.0), g)
        ->setPosition(left + 112, 496);

    const std::string storeLink = row.text("storeLink");
    buttons.storeButton = uiSprite("gameOfTheDayButtonsSS", "stroke", g);
    const bool android = a.isAndroid();
    auto storeIcon = uiSprite("gameOfTheDayMiniButtonsSS", android ? "googleIdle" : "appleIdle", g);
    auto storeText =
        uiText(android ? "PLAY STORE" : "APP STORE", "SFUIText-Light", 26, rgb(1, 1, 1), g);
    // Centres icon and label together on the store button, with 32 reserved for the icon. A label
    // 148 wide makes a pair of 180: it starts at left + 262, the text at left + 294, and it ends
    // at left + 442, evenly around left + 352.
    const double pairWidth = 32 + storeText->width();
    const double pairLeft = left + 352 - pairWidth / 2;
    storeText->setAnchor(0, 0.5);
    storeText->setPosition(pairLeft + 32, 496);
    if (storeIcon) storeIcon->setPosition(pairLeft + (android ? 14 : 12), 496);
    buttons.storeIcon = storeIcon;
    buttons.storeText = storeText;
    if (buttons.storeButton) {
      buttons.storeButton->setPosition(left + 352, 496);
      // A game without a store link shows the button at half strength and gets no listener, so
      // touching it does nothing.
      if (storeLink.empty()) {
        buttons.storeButton->setAlpha(0.5);
        storeText->setAlpha(0.5);
        if (storeIcon) storeIcon->setAlpha(0.5);
      } else {
        buttons.storeButton->addTouchListener(
            [this](TouchEvent& e) { return todaysGameStoreNavigationButtonTouchHandler(e); });
      }
    }
    buttons.shareButton = uiSprite("gameOfTheDayMiniButtonsSS", "share", g);
    if (buttons.shareButton) {
      buttons.shareButton->setPosition(left + 509, 496);
      buttons.shareButton->addTouchListener(
          [this](TouchEvent& e) { return todaysGameShareButtonTouchHandler(e); });
    }
    buttons.moreButton = uiSprite("buttonsSS", "more", g);
    if (buttons.moreButton) {
      buttons.moreButton->setPosition(W / 2 + 258, 170);
      buttons.moreButton->addTouchListener(
          [this](TouchEvent& e) { return onTodaysGameMoreButtonTouchHandler(e); });
    }
    // A redraw while the card's game syncs keeps its progress and its cancel button.
    if (syncing_ && tappedRow == 1) {
      todaysGameLoadingBarBack->setAlpha(1);
      todaysGameLoadingBar->setAlpha(1);
      // The file total may still be 0, and dividing by it must be avoided; the bar then keeps its
      // scale of 0. With 3 of 4 files done the scale is 0.75.
      if (numOfTotalFiles > 0)
        todaysGameLoadingBar->setXScale(static_cast<double>(numOfTotalFilesDownloaded) /
                                        numOfTotalFiles);
      if (buttons.shareButton) buttons.shareButton->setSequence("cancel");
    }
    // Recorded only when the body was drawn, so `rowButtons(1)` stays null while the icon is
    // missing.
    rows_[1] = buttons;
  }
  auto trending = uiText("Trending Games", "SFUIText-Light", 36, kHeaderGrey, g);
  trending->setAnchor(0, 1);
  trending->setPosition(24, 640);
  if (auto line = uiImage("ui/line.png", 2000, 4, g)) {
    line->setAnchor(0, 0.5);
    line->setPosition(24, 656);
  }
}

void ScreenGames::drawTrendingRow(TableRow& row) {
  App& a = app();
  const double W = getCurrentScreenWidth();
  const std::string gameName = row.text("gameName");
  // The name becomes part of a path below, so it has to pass the same test as before the download.
  if (!isPlainSegment(gameName)) return;
  const std::string iconRel = "TrendingGames/" + gameName + "/icon96x96.png";
  if (!fileExists(iconRel, BaseDir::Temporary)) return;
  const GroupPtr& g = row.view;
  // The listeners copy the number rather than hold the row reference, since they run long after
  // this call has returned.
  const std::size_t index = row.index;
  RowButtons buttons;
  // Covers the row from 0 to W - 192 and leaves the right end to the two buttons. With a width of
  // 640 it ends at 448, and the buttons are centred at 496 and 592.
  auto tapArea = a.stage->newRect(W - 192, kRowHeight, g);
  tapArea->setPosition(W / 2 - 96, 72);
  tapArea->setFillColor(kBrowserBackground);
  tapArea->addTapListener([this, index](TapEvent&) { return onRowButtonTap(index); });
  buttons.tapArea = tapArea;
  if (auto icon = a.stage->newImageRect(tempPath(iconRel), 120, 120, g)) icon->setPosition(84, 84);
  if (auto play = uiSprite("buttonsSS", "play", g)) play->setPosition(84, 84);
  if (auto line = uiImage("ui/line.png", 2000, 4, g)) {
    line->setAnchor(0, 0.5);
    line->setPosition(168, 142);
  }
  auto nameText = uiText(gameName, "SFUIText-Light", 32, kRowText, g);
  nameText->setAnchor(0, 0.5);
  nameText->setPosition(168, 49);
  auto by = uiText("By " + row.text("createdBy"), "SFUIText-Light", 24, kRowText, g);
  by->setAnchor(0, 0.5);
  by->setPosition(168, 84);
  if (auto stars = uiSprite("ratingStarsSS", "5", g)) {
    stars->setAnchor(0, 0.5);
    stars->setPosition(168, 119);
  }
  buttons.shareButton = uiSprite("buttonsSS", "share", g);
  if (buttons.shareButton) {
    buttons.shareButton->setPosition(W - 144, 72);
    buttons.shareButton->addTapListener(
        [this, index](TapEvent&) { return onTrendingGamesShareButtonTapHandler(index); });
  }
  buttons.moreButton = uiSprite("buttonsSS", "more", g);
  if (buttons.moreButton) {
    buttons.moreButton->setPosition(W - 48, 72);
    buttons.moreButton->addTapListener(
        [this, index](TapEvent&) { return onTrendingGamesMoreButtonTapHandler(index); });
  }
  // A redraw while this row's game syncs keeps its progress and its cancel button.
  if (syncing_ && tappedRow == index) {
    // Unlike the card's bars, which always exist but are hidden, these are made only while this
    // row syncs.
    loadingBarBack = a.stage->newRect(W - 168, 6, g);
    loadingBarBack->setFillColor(kBarBack);
    loadingBarBack->setAnchor(0, 0.5);
    // The bar is 6 high, so a centre 3 above the row's end lays it flush with the bottom edge: 138
    // to 144 in a row of 144.
    loadingBarBack->setPosition(168, row.height - 3);
    loadingBar = a.stage->newRect(W - 168, 6, g);
    loadingBar->setFillColor(kBarFill);
    loadingBar->setAnchor(0, 0.5);
    loadingBar->setPosition(168, row.height - 3);
    loadingBar->setXScale(
        numOfTotalFiles > 0 ? static_cast<double>(numOfTotalFilesDownloaded) / numOfTotalFiles : 0);
    // Here the more button turns into the cancel button and share goes blank; on the card it is
    // the share button that cancels.
    if (buttons.moreButton) buttons.moreButton->setSequence("cancel");
    if (buttons.shareButton) buttons.shareButton->setSequence("blank");
  }
  rows_[index] = buttons;
}

// --- the scroll guard and the tabs ---

void ScreenGames::tableViewListener(TableTouchEvent& event) {
  // Tells a drag from a press: `isContentMoved` is set once the list has moved by more than 10
  // from where it stood at touch-down. It stays set for the rest of the touch, even if the list
  // returns to its start.
  const std::string& phase = event.touch.phase;
  if (phase == "began") {
    contentInitialPosition = event.list.contentPosition();
  } else if (phase == "moved") {
    if (!isContentMoved && std::abs(event.list.contentPosition() - contentInitialPosition) > 10)
      isContentMoved = true;
  } else if (phase == "ended" || phase == "cancelled") {
    Timers& timers = app().loop->timers();
    // A second lift within 50 ms replaces the first timer, so the flag is held for the full delay
    // after the latest lift.
    if (guardTimer_) timers.cancel(*guardTimer_);
    // The delay keeps the flag readable for handlers that run at the moment of the lift, which can
    // then still see that the list was dragged.
    guardTimer_ = timers.performWithDelay(50, [this](const TimerEvent&) {
      guardTimer_.reset();
      isContentMoved = false;
    });
  }
}

// Gives the button the focus for this touch id, which is what `buttonPressEnds` later checks. Each
// handler calls this one first and the other only when it returns false.
bool ScreenGames::buttonPressStarts(TouchEvent& event, const DisplayObjectPtr& button) {
  if (event.phase != "began") return false;
  app().input->setFocus(button, event.id);
  return true;
}

// True only for the touch that began on this button; one that started elsewhere does not hold its
// focus. A cancelled touch counts like a lift, and the position is not tested. The focus is
// released before the handler acts.
bool ScreenGames::buttonPressEnds(TouchEvent& event, const DisplayObjectPtr& button) {
  if (event.phase != "ended" && event.phase != "cancelled") return false;
  App& a = app();
  if (a.input->focus(event.id) != button) return false;
  a.input->setFocus(nullptr, event.id);
  return true;
}

// This tab is the current screen, so a press changes its look and nothing else.
bool ScreenGames::gameStoreButtonTouchHandler(TouchEvent& event) {
  auto button = std::dynamic_pointer_cast<Sprite>(event.targetObject());
  if (!button) return true;
  if (buttonPressStarts(event, button))
    button->setSequence("gameStorePressed");
  else if (buttonPressEnds(event, button))
    button->setSequence("gameStoreActive");
  return true;
}

bool ScreenGames::myGamesButtonTouchHandler(TouchEvent& event) {
  auto button = std::dynamic_pointer_cast<Sprite>(event.targetObject());
  if (!button) return true;
  if (buttonPressStarts(event, button)) {
    button->setSequence("myGamesPressed");
  } else if (buttonPressEnds(event, button)) {
    button->setSequence("myGamesIdle");
    // Downloads are stopped while this screen is still in place, before the change to My Games
    // begins.
    cancelDownloads();
    App& a = app();
    a.mAppManager->changeScreen(*this, *a.mScreenSimulator);
  }
  return true;
}

bool ScreenGames::userButtonTouchHandler(TouchEvent& event) {
  auto button = std::dynamic_pointer_cast<Sprite>(event.targetObject());
  if (!button) return true;
  if (buttonPressStarts(event, button)) {
    button->setSequence("userPressed");
  } else if (buttonPressEnds(event, button)) {
    button->setSequence("userIdle");
    // The user screen is opened without `changeScreen`, so this screen's `screenOut` is not called
    // from here. The sync is therefore undone by hand: downloads, buttons, bars and the scroll
    // lock, while the table and `entry_` remain.
    cancelDownloads();
    ++sync_;
    syncing_ = false;
    // The buttons are looked up by `tappedRow`, so it is cleared only afterwards. Resetting both
    // covers either layout, whether share or more was showing "cancel".
    if (tappedRow) {
      if (const RowButtons* b = rowButtons(tappedRow)) {
        if (b->shareButton) b->shareButton->setSequence("share");
        if (b->moreButton) b->moreButton->setSequence("more");
      }
      tappedRow = 0;
    }
    // The card's bars belong to its drawing and are only hidden; a trending row's bars exist just
    // for the sync and are removed below.
    if (todaysGameLoadingBarBack) todaysGameLoadingBarBack->setAlpha(0);
    if (todaysGameLoadingBar) todaysGameLoadingBar->setAlpha(0);
    if (tableView) tableView->setIsLocked(false);
    tableViewIsLocked = false;
    if (loadingBarBack) loadingBarBack->removeSelf();
    if (loadingBar) loadingBar->removeSelf();
    loadingBarBack.reset();
    loadingBar.reset();
    app().mScreenUser->screenIn();
  }
  return true;
}

}  // namespace vs
