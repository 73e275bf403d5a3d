/*
 * Builds a menu in one of two styles, a block of pieces anchored to a band or a sheet from the
 * bottom with a Cancel button, over a dim layer that catches touches outside it. Placement is
 * worked out by free functions that touch no display objects. Listeners and the timer hold only
 * weak pointers, so the caller must keep the pointer that open() returns. Closing has two steps:
 * close() starts a short delay, then clear() removes the objects and calls onCleared; clear() may
 * also be called directly.
 */
#include "platform/dialogs/NativeMenu.h"

#include "platform/input/Input.h"

namespace vs {

namespace {

constexpr double kTopPiece = 124, kCenterPiece = 108;  // anchored pieces' heights
constexpr double kAnchoredPieceWidth = 552;
constexpr double kSheetPiece = 88;
// Also the delay before a closed menu is cleared, so the sheet has this long to slide out.
constexpr double kSlideMs = 100;
const Color kSheetBlue = rgb(0, 122 / 255.0, 1);

enum class Place { First, Middle, Last };

// A single item counts as First. Two items are First and Last, with no Middle.
Place placeOf(std::size_t i, std::size_t n) {
  if (i == 0) return Place::First;
  if (i + 1 == n) return Place::Last;
  return Place::Middle;
}

}  // namespace

// Stacks the pieces against the edge of the band that faces the larger part of the screen. Three
// items are 124 + 108 + 124 = 356 high; with the anchor at 800, a band of 100 and a screen of 960
// the block goes above, from 394 to 750, with centres at 456, 572 and 688.
AnchoredPlacement placeAnchoredMenu(double anchorY, double bandHeight, std::size_t n,
                                    double screenHeight, bool shiftOntoScreen) {
  AnchoredPlacement p;
  for (std::size_t i = 0; i < n; ++i)
    p.hs.push_back(placeOf(i, n) == Place::Middle ? kCenterPiece : kTopPiece);
  for (double h : p.hs) p.blockHeight += h;
  const double M = p.blockHeight, A = anchorY, R = bandHeight, H = screenHeight;
  p.above = A > H / 2;
  if (shiftOntoScreen) {
    // Five items are 572 high; above an anchor at 500 with a band of 100 they would start at -122,
    // so the shift is 122 and the top lands on 0.
    if (p.above && A - R / 2 - M < 0) p.shift = M + R / 2 - A;
    if (!p.above && A + R / 2 + M > H) p.shift = H - (A + R / 2 + M);
  }
  p.top = p.above ? A - R / 2 + p.shift - M : A + R / 2 + p.shift;
  double y = p.top;
  for (double h : p.hs) {
    p.ys.push_back(y + h / 2);
    y += h;
  }
  return p;
}

// k counts from 1 at the top, and rows are 88 apart. On a screen of 1136 with three items the
// centres are 796, 884 and 972. Cancel sits at 1076, which leaves 16 between its piece and the
// last item and 16 below it.
double actionSheetItemY(std::size_t k, std::size_t n, double screenHeight) {
  return screenHeight - 32 - 44 * (2 * (static_cast<double>(n) - static_cast<double>(k)) + 3);
}

double actionSheetCancelY(double screenHeight) { return screenHeight - 16 - 44; }

NativeMenu::NativeMenu(Stage& stage, Input& input, Timers& timers, Transitions& transitions,
                       NativeMenuOptions options)
    : stage_(stage),
      input_(input),
      timers_(timers),
      transitions_(transitions),
      options_(std::move(options)) {}

NativeMenu::~NativeMenu() {
  if (clearTimer_) timers_.cancel(*clearTimer_);
}

std::shared_ptr<NativeMenu> NativeMenu::open(const GroupPtr& parent, Stage& stage, Input& input,
                                             Timers& timers, Transitions& transitions,
                                             NativeMenuOptions options) {
  // Built in a second step because weak_from_this() is empty until a shared_ptr owns the menu, and
  // the listeners need it.
  std::shared_ptr<NativeMenu> menu(
      new NativeMenu(stage, input, timers, transitions, std::move(options)));
  menu->build(parent);
  return menu;
}

void NativeMenu::build(const GroupPtr& parent) {
  const double W = options_.screenWidth, H = options_.screenHeight;
  dim_ = stage_.newRect(W, H, parent);
  dim_->setPosition(W / 2, H / 2);
  dim_->setFillColor(rgb(0, 0, 0));
  dim_->setAlpha(options_.dimAlpha);
  // Hit at any opacity: the Android layer is nearly clear and must still stop every touch.
  dim_->setHitTestable(true);
  // Weak, since the dim layer owns this listener: a strong reference to the layer would be a cycle
  // that keeps it alive.
  std::weak_ptr<NativeMenu> self = weak_from_this();
  std::weak_ptr<Rect> dimRef = dim_;
  dim_->addTouchListener([self, dimRef](TouchEvent& ev) {
    auto menu = self.lock();
    auto dim = dimRef.lock();
    if (!menu || !dim) return true;
    if (ev.phase == "began") {
      menu->input_.setFocus(dim, ev.id);
      return true;
    }
    if (ev.phase == "ended" || ev.phase == "cancelled") {
      // Only a touch that began on the dim layer closes the menu, not one that merely ends over
      // it.
      if (menu->input_.focus(ev.id) != dim) return false;
      menu->input_.setFocus(nullptr, ev.id);
      menu->close();
    }
    return true;
  });
  dim_->addTapListener([](TapEvent&) { return true; });
  holder_ = stage_.newGroup(parent);
  if (options_.style == MenuStyle::Anchored)
    buildAnchored();
  else
    buildSheet();
}

// May return null when no sprite is made. The item then shows its text alone and takes no touches.
SpritePtr NativeMenu::piece(const MenuPieceArt& art, const std::string& frame) {
  auto s = stage_.newSprite(art.sheet, art.sequences, holder_);
  if (s) s->setSequence(frame);
  return s;
}

void NativeMenu::buildAnchored() {
  const std::size_t n = options_.items.size();
  placement_ = placeAnchoredMenu(options_.anchorY, options_.bandHeight, n, options_.screenHeight,
                                 options_.shiftOntoScreen);
  // Leaves 8 units at the right: on a width of 640 the centre is 356 and the right edge 632.
  const double cx = options_.screenWidth - kAnchoredPieceWidth / 2 - 8;
  for (std::size_t i = 0; i < n; ++i) {
    const Place at = placeOf(i, n);
    const bool center = at == Place::Middle;
    const MenuPieceArt& art = center ? options_.androidCenter : options_.androidTop;
    Item item;
    item.button = piece(art, center ? "centerIdle" : "topIdle");
    if (item.button) {
      item.button->setPosition(cx, placement_->ys[i]);
      // Both ends share the top art; turned by 180 degrees it closes the block at the bottom.
      if (at == Place::Last && n > 1) item.button->setRotation(180);
    }
    item.text = stage_.newText(options_.items[i].text, options_.anchoredFont, 40, holder_);
    item.text->setColor(rgb(0, 0, 0));
    item.text->setAnchor(0, 0.5);
    double ty = placement_->ys[i];
    // The end texts move 8 units towards the middle of the block.
    if (at == Place::First && n > 1) ty += 8;
    if (at == Place::Last && n > 1) ty -= 8;
    item.text->setPosition(cx - kAnchoredPieceWidth / 2 + 32, ty);
    // Must come before attachItem, which reads the button from items_[i].
    items_.push_back(item);
    attachItem(i, center ? "centerIdle" : "topIdle", center ? "centerPressed" : "topPressed");
  }
}

void NativeMenu::buildSheet() {
  const double W = options_.screenWidth, H = options_.screenHeight;
  const std::size_t n = options_.items.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bool center = placeOf(i, n) == Place::Middle;
    Item item;
    item.button = piece(options_.sheetPieces, center ? "centerIdle" : "topIdle");
    if (item.button) {
      item.button->setPosition(W / 2, actionSheetItemY(i + 1, n, H));
      if (placeOf(i, n) == Place::Last && n > 1) item.button->setRotation(180);
    }
    item.text = stage_.newText(options_.items[i].text, options_.sheetFont, 40, holder_);
    item.text->setColor(kSheetBlue);
    item.text->setPosition(W / 2, actionSheetItemY(i + 1, n, H));
    items_.push_back(item);
    attachItem(i, center ? "centerIdle" : "topIdle", center ? "centerPressed" : "topPressed");
  }
  cancel_ = piece(options_.sheetPieces, "bottomIdle");
  cancelText_ = stage_.newText("Cancel", options_.cancelFont, options_.cancelFontSize, holder_);
  cancelText_->setColor(kSheetBlue);
  cancelText_->setPosition(W / 2, actionSheetCancelY(H));
  if (cancel_) {
    cancel_->setPosition(W / 2, actionSheetCancelY(H));
    std::weak_ptr<NativeMenu> self = weak_from_this();
    std::weak_ptr<Sprite> ref = cancel_;
    cancel_->addTouchListener([self, ref](TouchEvent& ev) {
      auto menu = self.lock();
      auto button = ref.lock();
      if (!menu || !button) return true;
      if (ev.phase == "began") {
        button->setSequence("bottomPressed");
        menu->input_.setFocus(button, ev.id);
      } else if ((ev.phase == "ended" || ev.phase == "cancelled") &&
                 menu->input_.focus(ev.id) == button) {
        menu->input_.setFocus(nullptr, ev.id);
        button->setSequence("bottomIdle");
        menu->close();
      }
      return true;
    });
  }
  // Slides in from below; the dim layer stays where it is.
  holder_->setY(H);
  TransitionParams slide;
  slide.time = kSlideMs;
  // The pieces were placed for a holder at 0, so the slide must end there for them to land on
  // their computed places.
  slide.y = 0;
  transitions_.to(holder_, slide);
}

