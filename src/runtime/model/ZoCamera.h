#pragma once
// The camera record of a screen: which object it follows, the fractions of the content at
// which that object starts to scroll the world, and the world's edges measured at load.
#include <string>

#include "runtime/model/ModelField.h"

namespace vs {

class ZoCamera {
  // clipName of the followed object ("<element name>_<mainType>").
  VS_MODEL_FIELD(OptText, boundedGameObjectName, "None")
  VS_MODEL_FIELD(OptNumber, leftBound, 0.0)
  VS_MODEL_FIELD(OptNumber, rightBound, 1.0)
  VS_MODEL_FIELD(OptNumber, topBound, 0.0)
  VS_MODEL_FIELD(OptNumber, bottomBound, 1.0)
  VS_MODEL_FIELD(std::string, leftBoundObjectName, "")
  VS_MODEL_FIELD(std::string, rightBoundObjectName, "")
  VS_MODEL_FIELD(std::string, topBoundObjectName, "")
  VS_MODEL_FIELD(std::string, bottomBoundObjectName, "")
  VS_MODEL_FIELD(double, initialHolderLeft, 0.0)
  VS_MODEL_FIELD(double, initialHolderRight, 0.0)
  VS_MODEL_FIELD(double, initialHolderTop, 0.0)
  VS_MODEL_FIELD(double, initialHolderBottom, 0.0)
  VS_MODEL_FIELD(double, initialHolderWidth, 0.0)
  VS_MODEL_FIELD(double, initialHolderHeight, 0.0)

 public:
  void print(Log& log) const;
};

}  // namespace vs
