#pragma once
// The showcase (screen "Games"): the tab bar and one list holding the Game of the Day card,
// one row per trending game and a spacer row, drawn only from what the showcase cache (the
// temporary directory) holds; the sync and launch of a game; the per-game menus and shares.
//
// Replies belong to the entry into the screen that asked for them: a reply that arrives after
// the screen was left or entered again is dropped. The loading overlay of an entry is released
// at the latest once every fetch of that entry has ended, whatever their outcome.
//
// No listener holds a pointer to a row or to the list: they hold row indices and the entry's
// number, and find the list (if it is still there) through the screen.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "browsers/BrowserScreen.h"
#include "platform/dialogs/NativeMenu.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Shapes.h"
#include "platform/display/Sprite.h"
#include "platform/display/Text.h"
#include "platform/net/Net.h"
#include "platform/widgets/TableView.h"
#include "platform/xml/XmlNode.h"

namespace vs {

class ScreenGames : public BrowserScreen {
 public:
  ScreenGames() : BrowserScreen("Games") {}
  ~ScreenGames() override;
  void screenIn(const ScreenParams& params = {}) override;
  void screenOut() override;
  void clearScreen();

  // --- the list ---
  TableViewPtr tableView;
  bool tableViewIsLocked = false;
  bool isContentMoved = false;
  double contentInitialPosition = 0;
  // The row whose game is being synced (1 = the card), 0 for none.
  std::size_t tappedRow = 0;
  RectPtr todaysGameLoadingBarBack, todaysGameLoadingBar;
  RectPtr loadingBarBack, loadingBar;
  int numOfTotalFiles = 0, numOfTotalFilesDownloaded = 0;
  XmlNodePtr todaysGameFilesXML, trendingGamesFilesXML;

  // --- the pop-up menu (nativeBackground is set exactly while one is open) ---
  NativeMenuPtr nativeMenu;
  SpritePtr nativeReportAbuseButton, nativeRateButton, nativeWriteCommentButton,
      nativeSendFeedbackButton, nativeGetFromStoreButton;
  TextPtr nativeReportAbuseButtonText, nativeRateButtonText, nativeWriteCommentButtonText,
      nativeSendFeedbackButtonText, nativeGetFromStoreButtonText;
  void clearNativeBackground() override;

  // What a row drew that other handlers use, by row index.
  struct RowButtons {
    SpritePtr shareButton, moreButton, storeButton, playButton;
    DisplayObjectPtr storeIcon, storeText, tapArea;
  };
  const RowButtons* rowButtons(std::size_t row) const;
  // The row's parameters (gameName, createdBy, email, storeLink); null when there is no such
  // row or no list.
  const TableRow* rowAt(std::size_t index) const;

  // --- handlers (public: the headless driver and tests reach them as the user would) ---
  void onRowRender(RowRenderEvent& event);
  void tableViewListener(TableTouchEvent& event);
  bool gameStoreButtonTouchHandler(TouchEvent& event) override;
  bool myGamesButtonTouchHandler(TouchEvent& event) override;
  bool userButtonTouchHandler(TouchEvent& event) override;

  bool playGameButtonTouchHandler(TouchEvent& event);
  bool onRowButtonTap(std::size_t row);
  bool todaysGameShareButtonTouchHandler(TouchEvent& event);
  bool onTodaysGameMoreButtonTouchHandler(TouchEvent& event);
  bool todaysGameStoreNavigationButtonTouchHandler(TouchEvent& event);
  bool onTrendingGamesShareButtonTapHandler(std::size_t row);
  bool onTrendingGamesMoreButtonTapHandler(std::size_t row);

  // The sync in progress: its game's name, files present and files listed.
  bool isSyncing() const { return syncing_; }
  const std::string& syncGame() const { return syncGameName_; }

 private:
  enum class Kind { Todays, Trending };

  void drawCard(TableRow& row);
  void drawTrendingRow(TableRow& row);
  // Every download listener of the showcase logs the "began" and "progress" phases; true
  // when the event was one of them.
  static bool logProgressPhase(const NetEvent& event);
  void startFetch(const std::vector<std::string>& segments,
                  std::function<void(const NetEvent&)> onEnded, const char* errorLine);
  void fetchEnded();
  void onTodaysGameFilesXml();
  void onIconOrGameManifest();
  void onTrendingGamesFilesXml();
  void onTrendingGamesIcon();
  bool current(std::uint64_t entry) const { return entry == entry_ && tableView; }

  void runSync(Kind kind, const std::string& folder, const std::string& gameName);
  void onGameFileEvent(Kind kind, std::uint64_t sync, const std::string& local,
                       const std::optional<std::string>& size, const NetEvent& event);
  void launch(Kind kind, const std::string& gameName, const char* line);
  void endSyncIdle();
  void cancelCardDownload();
  void cancelRowDownload(std::size_t row);

  void openMenu(const std::string& gameName, const std::string& email, const std::string& storeLink,
                double anchorY, double bandHeight);
  void shareGame(const std::string& cachedIcon);

  bool buttonPressStarts(TouchEvent& event, const DisplayObjectPtr& button);
  bool buttonPressEnds(TouchEvent& event, const DisplayObjectPtr& button);

  std::map<std::size_t, RowButtons> rows_;
  std::uint64_t entry_ = 0;  // the entry into the screen; 0 while it is not shown
  std::uint64_t nextEntry_ = 1;
  int pendingFetches_ = 0;
  std::uint64_t sync_ = 0;  // the running sync; replies of an ended one are dropped
  bool syncing_ = false;
  Kind syncKind_ = Kind::Todays;
  std::string syncGameName_;
  std::optional<TimerId> guardTimer_;
};

}  // namespace vs
