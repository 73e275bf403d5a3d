#pragma once
// The small record classes of a project: sprites, animations and the records of the services
// a project can name (held as data; the player takes no action on them).
#include <string>
#include <vector>

#include "runtime/model/ModelField.h"

namespace vs {

class ZoSprite {
  VS_MODEL_FIELD(OptText, spriteName, "")

 public:
  void print(Log& log) const;
};

// One named frame sequence on a sheet. Read from a project file, the numeric fields hold the
// attribute texts as written (32 and 32.0 stay different); the sheet builder reads them as
// numbers.
class ZoAnimation {
  VS_MODEL_FIELD(OptText, animationName, "")
  VS_MODEL_FIELD(OptText, baseSpriteName, "")
  VS_MODEL_FIELD(Value, frameWidth, 0.0)
  VS_MODEL_FIELD(Value, frameHeight, 0.0)
  VS_MODEL_FIELD(Value, animationTime, 0.0)
  VS_MODEL_FIELD(Value, animationLoop, 0.0)
  VS_MODEL_FIELD(bool, isCustom, false)
  VS_MODEL_FIELD(Value, numberOfFrames, 0.0)
  VS_MODEL_FIELD(Value, totalNumberOfFrames, 0.0)
  VS_MODEL_FIELD(Value, startingFrame, 1.0)

 public:
  void addto_customAnimationFrames(std::string frame) {
    customAnimationFrames_.push_back(std::move(frame));
  }
  const std::vector<std::string>& get_customAnimationFrames() const {
    return customAnimationFrames_;
  }
  void print(Log& log) const;

 private:
  std::vector<std::string> customAnimationFrames_;
};

class ZoFlurryEvent {
  VS_MODEL_FIELD(OptText, name, "")

 public:
  void print(Log& log) const;
};

class ZoLeaderboard {
  VS_MODEL_FIELD(OptText, name, "")
  VS_MODEL_FIELD(OptText, iosId, "")
  VS_MODEL_FIELD(OptText, androidId, "")

 public:
  void print(Log& log) const;
};

class ZoAchievement {
  VS_MODEL_FIELD(OptText, name, "")
  VS_MODEL_FIELD(OptText, iosId, "")
  VS_MODEL_FIELD(OptText, androidId, "")

 public:
  void print(Log& log) const;
};

class ZoInAppProduct {
  VS_MODEL_FIELD(OptText, name, "")
  VS_MODEL_FIELD(OptText, iosId, "")
  VS_MODEL_FIELD(OptText, androidId, "")

 public:
  void print(Log& log) const;
};

class ZoAdUnit {
  VS_MODEL_FIELD(OptText, name, "")
  VS_MODEL_FIELD(OptText, type, "")
  VS_MODEL_FIELD(OptText, network, "")
  VS_MODEL_FIELD(OptText, iosId, "")
  VS_MODEL_FIELD(OptText, androidId, "")

 public:
  void print(Log& log) const;
};

class ZoNotification {
  VS_MODEL_FIELD(OptText, name, "")

 public:
  void print(Log& log) const;
};

}  // namespace vs
