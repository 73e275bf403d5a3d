#pragma once
// My Games (screen "Simulator"): the games of the user's cloud app folder. Signed out it asks
// for the cloud login; signed in it lists the folder's game folders as rows, mirrors a tapped
// game into the documents directory file by file and launches it, and offers share, publish
// request and Clear Game Data per game.
//
// Replies belong to the entry into the screen, and a game folder reply and its downloads to
// the sync that asked for them: a reply of an earlier entry or of a cancelled sync is dropped.
//
// Names from the cloud are used only as single plain segments: a listing entry whose name is
// not one (or a game folder entry that lies outside its folder) makes no row and fetches
// nothing, and every local path stays under the game's own folder in documents.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "browsers/BrowserScreen.h"
#include "platform/dialogs/NativeMenu.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Shapes.h"
#include "platform/display/Sprite.h"
#include "platform/display/Text.h"
#include "platform/widgets/TableView.h"
#include "services/Dropbox.h"
#include "shell/WebPopupCloseBar.h"

namespace vs {

class ScreenSimulator : public BrowserScreen, public DropboxRequester, public WebPopupCloseBar {
 public:
  static constexpr std::string_view kName = "Simulator";
  ScreenSimulator() : BrowserScreen(std::string(kName)) {}
  ~ScreenSimulator() override;
  void screenIn(const ScreenParams& params = {}) override;
  void screenOut() override;

  // --- the screen (the backdrop and the pop-up menu's fields are BrowserScreen's) ---
  TextPtr myGamesText;
  DisplayObjectPtr myGamesLine;
  TextPtr myGamesInfoText;
  SpritePtr infoIndicator;
  SpritePtr connectToDropboxButton;
  TableViewPtr tableView;
  std::optional<MetaEntry> rootMetaData;
  bool tableViewIsLocked = false;
  double contentInitialPosition = 0;
  bool isContentMoved = false;
  // The row of the game being fetched (from 1); 0 for none.
  std::size_t tappedRow = 0;

  // --- the sync ---
  RectPtr loadingBarBack, loadingBar;
  RectPtr loadingTopCover, loadingBottomCover;
  std::string localBase;
  int numOfTotalFiles = 0;
  int numOfTotalFilesDownloaded = 0;
  DownloadDelegate callback;

  // --- the pop-up menu (nativeBackground is set exactly while one is open) ---
  NativeMenuPtr nativeMenu;
  SpritePtr nativeRequestPublishButton, nativeClearGameDataButton;
  TextPtr nativeRequestPublishButtonText, nativeClearGameDataButtonText;
  void clearNativeBackground() override;

  // --- the cloud client's requester ---
  void addTopNavigationBar() override { WebPopupCloseBar::addTopNavigationBar(); }
  void clearWebPopUpElements() override { WebPopupCloseBar::clearWebPopUpElements(); }
  void accountListener(const DropboxEvent& event) override;
  void requestRootMetadata() override;
  void getRootMetaListener(const DropboxEvent& event, std::uint64_t entry);

  // --- handlers (public: the headless driver and tests reach them as the user would) ---
  void onRowRender(RowRenderEvent& event);
  void tableViewListener(TableTouchEvent& event);
  bool gameStoreButtonTouchHandler(TouchEvent& event) override;
  bool myGamesButtonTouchHandler(TouchEvent& event) override;
  bool userButtonTouchHandler(TouchEvent& event) override;
  bool connectToDropboxButtonTouchHandler(TouchEvent& event);
  bool onRowButtonTap(std::size_t row);
  bool onShareButtonTap(std::size_t row);
  bool onMoreButtonTap(std::size_t row);
  void requestMetadata(const std::string& gameName);
  void getMetaListener(const DropboxEvent& event, std::uint64_t sync);
  // The share link's replies; the game rides with each request, so two quick shares of two
  // games each offer their own game's icon.
  void nativeAndroidShareLinkListener(const DropboxEvent& event, const std::string& gameName);
  void nativeIosShareLinkListener(const DropboxEvent& event, const std::string& gameName);
  // Request Publish of a game: its share link, then the mail to the publish-request address.
  void requestPublish(const std::string& gameName);
  void requestPublishLinkListener(const DropboxEvent& event);
  // Clear Game Data: removes the game's mirror (a strict child folder of documents, links
  // removed as links, never followed) and the box of the project that the mirror holds.
  // Nothing for a name that is not one plain segment.
  void clearGameData(const std::string& gameName);

  // What a drawn row holds that the handlers use, by row index (from 1).
  struct RowButtons {
    RectPtr rowArea;
    SpritePtr shareButton, moreButton;
  };
  const RowButtons* rowButtons(std::size_t row) const;
  // The game name of a row ("" for none and for the spacer row).
  std::string rowGameName(std::size_t row) const;
  // The names of the listed games in row order (the spacer row left out).
  std::vector<std::string> gameRowNames() const;
  // The sync under way: its game, the files present so far and the files listed.
  bool isSyncing() const { return tappedRow != 0; }
  std::string syncGame() const { return rowGameName(tappedRow); }
  // The headless `state` line's "myGames": signedIn, user, games, sync, menu.
  nlohmann::ordered_json stateJson() const;

 private:
  double headerTop() const;
  void showInfoText(const std::string& text, double badgeAbove);
  void makeTable();
  void drawGameRow(TableRow& row);
  void addCovers(std::size_t row);
  void countFile();
  void launch();
  void cancelSync();
  void endSyncLook();
  void removeSyncObjects();
  void shareWithLink(const DropboxEvent& event, const std::string& gameName);
  void openMenu(std::size_t row);

  std::uint64_t entry_ = 0;  // bumped at each entry and exit
  std::uint64_t sync_ = 0;   // bumped at each sync start and cancel
  std::vector<RowButtons> rows_;
  std::vector<std::string> rowNames_;
};

}  // namespace vs
