/*
 * Checks the native-looking menu in its two styles, an anchored block of pieces and a sheet that
 * slides up from the bottom. The geometry tests call the placement functions directly with
 * numbers. The others open a menu through a fixture that has a stage, an input and a virtual loop,
 * send touches by hand, and step time forward to see delayed closing and sliding. Item actions and
 * the cleared callback write into the fixture, where the tests read their order and count.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/dialogs/NativeMenu.h"
#include "platform/input/Input.h"

namespace vs {
namespace {

constexpr double W = 640, H = 960;

// Each name becomes a sequence of its own, numbered from 1, and all of them share one sheet whose
// frame count is the number of names. The names must match those the menu sets, such as
// "topPressed", because the tests compare them as text.
MenuPieceArt art(int w, int h, std::vector<std::string> frames) {
  MenuPieceArt a;
  a.sheet =
      std::make_shared<ImageSheet>(ImageSheet{"piece.png", w, h, static_cast<int>(frames.size())});
  for (int i = 0; i < static_cast<int>(frames.size()); ++i)
    a.sequences.push_back(SequenceData{frames[i], a.sheet, "piece", i + 1, 1, {}, 10, 1});
  return a;
}

TEST(NativeMenuGeometry, AnchoredPlacement) {
  struct Case {
    double anchor, band;
    std::size_t n;
    bool shift;
    bool above;
    double height, top;
  };
  // A block is two end pieces of 124 plus 108 for each one between, so 5 items give 248 + 324 =
  // 572. Below the band, top is anchor + band / 2: 200 + 72 = 272. For anchor 400 that is 472, and
  // 472 + 572 = 1044 passes 960, so the block moves up to 388. Above, for anchor 500, 500 - 72 -
  // 572 = -144 becomes 0. The tall band gives 184 + 330 = 514, which also ends at 388.
  const Case cases[] = {
      // Block heights for 3, 4, 5 items; a band well above the middle opens below it.
      {200, 144, 3, true, false, 356, 272},
      {200, 144, 4, true, false, 464, 272},
      {200, 144, 5, true, false, 572, 272},
      // Exactly on the middle opens below; just under it opens above.
      {H / 2, 144, 3, true, false, 356, H / 2 + 72},
      {H / 2 + 1, 144, 3, true, true, 356, H / 2 + 1 - 72 - 356},
      // Does not fit below: moved up until its bottom edge is at H.
      {400, 144, 5, true, false, 572, H - 572},
      // Does not fit above: its top edge lands on 0.
      {500, 144, 5, true, true, 572, 0},
      // Without the shift (My Games) the block runs off the screen.
      {400, 144, 2, false, false, 248, 472},
      {900, 144, 2, false, true, 248, 900 - 72 - 248},
      // The card's 660-high band.
      {184, 660, 5, true, false, 572, H - 572},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << " n " << c.n);
    AnchoredPlacement p = placeAnchoredMenu(c.anchor, c.band, c.n, H, c.shift);
    EXPECT_EQ(p.above, c.above);
    EXPECT_EQ(p.blockHeight, c.height);
    EXPECT_EQ(p.top, c.top);
    ASSERT_EQ(p.ys.size(), c.n);
    // The pieces touch: 124 first and last, 108 between.
    EXPECT_EQ(p.ys.front(), c.top + 62);
    // The ys are centres, hence 62, half an end piece. With 3 items and top 272 they are 334, 450
    // and 566.
    EXPECT_EQ(p.ys.back(), c.top + c.height - 62);
    if (c.n > 2) {
      EXPECT_EQ(p.ys[1], c.top + 124 + 54);
    }
  }
}

TEST(NativeMenuGeometry, ActionSheetRows) {
  // Rows count from 1 and are 88 high, with y at their centre. The expected values fit H - 32 - 44
  // * (2 * (n - i) + 3): row 1 of 5 gives 960 - 32 - 484 = 444 and row 5 gives 796, four rows
  // lower.
  EXPECT_EQ(actionSheetItemY(1, 5, H), H - 32 - 44 * 11);
  EXPECT_EQ(actionSheetItemY(5, 5, H), H - 32 - 132);
  EXPECT_EQ(actionSheetItemY(1, 2, H), H - 32 - 44 * 5);
  EXPECT_EQ(actionSheetCancelY(H), H - 60);
  // Items touch, and the last one ends 16 above Cancel's top edge.
  EXPECT_EQ(actionSheetItemY(2, 3, H) - actionSheetItemY(1, 3, H), 88);
  // Both sides are edges, half a height of 44 from the centres: Cancel starts at 900 - 44 = 856
  // and row 3 ends at 796 + 44 = 840.
  EXPECT_EQ((actionSheetCancelY(H) - 44) - (actionSheetItemY(3, 3, H) + 44), 16);
}

// The order of the members matters. The loop comes first because the stage, input and transitions
// take its clock, and the menu comes last so that it is destroyed before the things it was opened
// with and before the lists its callbacks write to.
struct NativeMenuTest : ::testing::Test {
  std::unique_ptr<Loop> loop = Loop::makeVirtual();
  Log log;
  Stage stage{loop->clock(), log, W, H};
  Input input{stage, loop->clock()};
  Transitions transitions{loop->clock()};
  GroupPtr layer = stage.newGroup();
  std::vector<std::string> actions;
  int cleared = 0;
  NativeMenuPtr menu;

  // Takes the first n of five names, so n must not exceed 5. Each action captures its text by
  // value, since the loop variable is gone by the time the item is tapped, and appends it to
  // actions to show which items ran and in what order.
  NativeMenuOptions options(MenuStyle style, std::size_t n) {
    NativeMenuOptions o;
    o.style = style;
    o.screenWidth = W;
    o.screenHeight = H;
    // The two styles get different alphas so that a test can tell that the menu took its dimming
    // from the options.
    o.dimAlpha = style == MenuStyle::Anchored ? 0.01 : 0.4;
    const char* names[] = {"Report Abuse", "Rate (Soon)", "Write Comment (Soon)", "Send Feedback",
                           "Get it on Google Play"};
    for (std::size_t i = 0; i < n; ++i) {
      std::string text = names[i];
      o.items.push_back({text, [this, text] { actions.push_back(text); }});
    }
    o.anchorY = 200;
    o.bandHeight = 144;
    o.androidTop = art(552, 124, {"topIdle", "topPressed"});
    o.androidCenter = art(552, 108, {"centerIdle", "centerPressed"});
    o.sheetPieces = art(
        608, 88,
        {"topIdle", "centerIdle", "bottomIdle", "topPressed", "centerPressed", "bottomPressed"});
    o.onCleared = [this] { ++cleared; };
    return o;
  }
  void openMenu(MenuStyle style, std::size_t n) {
    menu = NativeMenu::open(layer, stage, input, loop->timers(), transitions, options(style, n));
  }
  // Steps the loop until at least ms have passed. Steps are whole, so it can end a little beyond
  // the target, and the small tolerance keeps rounding in the summed times from costing one more
  // step. Transitions are updated by hand after each step, and without that the action sheet would
  // not slide.
  void advance(double ms) {
    const double end = loop->nowMs() + ms;
    while (loop->nowMs() < end - 1e-9) {
      loop->step();
      transitions.update(loop->nowMs());
    }
  }
  void press(TouchId id, double x, double y, const std::string& phase) {
    input.touch(phase, id, x, y);
  }
};

TEST_F(NativeMenuTest, AnchoredMenuDrawsItsPiecesInOrder) {
  openMenu(MenuStyle::Anchored, 5);
  ASSERT_TRUE(menu->isOpen());
  EXPECT_EQ(menu->dimLayer()->alpha(), 0.01);
  EXPECT_EQ(menu->dimLayer()->width(), W);
  // The dim layer lies under the holder, both in the given layer.
  EXPECT_EQ(layer->child(0), menu->dimLayer());
  EXPECT_EQ(layer->child(1), menu->holder());
  EXPECT_EQ(menu->itemTexts(),
            (std::vector<std::string>{"Report Abuse", "Rate (Soon)", "Write Comment (Soon)",
                                      "Send Feedback", "Get it on Google Play"}));
  // Each text right after its piece.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(menu->holder()->child(2 * i), menu->itemButton(i));
    EXPECT_EQ(menu->holder()->child(2 * i + 1), menu->itemText(i));
  }
  // The centre is 640 - 276 - 8 = 356: half of the 552 wide piece, with 8 left free at the right
  // edge. The texts then start at 356 - 276 + 32 = 112, which is 32 inside the piece.
  const double cx = W - 276 - 8;
  const auto& p = *menu->placement();
  EXPECT_EQ(menu->itemButton(0)->sequence(), "topIdle");
  EXPECT_EQ(menu->itemButton(2)->sequence(), "centerIdle");
  // There is no bottom picture for this style. The last item reuses the top one turned by 180
  // degrees, so its pressed state is "topPressed" as well.
  EXPECT_EQ(menu->itemButton(4)->sequence(), "topIdle");
  EXPECT_EQ(menu->itemButton(4)->rotation(), 180);
  EXPECT_EQ(menu->itemButton(0)->rotation(), 0);
  EXPECT_EQ(menu->itemButton(0)->x(), cx);
  EXPECT_EQ(menu->itemText(0)->x(), cx - 276 + 32);
  EXPECT_EQ(menu->itemText(0)->anchorX(), 0);
  // The first text sits 8 lower than its piece's centre and the last 8 higher, while those between
  // are centred.
  EXPECT_EQ(menu->itemText(0)->y(), p.ys[0] + 8);
  EXPECT_EQ(menu->itemText(2)->y(), p.ys[2]);
  EXPECT_EQ(menu->itemText(4)->y(), p.ys[4] - 8);
  EXPECT_EQ(menu->itemText(0)->font(), "SFUIText-Light");
  EXPECT_EQ(menu->itemText(0)->fontSize(), 40);
  EXPECT_EQ(menu->cancelButton(), nullptr);
}

TEST_F(NativeMenuTest, ItemsActOnTheReleaseOfTheirOwnTouchAndTheMenuStays) {
  // Two fingers are down at once below, with touch 1 holding the last item while touch 2 taps the
  // first.
  input.setMultitouch(true);
  openMenu(MenuStyle::Anchored, 3);
  auto b = menu->itemButton(2);
  press(1, b->x(), b->y(), "began");
  EXPECT_EQ(b->sequence(), "topPressed");
  // Another finger's press and release on another item acts for that item only.
  auto first = menu->itemButton(0);
  press(2, first->x(), first->y(), "began");
  press(2, first->x(), first->y(), "ended");
  EXPECT_EQ(actions, (std::vector<std::string>{"Report Abuse"}));
  EXPECT_EQ(b->sequence(), "topPressed");
  press(1, b->x(), b->y(), "ended");
  EXPECT_EQ(b->sequence(), "topIdle");
  EXPECT_EQ(actions, (std::vector<std::string>{"Report Abuse", "Write Comment (Soon)"}));
  EXPECT_TRUE(menu->isOpen());
  // A touch on an item's text reaches its piece.
  auto middle = menu->itemButton(1);
  auto text = menu->itemText(1);
  // The text is anchored at its left end, so 5 to the right of x is a point on the letters.
  press(3, text->x() + 5, text->y(), "began");
  EXPECT_EQ(middle->sequence(), "centerPressed");
  press(3, text->x() + 5, text->y(), "ended");
  EXPECT_EQ(actions.back(), "Rate (Soon)");
}

TEST_F(NativeMenuTest, DimLayerSwallowsTapsAndClosesAnAnchoredMenu100msLater) {
  int tapsBelow = 0;
  auto below = stage.newRect(W, H);
  below->setPosition(W / 2, H / 2);
  // Index 0 puts the full-screen rectangle at the very back. It would count a tap that the dim
  // layer let through.
  stage.root()->insert(0, below);
  below->addTapListener([&](TapEvent&) {
    ++tapsBelow;
    return true;
  });
  openMenu(MenuStyle::Anchored, 3);
  // The three-item block spans y 272 to 628 and starts at x 80, so (50, 900) meets the dim layer
  // and no item.
  press(1, 50, 900, "began");
  press(1, 50, 900, "ended");
  EXPECT_EQ(tapsBelow, 0);
  EXPECT_TRUE(menu->isOpen());
  // During the delay the menu counts as open and closing at the same time. The cleared callback
  // comes at the end of the delay, not at the tap.
  EXPECT_TRUE(menu->isClosing());
  advance(80);  // five frames
  EXPECT_TRUE(menu->isOpen());
  EXPECT_EQ(cleared, 0);
  advance(20);
  EXPECT_FALSE(menu->isOpen());
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(layer->numChildren(), 0u);
  menu->clear();  // a second clear is harmless
  menu->close();
  advance(200);
  EXPECT_EQ(cleared, 1);
}

TEST_F(NativeMenuTest, ClearRightAfterCloseRunsOnce) {
  openMenu(MenuStyle::Anchored, 3);
  menu->close();
  menu->clear();  // the back key during the 100 ms
  EXPECT_FALSE(menu->isOpen());
  // Runs well past the moment the timer started by close() was due. If clear() left it in place,
  // the callback would be counted twice.
  advance(200);
  EXPECT_EQ(cleared, 1);
  // A menu dropped while its close is pending leaves no timer to fire.
  openMenu(MenuStyle::Anchored, 3);
  menu->close();
  menu.reset();
  advance(200);
  // Still the 1 from the first half: dropping the menu does not itself report it as cleared.
  EXPECT_EQ(cleared, 1);
}

TEST_F(NativeMenuTest, ActionSheetSlidesInAndCancelSlidesItOut) {
  openMenu(MenuStyle::ActionSheet, 5);
  EXPECT_EQ(menu->dimLayer()->alpha(), 0.4);
  // The slide moves the holder alone, from a full screen height down to 0. The items keep their
  // places inside it, which is why their y values below equal those of the geometry functions.
  EXPECT_EQ(menu->holder()->y(), H);
  advance(50);
  EXPECT_GT(menu->holder()->y(), 0);
  EXPECT_LT(menu->holder()->y(), H);
  // Brings the total to 110 ms, by which time the slide has to be over and rest exactly on 0. The
  // tap on Cancel further down relies on that, as it aims at the resting position.
  advance(60);
  EXPECT_EQ(menu->holder()->y(), 0);
  EXPECT_EQ(menu->itemButton(0)->y(), H - 32 - 44 * 11);
  EXPECT_EQ(menu->itemButton(4)->y(), H - 32 - 132);
  EXPECT_EQ(menu->itemButton(4)->rotation(), 180);
  EXPECT_EQ(menu->itemText(0)->x(), W / 2);
  EXPECT_EQ(menu->itemText(0)->color(), rgb(0, 122 / 255.0, 1));
  ASSERT_TRUE(menu->cancelButton());
  EXPECT_EQ(menu->cancelButton()->sequence(), "bottomIdle");
  EXPECT_EQ(menu->cancelText()->text(), "Cancel");
  EXPECT_EQ(menu->cancelText()->font(), "SFUIText-Semibold");

  auto cancel = menu->cancelButton();
  press(1, W / 2, H - 60, "began");
  EXPECT_EQ(cancel->sequence(), "bottomPressed");
  press(1, W / 2, H - 60, "ended");
  EXPECT_EQ(cancel->sequence(), "bottomIdle");
  // The release only starts the slide out. The menu stays open until that ends, and the callback
  // follows then.
  EXPECT_TRUE(menu->isOpen());
  advance(50);
  EXPECT_GT(menu->holder()->y(), 0);
  advance(60);
  EXPECT_FALSE(menu->isOpen());
  EXPECT_EQ(cleared, 1);
  EXPECT_TRUE(actions.empty());
}

TEST_F(NativeMenuTest, AnActionMayClearItsOwnMenu) {
  NativeMenuOptions o = options(MenuStyle::Anchored, 2);
  // The action drops the fixture's menu while the release is still being handled, so code that
  // runs after an action may not count on the menu being there.
  o.items[0].action = [this] {
    menu->clear();
    menu.reset();
  };
  menu = NativeMenu::open(layer, stage, input, loop->timers(), transitions, o);
  auto b = menu->itemButton(0);
  press(1, b->x(), b->y(), "began");
  press(1, b->x(), b->y(), "ended");
  EXPECT_EQ(menu, nullptr);
  EXPECT_EQ(cleared, 1);
  // The local b keeps the button alive after the menu is gone, so its removal from the display can
  // still be asked.
  EXPECT_TRUE(b->isRemoved());
}

}  // namespace
}  // namespace vs
