// The showcase's game sync and launch: PLAY GAME on the card and a tap on a trending row
// bring every file of the game's file list into the cache, then hand the game to the game
// screen.
#include <set>

#include "browsers/BrowserUi.h"
#include "browsers/ScreenGames.h"
#include "browsers/ShowcaseManifest.h"
#include "runtime/ValueText.h"
#include "shell/App.h"
#include "shell/Overlays.h"
#include "shell/helperFunctions.h"

namespace vs {

namespace {

// The channels are given as fractions from 0 to 1, so each 8-bit value is divided by 255.0; 255 as
// an integer literal would do the same only because the numerators are also divided as doubles.
const Color kBarBack = rgb(185 / 255.0, 211 / 255.0, 244 / 255.0);
const Color kBarFill = rgb(74 / 255.0, 144 / 255.0, 226 / 255.0);
const char* kFileError = "Network error - cannot download individual.xml";

// Gives an empty string when the file store returns no path for `rel`.
std::string tempPath(const std::string& rel) {
  auto p = app().files->path(rel, BaseDir::Temporary);
  return p ? *p : std::string();
}

}  // namespace

bool ScreenGames::logProgressPhase(const NetEvent& event) {
  if (event.phase == "began") {
    app().log.print("Progress Phase: download has began " + numberToText(event.bytesEstimated));
    return true;
  }
  if (event.phase == "progress") {
    app().log.print("Progress Phase: " + numberToText(event.bytesTransferred));
    return true;
  }
  return false;
}

// Returns true on every path, so the touch always counts as handled. A press dims the button and
// locks the list; the release either starts the sync, which keeps the list locked, or unlocks it
// again.
bool ScreenGames::playGameButtonTouchHandler(TouchEvent& event) {
  if (tableViewIsLocked) return true;
  auto button = event.targetObject();
  if (!button) return true;
  if (buttonPressStarts(event, button)) {
    button->setAlpha(0.5);
    if (tableView) tableView->setIsLocked(true);
  } else if (buttonPressEnds(event, button)) {
    button->setAlpha(1);
    // Set before anything else on release, so that further touches here and row taps return at
    // once while the sync runs.
    tableViewIsLocked = true;
    const RowButtons* b = rowButtons(1);
    // The card's share button doubles as the cancel button during a sync, so its frame tells
    // whether one is already shown.
    const bool cancelShown = b && frameOf(b->shareButton) == "cancel";
    if (testNetworkConnection() && !cancelShown) {
      tappedRow = 1;
      if (todaysGameLoadingBarBack) todaysGameLoadingBarBack->setAlpha(1);
      if (todaysGameLoadingBar) todaysGameLoadingBar->setAlpha(1);
      if (b && b->shareButton) b->shareButton->setSequence("cancel");
      // Row 1 is the card. Its game always syncs into the fixed folder TodaysGame/, and the name
      // is only passed along.
      const TableRow* card = rowAt(1);
      runSync(Kind::Todays, "TodaysGame/", card ? card->text("gameName") : std::string());
    } else {
      showNoConnectionAlert();
      if (tableView) tableView->setIsLocked(false);
      tableViewIsLocked = false;
    }
  }
  return true;
}

// Checks the lock, the network and the row before it builds bars or locks the list, so an early
// return leaves nothing to undo.
bool ScreenGames::onRowButtonTap(std::size_t index) {
  if (tableViewIsLocked || isContentMoved) return true;
  App& a = app();
  a.mAdNetworks->loadAd();
  if (!testNetworkConnection()) {
    showNoConnectionAlert();
    return true;
  }
  TableRow* row = tableView ? tableView->row(index) : nullptr;
  const RowButtons* b = rowButtons(index);
  if (!row || !b) return true;
  const double W = getCurrentScreenWidth();
  // Both bars start at x = 168 and reach the right screen edge: on a screen 320 wide they are 152
  // wide. Being 6 high and centred 3 above the row's bottom, they end exactly on it.
  loadingBarBack = a.stage->newRect(W - 168, 6, row->view);
  loadingBarBack->setFillColor(kBarBack);
  loadingBarBack->setAnchor(0, 0.5);
  loadingBarBack->setPosition(168, row->height - 3);
  loadingBar = a.stage->newRect(W - 168, 6, row->view);
  loadingBar->setFillColor(kBarFill);
  // With the anchor on the left edge, scaling in x makes the fill grow to the right from a fixed
  // start.
  loadingBar->setAnchor(0, 0.5);
  loadingBar->setPosition(168, row->height - 3);
  loadingBar->setXScale(0);
  tappedRow = index;
  // The more button turns into the cancel button and the share button is blanked;
  // cancelRowDownload puts both frames back.
  if (b->moreButton) b->moreButton->setSequence("cancel");
  if (b->shareButton) b->shareButton->setSequence("blank");
  tableView->setIsLocked(true);
  tableViewIsLocked = true;
  const std::string gameName = row->text("gameName");
  runSync(Kind::Trending, "TrendingGames/" + gameName + "/", gameName);
  return true;
}

void ScreenGames::runSync(Kind kind, const std::string& folder, const std::string& gameName) {
  App& a = app();
  const std::uint64_t sync = ++sync_;
  syncing_ = true;
  syncKind_ = kind;
  syncGameName_ = gameName;
  XmlNodePtr& doc = kind == Kind::Todays ? todaysGameFilesXML : trendingGamesFilesXML;
  doc = loadXmlFile(tempPath(folder + "files.xml"), a.log);
  std::optional<ManifestFileList> list = doc ? readFileList(*doc) : std::nullopt;
  // Nothing to sync: without this the list would stay locked with nothing running.
  if (!list) {
    a.log.print(folder + "files.xml has no file list; the game cannot be started");
    endSyncIdle();
    return;
  }
  if (list->entries.empty()) {
    a.log.print(folder + "files.xml lists no files; the game cannot be started");
    endSyncIdle();
    return;
  }
  // Each entry has a file of its own in the game's folder: two of one name would be fetched
  // to one path at once, and one named like the manifest would replace it.
  std::set<std::string> bases;
  for (const auto& entry : list->entries) {
    std::string problem = fileEntryProblem(entry);
    const std::string base = entryBaseName(entry.path);
    if (problem.empty() && base == "files.xml") problem = "its file name is the manifest's";
    if (problem.empty() && !bases.insert(base).second)
      problem = "another entry of the list has its file name";
    if (problem.empty()) continue;
    a.log.print(entry.path + " cannot be fetched: " + problem + "; the game is not synced");
    endSyncIdle();
    return;
  }

  numOfTotalFilesDownloaded = 0;
  numOfTotalFiles = static_cast<int>(list->entries.size());
  a.g.mDownloadedFileList.clear();
  const std::string temporary = a.files->directory(BaseDir::Temporary);
  RectPtr fill = kind == Kind::Todays ? todaysGameLoadingBar : loadingBar;
  for (const auto& entry : list->entries) {
    const std::string base = entryBaseName(entry.path);
    const std::string local = folder + base;
    auto present = a.files->fileSize(local, BaseDir::Temporary);
    a.g.mDownloadedFileList[base] = DownloadedFile{local, temporary};
    if (present && sizeMatches(*present, entry.size)) {
      a.log.print(entry.path + " is exist and unchanged");
      ++numOfTotalFilesDownloaded;
      if (fill) fill->setXScale(static_cast<double>(numOfTotalFilesDownloaded) / numOfTotalFiles);
      if (numOfTotalFilesDownloaded == numOfTotalFiles) {
        launch(kind, gameName, "all files are downloaded 2");
        return;
      }
      continue;
    }
    a.log.print(entry.path +
                (present ? " is exist but changed, downloading" : " is not exist, downloading"));
    RequestId id =
        a.net->download(entry.path, tempPath(local),
                        [this, kind, sync, local, size = entry.size](const NetEvent& ev) {
                          onGameFileEvent(kind, sync, local, size, ev);
                        });
    a.g.mNetworkRequestIdList.push_back(id);
  }
}

void ScreenGames::onGameFileEvent(Kind kind, std::uint64_t sync, const std::string& local,
                                  const std::optional<std::string>& size, const NetEvent& event) {
  if (sync != sync_ || !syncing_) return;
  App& a = app();
  if (event.isError) {
    a.log.print(kFileError);
    return;
  }
  if (logProgressPhase(event) || event.phase != "ended") return;
  // Whatever the server sent is stored and counted; a size the manifest gives otherwise only
  // means that the next start fetches the file again.
  if (size) {
    auto got = a.files->fileSize(local, BaseDir::Temporary);
    if (!got || !sizeMatches(*got, size))
      a.log.print(local + " has " + (got ? std::to_string(*got) : std::string("no")) +
                  " bytes, not the " + *size + " its file list gives; it is fetched again at " +
                  "the next start");
  }
  ++numOfTotalFilesDownloaded;
  RectPtr fill = kind == Kind::Todays ? todaysGameLoadingBar : loadingBar;
  if (fill) fill->setXScale(static_cast<double>(numOfTotalFilesDownloaded) / numOfTotalFiles);
  a.log.print(local + " is downloaded");
  a.g.mDownloadedFileList[entryBaseName(local)] =
      DownloadedFile{local, a.files->directory(BaseDir::Temporary)};
  if (numOfTotalFilesDownloaded == numOfTotalFiles)
    launch(kind, syncGameName_, "all files are downloaded 1");
}

// Closes the run before leaving the screen: with syncing_ off and sync_ raised, a late event
// cannot launch the game a second time.
void ScreenGames::launch(Kind kind, const std::string& gameName, const char* line) {
  App& a = app();
  a.log.print(line);
  syncing_ = false;
  ++sync_;
  showLoading();
  tableViewIsLocked = false;
  ScreenParams params;
  if (kind == Kind::Todays) {
    const TableRow* card = rowAt(1);
    a.mFlurry->logEvent("todaysSimulated-" + (card ? card->text("gameName") : std::string()));
    // The first value is the folder the sync filled, so it must match the one given to runSync.
    params = {"TodaysGame/", "ScreenGamesTodaysGame"};
  } else {
    a.mFlurry->logEvent("trendingSimulated-" + gameName);
    params = {"TrendingGames/" + gameName + "/", "ScreenGamesTrendingGames"};
  }
  a.mAppManager->launchGame(*this, params);
}

// Picks the clean-up by syncKind_, which runSync therefore sets before its first check. tappedRow
// is cleared last because the row clean-up still needs it.
void ScreenGames::endSyncIdle() {
  syncing_ = false;
  ++sync_;
  if (syncKind_ == Kind::Todays)
    cancelCardDownload();
  else
    cancelRowDownload(tappedRow);
  tappedRow = 0;
}

void ScreenGames::cancelCardDownload() {
  syncing_ = false;
  // Raised before cancelDownloads, so an event delivered during the cancelling is already stale.
  ++sync_;
  // The card's bars are only hidden, as the next press of PLAY GAME shows the same ones again.
  if (todaysGameLoadingBarBack) todaysGameLoadingBarBack->setAlpha(0);
  if (todaysGameLoadingBar) todaysGameLoadingBar->setAlpha(0);
  cancelDownloads();
  if (const RowButtons* b = rowButtons(1); b && b->shareButton)
    b->shareButton->setSequence("share");
  if (tableView) tableView->setIsLocked(false);
  tableViewIsLocked = false;
}

void ScreenGames::cancelRowDownload(std::size_t row) {
  syncing_ = false;
  ++sync_;
  cancelDownloads();
  if (const RowButtons* b = rowButtons(row)) {
    if (b->moreButton) b->moreButton->setSequence("more");
    if (b->shareButton) b->shareButton->setSequence("share");
  }
  if (tableView) tableView->setIsLocked(false);
  tableViewIsLocked = false;
  // A row's bars are made anew on each tap, so they are taken off the stage and the pointers
  // emptied.
  if (loadingBarBack) loadingBarBack->removeSelf();
  if (loadingBar) loadingBar->removeSelf();
  loadingBarBack.reset();
  loadingBar.reset();
}

}  // namespace vs
