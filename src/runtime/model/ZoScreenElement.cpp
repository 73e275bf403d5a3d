#include "runtime/model/ZoScreenElement.h"

namespace vs {

void ZoScreenElement::print(Log& log) const {
  ModelDump d(log, "ZoScreenElement " + screenElementName_.value_or("nil"));
  d.field("screenElementName", screenElementName_);
  d.field("mainType", mainType_);
  d.field("parentScreen", parentScreen_);
  d.field("xAnchor", xAnchor_);
  d.field("yAnchor", yAnchor_);
  d.field("xPos", xPos_);
  d.field("yPos", yPos_);
  d.field("zPos", zPos_);
  d.field("originalWidth", originalWidth_);
  d.field("originalHeight", originalHeight_);
  d.field("xScale", xScale_);
  d.field("yScale", yScale_);
  d.field("rotation", rotation_);
  d.field("alpha", alpha_);
  d.field("physicsBodyType", physicsBodyType_);
  d.field("physicsBodyShape", physicsBodyShape_);
  d.field("coarsenessInTexel", coarsenessInTexel_);
  d.field("density", density_);
  d.field("friction", friction_);
  d.field("bounce", bounce_);
  d.field("isSleepingAllowed", isSleepingAllowed_);
  d.field("isFixedRotation", isFixedRotation_);
  d.field("isBullet", isBullet_);
  d.field("isSensor", isSensor_);
  d.field("creationType", creationType_);
  d.field("onScreenType", onScreenType_);
  d.field("baseSpriteName", baseSpriteName_);
  d.field("animationBaseSpriteName", animationBaseSpriteName_);
  d.field("idleAnimationName", idleAnimationName_);
  d.field("textType", textType_);
  d.field("textText", textText_);
  d.field("textFont", textFont_);
  d.field("textSize", textSize_);
  d.field("textColor", textColor_);
}

}  // namespace vs
