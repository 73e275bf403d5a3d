#include "runtime/model/ZoRecords.h"

namespace vs {

void ZoSprite::print(Log& log) const {
  ModelDump d(log, "ZoSprite");
  d.field("spriteName", spriteName_);
}

void ZoAnimation::print(Log& log) const {
  ModelDump d(log, "ZoAnimation");
  d.field("animationName", animationName_);
  d.field("baseSpriteName", baseSpriteName_);
  d.field("frameWidth", frameWidth_);
  d.field("frameHeight", frameHeight_);
  d.field("animationTime", animationTime_);
  d.field("animationLoop", animationLoop_);
  d.field("isCustom", isCustom_);
  d.field("numberOfFrames", numberOfFrames_);
  d.field("totalNumberOfFrames", totalNumberOfFrames_);
  d.field("startingFrame", startingFrame_);
  std::string frames;
  for (const auto& f : customAnimationFrames_)
    frames += (frames.empty() ? "\"" : ", \"") + f + "\"";
  d.line("customAnimationFrames: [" + frames + "]");
}

void ZoFlurryEvent::print(Log& log) const {
  ModelDump d(log, "ZoFlurryEvent");
  d.field("name", name_);
}

void ZoLeaderboard::print(Log& log) const {
  ModelDump d(log, "ZoLeaderboard");
  d.field("name", name_);
  d.field("iosId", iosId_);
  d.field("androidId", androidId_);
}

void ZoAchievement::print(Log& log) const {
  ModelDump d(log, "ZoAchievement");
  d.field("name", name_);
  d.field("iosId", iosId_);
  d.field("androidId", androidId_);
}

void ZoInAppProduct::print(Log& log) const {
  ModelDump d(log, "ZoInAppProduct");
  d.field("name", name_);
  d.field("iosId", iosId_);
  d.field("androidId", androidId_);
}

void ZoAdUnit::print(Log& log) const {
  ModelDump d(log, "ZoAdUnit");
  d.field("name", name_);
  d.field("type", type_);
  d.field("network", network_);
  d.field("iosId", iosId_);
  d.field("androidId", androidId_);
}

void ZoNotification::print(Log& log) const {
  ModelDump d(log, "ZoNotification");
  d.field("name", name_);
}

}  // namespace vs
