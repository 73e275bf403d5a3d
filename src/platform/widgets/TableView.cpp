/*
 * Stacks rows from top to bottom in a content group and scrolls that group inside a clipped box.
 * Inserting a row places it below the existing ones and draws it through the render callback,
 * which a reload runs again. Touch moves and direct scrolling both go through one clamp, and the
 * resulting offset is kept both in a field and as the group's position, so the two must change
 * together.
 */
#include "platform/widgets/TableView.h"

#include <algorithm>

#include "platform/display/Shapes.h"
#include "platform/input/Input.h"

namespace vs {

std::string TableRow::text(const std::string& key) const {
  auto it = params.find(key);
  if (it == params.end()) return {};
  const std::string* t = asText(it->second);
  return t ? *t : std::string();
}

double TableRow::number(const std::string& key) const {
  auto it = params.find(key);
  if (it == params.end()) return 0;
  const double* n = asNumber(it->second);
  return n ? *n : 0;
}

TableView::TableView(Input& input, TableViewOptions options)
    : input_(input), options_(std::move(options)) {}

// Building waits until a shared_ptr owns the list; onTouch also relies on that ownership when it
// calls shared_from_this().
std::shared_ptr<TableView> TableView::create(Input& input, TableViewOptions options) {
  std::shared_ptr<TableView> list(new TableView(input, std::move(options)));
  list->build();
  return list;
}

void TableView::build() {
  setPosition(options_.left, options_.top);
  setClip(Bounds{0, 0, options_.width, options_.height});
  // An invisible pad over the whole box, so a touch anywhere on the list reaches it, also
  // between rows and below the last one.
  auto pad = Rect::create(options_.width, options_.height);
  pad->setAnchor(0, 0);
  pad->setAlpha(0);
  pad->setHitTestable(true);
  insert(pad);
  content_ = Group::create();
  insert(content_);
  addTouchListener([this](TouchEvent& ev) { return onTouch(ev); });
}

std::size_t TableView::insertRow(TableRowSpec spec) {
  if (isRemoved()) return 0;
  auto row = std::make_unique<TableRow>();
  row->index = rows_.size() + 1;
  row->height = spec.height;
  // Read before the row is added, so it is the sum of the earlier heights: after two rows of 144
  // the third starts at 288.
  row->y = contentHeight();
  row->rowColor = spec.rowColor;
  row->params = std::move(spec.params);
  row->view = Group::create();
  row->view->setPosition(0, row->y);
  content_->insert(row->view);
  rows_.push_back(std::move(row));
  // The row is already in the list when its callback runs. Rows are held by pointer, so this
  // reference survives the vector growing if that callback inserts more rows.
  TableRow& added = *rows_.back();
  render(added);
  return added.index;
}

TableRow* TableView::row(std::size_t index) {
  if (index < 1 || index > rows_.size()) return nullptr;
  return rows_[index - 1].get();
}

void TableView::render(TableRow& row) {
  if (isRemoved()) return;
  // Emptying also drops the old background, so a new one goes in first, beneath what the callback
  // draws.
  row.view->removeAll();
  auto back = Rect::create(options_.width, row.height);
  back->setAnchor(0, 0);
  back->setFillColor(row.rowColor);
  row.view->insert(back);
  if (!options_.onRowRender) return;
  RowRenderEvent ev{*this, row};
  options_.onRowRender(ev);
}

void TableView::reloadData() {
  // By index: a render callback may insert rows, which draw themselves as they go in.
  for (std::size_t i = 0; i < rows_.size() && !isRemoved(); ++i) render(*rows_[i]);
}

void TableView::deleteAllRows() {
  if (isRemoved()) return;
  content_->removeAll();
  rows_.clear();
  contentY_ = 0;
  content_->setY(0);
}

double TableView::contentHeight() const {
  double h = 0;
  for (const auto& r : rows_) h += r->height;
  return h;
}

// Rows totalling 432 in a list 300 high allow offsets from -132 to 0. Rows that fit give a lowest
// of 0, so the content can't move.
double TableView::clampY(double y) const {
  const double lowest = std::min(0.0, options_.height - contentHeight());
  return std::clamp(y, lowest, 0.0);
}

void TableView::scrollToY(double y) {
  if (isRemoved()) return;
  contentY_ = clampY(y);
  content_->setY(contentY_);
}

bool TableView::onTouch(TouchEvent& ev) {
  if (isRemoved()) return false;
  if (ev.phase == "began") {
    input_.setFocus(shared_from_this(), ev.id);
    touchStartY_ = ev.y;
    contentStartY_ = contentY_;
  } else if (ev.phase == "moved") {
    // Measured from the start of the touch, not from the previous move: content at -50 with the
    // finger going from 200 to 170 asks for -80.
    if (!locked_) scrollToY(contentStartY_ + (ev.y - touchStartY_));
  } else if (ev.phase == "ended" || ev.phase == "cancelled") {
    input_.setFocus(nullptr, ev.id);
  }
  if (options_.listener) {
    TableTouchEvent tev{*this, ev};
    options_.listener(tev);
  }
  return true;
}

}  // namespace vs