// The index is captured rather than the action, so items in options_ must keep their order while
// the menu is open.
void NativeMenu::attachItem(std::size_t i, std::string idle, std::string pressed) {
  const SpritePtr& button = items_[i].button;
  if (!button) return;
  std::weak_ptr<NativeMenu> self = weak_from_this();
  std::weak_ptr<Sprite> ref = button;
  button->addTouchListener([self, ref, i, idle, pressed](TouchEvent& ev) {
    auto menu = self.lock();
    auto b = ref.lock();
    if (!menu || !b) return true;
    if (ev.phase == "began") {
      b->setSequence(pressed);
      menu->input_.setFocus(b, ev.id);
    } else if ((ev.phase == "ended" || ev.phase == "cancelled") && menu->input_.focus(ev.id) == b) {
      // Focus and picture are put back before the action runs, because afterwards the menu may be
      // gone.
      menu->input_.setFocus(nullptr, ev.id);
      b->setSequence(idle);
      // Copied: the action may clear this menu and so destroy the options that hold it.
      auto action = menu->options_.items[i].action;
      // A press does not close the menu by itself; that is left to the action.
      if (action) action();
    }
    return true;
  });
}

// A second call during the delay does nothing, so there is one timer at most. An anchored menu
// stays in place until it is cleared.
void NativeMenu::close() {
  if (!isOpen() || closing_) return;
  closing_ = true;
  if (options_.style == MenuStyle::ActionSheet) {
    TransitionParams slide;
    slide.time = kSlideMs;
    slide.y = options_.screenHeight;
    transitions_.to(holder_, slide);
  }
  std::weak_ptr<NativeMenu> self = weak_from_this();
  clearTimer_ = timers_.performWithDelay(kSlideMs, [self](const TimerEvent&) {
    if (auto menu = self.lock()) {
      // The timer has already fired, so its id is dropped and clear() has nothing to cancel. The
      // locked pointer keeps the menu alive even if onCleared drops the owner's.
      menu->clearTimer_.reset();
      menu->clear();
    }
  });
}

