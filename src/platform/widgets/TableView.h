#pragma once
// A vertical list of rows, each a group of its own height that the app draws through a
// render callback. The list has no background and no separator lines: rows lie on whatever
// is under the list, and a row's own colour is transparent unless given.
//
// Drawing: the render callback runs for a row when it is inserted and again for every row at
// reloadData(); before each call the row's group is emptied, so a drawing never sees the
// objects of the previous one. Rows never go away on their own (no recycling off screen).
//
// Touch: a touch that reaches the list (one no object in a row took) gets the list's focus
// until it ends; its "moved" phases scroll the content, unless the list is locked, and every
// phase goes to the touch listener afterwards. Taps still go to the objects of the rows.
//
// Content position: the content's vertical offset, 0 at the top and negative once it is
// scrolled up; it stays within 0 and the height the rows overflow the list by.
//
// The list is a display object: removing it removes its rows and everything drawn in them,
// and a removed list inserts, draws and scrolls nothing.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/display/DisplayObject.h"

namespace vs {

class Input;
class TableView;

using RowParams = std::map<std::string, Value>;

struct TableRowSpec {
  double height = 144;
  Color rowColor{1, 1, 1, 0};  // transparent
  RowParams params;
};

struct TableRow {
  std::size_t index = 0;  // the row's place in the list, from 1
  double height = 0;
  double y = 0;  // the row's top edge in the content
  Color rowColor;
  RowParams params;
  GroupPtr view;  // what the render callback draws into (row coordinates, top left 0, 0)

  // A text parameter, or "" when it is absent or not a text.
  std::string text(const std::string& key) const;
  // A number parameter, or 0.
  double number(const std::string& key) const;
};

struct RowRenderEvent {
  TableView& list;
  TableRow& row;
};

struct TableTouchEvent {
  TableView& list;
  TouchEvent& touch;
};

struct TableViewOptions {
  double left = 0, top = 0;  // the list's top-left corner in its parent
  double width = 320, height = 480;
  std::function<void(RowRenderEvent&)> onRowRender;
  std::function<void(TableTouchEvent&)> listener;
};

class TableView : public Group {
 public:
  // input gives the list the focus of the touches that scroll it; it must outlive the list.
  static std::shared_ptr<TableView> create(Input& input, TableViewOptions options);

  double viewWidth() const { return options_.width; }
  double viewHeight() const { return options_.height; }
  double left() const { return options_.left; }
  double top() const { return options_.top; }

  // Appends a row and draws it. Returns its index (from 1); 0 on a removed list.
  std::size_t insertRow(TableRowSpec spec);
  std::size_t numRows() const { return rows_.size(); }
  // The row at index (from 1), or null.
  TableRow* row(std::size_t index);
  // Draws every row again, in order.
  void reloadData();
  // Removes every row (and what is drawn in it); the content goes back to the top.
  void deleteAllRows();

  // While locked, touches do not scroll the content (the listener still gets them).
  void setIsLocked(bool locked) { locked_ = locked; }
  bool isLocked() const { return locked_; }

  double contentPosition() const { return contentY_; }
  // Moves the content to y (kept within its range).
  void scrollToY(double y);
  double contentHeight() const;

 protected:
  TableView(Input& input, TableViewOptions options);

 private:
  void build();
  void render(TableRow& row);
  bool onTouch(TouchEvent& ev);
  double clampY(double y) const;

  Input& input_;
  TableViewOptions options_;
  GroupPtr content_;
  std::vector<std::unique_ptr<TableRow>> rows_;
  bool locked_ = false;
  double contentY_ = 0;
  double touchStartY_ = 0, contentStartY_ = 0;
};

using TableViewPtr = std::shared_ptr<TableView>;

}  // namespace vs
