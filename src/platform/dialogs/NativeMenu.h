#pragma once
// The pop-up menu drawn in the look of the platform: on Android a menu anchored to a band of
// the screen (a list row), dropping below it or rising above it; elsewhere an action sheet
// that slides up from the bottom with a Cancel piece. Both stand on a full-screen dim layer
// that swallows every touch and tap and closes the menu when released.
//
// Closing: close() is the user's way (the dim layer, Cancel): the anchored menu is cleared
// 100 ms later; the sheet slides down to the bottom in 100 ms and is cleared after 100 ms.
// clear() removes everything at once and may run any number of times. onCleared runs once,
// when the menu's objects have gone (whoever removed them).
//
// Items follow the button touch pattern: "began" shows the pressed frame and takes the
// touch's focus; the release by that touch shows the idle frame and runs the item's action.
// The menu stays open after an action; the action decides whether to close it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Timers.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Transition.h"

namespace vs {

class Input;

enum class MenuStyle { Anchored, ActionSheet };

// An image sheet with its named one-frame sequences ("topIdle", "topPressed", ...).
struct MenuPieceArt {
  ImageSheetPtr sheet;
  std::vector<SequenceData> sequences;
};

struct MenuItem {
  std::string text;
  std::function<void()> action;  // may be empty (an announced feature)
};

// Where an anchored menu goes, for a band centred at anchorY on screen and bandHeight high.
struct AnchoredPlacement {
  bool above = false;      // opens above the band
  double blockHeight = 0;  // 124 + 108 x (n - 2) + 124
  double shift = 0;        // how far the block was moved to fit on the screen
  double top = 0;          // the block's top edge
  std::vector<double> ys;  // each piece's centre
  std::vector<double> hs;  // each piece's height
};

// Anchored geometry. n: number of items; screenHeight: H; shiftOntoScreen: move a block that
// runs off the screen back onto it.
AnchoredPlacement placeAnchoredMenu(double anchorY, double bandHeight, std::size_t n,
                                    double screenHeight, bool shiftOntoScreen);
// Action sheet: the centre y of item k (from 1) of n, and of the Cancel piece.
double actionSheetItemY(std::size_t k, std::size_t n, double screenHeight);
double actionSheetCancelY(double screenHeight);

struct NativeMenuOptions {
  MenuStyle style = MenuStyle::Anchored;
  double screenWidth = 640, screenHeight = 960;
  double dimAlpha = 0.01;
  std::vector<MenuItem> items;
  // Anchored only.
  double anchorY = 0, bandHeight = 144;
  bool shiftOntoScreen = true;
  MenuPieceArt androidTop, androidCenter;  // 552 x 124 and 552 x 108
  std::string anchoredFont = "SFUIText-Light";
  // Action sheet only.
  MenuPieceArt sheetPieces;  // 608 x 88: top, center, bottom, idle and pressed
  std::string sheetFont = "SFUIText-Regular";
  std::string cancelFont = "SFUIText-Semibold";
  double cancelFontSize = 40;
  // Runs once when the menu has been cleared.
  std::function<void()> onCleared;
};

class NativeMenu : public std::enable_shared_from_this<NativeMenu> {
 public:
  // Builds the whole menu into parent (dim layer, then the holder with the pieces and texts).
  static std::shared_ptr<NativeMenu> open(const GroupPtr& parent, Stage& stage, Input& input,
                                          Timers& timers, Transitions& transitions,
                                          NativeMenuOptions options);
  ~NativeMenu();
  NativeMenu(const NativeMenu&) = delete;
  NativeMenu& operator=(const NativeMenu&) = delete;

  // The user's close (see above). Nothing when already closing or cleared.
  void close();
  void clear();
  bool isOpen() const { return dim_ != nullptr; }
  bool isClosing() const { return closing_; }

  const RectPtr& dimLayer() const { return dim_; }
  const GroupPtr& holder() const { return holder_; }
  std::size_t numItems() const { return items_.size(); }
  const SpritePtr& itemButton(std::size_t i) const { return items_.at(i).button; }
  const TextPtr& itemText(std::size_t i) const { return items_.at(i).text; }
  const SpritePtr& cancelButton() const { return cancel_; }
  const TextPtr& cancelText() const { return cancelText_; }
  // The item texts in order (for the headless state).
  std::vector<std::string> itemTexts() const;
  // Anchored menus: where the block went.
  const std::optional<AnchoredPlacement>& placement() const { return placement_; }

 private:
  NativeMenu(Stage& stage, Input& input, Timers& timers, Transitions& transitions,
             NativeMenuOptions options);
  void build(const GroupPtr& parent);
  void buildAnchored();
  void buildSheet();
  SpritePtr piece(const MenuPieceArt& art, const std::string& frame);
  void attachItem(std::size_t i, std::string idle, std::string pressed);

  struct Item {
    SpritePtr button;
    TextPtr text;
  };
  Stage& stage_;
  Input& input_;
  Timers& timers_;
  Transitions& transitions_;
  NativeMenuOptions options_;
  RectPtr dim_;
  GroupPtr holder_;
  std::vector<Item> items_;
  SpritePtr cancel_;
  TextPtr cancelText_;
  std::optional<AnchoredPlacement> placement_;
  bool closing_ = false;
  std::optional<TimerId> clearTimer_;
};

using NativeMenuPtr = std::shared_ptr<NativeMenu>;

}  // namespace vs
