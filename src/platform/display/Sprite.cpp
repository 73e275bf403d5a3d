/*
 * Plays numbered frames of an image sheet against a millisecond clock. play() sets the deadline of
 * the next frame and puts the sprite on the context's animating list; update() then steps through
 * the deadlines that have passed and tells the listeners. Frame numbers are 1-based, and a
 * sequence maps them to sheet frames.
 */
#include "platform/display/Sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Stage.h"

namespace vs {

// Frames run row by row. With 32x32 frames in an image 100 wide there are 3 columns, so frame 5 (i
// = 4) lies at x 32, y 32.
std::optional<ImageSheet::FrameRect> ImageSheet::frameRect(int n, int imageWidth) const {
  if (frameWidth <= 0 || frameHeight <= 0 || n < 1 || n > frameCount) return std::nullopt;
  const int cols = std::max(1, imageWidth / frameWidth);
  const int i = n - 1;
  return FrameRect{(i % cols) * frameWidth, (i / cols) * frameHeight, frameWidth, frameHeight};
}

namespace {
// make_shared needs a constructor it can call; this derived type provides one.
struct SpriteMaker : Sprite {
  SpriteMaker(ImageSheetPtr s, std::vector<SequenceData> q, std::shared_ptr<StageContext> c)
      : Sprite(std::move(s), std::move(q), std::move(c)) {}
};
constexpr double kDefaultFrameMs = 1000.0 / 30.0;
}  // namespace

std::shared_ptr<Sprite> Sprite::create(ImageSheetPtr sheet, std::vector<SequenceData> sequences,
                                       std::shared_ptr<StageContext> ctx) {
  if (!sheet || sequences.empty()) return nullptr;
  return std::make_shared<SpriteMaker>(std::move(sheet), std::move(sequences), std::move(ctx));
}

Sprite::Sprite(ImageSheetPtr sheet, std::vector<SequenceData> sequences,
               std::shared_ptr<StageContext> ctx)
    : sheet_(std::move(sheet)), sequences_(std::move(sequences)), ctx_(std::move(ctx)) {
  for (auto& s : sequences_) {
    if (s.frames.empty()) s.count = std::max(1, s.count);
    if (!s.sheet) s.sheet = sheet_;
  }
  lastNow_ = ctx_ ? ctx_->nowMs() : 0;
}

double Sprite::now() const { return ctx_ ? ctx_->nowMs() : lastNow_; }

// A sequence's time covers one whole pass: 400 ms over 4 frames gives 100 each.
double Sprite::frameDuration() const {
  const auto& s = seq();
  const int n = std::max(1, s.frameCount());
  return s.time > 0 && std::isfinite(s.time) ? s.time / n : kDefaultFrameMs;
}

const std::string& Sprite::sequence() const { return seq().name; }

int Sprite::numFrames() const { return std::max(1, seq().frameCount()); }

// With start 5, frame 3 is sheet frame 7; an explicit list is indexed instead.
int Sprite::currentSheetFrame() const {
  const auto& s = seq();
  if (!s.frames.empty()) return s.frames[static_cast<std::size_t>(frame_ - 1)];
  return s.start + frame_ - 1;
}

const ImageSheetPtr& Sprite::currentSheet() const {
  const auto& s = seq();
  return s.sheet ? s.sheet : sheet_;
}

double Sprite::width() const { return currentSheet()->frameWidth; }
double Sprite::height() const { return currentSheet()->frameHeight; }

// Leaves the sprite stopped at frame 1, so play() must follow. An unknown name changes nothing,
// and the first of duplicate names wins.
bool Sprite::setSequence(const std::string& name) {
  if (isRemoved()) return false;
  for (std::size_t i = 0; i < sequences_.size(); ++i)
    if (sequences_[i].name == name) {
      seqIndex_ = i;
      frame_ = 1;
      loopsDone_ = 0;
      playing_ = false;
      finished_ = false;
      beganPending_ = false;
      return true;
    }
  return false;
}

// Resumes a paused sprite at its current frame, but restarts a finished one. "began" waits for the
// next update().
void Sprite::play() {
  if (isRemoved() || playing_) return;
  if (finished_) {
    frame_ = 1;
    loopsDone_ = 0;
    finished_ = false;
  }
  playing_ = true;
  beganPending_ = true;
  nextFrameAt_ = now() + frameDuration();
  if (ctx_ && !listed_) {
    ctx_->animating.push_back(std::static_pointer_cast<Sprite>(shared_from_this()));
    listed_ = true;
  }
}

void Sprite::pause() {
  if (isRemoved()) return;
  playing_ = false;
  beganPending_ = false;
}

void Sprite::setFrame(int n) {
  if (isRemoved()) return;
  frame_ = std::clamp(n, 1, numFrames());
  // No longer finished, so play() continues from this frame rather than from 1.
  finished_ = false;
  if (playing_) nextFrameAt_ = now() + frameDuration();
}

void Sprite::emit(const char* phase, double time) {
  SpriteEvent ev;
  ev.phase = phase;
  ev.sequence = seq().name;
  ev.frame = frame_;
  ev.target = std::static_pointer_cast<Sprite>(shared_from_this());
  ev.time = time;
  listeners_.dispatchAll(ev);
}

void Sprite::update(double nowMs) {
  lastNow_ = nowMs;
  if (isRemoved()) return;
  auto keep = shared_from_this();  // a listener may remove the sprite
  if (beganPending_) {
    beganPending_ = false;
    emit("began", nowMs);
  }
  // Frames that fell due since the last update, each at its own time. A long stall is
  // capped so that a tiny frame time cannot spin here.
  int guard = 0;
  // Listeners may pause or remove the sprite, hence the tests on each pass. With 100 ms frames due
  // from 100, update(350) handles 100, 200 and 300, leaving 400.
  while (playing_ && !isRemoved() && nowMs + 1e-6 >= nextFrameAt_) {
    if (++guard > 10000) {
      nextFrameAt_ = nowMs + frameDuration();
      break;
    }
    const double t = nextFrameAt_;
    const int n = numFrames();
    const auto& s = seq();
    if (frame_ < n) {
      ++frame_;
      // Advanced before emit, so a listener's setFrame() has the last word on the deadline.
      nextFrameAt_ += frameDuration();
      emit("next", t);
    } else if (s.loopCount <= 0 || loopsDone_ + 1 < s.loopCount) {
      ++loopsDone_;
      frame_ = 1;
      nextFrameAt_ += frameDuration();
      emit("loop", t);
    } else {
      playing_ = false;
      finished_ = true;
      emit("ended", t);
    }
  }
}

ListenerId Sprite::addSpriteListener(std::function<void(SpriteEvent&)> fn) {
  if (isRemoved() || !fn) return 0;
  return listeners_.add([fn = std::move(fn)](SpriteEvent& e) {
    fn(e);
    return false;
  });
}

bool Sprite::removeSpriteListener(ListenerId id) { return listeners_.remove(id); }

}  // namespace vs
