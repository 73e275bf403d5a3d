#pragma once
// Image sheets, named frame sequences and sprites.
//
// An image sheet is one image cut into frames of one size, numbered from 1 left to right,
// top to bottom. A sequence names a run of frames (start, count) or a list of frames, the
// time in milliseconds for the whole sequence and a loop count (0 = without end).
// A sprite shows one sequence at a time; its frames advance on the loop's clock through
// update(nowMs), which the Stage of its context calls each frame for every sprite in its tree
// that plays.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace vs {

struct ImageSheet {
  std::string path;
  int frameWidth = 0;
  int frameHeight = 0;
  int frameCount = 0;

  // The pixel rectangle of frame n (1-based) in an image imageWidth pixels wide;
  // nullopt when n is out of range or the frame size is not positive.
  struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::optional<FrameRect> frameRect(int n, int imageWidth) const;
};

using ImageSheetPtr = std::shared_ptr<ImageSheet>;

struct SequenceData {
  std::string name;
  ImageSheetPtr sheet;      // nullptr: the sprite's own sheet
  std::string sheetKey;     // informational: the key the sheet is stored under
  int start = 1;            // first frame of the sheet, from 1 (when frames is empty)
  int count = 1;            // number of frames (when frames is empty)
  std::vector<int> frames;  // custom frames of the sheet, in order; overrides start/count
  double time = 0;          // ms for the whole sequence; 0 = 1000/30 ms per frame
  int loopCount = 0;        // how many times it plays; 0 = without end

  int frameCount() const { return frames.empty() ? count : static_cast<int>(frames.size()); }
  // Sheet frame (1-based) of sequence frame i (1-based).
  int sheetFrame(int i) const { return frames.empty() ? start + i - 1 : frames.at(i - 1); }
};

// The maps of sheets and their sequences that the interface and the games share, by key.
using SpriteSheets = std::map<std::string, ImageSheetPtr>;
using SpriteSets = std::map<std::string, std::vector<SequenceData>>;

struct StageContext;
class Stage;

class Sprite : public DisplayObject {
 public:
  // The sprite starts on the first sequence (frame 1, not playing). nullptr when the sheet
  // is null or the list is empty.
  static std::shared_ptr<Sprite> create(ImageSheetPtr sheet, std::vector<SequenceData> sequences,
                                        std::shared_ptr<StageContext> ctx = nullptr);
  DisplayKind kind() const override { return DisplayKind::Sprite; }

  // Switches to the named sequence at its frame 1 and stops playing; an unknown name
  // changes nothing (and returns false).
  bool setSequence(const std::string& name);
  void play();
  void pause();
  // Jumps to frame n (1-based) of the current sequence; out of range is clamped.
  void setFrame(int n);
  int frame() const { return frame_; }
  const std::string& sequence() const;
  bool isPlaying() const { return playing_; }
  // Playing, or a "began" still to send: what an update would change.
  bool isAnimating() const { return playing_ || beganPending_; }
  int numFrames() const;
  // The sheet frame shown (1-based) and the sheet it belongs to.
  int currentSheetFrame() const;
  const ImageSheetPtr& currentSheet() const;
  const std::vector<SequenceData>& sequences() const { return sequences_; }

  double width() const override;
  double height() const override;

  // Advances the frames to nowMs and sends the events that fall due.
  void update(double nowMs);

  // Sprite events: "began" (playing started), "next" (a new frame), "loop" (back to frame 1),
  // "ended" (the last loop finished; the sprite rests on the last frame).
  ListenerId addSpriteListener(std::function<void(SpriteEvent&)> fn);
  bool removeSpriteListener(ListenerId id);

 protected:
  Sprite(ImageSheetPtr sheet, std::vector<SequenceData> sequences,
         std::shared_ptr<StageContext> ctx);

 private:
  double now() const;
  double frameDuration() const;
  void emit(const char* phase, double time);
  const SequenceData& seq() const { return sequences_[seqIndex_]; }
  friend class Stage;  // drops it from its context's list of animating sprites

  ImageSheetPtr sheet_;
  std::vector<SequenceData> sequences_;
  std::shared_ptr<StageContext> ctx_;
  std::size_t seqIndex_ = 0;
  int frame_ = 1;
  int loopsDone_ = 0;
  bool playing_ = false;
  bool beganPending_ = false;
  bool finished_ = false;
  bool listed_ = false;  // in the context's list of animating sprites
  double nextFrameAt_ = 0;
  double lastNow_ = 0;
  ListenerList<SpriteEvent> listeners_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace vs