// Does nothing on a menu already cleared. Called directly, it removes the menu at once, without a
// slide, and cancels a pending timer.
void NativeMenu::clear() {
  if (!isOpen()) return;
  if (clearTimer_) {
    timers_.cancel(*clearTimer_);
    clearTimer_.reset();
  }
  for (auto& item : items_) {
    if (item.button) item.button->removeSelf();
    if (item.text) item.text->removeSelf();
  }
  items_.clear();
  if (cancel_) cancel_->removeSelf();
  if (cancelText_) cancelText_->removeSelf();
  cancel_.reset();
  cancelText_.reset();
  dim_->removeSelf();
  dim_.reset();
  holder_->removeSelf();
  holder_.reset();
  closing_ = false;
  // Last: the owner may drop this menu from here.
  auto done = std::move(options_.onCleared);
  // A moved-from std::function may still hold something, so it is emptied to make sure the
  // callback runs only once.
  options_.onCleared = nullptr;
  if (done) done();
}

// Reads the texts from the display objects, in item order; the list is empty once the menu is
// cleared.
std::vector<std::string> NativeMenu::itemTexts() const {
  std::vector<std::string> out;
  for (const auto& item : items_)
    if (item.text) out.push_back(item.text->text());
  return out;
}

}  // namespace vs
