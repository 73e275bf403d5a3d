/*
 * Owns the two top groups, the content size and the context shared with texts and sprites.
 * Factories build an object, hand it to place() and return it, so it is normally in the tree
 * before the caller sees it. Once per frame update() walks the context's list of animating sprites
 * instead of the whole tree. The context is reference counted and can outlive the stage, which is
 * why the destructor cuts its raw pointers.
 */
#include "platform/display/Stage.h"

#include <cmath>

#include "platform/core/Log.h"

namespace vs {

Stage::Stage(const Clock& clock, Log& log, double contentWidth, double contentHeight)
    : clock_(clock),
      log_(log),
      ctx_(std::make_shared<StageContext>()),
      root_(Group::create()),
      native_(Group::create()),
      w_(contentWidth),
      h_(contentHeight) {
  ctx_->clock = &clock_;
  ctx_->log = &log_;
  ctx_->fonts = std::make_shared<Fonts>();
  // Gives nowMs() a sensible fallback even if no update ever runs.
  ctx_->lastUpdateMs = clock_.nowMs();
  root_->setName("stage");
  native_->setName("nativeLayer");
}

Stage::~Stage() {
  // Objects may outlive the stage (held by timers); they must not reach the clock or log.
  ctx_->lastUpdateMs = clock_.nowMs();
  // From here on nowMs() returns the time stored above, so time stands still for the objects left
  // over.
  ctx_->clock = nullptr;
  ctx_->log = nullptr;
}

// NaN, infinite, zero and negative sizes are ignored: the old size stays and no event is sent.
void Stage::setContentSize(double w, double h) {
  if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return;
  if (w == w_ && h == h_) return;
  w_ = w;
  h_ = h;
  // Built after both fields are set, so a listener that asks the stage for its size gets the same
  // numbers as the event.
  const ResizeEvent ev{"resize", w_, h_};
  resize_.dispatchAll(ev);
}

void Stage::rotate() {
  std::swap(w_, h_);
  const ResizeEvent ev{"resize", w_, h_};
  resize_.dispatchAll(ev);
}

// Returns 0 for an empty function, which would throw when called. The list expects a bool from its
// listeners; a resize listener has none to give, so the wrapper returns false.
ListenerId Stage::addResizeListener(std::function<void(const ResizeEvent&)> fn) {
  if (!fn) return 0;
  return resize_.add([fn = std::move(fn)](const ResizeEvent& e) {
    fn(e);
    return false;
  });
}

bool Stage::removeResizeListener(ListenerId id) { return resize_.remove(id); }

// Climbs from the parent to the topmost group and compares that with the two layers. A sprite in a
// group that was never inserted ends at that group and gives false; so does an object without a
// parent.
bool Stage::inTree(const DisplayObject& obj) const {
  if (obj.isRemoved()) return false;
  GroupPtr top = obj.parent();
  while (top)
    if (GroupPtr up = top->parent())
      top = std::move(up);
    else
      break;
  return top && (top == root_ || top == native_);
}

void Stage::update(double nowMs) {
  ctx_->lastUpdateMs = nowMs;
  auto& list = ctx_->animating;
  // By index, up to the sprites listed now: a sprite's listener may start another one, which
  // then moves from the next frame on.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i)
    if (SpritePtr s = list[i].lock(); s && inTree(*s)) s->update(nowMs);
  // Pruning waits until the loop is over, so indexes stay valid. A playing sprite outside the tree
  // is kept, and clearing listed_ marks a dropped sprite as no longer in the list.
  std::erase_if(list, [](const std::weak_ptr<Sprite>& w) {
    SpritePtr s = w.lock();
    if (s && !s->isRemoved() && s->isAnimating()) return false;
    if (s) s->listed_ = false;
    return true;
  });
}

// Ignores null, so a factory whose load failed can pass its result on and return it unchanged.
void Stage::place(const DisplayObjectPtr& obj, const GroupPtr& parent) {
  if (!obj) return;
  (parent ? parent : root_)->insert(obj);
}

GroupPtr Stage::newGroup(const GroupPtr& parent) {
  auto g = Group::create();
  place(g, parent);
  return g;
}

RectPtr Stage::newRect(double w, double h, const GroupPtr& parent) {
  auto r = Rect::create(w, h);
  place(r, parent);
  return r;
}

CirclePtr Stage::newCircle(double radius, const GroupPtr& parent) {
  auto c = Circle::create(radius);
  place(c, parent);
  return c;
}

ImagePtr Stage::newImage(const std::string& path, const GroupPtr& parent) {
  auto img = Image::load(path, &log_, &imageSizes_);
  place(img, parent);
  return img;
}

ImagePtr Stage::newImageRect(const std::string& path, double w, double h, const GroupPtr& parent) {
  auto img = Image::load(path, w, h, &log_, &imageSizes_);
  place(img, parent);
  return img;
}

TextPtr Stage::newText(const std::string& text, const FontChoice& font, double size,
                       const GroupPtr& parent) {
  return newText(text, font, size, 0, 0, parent);
}

TextPtr Stage::newText(const std::string& text, const FontChoice& font, double size, double width,
                       double height, const GroupPtr& parent) {
  auto t = Text::create(text, font, size, ctx_->fonts, width, height);
  place(t, parent);
  return t;
}

SpritePtr Stage::newSprite(const ImageSheetPtr& sheet, const std::vector<SequenceData>& sequences,
                           const GroupPtr& parent) {
  // The context goes along so that the sprite shares the stage's clock and its list of animating
  // sprites.
  auto s = Sprite::create(sheet, sequences, ctx_);
  if (!s) {
    log_.print("WARNING: newSprite: no image sheet or no sequences");
    return nullptr;
  }
  place(s, parent);
  return s;
}

ImageSheetPtr Stage::newImageSheet(const std::string& path, int frameWidth, int frameHeight,
                                   int frameCount) {
  // The file is checked before the numbers, so a missing image with a bad frame size is reported
  // as missing.
  if (!imageSizes_.get(path)) {
    log_.print("WARNING: Failed to find image '" + path + "'");
    return nullptr;
  }
  if (frameWidth <= 0 || frameHeight <= 0 || frameCount <= 0) {
    log_.print("WARNING: newImageSheet: bad frame size or count for '" + path + "'");
    return nullptr;
  }
  return std::make_shared<ImageSheet>(ImageSheet{path, frameWidth, frameHeight, frameCount});
}

}  // namespace vs
