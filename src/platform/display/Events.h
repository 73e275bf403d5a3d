#pragma once
// Events that display objects receive: touches, taps and sprite frame events.
#include <cstdint>
#include <memory>
#include <string>

namespace vs {

class DisplayObject;
class Sprite;

using TouchId = std::int64_t;

struct TouchEvent {
  std::string name = "touch";
  std::string phase;  // "began", "moved", "ended", "cancelled"
  TouchId id = 0;
  double x = 0, y = 0;                  // content coordinates now
  double xStart = 0, yStart = 0;        // where this touch began
  std::weak_ptr<DisplayObject> target;  // the object whose listener runs; empty for app-wide
  double time = 0;                      // milliseconds of the loop's clock
  std::shared_ptr<DisplayObject> targetObject() const { return target.lock(); }
};

struct TapEvent {
  std::string name = "tap";
  int numTaps = 1;
  TouchId id = 0;
  double x = 0, y = 0;
  std::weak_ptr<DisplayObject> target;
  double time = 0;
  std::shared_ptr<DisplayObject> targetObject() const { return target.lock(); }
};

struct SpriteEvent {
  std::string name = "sprite";
  std::string phase;     // "began", "next", "loop", "ended"
  std::string sequence;  // the sequence's name
  int frame = 1;         // 1-based within the sequence
  std::weak_ptr<Sprite> target;
  double time = 0;
};

}  // namespace vs
