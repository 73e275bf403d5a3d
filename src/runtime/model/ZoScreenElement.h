#pragma once
// A game object as the project file describes it: an image, a frame animation or a text,
// optionally on a physics body; the template its display objects are made from.
#include <string>

#include "runtime/model/ModelField.h"
#include "runtime/model/ZoNode.h"

namespace vs {

// Its texts are views of the kept document (OptTextView), like a rule node's.
class ZoScreenElement : public ZoNodeBase {
 public:
  // Fields start at their defaults; a value-initialised node is not zeroed first.
  ZoScreenElement() {}

  VS_NODE_TEXT(screenElementName, "")
  // "ZoScreenSprite", "ZoScreenAnimation" or "ZoScreenText".
  VS_NODE_TEXT(mainType, "ZoScreenSprite")
  VS_NODE_TEXT(parentScreen, "Screen1")
  VS_MODEL_FIELD(OptNumber, xAnchor, 0.5)
  VS_MODEL_FIELD(OptNumber, yAnchor, 0.5)
  VS_MODEL_FIELD(OptNumber, xPos, 480.0)
  VS_MODEL_FIELD(OptNumber, yPos, 320.0)
  VS_MODEL_FIELD(OptNumber, zPos, 0.0)
  VS_MODEL_FIELD(OptNumber, originalWidth, 0.0)
  VS_MODEL_FIELD(OptNumber, originalHeight, 0.0)
  VS_MODEL_FIELD(OptNumber, xScale, 1.0)
  VS_MODEL_FIELD(OptNumber, yScale, 1.0)
  VS_MODEL_FIELD(OptNumber, rotation, 0.0)
  VS_MODEL_FIELD(OptNumber, alpha, 1.0)
  // "None", "static", "dynamic" or "kinematic".
  VS_NODE_TEXT(physicsBodyType, "None")
  // "Rectangle", "Circle" or "Pixel Perfect".
  VS_NODE_TEXT(physicsBodyShape, "None")

 public:
  // The authoring tool spells the accessors of this field without the first "e".
  const OptNumber& get_coarsnessInTexel() const { return coarsenessInTexel_; }
  void set_coarsnessInTexel(OptNumber value) { coarsenessInTexel_ = value; }

 private:
  OptNumber coarsenessInTexel_{2.0};

  VS_MODEL_FIELD(OptNumber, density, 1.0)
  VS_MODEL_FIELD(OptNumber, friction, 0.0)
  VS_MODEL_FIELD(OptNumber, bounce, 0.0)
  VS_MODEL_FIELD(bool, isSleepingAllowed, false)
  VS_MODEL_FIELD(bool, isFixedRotation, false)
  VS_MODEL_FIELD(bool, isBullet, false)
  VS_MODEL_FIELD(bool, isSensor, false)
  // "Located" (placed at load) or "Spawned" (made by rules).
  VS_NODE_TEXT(creationType, "Located")
  // "Camera" (scrolls with the world) or "HUD" (fixed on the screen).
  VS_NODE_TEXT(onScreenType, "Camera")
  VS_NODE_TEXT(baseSpriteName, "")
  // "<sheet file> <frame width> <frame height>".
  VS_NODE_TEXT(animationBaseSpriteName, "")
  VS_NODE_TEXT(idleAnimationName, "")
  VS_NODE_TEXT(textType, "")
  VS_NODE_TEXT(textText, "")
  VS_NODE_TEXT(textFont, "")
  // A number by default; read from a file, the attribute's text as written.
  VS_MODEL_FIELD(Value, textSize, 50.0)
  VS_NODE_TEXT(textColor, "0x000000")

 public:
  void print(Log& log) const;

 private:
  friend class ZoProjectReader;
};

}  // namespace vs
