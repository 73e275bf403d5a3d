#include "browsers/ScreenSimulator.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "browsers/BrowserUi.h"
#include "browsers/ScreenGames.h"
#include "platform/files/ReadFile.h"
#include "platform/xml/XmlNode.h"
#include "runtime/model/GameData.h"
#include "screens/ScreenUser.h"
#include "shell/App.h"
#include "shell/Cloud.h"
#include "shell/Overlays.h"
#include "shell/helperFunctions.h"

namespace vs {

namespace {

constexpr double kRowHeight = 144;
// A row keeps its game's icon in memory up to this size (an icon is 120 x 120).
constexpr std::size_t kMaxKeptIconBytes = std::size_t{4} << 20;
const char* kBannerSpacerRow = "extraRowForBanner";
const char* kPrompt =
    "To play the games you created with Vorstel Creator, you have to connect your Dropbox "
    "account";

// Takes a level from 0 to 255 and scales it to the 0 to 1 range: grey(51) gives 0.2 in each
// channel.
Color grey(double v) { return rgb(v / 255.0, v / 255.0, v / 255.0); }

// Accepts a null sprite, so callers need not check whether uiSprite gave them one.
void showFrame(const SpritePtr& s, const std::string& frame) {
  if (s) s->setSequence(frame);
}

// Takes the object off the display and clears the handle, so a second call on the same handle does
// nothing.
template <typename Ptr>
void drop(Ptr& obj) {
  if (obj) obj->removeSelf();
  obj.reset();
}

// The name of a root entry's game folder: "/<name>" with name one plain segment.
std::optional<std::string> rootGameName(const MetaEntry& e) {
  // The reply's directory flag is compared as text. "/Pong" yields "Pong"; "/" alone is too short
  // and yields nothing.
  if (!e.path || e.isDir != "true") return std::nullopt;
  const std::string& p = *e.path;
  if (p.size() < 2 || p[0] != '/') return std::nullopt;
  std::string name = p.substr(1);
  if (!isPlainSegment(name)) return std::nullopt;
  return name;
}

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts to unsigned char are needed since std::tolower is undefined for negative char values.
bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Whether a directory entry exists under that name, without following a link.
bool anythingAt(const std::string& path) {
  struct stat st;
  // With lstat a link whose target is gone still counts as something standing under that name.
  return ::lstat(path.c_str(), &st) == 0;
}

bool isRealDirectory(const std::string& path) {
  struct stat st;
  // lstat describes the link itself, so a link to a directory gives false here.
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

ScreenSimulator::~ScreenSimulator() = default;

// --- entering and leaving ---

double ScreenSimulator::headerTop() const {
  App& a = app();
  // On Android the tab bar's height is part of the header offset; elsewhere only the status bar
  // is, and makeTable takes the tab bar off the bottom of the list instead.
  return a.isAndroid() ? kTabBarHeight + 20 : a.stage->statusBarHeight() + 20;
}

void ScreenSimulator::screenIn(const ScreenParams&) {
  App& a = app();
  ++entry_;
  tappedRow = 0;
  loadLoginFromDisk();
  BrowserScreen::screenIn();
  buildTabBar(Tab::myGames);

  const double W = getCurrentScreenWidth();
  const double top = headerTop();
  myGamesText =
      a.stage->newText("My Games", FontChoice::installedOr("SFUIText-Light"), 36, a.g.mGameHolder);
  myGamesText->setColor(grey(74));
  myGamesText->setAnchor(0, 0);
  myGamesText->setPosition(24, top);
  auto line = a.stage->newImageRect(a.resourcePath("ui/line.png"), 2000, 4, a.g.mGameHolder);
  if (line) {
    line->setAnchor(0, 0.5);
    line->setPosition(24, top + 62);
  }
  myGamesLine = line;

  if (a.g.mAccessToken.empty() || a.g.mAccessTokenSecret.empty()) {
    showInfoText(kPrompt, 20);
    const double textTop = top + 80;
    connectToDropboxButton =
        uiSprite("connectToDropboxButtonSS", "connectToDropboxIdle", a.g.mGameHolder);
    if (connectToDropboxButton) {
      connectToDropboxButton->setAnchor(0.5, 0);
      connectToDropboxButton->setPosition(W / 2, textTop + 90);
      connectToDropboxButton->addTouchListener(
          [this](TouchEvent& e) { return connectToDropboxButtonTouchHandler(e); });
    }
    return;
  }
  if (testNetworkConnection()) {
    showLoading();
    a.g.mAuthString = a.mDropbox->connect(a.g.mConsumerKey, a.g.mConsumerSecret, a.g.mRoot);
    requestRootMetadata();
    a.mDropbox->getAccount([this](const DropboxEvent& e) { accountListener(e); });
  } else {
    showNoConnectionAlert();
  }
}

void ScreenSimulator::screenOut() {
  // Advanced on leaving as well as on entering, so a listing that arrives between two visits is
  // dropped.
  ++entry_;
  drop(gameStoreButton);
  drop(myGamesButton);
  drop(userButton);
  drop(tabButtonsBackground);
  drop(myGamesText);
  drop(myGamesLine);
  drop(myGamesInfoText);
  drop(infoIndicator);
  drop(connectToDropboxButton);
  removeSyncObjects();
  drop(tableView);
  // The button records hold handles to objects inside the list's rows, so they go together with
  // the list.
  rows_.clear();
  rowNames_.clear();
  BrowserScreen::screenOut();
}

// The prompt or the empty-listing text with its badge, badgeAbove over the text's top.
void ScreenSimulator::showInfoText(const std::string& text, double badgeAbove) {
  App& a = app();
  const double W = getCurrentScreenWidth();
  const double textTop = headerTop() + 80;
  drop(myGamesInfoText);
  drop(infoIndicator);
  myGamesInfoText = a.stage->newText(text, FontChoice::installedOr("SFUIText-Light"), 22, W - 130,
                                     100, a.g.mGameHolder);
  myGamesInfoText->setColor(grey(68));
  myGamesInfoText->setAnchor(0, 0);
  myGamesInfoText->setPosition(24, textTop);
  infoIndicator = uiSprite("buttonsSS", "info", a.g.mGameHolder);
  if (infoIndicator) {
    infoIndicator->setAnchor(0, 0);
    infoIndicator->setPosition(W - 96, textTop - badgeAbove);
  }
}

// --- the button pattern ---

namespace {

// "began": pressed frame and focus. Returns true when the release of the focus-holding touch
// has come (the caller then acts); the touch is consumed either way while it is ours.
enum class Press { Began, Moved, Released, NotOurs };

// Focus is kept per touch id, so a touch that did not begin on this button comes back as NotOurs
// and the callers return false for it. A null button is NotOurs too. A cancelled touch is reported
// as Released, like an ended one.
Press pressPhase(TouchEvent& event, const SpritePtr& button, const std::string& pressed,
                 const std::string& released) {
  App& a = app();
  if (!button) return Press::NotOurs;
  if (event.phase == "began") {
    button->setField("isFocus", true);
    showFrame(button, pressed);
    a.input->setFocus(button, event.id);
    return Press::Began;
  }
  if (a.input->focus(event.id) != button) return Press::NotOurs;
  if (event.phase == "ended" || event.phase == "cancelled") {
    // The focus is given back before the caller acts, because the action may change the screen and
    // remove the button.
    a.input->setFocus(nullptr, event.id);
    button->setField("isFocus", Value{});
    showFrame(button, released);
    return Press::Released;
  }
  return Press::Moved;
}

}  // namespace

bool ScreenSimulator::gameStoreButtonTouchHandler(TouchEvent& event) {
  if (tableViewIsLocked) return true;
  Press p = pressPhase(event, gameStoreButton, "gameStorePressed", "gameStoreIdle");
  if (p == Press::NotOurs) return false;
  if (p == Press::Released) {
    App& a = app();
    cancelDownloads();
    a.mAppManager->changeScreen(*this, a.mAppManager->screen<ScreenGames>());
  }
  return true;
}

bool ScreenSimulator::myGamesButtonTouchHandler(TouchEvent& event) {
  if (tableViewIsLocked) return true;
  Press p = pressPhase(event, myGamesButton, "myGamesPressed", "myGamesActive");
  if (p == Press::NotOurs) return false;
  if (p == Press::Released) app().mAppManager->refreshScreen();
  return true;
}

bool ScreenSimulator::userButtonTouchHandler(TouchEvent& event) {
  if (tableViewIsLocked) return true;
  Press p = pressPhase(event, userButton, "userPressed", "userIdle");
  if (p == Press::NotOurs) return false;
  if (p == Press::Released) {
    cancelDownloads();
    endSyncLook();
    app().mAppManager->screen<ScreenUser>().screenIn();
  }
  return true;
}

bool ScreenSimulator::connectToDropboxButtonTouchHandler(TouchEvent& event) {
  Press p =
      pressPhase(event, connectToDropboxButton, "connectToDropboxPressed", "connectToDropboxIdle");
  if (p == Press::NotOurs) return false;
  if (p == Press::Released) {
    App& a = app();
    if (testNetworkConnection()) {
      a.g.mDropboxRequestFrom = "simulator";
      a.g.mAuthString = a.mDropbox->connect(a.g.mConsumerKey, a.g.mConsumerSecret, a.g.mRoot);
    } else {
      showNoConnectionAlert();
    }
  }
  return true;
}

// --- the root listing ---

void ScreenSimulator::requestRootMetadata() {
  // Copied before the request, so the reply is compared with the visit that asked and not with the
  // one current when it arrives.
  const std::uint64_t entry = entry_;
  app().mDropbox->getMeta("",
                          [this, entry](const DropboxEvent& e) { getRootMetaListener(e, entry); });
}

void ScreenSimulator::getRootMetaListener(const DropboxEvent& event, std::uint64_t entry) {
  App& a = app();
  // The screen name is checked besides the number because opening the user screen from
  // userButtonTouchHandler does not itself advance entry_.
  if (entry != entry_ || a.g.mCurrentScreenName != name) return;
  if (event.isError) {
    a.log.print("Network error!");
    hideLoading();
    return;
  }
  hideLoading();
  rootMetaData = parseMeta(event.response, event.status);
  const MetaEntry& meta = *rootMetaData;
  // A second listing of the same visit replaces the first.
  removeSyncObjects();
  drop(tableView);
  rows_.clear();
  rowNames_.clear();
  // Zero also makes a folder listing that is still on its way return early in getMetaListener.
  tappedRow = 0;
  tableViewIsLocked = false;

  // This tests the whole listing and not just its folders. A root that holds nothing but files
  // gets a table with the spacer as its single row.
  if (meta.content.empty()) {
    drop(connectToDropboxButton);
    showInfoText("You haven't created any games yet! Now go to " + a.settings().productWebSite +
                     " and download Vorstel Creator to your computer",
                 8);
  } else {
    drop(myGamesInfoText);
    drop(infoIndicator);
    drop(connectToDropboxButton);
    makeTable();
    for (const MetaEntry& e : meta.content) {
      // The listing may name the root itself, which is not a game.
      if (e.isDir != "true" || e.path == "/") continue;
      auto game = rootGameName(e);
      if (!game) {
        a.log.print("My Games: a folder of the listing has no plain name; it is left out");
        continue;
      }
      rowNames_.push_back(*game);
    }
    // The spacer has to be the last entry: rowGameName and gameRowNames both leave out the final
    // element without looking at its text.
    rowNames_.push_back(kBannerSpacerRow);
    for (std::size_t i = 0; i < rowNames_.size(); ++i) {
      TableRowSpec spec;
      spec.height = kRowHeight;
      // Rows count from 1 while the vector counts from 0, so rowNames_[0] is row 1. The same shift
      // appears wherever a row index meets rowNames_ or rows_.
      spec.params["rowIndex"] = static_cast<double>(i + 1);
      spec.params["gameName"] = rowNames_[i];
      tableView->insertRow(std::move(spec));
    }
  }

  const double n = static_cast<double>(meta.content.size());
  reportAppScore("numberofgamesdeveloped", n);
  // Tested from the highest tier down, so one listing unlocks at most one achievement: 12 entries
  // unlock "gamestudio" and not "indiegamedeveloper" as well.
  if (n >= 30)
    unlockAppAchievement("aaagamestudio");
  else if (n >= 10)
    unlockAppAchievement("gamestudio");
  else if (n >= 1)
    unlockAppAchievement("indiegamedeveloper");
}

void ScreenSimulator::makeTable() {
  App& a = app();
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  // The list starts 80 below the header's top, which is 18 below the separator line that screenIn
  // places at 62.
  const double top = headerTop() + 80;
  TableViewOptions o;
  o.left = 0;
  o.top = top;
  o.width = W;
  o.height = a.isAndroid() ? H - top : H - kTabBarHeight - top;
  o.onRowRender = [this](RowRenderEvent& e) { onRowRender(e); };
  o.listener = [this](TableTouchEvent& e) { tableViewListener(e); };
  tableView = TableView::create(*a.input, std::move(o));
  a.g.mGameHolder->insert(tableView);
}

void ScreenSimulator::accountListener(const DropboxEvent& event) {
  App& a = app();
  if (event.isError) {
    a.log.print("Network error!");
    return;
  }
  parseAccount(event.response, event.status);
  // Reloading during a sync is allowed for: drawGameRow looks at tappedRow and draws that row with
  // its bar and Cancel again.
  if (tableView && a.g.mCurrentScreenName == name) tableView->reloadData();
}

// --- rows ---

const ScreenSimulator::RowButtons* ScreenSimulator::rowButtons(std::size_t row) const {
  // Rows count from 1, and rows_ grows only as rows are rendered, so a row that was never drawn
  // may give null. The pointer leads into a vector that onRowRender can resize; do not keep it
  // across a render.
  if (row == 0 || row > rows_.size()) return nullptr;
  return &rows_[row - 1];
}

// An empty result means that the row has no game, and onRowButtonTap refuses the tap on it. With
// two games rowNames_ holds three entries, so rows 1 and 2 give names and row 3 gives nothing.
std::string ScreenSimulator::rowGameName(std::size_t row) const {
  if (row == 0 || row >= rowNames_.size()) return {};  // the last row is the spacer
  return rowNames_[row - 1];
}

std::vector<std::string> ScreenSimulator::gameRowNames() const {
  // Needed because end() - 1 below is not valid on an empty vector, which is the state before the
  // first listing.
  if (rowNames_.empty()) return {};
  return {rowNames_.begin(), rowNames_.end() - 1};
}

void ScreenSimulator::onRowRender(RowRenderEvent& event) {
  TableRow& row = event.row;
  // Rows need not be rendered in order: if row 5 comes first, rows 1 to 4 get blank records.
  if (rows_.size() < row.index) rows_.resize(row.index);
  // Clears the handles of the row's previous drawing. The spacer keeps this blank record, so users
  // of rowButtons must test the handles as well as the pointer.
  rows_[row.index - 1] = RowButtons{};
  if (row.text("gameName") == kBannerSpacerRow) return;
  drawGameRow(row);
}

void ScreenSimulator::drawGameRow(TableRow& row) {
  App& a = app();
  const double W = getCurrentScreenWidth();
  const std::string gameName = row.text("gameName");
  const std::size_t index = row.index;
  const GroupPtr& view = row.view;
  RowButtons& buttons = rows_[index - 1];

  auto area = a.stage->newRect(W - 192, kRowHeight, view);
  area->setPosition(W / 2 - 96, 72);
  area->setFillColor(kBrowserBackground);
  area->setField("id", gameName);
  area->addTapListener([this, index](TapEvent&) { return onRowButtonTap(index); });
  buttons.rowArea = area;

  const std::string mirroredIcon = gameName + "/gameIcon.png";
  std::string iconPath = a.resourcePath("ui/gameIcon.png");
  std::shared_ptr<const std::string> iconBytes;
  if (a.files->fileExists(mirroredIcon, BaseDir::Documents))
    if (auto p = a.files->path(mirroredIcon, BaseDir::Documents)) {
      iconPath = *p;
      // Clear Game Data may delete it before it is first drawn; the row keeps it all the same.
      std::string why;
      if (auto bytes = readRegularFile(*p, kMaxKeptIconBytes, why))
        iconBytes = std::make_shared<const std::string>(std::move(*bytes));
      else
        a.log.print("My Games: " + mirroredIcon + " is not kept for the row (" + why + ")");
    }
  auto icon = a.stage->newImageRect(iconPath, 120, 120, view);
  if (icon) {
    icon->setPosition(84, 84);
    icon->keepContents(std::move(iconBytes));
  }
  if (auto play = uiSprite("buttonsSS", "play", view)) play->setPosition(84, 84);
  if (auto line = a.stage->newImageRect(a.resourcePath("ui/line.png"), 2000, 4, view)) {
    line->setAnchor(0, 0.5);
    line->setPosition(168, 142);
  }
  auto title = a.stage->newText(gameName, FontChoice::installedOr("SFUIText-Light"), 32, view);
  title->setColor(grey(51));
  title->setAnchor(0, 0.5);
  title->setPosition(168, 64);
  if (!a.g.mUserName.empty()) {
    auto by = a.stage->newText("By " + a.g.mUserName, FontChoice::installedOr("SFUIText-Light"), 24,
                               view);
    by->setColor(grey(51));
    by->setAnchor(0, 0.5);
    by->setPosition(168, 104);
  }

  // A row redrawn while its game syncs keeps its sync look, so Cancel stays reachable.
  const bool syncing = tappedRow == index;
  buttons.shareButton = uiSprite("buttonsSS", syncing ? "blank" : "share", view);
  if (buttons.shareButton) {
    buttons.shareButton->setPosition(W - 144, 72);
    buttons.shareButton->setField("id", gameName);
    buttons.shareButton->addTapListener(
        [this, index](TapEvent&) { return onShareButtonTap(index); });
  }
  buttons.moreButton = uiSprite("buttonsSS", syncing ? "cancel" : "more", view);
  if (buttons.moreButton) {
    buttons.moreButton->setPosition(W - 48, 72);
    buttons.moreButton->setField("gameName", gameName);
    buttons.moreButton->addTapListener([this, index](TapEvent&) { return onMoreButtonTap(index); });
  }
  if (syncing) {
    loadingBarBack = a.stage->newRect(W - 168, 6, view);
    loadingBarBack->setAnchor(0, 0.5);
    loadingBarBack->setPosition(168, kRowHeight - 3);
    loadingBarBack->setFillColor(rgb(185 / 255.0, 211 / 255.0, 244 / 255.0));
    loadingBar = a.stage->newRect(W - 168, 6, view);
    loadingBar->setAnchor(0, 0.5);
    loadingBar->setPosition(168, kRowHeight - 3);
    loadingBar->setFillColor(rgb(74 / 255.0, 144 / 255.0, 226 / 255.0));
    loadingBar->setXScale(
        numOfTotalFiles > 0 ? static_cast<double>(numOfTotalFilesDownloaded) / numOfTotalFiles : 0);
  }
}

void ScreenSimulator::tableViewListener(TableTouchEvent& event) {
  const std::string& phase = event.touch.phase;
  if (phase == "began") {
    contentInitialPosition = event.list.contentPosition();
  } else if (phase == "moved") {
    // A move of up to 10 still counts as a tap. Once set, the flag stays for the rest of the
    // touch, even if the list is dragged back to where it began.
    if (!isContentMoved && std::fabs(event.list.contentPosition() - contentInitialPosition) > 10)
      isContentMoved = true;
  } else if (phase == "ended" || phase == "cancelled") {
    // The flag outlives the touch by 50 ms, so a tap reported just after a scroll ends is still
    // refused by the row handlers. A timer from an earlier visit leaves the flag alone.
    const std::uint64_t entry = entry_;
    app().loop->timers().performWithDelay(50, [this, entry](const auto&) {
      if (entry == entry_) isContentMoved = false;
    });
  }
}

// --- sync and launch ---

bool ScreenSimulator::onRowButtonTap(std::size_t row) {
  App& a = app();
  if (tableViewIsLocked || isContentMoved) return false;
  const std::string gameName = rowGameName(row);
  if (gameName.empty() || !tableView) return false;
  a.mFlurry->logEvent("gameSimulated");
  a.mAdNetworks->loadAd();
  if (!testNetworkConnection()) {
    showNoConnectionAlert();
    return true;
  }
  // Set before the row is redrawn below, because drawGameRow picks the sync look by comparing its
  // index with tappedRow.
  tappedRow = row;
  numOfTotalFiles = 0;
  numOfTotalFilesDownloaded = 0;
  // Invalidates the replies of any earlier sync before requestMetadata captures the new number.
  ++sync_;
  addCovers(row);
  // There are two locks: this one is on the list itself, while the flag on the next line is what
  // the handlers of this class test.
  tableView->setIsLocked(true);
  tableViewIsLocked = true;
  // The row is drawn again in its sync look: the bar, "blank" and "cancel".
  if (TableRow* r = tableView->row(row)) {
    // The view is emptied first; otherwise the sync look would be drawn on top of the idle buttons
    // and their listeners.
    r->view->removeAll();
    drawGameRow(*r);
  }
  requestMetadata(gameName);
  return true;
}

// Lays fully transparent rectangles over the areas above and below the tapped row. T is the row's
// top on screen: with the list at 200, row 3 and a content position of -100, T = 200 + 288 - 100 =
// 388. At H = 1136 the lower cover then starts at 532 and is 604 high.
void ScreenSimulator::addCovers(std::size_t row) {
  App& a = app();
  const double W = getCurrentScreenWidth(), H = getCurrentScreenHeight();
  const double T =
      tableView->top() + (static_cast<double>(row) - 1) * kRowHeight + tableView->contentPosition();
  // No cover is made where no room is left, as when the row touches or passes the top of the
  // screen. A cover that already exists is kept as it is.
  if (!loadingTopCover && T > 0) {
    loadingTopCover = a.stage->newRect(W, T, a.g.mGameHolder);
    loadingTopCover->setPosition(W / 2, T / 2);
    loadingTopCover->setFillColor(rgb(0, 0, 0));
    loadingTopCover->setAlpha(0);
  }
  const double below = H - T - kRowHeight;
  if (!loadingBottomCover && below > 0) {
    loadingBottomCover = a.stage->newRect(W, below, a.g.mGameHolder);
    loadingBottomCover->setPosition(W / 2, T + kRowHeight + below / 2);
    loadingBottomCover->setFillColor(rgb(0, 0, 0));
    loadingBottomCover->setAlpha(0);
  }
}

void ScreenSimulator::requestMetadata(const std::string& gameName) {
  const std::uint64_t sync = sync_;
  app().mDropbox->getMeta(gameName,
                          [this, sync](const DropboxEvent& e) { getMetaListener(e, sync); });
}

void ScreenSimulator::getMetaListener(const DropboxEvent& event, std::uint64_t sync) {
  App& a = app();
  // Besides an outdated number, a tappedRow of 0 means that no row is waiting for this listing.
  if (sync != sync_ || tappedRow == 0) return;
  if (event.isError) {
    a.log.print("Network error!");
    return;
  }
  MetaEntry meta = parseMeta(event.response, event.status);
  const std::string asked = rowGameName(tappedRow);
  // The replied name may differ from the asked one in letter case, and the replied spelling is the
  // one used from here on: asking for "Pong" and getting "/pong" syncs into "pong". Any other name
  // leaves folder unset.
  std::optional<std::string> folder;
  if (meta.path && meta.path->size() > 1 && (*meta.path)[0] == '/') {
    std::string replied = meta.path->substr(1);
    if (isPlainSegment(replied) && sameNameIgnoringCase(replied, asked)) folder = replied;
  }
  if (!folder) {
    a.log.print("My Games: the game folder's listing could not be read");
    return;
  }

  // The files of this folder only, each by a plain name.
  struct FileEntry {
    std::string base;
    double bytes;
  };
  std::vector<FileEntry> entries;
  for (const MetaEntry& e : meta.content) {
    // Subfolders are passed over, so just the files directly inside the game folder are mirrored.
    if (e.isDir != "false") continue;
    std::optional<std::string> base;
    if (e.path) {
      const std::string& p = *e.path;
      // The search starts after the leading slash. For "/Pong/ball.png" it finds position 5, which
      // splits the path into "Pong" and "ball.png".
      auto slash = p.find('/', 1);
      if (p.size() > 1 && p[0] == '/' && slash != std::string::npos &&
          sameNameIgnoringCase(p.substr(1, slash - 1), *folder)) {
        std::string b = p.substr(slash + 1);
        if (isPlainSegment(b)) base = b;
      }
    }
    // An entry without a size is left out too, since the comparison with the local file needs one.
    if (!base || !e.bytes) {
      a.log.print("My Games: an entry outside the game's folder was left out");
      continue;
    }
    entries.push_back({*base, *e.bytes});
  }

  localBase = *folder + "/";
  // The total counts just the accepted entries, so one that was left out does not hold back the
  // launch. It must be set before the loop below, as countFile compares against it.
  numOfTotalFiles = static_cast<int>(entries.size());
  numOfTotalFilesDownloaded = 0;
  const std::string mirror = a.files->directory(BaseDir::Documents) + "/" + *folder;
  // Has to be determined before the folder is created, after which the answer would be false.
  const bool firstSync = !anythingAt(mirror);
  if (firstSync) {
    a.files->makeDirectory(*folder, BaseDir::Documents);
  }
  // Tested after the creation, so it catches a folder that could not be made as well as a file or
  // a link standing under that name.
  if (!isRealDirectory(mirror)) {
    a.log.print("My Games: \"" + *folder + "\" in documents is not a folder; nothing is fetched");
    return;
  }
  // Set before the loop because each getFile call passes it on. A reply without a saved file is
  // not counted, so the total is not reached and the game does not start on an incomplete set.
  callback.getResponse = [this, sync](const std::optional<SavedFile>& response) {
    if (sync == sync_ && response) countFile();
  };
  const std::string documents = a.files->directory(BaseDir::Documents);
  for (const FileEntry& f : entries) {
    const std::string local = *folder + "/" + f.base;
    a.g.mDownloadedFileList[f.base] = DownloadedFile{local, documents};
    bool current = false;
    // Equal size is what counts as up to date; contents are not compared. A local file of 2048
    // bytes is kept when the listing says 2048 and fetched again when it says 2049. On a first
    // sync there is nothing to compare.
    if (!firstSync) {
      auto size = a.files->fileSize(local, BaseDir::Documents);
      current = size && static_cast<double>(*size) == f.bytes;
    }
    // Counting can finish the sync inside this loop: if all 5 files are on disk, the fifth call
    // launches the game and advances sync_, which the check after it notices.
    if (current) {
      countFile();
      if (sync != sync_) return;  // launched
    } else {
      a.mDropbox->getFile(callback, localBase, f.base, localBase, a.g.mAuthString);
    }
  }
}

// Reached from the listing loop for files already on disk and from the download callback for
// fetched ones. The count goes on even when no bar is drawn.
void ScreenSimulator::countFile() {
  ++numOfTotalFilesDownloaded;
  if (loadingBar && numOfTotalFiles > 0)
    loadingBar->setXScale(static_cast<double>(numOfTotalFilesDownloaded) / numOfTotalFiles);
  if (numOfTotalFilesDownloaded == numOfTotalFiles) launch();
}

void ScreenSimulator::launch() {
  App& a = app();
  ++sync_;
  showLoading();
  tableViewIsLocked = false;
  ScreenParams params{localBase, "ScreenSimulator"};
  a.mAppManager->launchGame(*this, params);
}

// Downloads are stopped before sync_ advances in endSyncLook; a reply that still gets through then
// carries an old number and is dropped.
void ScreenSimulator::cancelSync() {
  cancelDownloads();
  endSyncLook();
}

// Back to the idle look: the row's buttons, the list unlocked, bar and covers gone.
void ScreenSimulator::endSyncLook() {
  ++sync_;
  // The buttons are looked up before tappedRow is cleared. When it is already 0 the lookup gives
  // null and no frame is changed.
  if (const RowButtons* b = rowButtons(tappedRow)) {
    showFrame(b->shareButton, "share");
    showFrame(b->moreButton, "more");
  }
  tappedRow = 0;
  if (tableView) tableView->setIsLocked(false);
  tableViewIsLocked = false;
  removeSyncObjects();
}

// The handles become null here, which is what lets addCovers build new covers for the next sync.
void ScreenSimulator::removeSyncObjects() {
  drop(loadingBar);
  drop(loadingBarBack);
  drop(loadingTopCover);
  drop(loadingBottomCover);
}

nlohmann::ordered_json ScreenSimulator::stateJson() const {
  const Globals& g = app().g;
  nlohmann::ordered_json s;
  s["signedIn"] = !g.mAccessToken.empty() && !g.mAccessTokenSecret.empty();
  // The user stays null while signed in until a name is known.
  if (s["signedIn"].get<bool>() && !g.mUserName.empty())
    s["user"] = {{"name", g.mUserName}, {"email", g.mEMail}};
  else
    s["user"] = nullptr;
  s["games"] = gameRowNames();
  if (isSyncing())
    s["sync"] = {
        {"game", syncGame()}, {"present", numOfTotalFilesDownloaded}, {"total", numOfTotalFiles}};
  else
    s["sync"] = nullptr;
  if (nativeMenu)
    s["menu"] = nativeMenu->itemTexts();
  else
    s["menu"] = nullptr;
  return s;
}

// --- row actions ---

bool ScreenSimulator::onShareButtonTap(std::size_t row) {
  App& a = app();
  const RowButtons* b = rowButtons(row);
  // During a sync the frame of the syncing row is "blank", which fails this test; the lock flag
  // covers the other rows.
  if (!b || !b->shareButton || b->shareButton->sequence() != "share" || tableViewIsLocked ||
      isContentMoved)
    return false;
  const std::string gameName = rowGameName(row);
  a.g.mSharedGameName = gameName;
  // Both branches end in shareWithLink. The name is captured by value because the row may have
  // changed by the time the link arrives.
  if (a.isAndroid())
    a.mDropbox->shareFile(gameName, [this, gameName](const DropboxEvent& e) {
      nativeAndroidShareLinkListener(e, gameName);
    });
  else
    a.mDropbox->shareFile(gameName, [this, gameName](const DropboxEvent& e) {
      nativeIosShareLinkListener(e, gameName);
    });
  return true;
}

void ScreenSimulator::nativeAndroidShareLinkListener(const DropboxEvent& event,
                                                     const std::string& gameName) {
  shareWithLink(event, gameName);
}

void ScreenSimulator::nativeIosShareLinkListener(const DropboxEvent& event,
                                                 const std::string& gameName) {
  shareWithLink(event, gameName);
}

namespace {

// The share link of a share reply, or nothing (with its console line).
std::optional<std::string> linkOf(const DropboxEvent& event) {
  App& a = app();
  // A failed request and an answer without a link both give nothing, each with its own console
  // line, so callers have one case to handle.
  if (event.isError) {
    a.log.print("Network error!");
    return std::nullopt;
  }
  auto link = readShareLink(event.response, event.status);
  if (!link) a.log.print("Share link: the cloud gave no link");
  return link;
}

}  // namespace

void ScreenSimulator::shareWithLink(const DropboxEvent& event, const std::string& gameName) {
  App& a = app();
  auto link = linkOf(event);
  if (!link) return;
  const std::string text = "Download my new game from " + *link +
                           " and put it into your Dropbox/Apps/VorstelGames folder";
  std::string image = a.resourcePath("ui/gameIcon.png");
  const std::string icon = gameName + "/gameIcon.png";
  if (a.files->fileExists(icon, BaseDir::Documents))
    if (auto p = a.files->path(icon, BaseDir::Documents)) image = *p;
  showSharePopup(text, image, a.g.mFacebookAppLink);
}

void ScreenSimulator::requestPublish(const std::string& gameName) {
  App& a = app();
  a.g.mSharedGameName = gameName;
  // The menu stays open while the link is fetched; requestPublishLinkListener closes it once there
  // is a link.
  a.mDropbox->shareFile(gameName, [this](const DropboxEvent& e) { requestPublishLinkListener(e); });
}

void ScreenSimulator::requestPublishLinkListener(const DropboxEvent& event) {
  App& a = app();
  auto link = linkOf(event);
  if (!link) return;  // the menu stays open
  MailMessage mail{{a.settings().publishAddress},
                   "I have created a great game with Vorstel!",
                   "It's time to publish! Please review my game from " + *link +
                       " and if you like it, first publish on Vorstel Showcase, then AppStore and "
                       "Google Play!"};
  // The achievement depends on the composer's result, but the menu is closed either way.
  if (showMailComposer(mail)) unlockAppAchievement("requestpublish");
  clearNativeBackground();
}

bool ScreenSimulator::onMoreButtonTap(std::size_t row) {
  const RowButtons* b = rowButtons(row);
  if (!b || !b->moreButton) return false;
  // Cancel is handled before the lock test below, because the list is locked for as long as this
  // button shows "cancel".
  if (b->moreButton->sequence() == "cancel") {
    cancelSync();
    return true;
  }
  if (b->moreButton->sequence() != "more" || tableViewIsLocked || isContentMoved) return false;
  openMenu(row);
  return true;
}

void ScreenSimulator::openMenu(std::size_t row) {
  App& a = app();
  // Closes a menu that is still open, so the handles below belong to one menu at a time.
  clearNativeBackground();
  const std::string gameName = rowGameName(row);
  std::vector<MenuItem> items;
  items.push_back({"Request Publish", [this, gameName] { requestPublish(gameName); }});
  items.push_back({"Clear Game Data", [this, gameName] {
                     // Unlike publishing, clearing finishes at once, so the item closes the menu
                     // itself.
                     clearGameData(gameName);
                     if (nativeMenu) nativeMenu->close();
                   }});
  NativeMenuOptions o = browserMenuOptions(std::move(items), 0.01, 0.15);
  // The anchor is the row's middle on screen. With the list at 200, row 3 and a content position
  // of -100 it is 200 + 288 + 72 - 100 = 460.
  o.anchorY = tableView->top() + kRowHeight * (static_cast<double>(row) - 1) + kRowHeight / 2 +
              tableView->contentPosition();
  o.bandHeight = kRowHeight;
  o.shiftOntoScreen = false;
  o.cancelFontSize = 41;
  // Leads the menu's own closing back here, so the member handles are reset then too.
  o.onCleared = [this] { clearNativeBackground(); };
  nativeMenu = NativeMenu::open(a.g.mGameHolder, *a.stage, *a.input, a.loop->timers(),
                                *a.transitions, std::move(o));
  nativeBackground = nativeMenu->dimLayer();
  nativeBackgroundHolder = nativeMenu->holder();
  // The indices follow the order in which the items were pushed above; a new item in front of
  // these shifts them.
  nativeRequestPublishButton = nativeMenu->itemButton(0);
  nativeRequestPublishButtonText = nativeMenu->itemText(0);
  nativeClearGameDataButton = nativeMenu->itemButton(1);
  nativeClearGameDataButtonText = nativeMenu->itemText(1);
}

void ScreenSimulator::clearNativeBackground() {
  // Moved out first: clearing runs onCleared, which comes back here.
  NativeMenuPtr menu = std::move(nativeMenu);
  nativeMenu.reset();
  // The nested call through onCleared finds nativeMenu null and skips this line, so the recursion
  // ends after one level.
  if (menu) menu->clear();
  BrowserScreen::clearNativeBackground();
  nativeRequestPublishButton.reset();
  nativeClearGameDataButton.reset();
  nativeRequestPublishButtonText.reset();
  nativeClearGameDataButtonText.reset();
}

void ScreenSimulator::clearGameData(const std::string& gameName) {
  App& a = app();
  if (!isPlainSegment(gameName)) {
    a.log.print("Clear Game Data: \"" + gameName + "\" is not a game folder's name");
    return;
  }
  // The box is named after the project that the mirror holds, so read it before the files go.
  std::optional<std::string> projectName;
  bool haveProject = false;
  if (a.files->fileExists(gameName + "/files.xml", BaseDir::Documents)) {
    if (auto manifestPath = a.files->path(gameName + "/files.xml", BaseDir::Documents)) {
      if (auto manifest = loadXmlFile(*manifestPath, a.log)) {
        const std::string* file = manifest->property("projectFileName");
        if (file && isPlainSegment(*file)) {
          if (auto projectPath = a.files->path(gameName + "/" + *file, BaseDir::Documents))
            if (a.files->fileExists(gameName + "/" + *file, BaseDir::Documents))
              if (auto project = loadXmlFile(*projectPath, a.log)) {
                haveProject = true;
                if (const std::string* n = project->property("name")) projectName = *n;
              }
        }
      }
    }
  }
  const std::string mirror = a.files->directory(BaseDir::Documents) + "/" + gameName;
  if (isRealDirectory(mirror)) {
    // What the tree holds (links as links, never followed), for the console lines.
    std::vector<std::filesystem::path> entries;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(mirror, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_directory(ec) || it->is_symlink(ec)) entries.push_back(it->path());
    std::vector<Files::RemovalFailure> failures;
    const bool removed = a.files->removeTreeStrictChild(BaseDir::Documents, gameName, &failures);
    // The system's reason for what stayed.
    auto reason = [&failures](const std::string& path) {
      for (const auto& f : failures)
        if (f.path == path) return f.message;
      return std::string("it could not be removed");
    };
    for (const auto& e : entries) {
      std::error_code gone;
      const bool stays =
          std::filesystem::symlink_status(e, gone).type() != std::filesystem::file_type::not_found;
      const std::string shown = std::filesystem::relative(e, mirror, gone).string();
      if (stays)
        a.log.print("Error removing file: " + shown + ":" + reason(shown));
      else
        a.log.print(shown + " removed");
    }
    if (!removed && entries.empty())
      a.log.print("Error removing file: " + gameName + ":" + reason(""));
  }
  if (haveProject)
    if (auto box = gameBoxName(projectName))
      if (a.store->remove(BoxKind::Game, *box)) a.log.print(*box + " removed");
}

}  // namespace vs
