#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/widgets/TableView.h"

namespace vs {
namespace {

struct TableViewTest : ::testing::Test {
  VirtualClock clock;
  Log log;
  Stage stage{clock, log, 640, 960};
  Input input{stage, clock};
  std::vector<std::string> drawn;  // "<index>:<gameName>" per render call
  std::vector<std::string> phases;
  TableViewPtr list;

  void SetUp() override {
    TableViewOptions o;
    o.left = 0;
    o.top = 100;
    o.width = 640;
    o.height = 500;
    o.onRowRender = [this](RowRenderEvent& e) {
      drawn.push_back(std::to_string(e.row.index) + ":" + e.row.text("gameName"));
      // Something the row keeps until its next drawing.
      auto mark = Rect::create(10, 10);
      mark->setName("mark");
      e.row.view->insert(mark);
    };
    o.listener = [this](TableTouchEvent& e) { phases.push_back(e.touch.phase); };
    list = TableView::create(input, o);
    stage.root()->insert(list);
  }

  std::size_t add(double height, const std::string& name) {
    return list->insertRow({height, {1, 1, 1, 0}, {{"gameName", name}}});
  }
};

TEST_F(TableViewTest, RowsStackInOrderAndDrawOnInsertAndReload) {
  EXPECT_EQ(add(660, "card"), 1u);
  EXPECT_EQ(add(144, "a"), 2u);
  EXPECT_EQ(add(144, "b"), 3u);
  EXPECT_EQ(drawn, (std::vector<std::string>{"1:card", "2:a", "3:b"}));
  EXPECT_EQ(list->row(2)->y, 660);
  EXPECT_EQ(list->row(3)->y, 804);
  EXPECT_EQ(list->contentHeight(), 948);
  EXPECT_EQ(list->row(0), nullptr);
  EXPECT_EQ(list->row(4), nullptr);

  // A reload draws every row again into an emptied row: one background and one mark each.
  drawn.clear();
  list->row(2)->params["gameName"] = std::string("a2");
  list->reloadData();
  EXPECT_EQ(drawn, (std::vector<std::string>{"1:card", "2:a2", "3:b"}));
  for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(list->row(i)->view->numChildren(), 2u);

  // Rows lie where the list and the content put them on screen.
  Point p = list->row(2)->view->localToContent(0, 0);
  EXPECT_EQ(p.y, 100 + 660);
}

TEST_F(TableViewTest, NoBackgroundNoLinesAndTransparentRows) {
  add(144, "a");
  // The pad that takes touches is invisible; a row's own colour is transparent by default.
  EXPECT_EQ(list->child(0)->alpha(), 0);
  EXPECT_TRUE(list->child(0)->isHitTestable());
  auto back = std::dynamic_pointer_cast<Rect>(list->row(1)->view->child(0));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->fill().color.a, 0);
  // Nothing but the pad and the content: no separator objects between rows.
  add(144, "b");
  EXPECT_EQ(list->numChildren(), 2u);
}

TEST_F(TableViewTest, DragScrollsWithinRangeUnlessLocked) {
  for (int i = 0; i < 6; ++i) add(144, "g" + std::to_string(i));  // 864 in a 500 box
  input.touch("began", 1, 300, 500);
  input.touch("moved", 1, 300, 400);
  EXPECT_EQ(list->contentPosition(), -100);
  input.touch("moved", 1, 300, -400);  // beyond the end: stops at the last row
  EXPECT_EQ(list->contentPosition(), 500 - 864);
  input.touch("moved", 1, 300, 900);  // beyond the top
  EXPECT_EQ(list->contentPosition(), 0);
  input.touch("ended", 1, 300, 900);
  EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended"}));

  list->setIsLocked(true);
  phases.clear();
  input.touch("began", 1, 300, 500);
  input.touch("moved", 1, 300, 300);
  input.touch("cancelled", 1, 300, 300);
  EXPECT_EQ(list->contentPosition(), 0);
  EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "cancelled"}));

  // A short list does not scroll at all.
  list->deleteAllRows();
  add(144, "only");
  list->setIsLocked(false);
  input.touch("began", 1, 300, 500);
  input.touch("moved", 1, 300, 100);
  input.touch("ended", 1, 300, 100);
  EXPECT_EQ(list->contentPosition(), 0);
}

TEST_F(TableViewTest, KeepsTheTouchOutsideItsBoxAndLetsRowObjectsTakeTaps) {
  for (int i = 0; i < 6; ++i) add(144, "g" + std::to_string(i));
  int taps = 0;
  auto area = Rect::create(200, 144);
  area->setAnchor(0, 0);
  area->addTapListener([&](TapEvent&) {
    ++taps;
    return true;
  });
  list->row(1)->view->insert(area);

  // A tap on the row's object: the list sees the phases, the object the tap.
  input.touch("began", 1, 50, 150);
  input.touch("ended", 1, 50, 150);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(phases.size(), 2u);

  // A drag leaving the box still scrolls; no tap comes of it.
  input.touch("began", 1, 50, 550);
  input.touch("moved", 1, 50, 50);
  input.touch("moved", 1, 50, 20);
  input.touch("ended", 1, 50, 20);
  EXPECT_EQ(list->contentPosition(), -364);
  EXPECT_EQ(taps, 1);

  // Outside the box (above its top edge) the rows are cut off: neither drawn nor hit.
  list->scrollToY(-144);
  input.touch("began", 2, 50, 50);
  input.touch("ended", 2, 50, 50);
  EXPECT_EQ(taps, 1);
}

TEST_F(TableViewTest, RemovalTakesTheRowsAndLeavesAnInertList) {
  add(144, "a");
  GroupPtr rowView = list->row(1)->view;
  auto mark = rowView->child(1);
  list->removeSelf();
  EXPECT_TRUE(rowView->isRemoved());
  EXPECT_TRUE(mark->isRemoved());
  drawn.clear();
  EXPECT_EQ(add(144, "late"), 0u);
  list->reloadData();
  list->scrollToY(-50);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(list->contentPosition(), 0);
  EXPECT_FALSE(input.touch("began", 1, 300, 300));
}

}  // namespace
}  // namespace vs
